#include "SonaroWindow.h"

#include "ui_SonaroWindow.h"

#include "SoundDeviceOutput.h"
#include "CallChecker.h"
#include "CallLogRow.h"
#include "KeypadScreen.h"
#include "AboutPanel.h"
#include "ListenScreen.h"
#include "Log.h"
#include "Look.h"
#include "RadioLink.h"
#include "RadioSettings.h"
#include "CodesScreen.h"
#include "SettingsScreen.h"
#include "ToneEngine.h"
#include "Touch.h"
#include "Transmitter.h"
#include "SettingsStore.h"
#include "SelcallScreen.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QKeySequence>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <thread>
#include <future>

namespace {

// The saved code a heard call is: the same digits, and for a selective call the same standard.
QString savedNameOf(const std::vector<SavedCode>& codes, const HeardCall& call)
{
    const bool selcall = call.kind == QLatin1String("selcall");
    if (!selcall && call.kind != QLatin1String("dtmf"))
        return {};
    for (const SavedCode& code : codes) {
        if (code.code != call.code || (code.kind == SavedCode::Kind::Selcall) != selcall)
            continue;
        if (!selcall || code.standard.compare(call.standard, Qt::CaseInsensitive) == 0)
            return code.name;
    }
    return {};
}

} // namespace

SonaroWindow::SonaroWindow(ToneEngine& engine, SoundDeviceOutput* device, QWidget* parent)
    : QWidget(parent)
    , engine_(engine)
    , device_(device)
    , ui(std::make_unique<Ui::SonaroWindow>())
{
    ui->setupUi(this);
    addScreens();
    // The desktop's habits: Ctrl+Q quits, Ctrl+W closes the window (the only one, so it quits too).
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, [] { QApplication::closeAllWindows(); });
    auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // As small as a phone on its side; each screen lays itself out for the shape it is given.
    setMinimumSize(kSmallest);
    connect(settingsScreen_, &SettingsScreen::radioSettingsChanged, this, &SonaroWindow::connectRadio);
    connect(settingsScreen_, &SettingsScreen::checkCallsChanged, this, [this] {
        const RadioSettings radio = RadioSettings::load(engine_.settingsStore());
        checker_->setOutput(radio.outputDevice, radio.checkEachCall);
    });
    codesScreen_->setCurrentCodes([this] { return dtmfScreen_->display()->text(); },
                                  [this] { return zveiScreen_->display()->text(); });
    Touch::prepare(this);
    resize(kFirstSize);
    // Told on the checker's thread; the window stays until it has stopped telling.
    checker_ = std::make_shared<CallChecker>([this](const CheckedCall& call) {
        QMetaObject::invokeMethod(this, [this, call] { showChecked(call); }, Qt::QueuedConnection);
    });
    engine_.setCallWitness(checker_);
}

SonaroWindow::~SonaroWindow()
{
    checker_->forget();
    engine_.setCallWitness(nullptr);
}

void SonaroWindow::showChecked(const CheckedCall& call)
{
    const std::pair<const char*, Screen*> callers[] = {{KeypadScreen::kCaller, dtmfScreen_},
                                                                {SelcallScreen::kCaller, zveiScreen_},
                                                                {CodesScreen::kCaller, codesScreen_}};
    for (const auto& [caller, screen] : callers) {
        if (call.from == caller)
            screen->showCheck(call);
    }
    listenScreen_->keepSentCall(CallLogRow::sentCall(call));
}

// Made here rather than in the interface file: each screen is handed the engine as it is made.
// Five tabs share a phone's width; the version sits at the foot of the settings.
void SonaroWindow::addScreens()
{
    QTabWidget* tabs = ui->tabs;
    dtmfScreen_ = new KeypadScreen(engine_, tabs);
    zveiScreen_ = new SelcallScreen(engine_, tabs);
    codesScreen_ = new CodesScreen(engine_, tabs);
    listenScreen_ = new ListenScreen(engine_, tabs);
    settingsScreen_ = new SettingsScreen(engine_, tabs);
    infoScreen_ = new AboutPanel(engine_, settingsScreen_);
    infoScreen_->setCompact(true);
    settingsScreen_->addAtFoot(infoScreen_);
    tabs->addTab(dtmfScreen_, tr("Keypad"));
    tabs->addTab(zveiScreen_, tr("ZVEI"));
    tabs->addTab(codesScreen_, tr("Codes"));
    tabs->addTab(listenScreen_, tr("Listen"));
    tabs->addTab(settingsScreen_, tr("Settings"));
    tabs->setCurrentIndex(0);
    // Asked afresh whenever the saved codes change, so that the log shows their new names.
    const auto nameOf = [codes = codesScreen_](const HeardCall& call) { return savedNameOf(codes->codes(), call); };
    listenScreen_->setNameOf(nameOf);
    connect(codesScreen_, &CodesScreen::codesShown, listenScreen_, [this, nameOf] { listenScreen_->setNameOf(nameOf); });
}

