/*
 * Builds the application's style sheet. The template's @ names are replaced by the colours of the
 * dark or light set, then every pt and tpx length is scaled to the user's text size, and the
 * result is set on the application. The scheme comes from the lightness of the palette's window
 * colour unless a caller names one. Each call builds the sheet afresh from the template, so
 * calling again with another scheme or font replaces the earlier look.
 */
#include "Theme.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QRegularExpression>

#include <algorithm>

namespace {

// One colour per @ name in the sheet; the pairs in apply tie each name to its field.
struct Colours {
    const char* window;
    const char* text;
    const char* key;
    const char* accent;
    const char* dimmed;
    const char* field;
    const char* border;
    const char* line;
    const char* muted;
    const char* good;
};

// The initialisers follow the struct's field order, window first and good last, so a value in the
// wrong place colours the wrong parts.
constexpr Colours kDark{"#12171c", "#e9eef2", "#26313b", "#3e7aa1", "#5c6873", "#1b2229", "#2f3b46", "#222c35", "#9fb0bd", "#7cf59a"};
constexpr Colours kLight{"#f3f5f7", "#12171c", "#dde3e8", "#2f6f99", "#9aa5ae", "#ffffff", "#c3ccd4", "#e2e7eb", "#4d5b66", "#1d7a3c"};

// The segment display keeps its own dark panel in either scheme.
const char* const kSheet = R"(
        QWidget { background: @window; color: @text; }
        QPushButton {
            background: @key; border: none; border-radius: 16px;
            font-size: 26pt; font-weight: 600; min-height: 48px; padding: 4px;
        }
        QPushButton:pressed { background: @accent; }
        QPushButton#key0, QPushButton#key1, QPushButton#key2, QPushButton#key3, QPushButton#key4,
        QPushButton#key5, QPushButton#key6, QPushButton#key7, QPushButton#key8, QPushButton#key9,
        QPushButton#keyStar, QPushButton#keyHash, QPushButton#digit0, QPushButton#digit1, QPushButton#digit2,
        QPushButton#digit3, QPushButton#digit4, QPushButton#digit5, QPushButton#digit6, QPushButton#digit7,
        QPushButton#digit8, QPushButton#digit9, QPushButton#backKey {
            min-height: 48tpx; /* the digits' own height grows with the text */
        }
        QPushButton#callKey, QPushButton#callOnceKey, QPushButton#callTwiceKey { background: #1d7a3c; color: #ffffff; }
        QPushButton#callKey:pressed, QPushButton#callOnceKey:pressed, QPushButton#callTwiceKey:pressed { background: #2fb35c; }
        QPushButton#tone1750Key, QPushButton#tone2135Key { background: #7a4a14; color: #ffffff; }
        QPushButton[dimmed="true"] { color: @dimmed; }
        QPushButton[sounding="true"] { background: @accent; color: #ffffff; }
        QPushButton#tone1750Key:pressed, QPushButton#tone2135Key:pressed { background: #c7781f; }
        QPushButton#contactsKey, QPushButton#callKey, QPushButton#callOnceKey, QPushButton#callTwiceKey,
        QPushButton#tone1750Key, QPushButton#tone2135Key, QPushButton#resetButton, QPushButton#saveButton,
        QPushButton#versionButton, QPushButton#openFileButton, QPushButton#cancelButton,
        QPushButton#backButton, QPushButton#listenButton, QPushButton#exportButton { font-size: 17pt; }
        QPushButton#contactsKey, QPushButton#callKey { font-size: 16pt; }
        QPushButton#backspaceKey { font-size: 22pt; }
        QPushButton#listenButton:checked { background: @accent; color: #ffffff; }
        QPushButton#saveDialStringButton, QPushButton#saveZveiCodeButton, QPushButton#editButton,
        QPushButton#renameButton, QPushButton#deleteButton, QPushButton#radioButton { font-size: 14pt; }
        QPushButton#editButton:checked { background: @accent; color: #ffffff; }
        QPushButton:disabled { color: @dimmed; }
        QComboBox, QSpinBox, QDoubleSpinBox, QLineEdit {
            font-size: 14pt; padding: 6px 10px; min-height: 32px; border-radius: 8px; background: @field;
            border: 1px solid @border; color: @text;
        }
        QComboBox QAbstractItemView { background: @field; color: @text; selection-background-color: @accent; }
        QComboBox QAbstractItemView::item { min-height: 44px; padding: 0 8px; }
        QCheckBox { font-size: 14pt; min-height: 44px; }
        QCheckBox::indicator { width: 26px; height: 26px; }
        QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }
        QScrollBar::handle:vertical { background: @dimmed; border-radius: 4px; min-height: 32px; }
        QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
        QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
        QListWidget#codeList { font-size: 17pt; border: none; }
        QListWidget#standardsList, QTreeWidget#callList { font-size: 14pt; }
        QListWidget#standardsList::item, QTreeWidget#callList::item { min-height: 44px; }
        QListWidget#codeList::item { padding: 12px 8px; border-bottom: 1px solid @line; }
        QListWidget#codeList::item:selected { background: @accent; color: #ffffff; }
        QLabel#statusLabel, QLabel#problemLabel, QLabel#checkCallsNote { color: @muted; }
        QLabel#statusLabel[failed="true"], QLabel#problemLabel, QLabel#checkCallsNote[failed="true"] { color: #ff8a7a; }
        QLabel#radioMessage, QLabel#soundMessage { background: #7a2219; color: #ffffff; }
        QLineEdit#searchField {
            font-size: 16pt; padding: 8px 12px; min-height: 32tpx; border-radius: 12px; background: @field;
            border: 1px solid @border; color: @text;
        }
        QListView#peopleList, QListWidget#numbersList { font-size: 17pt; border: none; }
        QListView#peopleList::item, QListWidget#numbersList::item { padding: 14px 8px; border-bottom: 1px solid @line; }
        QListView#peopleList::item:selected, QListWidget#numbersList::item:selected { background: @accent; }
        QLabel#personLabel { font-size: 20pt; font-weight: 600; }
        QLabel#emptyLabel { color: @muted; }
        QLabel#display {
            background: #0a1a10; color: #7cf59a; border: 2px solid #1f3b2a; border-radius: 12px;
            padding: 10px 14px;
        }
        QLabel#display[refused="true"] { border-color: #c0392b; }
        QLabel#saveStatusLabel { color: @good; }
        QLabel#saveStatusLabel[failed="true"] { color: #ff8a7a; }
        QLabel#titleLabel { font-size: 30pt; font-weight: 700; }
        QLabel#descriptionLabel { font-size: 14pt; color: @muted; }
        QLabel { font-size: 14pt; }
        QSlider::groove:horizontal { height: 8px; background: @key; border-radius: 4px; }
        QSlider::sub-page:horizontal { background: @accent; border-radius: 4px; }
        QSlider { min-height: 48px; }
        QSlider::handle:horizontal {
            width: 44px; margin: -18px 0;
            background: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5,
                                        stop: 0 @text, stop: 0.62 @text, stop: 0.66 transparent);
        }
        QTabWidget::pane { border: none; }
        QTabBar { font-size: 9pt; }
        QTabBar::tab { background: @field; padding: 0; height: 48px; }
        QTabBar::tab:selected { color: @good; background: @line; }
        QMessageBox { background: @field; border: 2px solid @accent; border-radius: 12px; }
        QMessageBox QLabel { padding: 12px; background: transparent; }
        QMessageBox QPushButton, QDialogButtonBox QPushButton { font-size: 15pt; padding: 4px 8px; min-width: 64px; }
    )";

