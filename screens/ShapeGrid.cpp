/*
 * Moves a grid layout's parts between two arrangements as the watched screen changes shape. place
 * records each part's current cell as its upright one, beside the sideways cell it is given, so it
 * must run while the grid is still upright. setStretch stores the stretch lists. The event filter
 * works out the shape on each resize, and arrange rebuilds the grid from the recorded cells.
 */
#include "ShapeGrid.h"

#include <QEvent>
#include <QGridLayout>
#include <QWidget>

ShapeGrid::ShapeGrid(QGridLayout* grid, QWidget* screen)
    : QObject(screen)
    , grid_(grid)
    , screen_(screen)
{
    screen->installEventFilter(this);
}

void ShapeGrid::place(QWidget* part, Cell sideways)
{
    place(grid_->itemAt(grid_->indexOf(part)), sideways);
}

void ShapeGrid::place(QLayoutItem* part, Cell sideways)
{
    Cell upright;
    // The upright cell is wherever the grid holds the part at this moment.
    grid_->getItemPosition(grid_->indexOf(part), &upright.row, &upright.column, &upright.rowSpan, &upright.columnSpan);
    parts_.push_back({part, upright, sideways});
}

void ShapeGrid::setStretch(std::vector<int> uprightRows, std::vector<int> sidewaysRows, std::vector<int> sidewaysColumns)
{
    uprightRows_ = std::move(uprightRows);
    sidewaysRows_ = std::move(sidewaysRows);
    sidewaysColumns_ = std::move(sidewaysColumns);
    for (size_t row = 0; row < uprightRows_.size(); ++row)
        grid_->setRowStretch(static_cast<int>(row), uprightRows_[row]);
}

bool ShapeGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == screen_ && event->type() == QEvent::Resize) {
        // Example: an 800 by 480 screen goes sideways; a 500 by 400 screen stays upright because
        // it is narrower than kSidewaysWidth.
        const bool sideways = screen_->width() > screen_->height() && screen_->width() >= kSidewaysWidth;
        if (sideways != sideways_)
            arrange(sideways);
    }
    // Returning false lets the screen handle its own resize as well.
    return false;
}

// Every part is taken out and put back where the shape wants it; the stretches follow.
void ShapeGrid::arrange(bool sideways)
{
    sideways_ = sideways;
    for (const Part& part : parts_)
        grid_->takeAt(grid_->indexOf(part.item));
    for (const Part& part : parts_) {
        const Cell& cell = sideways ? part.sideways : part.upright;
        grid_->addItem(part.item, cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    }
    const std::vector<int> none;
    const std::vector<int>& rows = sideways ? sidewaysRows_ : uprightRows_;
    const std::vector<int>& columns = sideways ? sidewaysColumns_ : none;
    // Rows past the end of the list, such as rows left over from the other shape, get no stretch.
    // Upright, the empty list sets every column's stretch to zero.
    for (int row = 0; row < grid_->rowCount(); ++row)
        grid_->setRowStretch(row, row < static_cast<int>(rows.size()) ? rows[row] : 0);
    for (int column = 0; column < grid_->columnCount(); ++column)
        grid_->setColumnStretch(column, column < static_cast<int>(columns.size()) ? columns[column] : 0);
}
