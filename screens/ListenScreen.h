#pragma once

#include "HeardCall.h"
#include "ListenSettings.h"
#include "Screen.h"

#include <QThreadPool>

#include <functional>
#include <memory>
#include <vector>

class ListenSession;
class MqttPublisher;
class QTreeWidgetItem;
namespace Ui {
class ListenScreen;
}

// The receiver: listens to a sound input for DTMF, the call tones and the chosen selective calls,
// shows the input's level and keeps the call log, newest first, with the name of the saved code
// each call matches. The log is kept in the user's data folder and can be exported as CSV; each
// call also goes to an MQTT broker when one is set.
//
// The input is heard on the session's thread; the log is read and written on a thread of the
// screen's own, one job after another. The window's thread never waits on either.
class ListenScreen : public Screen {
    Q_OBJECT

public:
    // Calls kept on the screen; the file keeps its own bound.
    static constexpr size_t kMostShown = 2000;

    explicit ListenScreen(ToneEngine& engine, QWidget* parent = nullptr);
    ~ListenScreen() override;

    // Where the log is kept; the user's own file unless a test says otherwise. Read afresh.
    void setLogFile(const QString& path);
    // The name a call is saved under, or nothing: the window asks the saved codes.
    void setNameOf(std::function<QString(const HeardCall&)> nameOf);

    void startListening();
    void stopListening();
    bool isListening() const;
    // Written on the screen's thread; exported() tells how it went.
    void exportCsv(const QString& path);
    // A call the window sent and heard back: shown and kept with the calls heard.
    void keepSentCall(const HeardCall& call);

    // Oldest first.
    const std::vector<HeardCall>& calls() const { return calls_; }
    QString status() const;
    int level() const;


signals:
    void callsShown();
    void exported(bool ok);

protected:
    void setUpOnFirstShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitShapes();
    void fillChoices();
    void connectControls();
    void heard(const HeardCall& call, const std::string& json);
    void keep(const HeardCall& call);
    void ended(const QString& why);
    void showLevel(float peak);
    void showCalls();
    void chooseExport();
    void loadSettings();
    void listInputs();
    void rememberChoices();
    std::shared_ptr<MqttPublisher> startPublisher();
    void stopPublisher();
    void say(const QString& text, bool failed);

    std::unique_ptr<Ui::ListenScreen> ui;
    std::unique_ptr<ListenSession> session_;
    std::shared_ptr<MqttPublisher> publisher_;
    QThreadPool files_; // one thread: the log's writes stay in order
    Qt::CheckState pressedTick_ = Qt::Unchecked;
    QString logPath_;
    std::vector<HeardCall> calls_;
    std::function<QString(const HeardCall&)> nameOf_;
    ListenSettings settings_;
    bool settingsLoaded_ = false;
    bool inputsListed_ = false;
    int loading_ = 0; // which reading of the log is the current one
};
