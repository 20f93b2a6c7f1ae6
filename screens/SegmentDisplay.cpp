/*
 * Draws a label's text in segment cells of one equal width, shrinking the font in steps and then
 * cutting the start of the text, so that no glyph is ever clipped. Every geometry query
 * (shownText, cellRect, caretRect) and paintEvent goes through layout(), which is worked out
 * afresh from the current text, contents rectangle and caret on each call, so painted and reported
 * positions agree. The caret band and the check line each take height off the bottom of area()
 * before the glyphs are fitted, and sizeFor adds the caret band back into the size hints. A marked
 * index dims the characters before it and draws its own character white.
 */
#include "SegmentDisplay.h"

#include "DisplayFont.h"
#include "Look.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

const QChar kEllipsis(0x2026);

} // namespace

SegmentDisplay::SegmentDisplay(QWidget* parent)
    : QLabel(parent)
{
    // Every size used later is this font with only its point size changed, through fontAt.
    setFont(DisplayFont::font());
    // Ignored across, so a long code never widens the window: layout() shrinks or cuts it instead.
    // Fixed in height, at the size hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void SegmentDisplay::setCaret(int cell)
{
    // The caret's band changes the widget's height (see sizeFor), so geometry is asked again only
    // when a caret appears or goes away; moving it from cell 2 to cell 3 only repaints.
    const bool banded = (caret_ >= 0) != (cell >= 0);
    caret_ = cell;
    if (banded)
        updateGeometry();
    update();
}

void SegmentDisplay::setMarked(int index)
{
    // While a call sounds, this is reached on every frame through showSound, so an unchanged index
    // returns before repainting and before sending an accessibility event.
    if (marked_ == index)
        return;
    marked_ = index;
    update();
    // Said aloud by a screen reader as the call goes on.
    setAccessibleDescription(index >= 0 && index < text().size()
                                 ? tr("Sending %1 of %2: %3").arg(index + 1).arg(text().size()).arg(text().at(index))
                                 : QString());
    // Screen readers are told that the description changed, so a line such as "Sending 2 of 5: 7"
    // is spoken as the mark moves.
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void SegmentDisplay::flashRefusal()
{
    Look::set(this, "refused", true);
    // The timer has this widget as its context, so it does not fire once the display is destroyed.
    QTimer::singleShot(400, this, [this] { Look::set(this, "refused", false); });
}

QFont SegmentDisplay::fontAt(qreal pointSize) const
{
    QFont sized = font();
    sized.setPointSizeF(pointSize);
    return sized;
}

QRectF SegmentDisplay::area() const
{
    // The caret band (1.5 caret heights) and the check line come off the bottom, so the glyphs are
    // fitted and centred above them.
    QRectF inside = contentsRect();
    if (caret_ >= 0)
        inside.setBottom(inside.bottom() - caretHeight() * 1.5);
    if (!checkShown().isEmpty())
        inside.setBottom(inside.bottom() - checkHeight());
    return inside;
}

void SegmentDisplay::showCheck(bool heardAsSent, const QString& words)
{
    checkGood_ = heardAsSent;
    checkWords_ = words;
    // checkShown compares the text against this, so the next setText hides the line without a call
    // to clearCheck.
    checkedText_ = text();
    setAccessibleDescription(words);
    update();
}

void SegmentDisplay::clearCheck()
{
    checkWords_.clear();
    setAccessibleDescription({});
    update();
}

QString SegmentDisplay::checkShown() const
{
    // The words are not cleared when the text changes: setting the checked code again brings the
    // line back.
    return text() == checkedText_ ? checkWords_ : QString();
}

// The window's own text, not the display's segments: a sentence reads better so.
QFont SegmentDisplay::checkFont() const
{
    QFont small = QApplication::font();
    // Nine tenths of the application font's size.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    return small;
}

qreal SegmentDisplay::checkHeight() const
{
    // 1.2 line heights: the strip that area() gives up and paintCheck fills.
    return QFontMetricsF(checkFont()).height() * 1.2;
}

// At the foot of the display, cut short with "…" where it is long: the whole line is the tip's.
void SegmentDisplay::paintCheck(QPainter& painter) const
{
    const QString words = checkShown();
    if (words.isEmpty())
        return;
    // The full contents rectangle, not area(), because the line sits in the strip that area() left
    // out; it is inset 6 pixels from each side.
    const QRectF inside = contentsRect();
    const QRectF line(inside.left() + 6, inside.bottom() - checkHeight(), inside.width() - 12, checkHeight());
    const QFontMetricsF metrics(checkFont());
    painter.setFont(checkFont());
    // The display's own ink for a good check, a fixed warning colour otherwise.
    painter.setPen(checkGood_ ? palette().color(foregroundRole()) : QColor(QStringLiteral("#ffb347")));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(words, Qt::ElideRight, line.width()));
}

bool SegmentDisplay::event(QEvent* event)
{
    // The tip is set just as it is asked for, so it gives the whole current line, or none once the
    // line is hidden.
    if (event->type() == QEvent::ToolTip)
        setToolTip(checkShown());
    return QLabel::event(event);
}

qreal SegmentDisplay::glyphHeight(qreal pointSize) const
{
    // The tight ink of "8" is the measure of glyph height, both for fitting and for centring.
    return QFontMetricsF(fontAt(pointSize)).tightBoundingRect(QStringLiteral("8")).height();
}

qreal SegmentDisplay::caretHeight() const
{
    // Taken from the largest size, whatever size the text is drawn at, so the caret band does not
    // change as the text shrinks.
    return glyphHeight(kLargest) / 4;
}

// The largest size at which the whole text fits, across and in height; else the smallest,
// showing the text's end.
SegmentDisplay::Layout SegmentDisplay::layout() const
{
    const QRectF inside = area();
    const QString full = text();
    // The widest of "8", "*" and "0", plus 2%, so that each character fits one fixed cell width.
    const auto cellWidthAt = [this](qreal size) {
        const QFontMetricsF metrics(fontAt(size));
        return std::max({metrics.horizontalAdvance(QLatin1Char('8')), metrics.horizontalAdvance(QLatin1Char('*')),
                         metrics.horizontalAdvance(QLatin1Char('0'))})
            * 1.02;
    };
    Layout result;
    result.pointSize = kLargest;
    // Tries 48, 46 and so on down to 20 points. The loop stops at the first size where the whole
    // text and the glyph height fit; when none fits, the point size stays at 20.
    for (qreal size = kLargest; size >= kSmallest; size -= 2) {
        result.pointSize = size;
        if (cellWidthAt(size) * full.size() <= inside.width() && glyphHeight(size) <= inside.height())
            break;
    }
    result.cellWidth = cellWidthAt(result.pointSize);
    // At least one cell, even in a widget narrower than a cell.
    const int fitting = std::max(1, static_cast<int>(inside.width() / result.cellWidth));
    // Example: if 4 cells fit and the text has 6 characters, shown is "…" followed by the last 3
    // characters, keeping the code's end in view. If only 1 cell fits, shown is "…" alone.
    result.shown = full.size() <= fitting ? full : QString(kEllipsis) + full.right(fitting - 1);
    const QFontMetricsF metrics(fontAt(result.pointSize));
    const QRectF eight = metrics.tightBoundingRect(QStringLiteral("8"));
    result.glyphHeight = eight.height();
    // Puts the "8" box in the vertical middle of area().
    result.glyphTop = inside.center().y() - eight.height() / 2;
    const qreal width = result.cellWidth * result.shown.size();
    // Dial strings end at the right, as on a telephone; a code sits in the middle.
    const qreal left = (alignment() & Qt::AlignRight) ? inside.right() - width : inside.center().x() - width / 2;
    // A single box over all shown cells; cellRect slices it into equal widths.
    result.cells = QRectF(left, result.glyphTop, width, result.glyphHeight);
    return result;
}

QString SegmentDisplay::shownText() const
{
    return layout().shown;
}

qreal SegmentDisplay::shownPointSize() const
{
    return layout().pointSize;
}

QRectF SegmentDisplay::cellRect(int cell) const
{
    return cellRect(layout(), cell);
}

QRectF SegmentDisplay::cellRect(const Layout& laid, int cell)
{
    // Cell i starts i cell widths from the box's left edge; the index counts cells of the shown
    // text.
    return QRectF(laid.cells.left() + laid.cellWidth * cell, laid.cells.top(), laid.cellWidth, laid.cells.height());
}

QRectF SegmentDisplay::caretRect() const
{
    if (caret_ < 0)
        return {};
    const QRectF cell = cellRect(caret_);
    const qreal height = caretHeight();
    const qreal width = height * 1.4;
    // A band 1.4 caret heights wide, centred under its cell, starting 0.4 caret heights below
    // area() and 0.8 caret heights tall.
    return QRectF(cell.center().x() - width / 2, area().bottom() + height * 0.4, width, height * 0.8);
}

// Glyphs of this size with a little room above and below, and the caret's band.
QSize SegmentDisplay::sizeFor(qreal pointSize) const
{
    const QMargins margins = contentsMargins();
    // The room above and below the glyphs is a quarter of their height; the caret band is 1.5
    // caret heights, as in area(). The width of 200 matters little, because the widget's
    // horizontal policy is Ignored.
    const qreal height = glyphHeight(pointSize) * 1.25 + (caret_ >= 0 ? caretHeight() * 1.5 : 0);
    return QSize(200, static_cast<int>(std::ceil(height)) + margins.top() + margins.bottom());
}

QSize SegmentDisplay::sizeHint() const
{
    return sizeFor(kLargest);
}

// A phone on its side has little height: the glyphs shrink to fit it, down to a size still
// read at arm's length.
QSize SegmentDisplay::minimumSizeHint() const
{
    return sizeFor(kShortest);
}

void SegmentDisplay::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A new font or style changes the glyph heights, and with them the size hints.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
}

