#include "FitRow.h"

#include <QWidget>

#include <algorithm>

FitRow::FitRow(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

FitRow::~FitRow()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

FitRow* FitRow::adopt(QWidget* container)
{
    auto* row = new FitRow(container);
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        row->addWidget(child);
    return row;
}

void FitRow::addItem(QLayoutItem* item)
{
    items_.append(item);
}

QLayoutItem* FitRow::itemAt(int index) const
{
    return items_.value(index);
}

QLayoutItem* FitRow::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FitRow::count() const
{
    return static_cast<int>(items_.size());
}

namespace {

// A control's least width: its text's, even where a fixed minimum was set smaller.
int leastWidth(QLayoutItem* item)
{
    const int least = item->minimumSize().width();
    return item->widget() ? std::max(least, item->widget()->minimumSizeHint().width()) : least;
}

} // namespace

QList<QLayoutItem*> FitRow::shown() const
{
    QList<QLayoutItem*> out;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty())
            out.append(item);
    }
    return out;
}

bool FitRow::fitsInARow(int width) const
{
    const QList<QLayoutItem*> items = shown();
    int least = spacing() * std::max(0, static_cast<int>(items.size()) - 1);
    for (QLayoutItem* item : items)
        least += leastWidth(item);
    return least <= width;
}

// Equal widths where each text fits its share; else each its own width and an equal part of
// what is left.
QList<int> FitRow::widthsInARow(int width) const
{
    const QList<QLayoutItem*> items = shown();
    const auto n = static_cast<int>(items.size());
    const int room = width - spacing() * (n - 1);
    QList<int> widths;
    int least = 0;
    for (QLayoutItem* item : items) {
        widths.append(leastWidth(item));
        least += widths.back();
    }
    const bool equal = std::all_of(widths.begin(), widths.end(), [&](int w) { return w <= room / n; });
    for (int& w : widths)
        w = equal ? room / n : w + (room - least) / n;
    return widths;
}

QSize FitRow::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : shown()) {
        width = std::max(width, item->sizeHint().width());
        height = std::max(height, item->sizeHint().height());
    }
    const auto items = static_cast<int>(shown().size());
    return {width * items + spacing() * std::max(0, items - 1), height};
}

// Never wider than its widest control: a narrow room stands them one above the other, and the
// height that takes is asked through heightForWidth.
QSize FitRow::minimumSize() const
{
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : shown()) {
        width = std::max(width, leastWidth(item));
        height = std::max(height, item->minimumSize().height());
    }
    return {width, height};
}

int FitRow::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void FitRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// The height the row takes at the rect's width; places the controls when asked to.
int FitRow::arrange(const QRect& rect, bool apply) const
{
    const QList<QLayoutItem*> items = shown();
    if (items.isEmpty())
        return 0;
    const auto n = static_cast<int>(items.size());
    if (fitsInARow(rect.width())) {
        int height = 0;
        for (QLayoutItem* item : items)
            height = std::max(height, item->sizeHint().height());
        const QList<int> widths = widthsInARow(rect.width());
        for (int i = 0, x = rect.x(); apply && i < n; x += widths[i] + spacing(), ++i)
            items[i]->setGeometry(QRect(x, rect.y(), widths[i], height));
        return height;
    }
    int y = rect.y();
    for (QLayoutItem* item : items) {
        const int height = item->sizeHint().height();
        if (apply)
            item->setGeometry(QRect(rect.x(), y, rect.width(), height));
        y += height + spacing();
    }
    return y - spacing() - rect.y();
}
