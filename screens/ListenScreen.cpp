/*
 * Runs the listening screen. A ListenSession reports heard calls, levels and its end from its own
 * threads, and each report is queued onto the screen's thread before it touches any widget. Heard
 * calls go to an optional MQTT publisher and into calls_, the call list and the log file. A
 * one-thread pool, files_, does the log reads and writes, the input listing, the exports and the
 * broker's last flush, one task at a time. Choices are loaded from the settings store on first
 * show and saved at every change, and a change restarts listening that is under way.
 */
#include "ListenScreen.h"

#include "ui_ListenScreen.h"

#include "CallLogFile.h"
#include "CallLogRow.h"
#include "DetectedEvent.h"
#include "EventText.h"
#include "FitRow.h"
#include "ListenSession.h"
#include "Log.h"
#include "Look.h"
#include "MqttPublisher.h"
#include "SdlAudioDevice.h"
#include "SdlCaptureDevice.h"
#include "SelcallStandards.h"
#include "ShapeGrid.h"
#include "ToneEngine.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QMouseEvent>
#include <QListWidgetItem>
#include <QTreeWidgetItem>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace {

// Below this the meter shows nothing: a quiet channel's hiss.
constexpr int kMeterFloorDb = 60;
// What the broker has, once listening stops, to take what it has not yet.
constexpr std::chrono::milliseconds kDeliveryLimit{3000};

QString fromView(std::string_view text)
{
    // Built from pointer and length, since a string_view need not end in a null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}


} // namespace

ListenScreen::ListenScreen(ToneEngine& engine, QWidget* parent)
    : Screen(engine, parent)
    , ui(std::make_unique<Ui::ListenScreen>())
    , logPath_(CallLogFile::defaultPath())
{
    ui->setupUi(this);
    fitShapes();
    // A single thread, so appends to the log file never overlap and run one after another in the
    // order the calls were kept.
    files_.setMaxThreadCount(1);
    fillChoices();
    ListenSession::Handlers handlers;
    // Runs off the screen's thread: the row and the JSON are built there from the event, so the
    // queued lambda holds only copies. The time is passed on as milliseconds since the epoch.
    handlers.heard = [this](const DetectedEvent& event, std::chrono::system_clock::time_point at) {
        const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
        QMetaObject::invokeMethod(this, [this, call = CallLogRow::callFrom(event, ms), json = EventText::json(event)] { heard(call, json); },
                                  Qt::QueuedConnection);
    };
    handlers.level = [this](float peak) { QMetaObject::invokeMethod(this, [this, peak] { showLevel(peak); }, Qt::QueuedConnection); };
    handlers.ended = [this](const std::string& why) {
        QMetaObject::invokeMethod(this, [this, why = QString::fromStdString(why)] { ended(why); }, Qt::QueuedConnection);
    };
    // Made after the handlers are filled, since the session takes them by move.
    session_ = std::make_unique<ListenSession>(std::move(handlers));
    connectControls();
}

// Upright, one part above the other; on its side, what to listen to on the left, and the
// buttons, the level and the log on the right. Narrow, the buttons stand one above the other.
void ListenScreen::fitShapes()
{
    // The buttons stand side by side while their texts fit, with the same spacing as the rest of
    // the screen.
    FitRow::adopt(ui->buttonRow)->setSpacing(ui->screenLayout->spacing());
    ui->sourceForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    ui->inputBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // At least twelve characters wide, so a long device name is cut short in the box rather than
    // widening the form.
    ui->inputBox->setMinimumContentsLength(12);
    ui->inputBox->setProperty("systemNames", true);
    auto* shape = new ShapeGrid(ui->screenLayout, this);
    shape->place(ui->sourceForm, {0, 0});
    shape->place(ui->standardsTitle, {1, 0});
    shape->place(ui->standardsList, {2, 0, 2, 1});
    shape->place(ui->buttonRow, {0, 1});
    shape->place(ui->levelMeter, {1, 1});
    shape->place(ui->statusLabel, {2, 1});
    shape->place(ui->callList, {3, 1});
    shape->setStretch({0, 0, 1, 0, 0, 0, 2}, {0, 0, 0, 1}, {1, 1});
}