// A hash in the display's own style: two slanted uprights and two bars, as segments are drawn.
void SegmentDisplay::paintHash(QPainter& painter, const QRectF& cell, const QColor& ink) const
{
    const qreal height = cell.height();
    // Stroke and slant are fractions of the cell height (11% and 8%), so the hash scales with the
    // glyphs.
    const qreal stroke = height * 0.11;
    const qreal slant = height * 0.08;
    const qreal inset = cell.width() * 0.18;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Each bar is a band one stroke wide around the line from one point to the other: the normal,
    // cut to half a stroke, is added on one side and subtracted on the other to give four corners.
    const auto bar = [&painter, &ink, stroke](QPointF from, QPointF to) {
        QLineF normal = QLineF(from, to).normalVector();
        normal.setLength(stroke / 2);
        const QPointF offset = normal.p2() - normal.p1();
        QPainterPath segment;
        segment.addPolygon(QPolygonF{from + offset, to + offset, to - offset, from - offset});
        painter.fillPath(segment, ink);
    };
    // Two uprights, each leaning by the slant: the top is half a slant to the right and the bottom
    // half a slant to the left.
    for (const qreal x : {cell.left() + inset + cell.width() * 0.22, cell.right() - inset - cell.width() * 0.02})
        bar(QPointF(x + slant / 2, cell.top()), QPointF(x - slant / 2, cell.bottom()));
    // Crossbars at one third and two thirds of the height, each inset 18% of the width from both
    // sides.
    for (const qreal y : {cell.top() + height * 0.33, cell.top() + height * 0.67})
        bar(QPointF(cell.left() + inset, y), QPointF(cell.right() - inset, y));
    painter.restore();
}

void SegmentDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this); // the stylesheet's panel
    // The frame that QLabel has as a QFrame, drawn over the panel.
    drawFrame(&painter);
    const Layout laid = layout();
    const QFont sized = fontAt(laid.pointSize);
    const QFontMetricsF metrics(sized);
    painter.setFont(sized);
    const QColor ink = palette().color(foregroundRole());
    // The shown text is the end of the full one when it is cut: cell i is character first + i.
    const int first = static_cast<int>(text().size() - laid.shown.size());
    for (int i = 0; i < laid.shown.size(); ++i) {
        const QRectF cell = cellRect(laid, i);
        const QChar character = laid.shown[i];
        const int index = first + i;
        // Example: with marked 2 in "12345", "1" and "2" are drawn at 45% opacity and "3" is drawn
        // white. With -1, every character is drawn at full opacity.
        painter.setOpacity(marked_ >= 0 && index < marked_ ? 0.45 : 1.0);
        painter.setPen(index == marked_ ? QColor(Qt::white) : ink);
        // "#" is drawn as segments, and the text drawing is skipped for it.
        if (character == QLatin1Char('#')) {
            paintHash(painter, cell, index == marked_ ? QColor(Qt::white) : ink);
            continue;
        }
        // Centred on its own ink, so that a narrow glyph sits in the middle of its cell.
        const QRectF ink = metrics.tightBoundingRect(QString(character));
        // The glyph is drawn at the cell's centre less the centre of its ink box (measured from
        // the baseline origin), so its ink, not its advance, lands in the middle of the cell.
        painter.drawText(QPointF(cell.center().x() - ink.center().x(), cell.center().y() - ink.center().y()),
                         QString(character));
    }
    // Reset, so that the caret and the check line are never dimmed.
    painter.setOpacity(1.0);
    if (caret_ >= 0) {
        const QRectF mark = caretRect();
        QPainterPath triangle;
        // A triangle pointing up at its cell, with its apex at the top centre of caretRect.
        triangle.moveTo(mark.center().x(), mark.top());
        triangle.lineTo(mark.right(), mark.bottom());
        triangle.lineTo(mark.left(), mark.bottom());
        triangle.closeSubpath();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(triangle, palette().color(foregroundRole()));
    }
    paintCheck(painter);
}