// Every point size grown by the user's text scale, at most doubled; so are the lengths given in
// "tpx", pixels that must keep room for the text (a key's height), which Qt takes as pixels.
QString scaledText(const QString& sheet, double scale)
{
    // Example: a scale of 0.8 becomes 1.0 and leaves every size as written; 2.5 becomes 2.0.
    scale = std::clamp(scale, 1.0, 2.0);
    // Only a number directly followed by pt or tpx matches. Plain px lengths such as border widths
    // and radii stay as written, and so do unitless numbers like gradient stops.
    static const QRegularExpression lengths(QStringLiteral("([0-9.]+)(pt|tpx)"));
    QString out;
    qsizetype from = 0;
    // The sheet is rebuilt piece by piece: first the text since the previous match is copied, then
    // the grown length. At a scale of 1.5, "26pt" becomes "39.0pt" and "48tpx" becomes "72px".
    for (const QRegularExpressionMatch& match : lengths.globalMatch(sheet)) {
        out += sheet.mid(from, match.capturedStart() - from);
        const double grown = match.captured(1).toDouble() * scale;
        // Points keep one decimal. A tpx length is rounded to whole pixels and written as px, the
        // unit Qt understands.
        out += match.captured(2) == QLatin1String("pt") ? QString::number(grown, 'f', 1) + QStringLiteral("pt")
                                                        : QString::number(qRound(grown)) + QStringLiteral("px");
        from = match.capturedEnd();
    }
    // Whatever text follows the last match, or the whole sheet when nothing matched.
    return out + sheet.mid(from);
}

} // namespace

Theme::Scheme Theme::schemeOf(const QPalette& palette)
{
    // QColor lightness runs from 0 to 255, so a window colour below the middle, 128, counts as
    // dark.
    return palette.color(QPalette::Window).lightness() < 128 ? Scheme::Dark : Scheme::Light;
}

void Theme::apply(QApplication& application)
{
    // The scheme follows the application's palette as it stands at this call.
    apply(application, schemeOf(application.palette()));
}

void Theme::apply(QApplication& application, Scheme scheme)
{
    // Any scheme other than Dark gets the light set.
    const Colours& c = scheme == Scheme::Dark ? kDark : kLight;
    QString sheet = QString::fromUtf8(kSheet);
    // Each @ name in the template, paired with its field of the chosen set.
    const std::pair<const char*, const char*> names[] = {
        {"@window", c.window}, {"@text", c.text},     {"@key", c.key},   {"@accent", c.accent}, {"@dimmed", c.dimmed},
        {"@field", c.field},   {"@border", c.border}, {"@line", c.line}, {"@muted", c.muted},
        {"@good", c.good},
    };
    // Every occurrence of each name is replaced. No name is the start of another, so the order of
    // the pairs cannot turn one name into part of a longer one.
    for (const auto& [name, colour] : names)
        sheet.replace(QLatin1String(name), QLatin1String(colour));
    // Example: a 12 pt desktop font gives 12 / 10 = 1.2, so a 26pt key label becomes 31.2pt. A 9
    // pt font gives 0.9, which is clamped to 1.0. If the font is sized in pixels, pointSizeF gives
    // -1, and the clamp keeps the sheet at its design sizes.
    application.setStyleSheet(scaledText(sheet, QApplication::font().pointSizeF() / kDesignPointSize));
}