QTabWidget* SonaroWindow::tabs() const
{
    return ui->tabs;
}

void SonaroWindow::showFirst()
{
    // A title bar and a panel or two, which Wayland does not tell a program of.
    constexpr QSize kFrameAndPanels{32, 96};
    const QSize room = screen()->availableGeometry().size() - kFrameAndPanels;
    resize(kFirstSize.boundedTo(room).expandedTo(minimumSize()));
    if (kFirstSize.boundedTo(room) == kFirstSize) {
        show();
        return;
    }
    // Without the frame a window draws itself (as on Weston), as a phone's own shell shows it: a
    // maximized window must be exactly what the shell asks, and a 360-wide screen has no room for
    // a frame around the narrowest the screens go.
    setWindowFlag(Qt::FramelessWindowHint);
    showMaximized();
}

// Like a phone's tab bar, the tabs share the whole width.
void SonaroWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Log::line("DEBUG: window %dx%d", width(), height());
    const int tabs = std::max(1, ui->tabs->count());
    ui->tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(width() / tabs));
}

// The radio is reached on its own thread: the window never waits for it, and shows above the
// tabs what the link is doing while it is not simply ready.
void SonaroWindow::connectRadio()
{
    ToneEngine* engine = &engine_;
    const RadioSettings radio = RadioSettings::load(engine->settingsStore());
    if (device_)
        device_->setDeviceName(radio.outputDevice);
    checker_->setOutput(radio.outputDevice, radio.checkEachCall);
    const std::shared_ptr<Transmitter> transmitter = RadioLink::connect(radio.ptt, radio.timing, radio.pushToTalkProblem);
    showRadioMessage({});
    if (transmitter) {
        QPointer<SonaroWindow> window(this);
        const auto show = [window](const std::string& line) {
            QMetaObject::invokeMethod(qApp, [window, text = QString::fromStdString(line)] {
                if (window)
                    window->showRadioMessage(text);
            }, Qt::QueuedConnection);
        };
        transmitter->setOnError(show);
        transmitter->setOnStatus([show](const std::string& line) {
            if (!line.empty())
                Log::line("%s", line.c_str());
            show(line);
        });
        const std::weak_ptr<Transmitter> watched = transmitter;
        const QString what = QString::fromStdString(radio.ptt.text());
        QTimer::singleShot(1000, this, [this, watched, what] {
            const std::shared_ptr<Transmitter> now = watched.lock();
            if (now && now->link() == Transmitter::Link::Connecting)
                showRadioMessage(tr("Connecting to push-to-talk %1…").arg(what));
        });
    }
    const std::shared_ptr<Transmitter> previous = engine->transmitter();
    engine->setTransmitter(transmitter);
    // The old link lets go of its radio after its last transmission, away from the window; the
    // window's end waits for that.
    std::erase_if(retiring_, [](const std::future<void>& done) {
        return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    if (previous)
        retiring_.push_back(std::async(std::launch::async, [previous = previous]() mutable { previous->finish(); previous.reset(); }));
}

// A word above the tabs, shown while there is one.
static void showAboveTheTabs(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
    Look::set(label, "failed", !text.isEmpty());
}

void SonaroWindow::showRadioMessage(const QString& text)
{
    showAboveTheTabs(ui->radioMessage, text);
}

QString SonaroWindow::radioMessage() const
{
    return ui->radioMessage->text();
}

void SonaroWindow::watchSound()
{
    if (!device_)
        return;
    QPointer<SonaroWindow> window(this);
    const auto show = [window](const QString& text) {
        QMetaObject::invokeMethod(qApp, [window, text] {
            if (window)
                window->showSoundMessage(text);
        }, Qt::QueuedConnection);
    };
    const std::weak_ptr<ToneEngine> engine = engine_.weak_from_this();
    device_->setOnLost([show, engine](const std::string& line) {
        if (line.empty()) {
            show({});
            return;
        }
        // What was playing went nowhere: the call ends and the radio is released.
        if (const std::shared_ptr<ToneEngine> self = engine.lock())
            self->interrupt();
        show(tr("Sound stopped: %1. The call was cut off; the next sound plays on the system default, "
                "or on the chosen device once it is back.").arg(QString::fromStdString(line)));
    });
    // Opening may wait on a sound server that does not answer.
    std::thread([show, device = device_] {
        std::string reason;
        if (!device->open(reason))
            show(tr("No sound device can be opened: %1. Nothing sounds until one can.").arg(QString::fromStdString(reason)));
    }).detach();
}

void SonaroWindow::showSoundMessage(const QString& text)
{
    showAboveTheTabs(ui->soundMessage, text);
}

QString SonaroWindow::soundMessage() const
{
    return ui->soundMessage->text();
}
