#pragma once

#include <QLabel>

// The green segment display above the keypads. Its text stays what the screen set; it is drawn
// one character to a cell of equal width, each glyph centred in its cell (a segment "1" leaves no
// gap before it), with "#", which no segment face has, drawn in segments of its own.
//
// A text wider than the display is drawn smaller, down to a readable size, and beyond that its
// end is shown after a leading "…": never a cut glyph. An optional caret marks one cell.
class SegmentDisplay : public QLabel {
    Q_OBJECT

public:
    static constexpr qreal kLargest = 48.0;
    static constexpr qreal kSmallest = 20.0;
    // The glyphs' size at the display's least height.
    static constexpr qreal kShortest = 32.0;

    explicit SegmentDisplay(QWidget* parent = nullptr);

    // The cell the caret sits under, or -1 for none.
    void setCaret(int cell);
    int caret() const { return caret_; }
    // The character being sent, by its index in the text: it is drawn bright, those before it
    // dim. -1 for none.
    void setMarked(int index);
    int marked() const { return marked_; }
    // A brief sign that a press was refused.
    void flashRefusal();
    // A line under the text saying how its call was heard back: a tick, or a warning with what was
    // heard. It stays while the text is the one sent, and goes with the text's next change.
    void showCheck(bool heardAsSent, const QString& words);
    void clearCheck();
    // The line shown now, empty for none.
    QString checkShown() const;
    bool checkIsWarning() const { return !checkGood_; }

    // What is drawn: the text, or its end after "…" where it does not fit.
    QString shownText() const;
    qreal shownPointSize() const;
    // In widget coordinates, from the same layout that paints them.
    QRectF cellRect(int cell) const;
    QRectF caretRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QSize sizeFor(qreal pointSize) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Layout {
        QString shown;
        qreal pointSize = kLargest;
        qreal cellWidth = 0;
        QRectF cells; // all cells together
        qreal glyphTop = 0;
        qreal glyphHeight = 0;
    };

    QFont fontAt(qreal pointSize) const;
    QRectF area() const;
    qreal glyphHeight(qreal pointSize) const;
    qreal caretHeight() const;
    Layout layout() const;
    static QRectF cellRect(const Layout& laid, int cell);
    void paintHash(QPainter& painter, const QRectF& cell, const QColor& ink) const;
    QFont checkFont() const;
    qreal checkHeight() const;
    void paintCheck(QPainter& painter) const;

    int caret_ = -1;
    int marked_ = -1;
    QString checkWords_;
    QString checkedText_; // the text the check was of
    bool checkGood_ = true;
};
