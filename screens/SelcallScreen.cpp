/*
 * Edits a five-character selcall code on the segment display under a caret that wraps around, and
 * has the engine send it once or twice; two held keys sound fixed tone calls. Clicks arrive
 * through three non-exclusive button groups whose ids select the digit, the call count and the
 * tone. setUpOnFirstShow hands the stored standard to the engine, and chooseStandard stores a new
 * choice at once. While the engine is busy, followSound makes showSound mark the digit being sent
 * and dim the call keys. showCheck puts the heard-back result under the code while the display
 * still shows that code.
 */
#include "SelcallScreen.h"

#include "ui_SelcallScreen.h"

#include "CheckWords.h"
#include "ShapeGrid.h"
#include "SegmentDisplay.h"
#include "Log.h"
#include "Look.h"
#include "RadioSettings.h"
#include "SelcallStandards.h"
#include "ToneEngine.h"
#include "SettingsStore.h"

#include <QComboBox>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace {

// Indexed by the tone group's ids, 0 and 1.
constexpr int kToneCallFrequencies[] = {1750, 2135};

} // namespace

SelcallScreen::SelcallScreen(ToneEngine& engine, QWidget* parent)
    : Screen(engine, parent)
    , ui(std::make_unique<Ui::SelcallScreen>())
{
    ui->setupUi(this);
    // On its side: the standard, the display and the calls beside the digits.
    auto* shape = new ShapeGrid(ui->screenLayout, this);
    shape->place(ui->standardRow, {0, 0});
    shape->place(ui->display, {1, 0});
    shape->place(ui->callRow, {2, 0});
    shape->place(ui->toneRow, {3, 0});
    // The digit pad spans four rows of the second column.
    shape->place(ui->digitPad, {0, 1, 4, 1});
    shape->setStretch({0, 0, 1, 0, 0}, {0, 1, 0, 0}, {1, 1});
    // Rows follow the order of SelcallStandards::all(), each with its id as item data, so a row
    // index also indexes all().
    for (const SelcallStandard& standard : SelcallStandards::all())
        ui->standardBox->addItem(QString::fromUtf8(standard.name.data(), static_cast<qsizetype>(standard.name.size())),
                                 QString::fromUtf8(standard.id.data(), static_cast<qsizetype>(standard.id.size())));
    // activated comes only from the user's choice, not from setCurrentIndex in setUpOnFirstShow,
    // so loading never writes the store.
    connect(ui->standardBox, &QComboBox::activated, this, &SelcallScreen::chooseStandard);
    // Takes the keyboard focus, so that typed digits reach the key handling.
    setFocusPolicy(Qt::StrongFocus);
    digitKeys_ = {ui->digit1, ui->digit2, ui->digit3, ui->digit4, ui->digit5,
                  ui->digit6, ui->digit7, ui->digit8, ui->digit9, ui->digit0};
    for (QButtonGroup* group : {&digitGroup_, &callGroup_, &toneGroup_})
        group->setExclusive(false);
    // Tag 0 is "1" up to tag 8 for "9", and tag 9 is "0"; digitClicked turns tags back into
    // digits.
    for (int tag = 0; tag < digitKeys_.size(); ++tag)
        digitGroup_.addButton(digitKeys_[tag], tag);
    callGroup_.addButton(ui->callOnceKey, 0);
    callGroup_.addButton(ui->callTwiceKey, 1);
    toneGroup_.addButton(ui->tone1750Key, 0);
    toneGroup_.addButton(ui->tone2135Key, 1);
    connect(&digitGroup_, &QButtonGroup::buttonClicked, this, &SelcallScreen::digitClicked);
    connect(ui->backKey, &QAbstractButton::clicked, this, [this] { backClicked(ui->backKey); });
    connect(&callGroup_, &QButtonGroup::buttonClicked, this, &SelcallScreen::callClicked);
    // Tones follow press and release, not click, so a tone sounds only while its key is held.
    connect(&toneGroup_, &QButtonGroup::buttonPressed, this, &SelcallScreen::toneKeyPressed);
    // Also sent when the finger slides off the key, so no tone sounds on.
    connect(&toneGroup_, &QButtonGroup::buttonReleased, this, &SelcallScreen::toneKeyReleased);
}

SelcallScreen::~SelcallScreen() = default;

QComboBox* SelcallScreen::standardBox() const
{
    return ui->standardBox;
}

SegmentDisplay* SelcallScreen::display() const
{
    return ui->display;
}

void SelcallScreen::setUpOnFirstShow()
{
    Screen::setUpOnFirstShow();
    cursorPos_ = 0;
    showCursor();
    const RadioSettings radio = RadioSettings::load(engine_->settingsStore());
    const int stored = ui->standardBox->findData(QString::fromStdString(radio.selcallStandard));
    // A stored id that is missing or unknown (findData gives -1) falls back to the first standard.
    ui->standardBox->setCurrentIndex(std::max(0, stored));
    engine_->setSelcallStandard(SelcallStandards::all()[static_cast<size_t>(ui->standardBox->currentIndex())]);
    showToneLength();
}

void SelcallScreen::showEvent(QShowEvent* event)
{
    Screen::showEvent(event);
    // setUpOnFirstShow already shows the length on the first show; later shows refresh it.
    if (isSetUp())
        showToneLength();
}