void ListenScreen::fillChoices()
{
    for (const SelcallStandard& standard : SelcallStandards::all()) {
        auto* item = new QListWidgetItem(fromView(standard.name), ui->standardsList);
        // The standard's id is kept in UserRole; loadSettings and rememberChoices match and store
        // by it, not by the name shown.
        item->setData(Qt::UserRole, fromView(standard.id));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // One column that wraps, rather than four that widen the log sideways on a phone.
    ui->callList->setHeaderHidden(true);
    for (int column = 1; column < ui->callList->columnCount(); ++column)
        ui->callList->setColumnHidden(column, true);
    ui->callList->setWordWrap(true);
    ui->callList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->callList->header()->setAccessibleName(tr("Columns of the call log"));
    ui->inputBox->view()->setAccessibleName(tr("Inputs"));
    // Stands alone until listInputs' reply refills the box; its empty data means the system
    // default.
    ui->inputBox->addItem(tr("System default"), QString()); // the others once listed
}

void ListenScreen::connectControls()
{
    connect(ui->listenButton, &QAbstractButton::toggled, this, [this](bool on) { on ? startListening() : stopListening(); });
    connect(ui->exportButton, &QAbstractButton::clicked, this, &ListenScreen::chooseExport);
    connect(ui->inputBox, &QComboBox::activated, this, &ListenScreen::rememberChoices);
    connect(ui->standardsList, &QListWidget::itemChanged, this, &ListenScreen::rememberChoices);
    // A finger ticks a standard anywhere on its row, not only on the box: a tap that the box did
    // not take changes it. The list does not say when a press lands on the box, so the state
    // is read as the press arrives.
    ui->standardsList->viewport()->installEventFilter(this);
    // A press on the box has already flipped the state by the time of the click, so the state
    // differs from pressedTick_ and is left alone. A press elsewhere on the row leaves it the
    // same, and the click flips it here.
    connect(ui->standardsList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->checkState() == pressedTick_)
            item->setCheckState(pressedTick_ == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(ui->mqttEdit, &QLineEdit::editingFinished, this, &ListenScreen::rememberChoices);
}

bool ListenScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->standardsList->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Taken before the list handles the press, so the state is still the one from before the
        // press.
        if (const QListWidgetItem* item = ui->standardsList->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            pressedTick_ = item->checkState();
    }
    return Screen::eventFilter(watched, event);
}

// The session's threads end first: nothing is told to a screen that is going.
ListenScreen::~ListenScreen()
{
    // Resetting the session first stops its reports. The flush is then queued behind any pending
    // file tasks, and waitForDone waits for all of them, so none runs after the screen is gone.
    session_.reset();
    stopPublisher();
    files_.waitForDone();
}

void ListenScreen::setUpOnFirstShow()
{
    Screen::setUpOnFirstShow();
    // Settings come before the input list, so that the list's reply finds the stored device to
    // select.
    loadSettings();
    listInputs();
    // Uses logPath_, which setLogFile may have changed before the screen was set up.
    setLogFile(logPath_);
}

void ListenScreen::loadSettings()
{
    settings_ = ListenSettings::load(engine_->settingsStore());
    settingsLoaded_ = true;
    ui->mqttEdit->setText(QString::fromStdString(settings_.mqtt));
    // Without the blocker, each tick set here would fire itemChanged and save the half-loaded
    // choices back to the store.
    const QSignalBlocker quiet(ui->standardsList);
    for (int row = 0; row < ui->standardsList->count(); ++row) {
        QListWidgetItem* item = ui->standardsList->item(row);
        const std::string id = item->data(Qt::UserRole).toString().toStdString();
        const bool chosen = std::find(settings_.standards.begin(), settings_.standards.end(), id) != settings_.standards.end();
        item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    }
}

void ListenScreen::setNameOf(std::function<QString(const HeardCall&)> nameOf)
{
    nameOf_ = std::move(nameOf);
    showCalls();
}

// Read on the screen's thread; what was heard meanwhile stays after what was read.
void ListenScreen::setLogFile(const QString& path)
{
    logPath_ = path;
    if (!isSetUp())
        return;
    // Each read gets a number; a reply whose number is no longer the latest is dropped, so only
    // the last file chosen lands.
    const int loading = ++loading_;
    // Calls kept before the read are replaced by the file's; those heard meanwhile go after it.
    // With 5 kept before and 2 heard during the read, the result is the file's calls followed by
    // those 2.
    const qsizetype heardBefore = static_cast<qsizetype>(calls_.size());
    files_.start([this, path, loading, heardBefore] {
        int skipped = 0;
        std::vector<HeardCall> read = CallLogFile(path).load(&skipped);
        QMetaObject::invokeMethod(this, [this, read = std::move(read), skipped, loading, heardBefore]() mutable {
            if (loading != loading_)
                return;
            // The min keeps the start inside calls_, which a read landing after an earlier one may
            // already have shortened.
            read.insert(read.end(), calls_.begin() + std::min<qsizetype>(heardBefore, static_cast<qsizetype>(calls_.size())), calls_.end());
            calls_ = std::move(read);
            // Trims from the front, where the oldest calls are, so the newest kMostShown stay.
            if (calls_.size() > kMostShown)
                calls_.erase(calls_.begin(), calls_.end() - static_cast<std::ptrdiff_t>(kMostShown));
            showCalls();
            if (skipped > 0)
                say(tr("%n line(s) of the call log could not be read and were left out.", "", skipped), true);
        }, Qt::QueuedConnection);
    });
}

void ListenScreen::listInputs()
{
    files_.start([this] {
        std::string error;
        const std::vector<std::string> names = SdlCaptureDevice::inputDevices(error);
        SdlAudioDevice::forgetThread(); // a pool thread SDL does not know
        QMetaObject::invokeMethod(this, [this, names] {
            const QSignalBlocker quiet(ui->inputBox);
            ui->inputBox->clear();
            ui->inputBox->addItem(tr("System default"), QString());
            for (const std::string& name : names)
                ui->inputBox->addItem(QString::fromStdString(name), QString::fromStdString(name));
            const QString chosen = QString::fromStdString(settings_.inputDevice);
            // A stored device that is not plugged in stays choosable, marked as not found, so the
            // choice is not lost.
            if (!chosen.isEmpty() && ui->inputBox->findData(chosen) < 0)
                ui->inputBox->addItem(tr("%1 (not found)").arg(chosen), chosen);
            // findData gives -1 when the chosen device is missing, and that falls back to row 0,
            // the system default.
            ui->inputBox->setCurrentIndex(std::max(0, ui->inputBox->findData(chosen)));
            inputsListed_ = true;
        }, Qt::QueuedConnection);
    });
}

// What is chosen on the screen is stored at once, and taken up by the listening under way.
void ListenScreen::rememberChoices()
{
    if (!settingsLoaded_)
        return;
    if (inputsListed_) // until then the box holds only the default, not the stored choice
        settings_.inputDevice = ui->inputBox->currentData().toString().toStdString();
    settings_.mqtt = ui->mqttEdit->text().trimmed().toStdString();
    settings_.standards.clear();
    for (int row = 0; row < ui->standardsList->count(); ++row) {
        const QListWidgetItem* item = ui->standardsList->item(row);
        if (item->checkState() == Qt::Checked)
            settings_.standards.push_back(item->data(Qt::UserRole).toString().toStdString());
    }
    SettingsStore& store = engine_->settingsStore();
    settings_.save(store);
    if (!store.sync())
        say(tr("Could not save the listening settings."), true);
    // Starting again hands the new input, standards and broker to the session under way.
    if (isListening())
        startListening();
}

void ListenScreen::startListening()
{
    if (!settingsLoaded_)
        loadSettings();
    Listening listening;
    listening.standards = SelcallStandards::listening(settings_.standards, engine_->zvei1Step());
    // The old publisher is flushed off the window before a new one starts, so a restart never
    // leaves two connected.
    if (publisher_)
        stopPublisher();
    publisher_ = startPublisher();
    session_->start(settings_.inputDevice, std::move(listening));
    const QSignalBlocker quiet(ui->listenButton);
    ui->listenButton->setChecked(true);
    ui->listenButton->setText(tr("Stop"));
    // When an MQTT address is set but no publisher started, startPublisher has already said why,
    // and that message stays.
    if (!settings_.mqtt.empty() && !publisher_)
        return; // the broker's problem is said
    const QString input = settings_.inputDevice.empty() ? tr("the system's default input") : QString::fromStdString(settings_.inputDevice);
    say(tr("Listening to %1.").arg(input), false);
}

void ListenScreen::stopListening()
{
    session_->stop();
    stopPublisher();
    const QSignalBlocker quiet(ui->listenButton);
    ui->listenButton->setChecked(false);
    ui->listenButton->setText(tr("Listen"));
    ui->levelMeter->setValue(0);
    say(tr("Not listening."), false);
}

bool ListenScreen::isListening() const
{
    return session_->isListening();
}

// Nothing when none is set, or with the reason said when the address is not one.
std::shared_ptr<MqttPublisher> ListenScreen::startPublisher()
{
    if (settings_.mqtt.empty())
        return nullptr;
    std::string error;
    const std::optional<MqttPublisher::Address> address = MqttPublisher::parse(settings_.mqtt, error);
    if (!address) {
        say(tr("Listening, but not telling MQTT: the MQTT field needs the broker's host, its port if not 1883, "
               "and a topic without + or #, as in 127.0.0.1:1883/sonaro/calls"),
            true);
        return nullptr;
    }
    auto publisher = std::make_shared<MqttPublisher>(*address);
    if (!publisher->start(error)) {
        say(tr("Listening, but not telling MQTT: %1").arg(QString::fromStdString(error)), true);
        return nullptr;
    }
    return publisher;
}

// The broker gets its last messages away from the window.
void ListenScreen::stopPublisher()
{
    if (!publisher_)
        return;
    // The publisher moves into the task, which keeps it alive through a flush of up to
    // kDeliveryLimit while publisher_ is free at once for a new one.
    files_.start([publisher = std::move(publisher_)] { publisher->flush(kDeliveryLimit); });
    publisher_.reset();
}

void ListenScreen::heard(const HeardCall& call, const std::string& json)
{
    if (publisher_)
        publisher_->publish(json);
    keep(call);
}

void ListenScreen::keepSentCall(const HeardCall& call)
{
    keep(call);
}

void ListenScreen::keep(const HeardCall& call)
{
    calls_.push_back(call);
    // Bounded like the list: the oldest call drops out once there are more than kMostShown.
    if (calls_.size() > kMostShown)
        calls_.erase(calls_.begin());
    // The newest row goes on top, and the rows past kMostShown are taken from the bottom, which
    // holds the oldest.
    ui->callList->insertTopLevelItem(0, CallLogRow::make(call, nameOf_ ? nameOf_(call) : QString()));
    while (ui->callList->topLevelItemCount() > static_cast<int>(kMostShown))
        delete ui->callList->takeTopLevelItem(ui->callList->topLevelItemCount() - 1);
    // The path is copied now, so a call heard before a log change is still appended to the file it
    // was heard under.
    files_.start([this, path = logPath_, call] {
        QString error;
        if (CallLogFile(path).append(call, error))
            return;
        QMetaObject::invokeMethod(this, [this, error] { say(tr("Could not keep the call in the log: %1").arg(error), true); },
                                  Qt::QueuedConnection);
    });
    emit callsShown();
}

void ListenScreen::ended(const QString& why)
{
    stopPublisher();
    const QSignalBlocker quiet(ui->listenButton);
    ui->listenButton->setChecked(false);
    ui->listenButton->setText(tr("Listen"));
    ui->levelMeter->setValue(0);
    say(tr("Listening stopped: %1").arg(why), true);
}

void ListenScreen::showLevel(float peak)
{
    // A peak of 1.0 is 0 dB and fills the meter at 60; 0.1 is -20 dB and shows 40; anything below
    // 0.001, or silence, shows 0.
    const double db = peak > 0 ? 20 * std::log10(peak) : -kMeterFloorDb;
    ui->levelMeter->setValue(std::clamp(static_cast<int>(std::lround(kMeterFloorDb + db)), 0, kMeterFloorDb));
}

// Newest first.
void ListenScreen::showCalls()
{
    ui->callList->clear();
    QList<QTreeWidgetItem*> rows;
    // Walks calls_ backwards, since it holds the oldest call first and the list shows the newest
    // on top.
    for (auto call = calls_.rbegin(); call != calls_.rend(); ++call)
        rows.append(CallLogRow::make(*call, nameOf_ ? nameOf_(*call) : QString()));
    ui->callList->addTopLevelItems(rows);
    emit callsShown();
}

void ListenScreen::chooseExport()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Export the call log"), QDir::homePath() + QStringLiteral("/calls.csv"),
                                                      tr("CSV files (*.csv)"));
    if (!path.isEmpty())
        exportCsv(path);
}

// The calls shown, with their names as shown; written away from the window.
void ListenScreen::exportCsv(const QString& path)
{
    // The text is built here, on the screen's thread, because calls_ and nameOf_ change there;
    // only the write runs in the pool.
    const QString text = CallLogFile::csv(calls_, nameOf_);
    files_.start([this, path, text] {
        QString error;
        const bool ok = CallLogFile::writeCsv(path, text, error);
        QMetaObject::invokeMethod(this, [this, ok, path, error] {
            say(ok ? tr("Exported to %1.").arg(path) : tr("Could not export to %1: %2").arg(path, error), !ok);
            emit exported(ok);
        }, Qt::QueuedConnection);
    });
}

void ListenScreen::say(const QString& text, bool failed)
{
    ui->statusLabel->setText(text);
    // Marks the label as a failure, or clears the mark, through a look property, so a later
    // success does not stay styled as an error.
    Look::set(ui->statusLabel, "failed", failed);
}

QString ListenScreen::status() const
{
    return ui->statusLabel->text();
}

int ListenScreen::level() const
{
    return ui->levelMeter->value();
}
