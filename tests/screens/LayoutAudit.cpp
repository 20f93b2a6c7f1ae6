/*
 * Audits a laid-out widget tree as plain-text findings. findings walks every descendant visible to
 * the top widget and skips the inner parts of combo boxes, spin boxes, tab bars, item views and
 * line edits. It reports scroll areas that show a sideways bar or have no QScroller on their
 * viewport. Widgets that are judged (interactive controls, labels, progress bars) are checked for
 * lying outside the window or their parent, being squeezed, text that does not fit, and touch
 * size. The judged widgets are then compared in pairs for overlap. Each check only reads the
 * widgets and appends to the same list.
 */
#include "LayoutAudit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTreeView>
#include <QStyleOptionSlider>
#include <QTabBar>

namespace LayoutAudit {
namespace {

// Uses the object name, or the class name when it is unset, plus any label text (first 40
// characters) or button text; an unnamed QPushButton reading OK gives QPushButton "OK".
QString nameOf(const QWidget* widget)
{
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                         : widget->objectName();
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty())
        return QStringLiteral("%1 \"%2\"").arg(name, label->text().left(40));
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
        return QStringLiteral("%1 \"%2\"").arg(name, button->text());
    return name;
}

// For example, a 30 by 40 rectangle at 10,20 gives "30×40 at 10,20".
QString rectText(const QRect& r)
{
    return QStringLiteral("%1×%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Parts of a compound control (a combo box's button, a spin box's editor, a tab bar's arrows)
// are judged as the control they belong to.
bool isInsideCompound(const QWidget* widget, const QWidget* top)
{
    // The walk starts at the parent and stops at top, so a compound control is still judged
    // itself, and one that is top or above it hides nothing.
    for (const QWidget* up = widget->parentWidget(); up && up != top; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QTabBar*>(up)
            || qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QLineEdit*>(up))
            return true;
    }
    return false;
}

bool isInteractive(const QWidget* w)
{
    // Scroll bars are QAbstractSliders, so they must be turned away before the slider test below.
    if (qobject_cast<const QScrollBar*>(w))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QTabBar*>(w)
        || qobject_cast<const QAbstractItemView*>(w);
}

bool isJudged(const QWidget* w)
{
    return isInteractive(w) || qobject_cast<const QLabel*>(w) || qobject_cast<const QProgressBar*>(w);
}

// Where the widget shows on the top widget: clipped by every scrolling viewport above it.
QRect shownRect(const QWidget* widget, const QWidget* top)
{
    QRect shown(widget->mapTo(top, QPoint(0, 0)), widget->size());
    for (const QWidget* up = widget->parentWidget(); up && up != top; up = up->parentWidget()) {
        // Only the child of a scroll area (its viewport or bars) clips; a row at y 500 in a 300 px
        // tall viewport intersects to an empty rectangle.
        if (qobject_cast<const QAbstractScrollArea*>(up->parentWidget()))
            shown &= QRect(up->mapTo(top, QPoint(0, 0)), up->size());
    }
    return shown;
}

bool isAncestor(const QWidget* up, const QWidget* down)
{
    // Starts at the parent, so a widget is never its own ancestor.
    for (const QWidget* w = down->parentWidget(); w; w = w->parentWidget()) {
        if (w == up)
            return true;
    }
    return false;
}

void checkSqueezed(const QWidget* w, QStringList& out)
{
    // A fixed size is the size hint, which Qt may make a pixel smaller than the least hint.
    QSize least = w->minimumSizeHint();
    // Example: least hint 80 px wide, fixed policy with hint 79 gives least 79, so a 79 px wide
    // widget passes.
    if (w->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
        least.setWidth(std::min(least.width(), w->sizeHint().width()));
    if (w->sizePolicy().verticalPolicy() == QSizePolicy::Fixed)
        least.setHeight(std::min(least.height(), w->sizeHint().height()));
    // Item views and sliders say what they like, not what they need; a word-wrapped label is
    // judged by its height for the width it has.
    if (qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSlider*>(w))
        return;
    const auto* label = qobject_cast<const QLabel*>(w);
    if (label && label->wordWrap()) {
        // The label's height for its present width must fit its present height.
        if (label->heightForWidth(w->width()) > w->height())
            out << QStringLiteral("%1: wrapped text needs %2 px of height, has %3").arg(nameOf(w)).arg(label->heightForWidth(w->width())).arg(w->height());
        if (!label->text().isEmpty() && least.width() > w->width())
            out << QStringLiteral("%1: a word needs %2 px, has %3").arg(nameOf(w)).arg(least.width()).arg(w->width());
        return;
    }
    if (least.width() > w->width() || least.height() > w->height())
        out << QStringLiteral("%1: squeezed to %2, needs %3×%4").arg(nameOf(w), rectText(w->rect())).arg(least.width()).arg(least.height());
}

void checkButtonText(const QAbstractButton* button, QStringList& out)
{
    // Ampersands mark mnemonics and are not drawn, so they are left out of the width.
    const QString text = QString(button->text()).remove(QLatin1Char('&'));
    if (text.isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    // Check boxes are measured against their contents rectangle; every other button uses the push
    // button contents rectangle.
    const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents;
    const QRect room = button->style()->subElementRect(contents, &option, button);
    const int needs = button->fontMetrics().horizontalAdvance(text);
    // Fails on either width or font height, but the message names only the width.
    if (needs > room.width() || button->fontMetrics().height() > room.height())
        out << QStringLiteral("%1: text needs %2 px, has %3").arg(nameOf(button)).arg(needs).arg(room.width());
}

void checkTabs(const QTabBar* bar, QStringList& out)
{
    for (int i = 0; i < bar->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        // Adds an 8 px allowance; text 60 px wide needs 68, so a 66 px tab is reported.
        const int needs = bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + 8;
        if (needs > tab.width())
            out << QStringLiteral("tab \"%1\": text needs %2 px, has %3").arg(bar->tabText(i)).arg(needs).arg(tab.width());
        if (tab.width() < kFinger || tab.height() < kFinger)
            out << QStringLiteral("tab \"%1\": %2, under a finger's size").arg(bar->tabText(i), rectText(tab));
        // A tab lying even partly outside the bar's own rectangle is reported.
        if (!bar->rect().contains(tab))
            out << QStringLiteral("tab \"%1\": outside its bar").arg(bar->tabText(i));
    }
}

// How far past the viewport's width a row's right edge may reach before the row counts as cut.
constexpr int kRowPadding = 16;

bool isHiddenColumn(const QAbstractItemView* view, int column)
{
    const auto* tree = qobject_cast<const QTreeView*>(view);
    // Only tree views can hide a column here; other views never do.
    return tree && tree->isColumnHidden(column);
}

void checkRows(const QAbstractItemView* view, QStringList& out)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    // A combo box's popup is checked in one column only, column 0.
    const int columns = qobject_cast<const QComboBox*>(view->parentWidget()) ? 1 : model->columnCount(view->rootIndex());
    // At most the first 40 rows are checked, which bounds the cost on long models.
    for (int row = 0; row < std::min(model->rowCount(view->rootIndex()), 40); ++row) {
        const int height = view->sizeHintForRow(row);
        if (height < kFinger)
            out << QStringLiteral("%1: row %2 is %3 px tall").arg(nameOf(view)).arg(row).arg(height);
        // Cells are only checked while the view is visible, so a closed combo popup gets its row
        // heights checked but not its cells.
        for (int column = 0; column < columns && view->isVisible(); ++column) {
            const QModelIndex index = model->index(row, column, view->rootIndex());
            const QRect cell = view->visualRect(index);
            // Only the text before the first line break is measured.
            const int needs = view->fontMetrics().horizontalAdvance(index.data().toString().section(QLatin1Char('\n'), 0, 0));
            // Cells with no valid rectangle, and hidden tree columns, are skipped.
            if (!cell.isValid() || isHiddenColumn(view, column))
                continue;
            const bool wraps = view->property("wordWrap").toBool();
            // A list lays wrapping rows out as wide as the list without its scroll bar: the row's
            // padding runs under the bar, its text wraps short of it.
            const bool across = cell.left() >= 0 && cell.right() <= view->viewport()->width() + kRowPadding;
            // A wrapping view is judged by row height, any other by text width.
            if (!across || (wraps ? view->sizeHintForRow(row) > cell.height() : needs > cell.width()))
                out << QStringLiteral("%1: row %2 column %3 \"%4\" is cut (%5 in %6 px)").arg(nameOf(view)).arg(row).arg(column)
                           .arg(index.data().toString(), rectText(cell)).arg(view->viewport()->width());
        }
    }
}

// Every choice of a drop-down shows whole when chosen; names the system gives (sound devices)
// may be longer than any screen and show whole in the open list, which wraps them.
void checkChoices(const QComboBox* box, QStringList& out)
{
    // A box with the systemNames property set to true is left out.
    if (box->property("systemNames").toBool())
        return;
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    // The room is the edit field's subcontrol as the style places it, and editable is set to
    // match.
    const QRect room = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    for (int i = 0; i < box->count(); ++i) {
        const int needs = box->fontMetrics().horizontalAdvance(box->itemText(i));
        if (needs > room.width())
            out << QStringLiteral("%1: choice \"%2\" needs %3 px, has %4").arg(nameOf(box), box->itemText(i)).arg(needs).arg(room.width());
    }
}

// The slider's own description of itself, as it paints.
struct SliderOption : QSlider {
    // initStyleOption is reached through a member pointer named via this derived type, so the
    // option is filled as the slider fills it; no SliderOption is ever made.
    static QStyleOptionSlider of(const QSlider* slider)
    {
        QStyleOptionSlider option;
        (slider->*(&SliderOption::initStyleOption))(&option);
        return option;
    }
};

void checkPlaceholder(const QLineEdit* edit, QStringList& out)
{
    // Only a hint that is actually showing is judged: the placeholder is set and the text is
    // empty.
    if (edit->placeholderText().isEmpty() || !edit->text().isEmpty())
        return;
    QStyleOptionFrame option;
    option.initFrom(edit);
    const QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    // Adds a 4 px allowance to the hint's width.
    const int needs = edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + 4;
    if (needs > room.width())
        out << QStringLiteral("%1: its hint \"%2\" needs %3 px, has %4").arg(nameOf(edit), edit->placeholderText()).arg(needs).arg(room.width());
}

void checkSlider(const QSlider* slider, QStringList& out)
{
    const QStyleOptionSlider option = SliderOption::of(slider);
    // Only the handle's size is judged, as the style places it for the slider's current value.
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    if (handle.width() < kFinger || handle.height() < kFinger)
        out << QStringLiteral("%1: handle %2, under a finger's size").arg(nameOf(slider), rectText(handle));
}

// Tab bars and item views return after their own checks and skip the general size test. Sliders,
// line edits and combo boxes go through their own checks and then that test too.
void checkTouch(QWidget* w, QStringList& out)
{
    if (auto* bar = qobject_cast<QTabBar*>(w))
        return checkTabs(bar, out);
    if (auto* slider = qobject_cast<QSlider*>(w))
        checkSlider(slider, out);
    if (auto* view = qobject_cast<QAbstractItemView*>(w))
        return checkRows(view, out);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        checkPlaceholder(edit, out);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        checkRows(combo->view(), out);
        checkChoices(combo, out);
    }
    // Any spin box still showing step buttons is reported, whatever their size.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w); spin && spin->buttonSymbols() != QAbstractSpinBox::NoButtons)
        out << QStringLiteral("%1: its step buttons are under a finger's size").arg(nameOf(w));
    if (w->width() < kFinger || w->height() < kFinger)
        out << QStringLiteral("%1: %2, under a finger's size").arg(nameOf(w), rectText(w->rect()));
}

void checkOverlaps(const QList<QWidget*>& judged, const QWidget* top, QStringList& out)
{
    // Each unordered pair is compared once, so the cost grows with the square of the number of
    // judged widgets.
    for (int i = 0; i < judged.size(); ++i) {
        for (int j = i + 1; j < judged.size(); ++j) {
            QWidget* a = judged[i];
            QWidget* b = judged[j];
            // A widget nested in another judged widget always lies inside it, so such pairs are
            // skipped.
            if (isAncestor(a, b) || isAncestor(b, a))
                continue;
            const QRect both = shownRect(a, top) & shownRect(b, top);
            // Only overlaps of more than 1 px in both directions count; widgets sharing a 1 px
            // edge pass.
            if (both.width() > 1 && both.height() > 1)
                out << QStringLiteral("%1 and %2 overlap (%3)").arg(nameOf(a), nameOf(b), rectText(both));
        }
    }
}

} // namespace

QStringList findings(QWidget* top)
{
    QStringList out;
    QList<QWidget*> judged;
    // findChildren is recursive, so this visits every descendant but not top itself.
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || isInsideCompound(w, top))
            continue;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            // A visible horizontal bar means the area's content is wider than the area.
            if (area->horizontalScrollBar()->isVisible())
                out << QStringLiteral("%1 scrolls sideways").arg(nameOf(w));
            // The scroller must sit on the viewport, where touch gestures arrive.
            if (!QScroller::hasScroller(area->viewport()))
                out << QStringLiteral("%1 does not scroll by finger").arg(nameOf(w));
        }
        if (!isJudged(w))
            continue;
        judged << w;
        const QRect shown = shownRect(w, top);
        // A widget scrolled wholly out of its viewport has an empty shown rectangle and is not
        // judged against the window.
        if (!shown.isEmpty() && !top->rect().contains(shown))
            out << QStringLiteral("%1: %2, outside the window %3").arg(nameOf(w), rectText(shown), rectText(top->rect()));
        // geometry is in the parent's coordinates, so it is compared with the parent's own
        // rectangle.
        if (w->parentWidget() && !w->parentWidget()->rect().contains(w->geometry()))
            out << QStringLiteral("%1: %2, cut by its parent").arg(nameOf(w), rectText(w->geometry()));
        checkSqueezed(w, out);
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            checkButtonText(button, out);
        // Labels and progress bars take only the checks above; touch checks are for controls.
        if (isInteractive(w))
            checkTouch(w, out);
    }
    // Overlaps are checked after the walk, once every judged widget is known.
    checkOverlaps(judged, top, out);
    return out;
}

} // namespace LayoutAudit