void SelcallScreen::chooseStandard(int index)
{
    if (index < 0 || index >= SelcallStandards::kCount)
        return;
    const SelcallStandard& standard = SelcallStandards::all()[static_cast<size_t>(index)];
    engine_->setSelcallStandard(standard);
    SettingsStore& store = engine_->settingsStore();
    // Written and synced at once, under the radio settings' key.
    store.setStringValue(RadioSettings::kSelcallStandardKey, std::string(standard.id));
    store.sync();
    showToneLength();
}

// ZVEI-1 keeps the step of the settings; the others tell their own length.
void SelcallScreen::showToneLength()
{
    const SelcallStandard standard = engine_->selcallStandard();
    const bool stored = standard.id == SelcallStandards::zvei1().id;
    const double seconds = stored ? engine_->zvei1Step() : standard.toneSeconds;
    // Example: a step of 0.07 seconds reads "70 ms tones, as set".
    ui->toneLengthLabel->setText(stored ? tr("%1 ms tones, as set").arg(std::lround(seconds * 1000))
                                        : tr("%1 ms tones").arg(std::lround(seconds * 1000)));
}

void SelcallScreen::digitClicked(QAbstractButton* sender)
{
    const int tag = digitGroup_.id(sender);
    Log::line("DEBUG: senderTag: %d, cursorPos: %d", tag, cursorPos_);
    // Any id outside the ten digits, or a cursor out of range, changes nothing.
    if (tag < 0 || tag > 9 || cursorPos_ < 0 || cursorPos_ >= kCodeLength)
        return;
    // Tag 9 types "0"; any other tag types tag + 1, so tag 0 types "1".
    replaceAtCursor(QString::number(tag == 9 ? 0 : tag + 1));
    // Wraps around: after the digit at position 4, the caret goes back to 0.
    cursorPos_ = (cursorPos_ + 1) % kCodeLength;
    showCursor();
}

void SelcallScreen::backClicked(QAbstractButton*)
{
    Log::line("DEBUG: backPress, cursorPos: %d", cursorPos_);
    if (cursorPos_ < 0 || cursorPos_ >= kCodeLength)
        return;
    // Writes "0" over the digit under the caret, then steps left with wrap-around: from 0 to 4,
    // since adding kCodeLength keeps the remainder non-negative.
    replaceAtCursor(QStringLiteral("0"));
    cursorPos_ = (cursorPos_ + kCodeLength - 1) % kCodeLength;
    showCursor();
}

void SelcallScreen::replaceAtCursor(const QString& digit)
{
    QString code = ui->display->text();
    // The display text is the code itself; exactly one character is swapped in place.
    code.replace(cursorPos_, 1, digit);
    ui->display->setText(code);
}

// A caret under the digit that the next key overwrites.
void SelcallScreen::showCursor()
{
    ui->display->setCaret(cursorPos_);
}

void SelcallScreen::callClicked(QAbstractButton* sender)
{
    const int tag = callGroup_.id(sender);
    if (tag != 0 && tag != 1)
        return;
    // The display text goes out as UTF-16, and tag 1 asks for the code twice. When the engine
    // refuses the call, the display flashes and the screen does not follow the sound.
    if (!engine_->startCall({ToneEngine::Call::Kind::Selcall, ui->display->text().toStdU16String(), tag == 1, {}, kCaller})) {
        ui->display->flashRefusal();
        return;
    }
    // A new call drops any earlier check line.
    ui->display->clearCheck();
    followSound();
}

// On the display while it still shows what was sent.
void SelcallScreen::showCheck(const CheckedCall& call)
{
    // A check of a code other than the one shown is dropped.
    if (ui->display->text() == QString::fromStdString(call.code))
        ui->display->showCheck(CheckWords::good(call), CheckWords::line(call));
}

// The digit a call sounds is marked, in step with what is heard; the calls look unavailable
// while anything sounds.
void SelcallScreen::showSound()
{
    SequenceProgress::Sounding sounding{};
    // Only a ZVEI step marks a digit; its index is a position in the code.
    const bool calling = engine_->soundingStep(sounding) && sounding.kind == SequenceProgress::Kind::Zvei;
    ui->display->setMarked(calling ? sounding.index : -1);
    const bool busy = soundsNow();
    for (QAbstractButton* call : {ui->callOnceKey, ui->callTwiceKey})
        Look::set(call, "dimmed", busy);
}

void SelcallScreen::toneKeyPressed(QAbstractButton* sender)
{
    const int tag = toneGroup_.id(sender);
    // The engine's held key is let go first. An id outside 0 and 1 then presses nothing new.
    engine_->releaseKey();
    if (tag == 0 || tag == 1)
        engine_->pressToneKey(kToneCallFrequencies[tag]);
    followSound();
}

void SelcallScreen::toneKeyReleased(QAbstractButton*)
{
    engine_->releaseKey();
}

void SelcallScreen::releaseHeldKeys()
{
    // Forgets the keyboard's hold before the buttons are let go.
    forgetKeyboardHold();
    for (QAbstractButton* tone : {ui->tone1750Key, ui->tone2135Key}) {
        // Only keys still drawn down are raised, each through toneKeyReleased so the engine lets
        // go.
        if (tone->isDown()) {
            tone->setDown(false);
            if (engine_)
                toneKeyReleased(tone);
        }
    }
}

QAbstractButton* SelcallScreen::buttonTyped(const QString& character) const
{
    for (QAbstractButton* key : digitKeys_) {
        // A typed character matches a digit key by its text; any other character finds no key.
        if (key->text() == character)
            return key;
    }
    return nullptr;
}

bool SelcallScreen::keyboardBackspace()
{
    backClicked(ui->backKey);
    // Backspace is always taken on this screen: it acts as the back key.
    return true;
}
