/*
 * Wires the twelve telephone keys through one button group whose ids are their rows in the DTMF
 * table: a press starts the engine's tone pair and appends the key's character to the display, and
 * a release stops the tone. The call key hands the whole dial string to the engine, and showSound
 * lights the key being played while it dims the others. Hardware keys go through the same press
 * and release as a finger, and a contact picker can replace the dial string.
 */
#include "KeypadScreen.h"

#include "ui_KeypadScreen.h"

#include "CheckWords.h"
#include "SegmentDisplay.h"
#include "DtmfTable.h"
#include "Log.h"
#include "Look.h"
#include "ContactPicker.h"
#include "ShapeGrid.h"
#include "ToneEngine.h"

#include <QKeyEvent>

KeypadScreen::KeypadScreen(ToneEngine& engine, QWidget* parent)
    : Screen(engine, parent)
    , ui(std::make_unique<Ui::KeypadScreen>())
{
    ui->setupUi(this);
    // On its side: the display and the action keys beside the keypad.
    auto* shape = new ShapeGrid(ui->screenLayout, this);
    shape->place(ui->display, {0, 0});
    shape->place(ui->actionRow, {1, 0});
    shape->place(ui->keypad, {0, 1, 2, 1});
    shape->setStretch({0, 1, 0}, {1, 0}, {1, 1});
    setKeyboardHolds(true);
    setFocusPolicy(Qt::StrongFocus);
    keys_ = {ui->key1, ui->key2, ui->key3, ui->key4, ui->key5, ui->key6,
             ui->key7, ui->key8, ui->key9, ui->keyStar, ui->key0, ui->keyHash};
    // Not exclusive: the group only maps each key to its tag, its index in keys_ and so its row in
    // the DTMF table, and no key ever releases another.
    keyGroup_.setExclusive(false);
    for (int tag = 0; tag < keys_.size(); ++tag)
        keyGroup_.addButton(keys_[tag], tag);
    connect(&keyGroup_, &QButtonGroup::buttonPressed, this, &KeypadScreen::keyPressed);
    // Also sent when the finger slides off the key, so no tone sounds on.
    connect(&keyGroup_, &QButtonGroup::buttonReleased, this, &KeypadScreen::keyReleased);
    connect(ui->backspaceKey, &QAbstractButton::clicked, this, &KeypadScreen::backspaceClicked);
    connect(ui->callKey, &QAbstractButton::clicked, this, &KeypadScreen::callClicked);
    connect(ui->contactsKey, &QAbstractButton::clicked, this, &KeypadScreen::openContactPicker);
}

KeypadScreen::~KeypadScreen() = default;

SegmentDisplay* KeypadScreen::display() const
{
    return ui->display;
}

void KeypadScreen::setUpOnFirstShow()
{
    Screen::setUpOnFirstShow();
}

void KeypadScreen::keyPressed(QAbstractButton* sender)
{
    // While the engine is busy, a press is refused with a flash on the display, and no character
    // is appended.
    if (engine_->isBusy()) {
        Log::line("DEBUG: we're already playing!");
        ui->display->flashRefusal();
        return;
    }
    const int tag = keyGroup_.id(sender);
    Log::line("DEBUG: dtmfKeySelected Tag: %d", tag);
    // The unsigned cast turns -1, a button outside the group, into a huge value, so it fails the
    // same bound as a tag past the table's end.
    if (static_cast<unsigned>(tag) >= DtmfTable::keys.size())
        return;
    const DtmfKey& key = DtmfTable::keys[static_cast<size_t>(tag)];
    engine_->pressKey(key.lowFrequency, key.highFrequency);
    appendToDisplay(QString(QChar(key.character)));
    followSound();
}

void KeypadScreen::keyReleased()
{
    engine_->releaseKey();
}

void KeypadScreen::appendToDisplay(const QString& key)
{
    ui->display->setText(ui->display->text() + key);
}

void KeypadScreen::backspaceClicked()
{
    const QString text = ui->display->text();
    if (!text.isEmpty())
        ui->display->setText(text.left(text.size() - 1));
}

void KeypadScreen::callClicked()
{
    // When the engine refuses the call, the display flashes and keeps any earlier check; otherwise
    // the old check is cleared before the call sounds.
    if (!engine_->startCall({ToneEngine::Call::Kind::Dtmf, ui->display->text().toStdU16String(), false, {}, kCaller})) {
        ui->display->flashRefusal();
        return;
    }
    ui->display->clearCheck();
    followSound();
}

// On the display while it still shows what was sent.
void KeypadScreen::showCheck(const CheckedCall& call)
{
    // A check for a string that has since been edited is dropped, so marks never sit over digits
    // that were not sent.
    if (ui->display->text() == QString::fromStdString(call.code))
        ui->display->showCheck(CheckWords::good(call), CheckWords::line(call));
}

// The key whose tone a call sounds lights up, and the display marks its character, in step with
// what is heard; while anything sounds the other keys look unavailable.
void KeypadScreen::showSound()
{
    SequenceProgress::Sounding sounding{};
    // Only a DTMF step lights a key and marks a character; other kinds of sequence leave the mark
    // at -1 but still dim the keys while sound plays.
    const bool calling = engine_->soundingStep(sounding) && sounding.kind == SequenceProgress::Kind::Dtmf;
    const bool busy = soundsNow();
    QAbstractButton* lit = calling ? keyForText(QString(QChar(sounding.key))) : nullptr;
    ui->display->setMarked(calling ? sounding.index : -1);
    for (QAbstractButton* key : keys_) {
        Look::set(key, "sounding", key == lit);
        // A key held down keeps its normal look even while busy, so the finger still sees the key
        // it holds.
        Look::set(key, "dimmed", busy && key != lit && !key->isDown());
    }
}

// Over the keypad; nothing stops meanwhile. A picked number replaces the dial string.
void KeypadScreen::openContactPicker()
{
    Log::line("DEBUG: openPeoplePicker");
    // A factory set through setContactPickerFactory takes the place of the user's own contacts.
    picker_ = pickerFactory_ ? pickerFactory_(this) : ContactPicker::forUserContacts(this);
    // Deleted when closed; picker_ is a QPointer, so contactPicker() then returns null rather than
    // a dangling pointer.
    picker_->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker_, &ContactPicker::numberPicked, this, [this](const QString& number) {
        ui->display->setText(QString::fromStdU16String(
            ToneEngine::dialStringOf(number.toStdU16String())));
        if (parentWidget())
            parentWidget()->update();
    });
    picker_->resize(size());
    picker_->open();
}

QAbstractButton* KeypadScreen::keyForText(const QString& text) const
{
    for (QAbstractButton* key : keys_) {
        if (key->text() == text)
            return key;
    }
    return nullptr;
}

// A hardware keyboard presses and releases the same keys as a finger does.
void KeypadScreen::keyboardPress(QAbstractButton* key)
{
    key->setDown(true);
    keyPressed(key);
}

void KeypadScreen::keyboardRelease(QAbstractButton* key)
{
    key->setDown(false);
    keyReleased();
}

void KeypadScreen::releaseHeldKeys()
{
    // A key held from the hardware keyboard, or any key shown down, counts as held. The engine is
    // told to release once, and only if something was held.
    bool held = keyboardHeld() != nullptr;
    forgetKeyboardHold();
    for (QAbstractButton* key : keys_) {
        held = held || key->isDown();
        key->setDown(false);
    }
    if (held && engine_)
        keyReleased();
}
