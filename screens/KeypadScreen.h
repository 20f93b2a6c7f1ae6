#pragma once

#include "ContactPicker.h"
#include "SegmentDisplay.h"
#include "Screen.h"

#include <QButtonGroup>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class ToneEngine;
class QAbstractButton;

namespace Ui {
class KeypadScreen;
}

// The keypad: a held key sounds its DTMF pair and appends its character to the dial string;
// the call key plays the whole string key by key.
class KeypadScreen : public Screen {
    Q_OBJECT

public:
    // Who asked for a call, as the engine tells it on.
    static constexpr const char* kCaller = "keypad";

    explicit KeypadScreen(ToneEngine& engine, QWidget* parent = nullptr);
    ~KeypadScreen() override;

    void keyPressed(QAbstractButton* sender);
    void keyReleased();
    void backspaceClicked();
    void callClicked();
    void openContactPicker();

    SegmentDisplay* display() const;
    // The twelve telephone keys in tag order, "1" to "#".
    const QList<QAbstractButton*>& keys() const { return keys_; }
    // A key's tag: its row in the DTMF table; -1 for a button that is no key.
    int tagOf(QAbstractButton* key) const { return keyGroup_.id(key); }

    // Where the picker takes its contacts from; the user's own unless set.
    using PickerFactory = std::function<ContactPicker*(QWidget* parent)>;
    void setContactPickerFactory(PickerFactory factory) { pickerFactory_ = std::move(factory); }
    ContactPicker* contactPicker() const { return picker_; }

protected:
    void setUpOnFirstShow() override;
    void releaseHeldKeys() override;
    void showSound() override;
    void showCheck(const CheckedCall& call) override;
    QAbstractButton* buttonTyped(const QString& character) const override { return keyForText(character); }
    void keyboardPress(QAbstractButton* key) override;
    void keyboardRelease(QAbstractButton* key) override;
    bool keyboardBackspace() override
    {
        backspaceClicked();
        return true;
    }
    bool keyboardEnter() override
    {
        callClicked();
        return true;
    }

private:
    void appendToDisplay(const QString& key);
    QAbstractButton* keyForText(const QString& text) const;

    std::unique_ptr<Ui::KeypadScreen> ui;
    QList<QAbstractButton*> keys_;
    QButtonGroup keyGroup_;
    PickerFactory pickerFactory_;
    QPointer<ContactPicker> picker_;
};
