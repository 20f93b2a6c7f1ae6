#pragma once

#include <QObject>

#include <vector>

class QGridLayout;
class QLayoutItem;
class QWidget;

// A screen's parts in a grid that follows the screen's shape: one above the other while the
// screen is taller than wide, side by side once it is wider (a phone on its side) and wide enough
// for two columns. The parts are already in the grid, where they go upright; each is told where
// it goes sideways. A screen too short for its parts scrolls (in its .ui).
class ShapeGrid : public QObject {
public:
    struct Cell {
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
    };

    ShapeGrid(QGridLayout* grid, QWidget* screen);

    void place(QWidget* part, Cell sideways);
    void place(QLayoutItem* part, Cell sideways);
    // Which rows and columns take the room to spare, upright and sideways.
    void setStretch(std::vector<int> uprightRows, std::vector<int> sidewaysRows, std::vector<int> sidewaysColumns);

    bool isSideways() const { return sideways_; }
    // Two columns of keys a finger can hit, beside each other: narrower stays upright.
    static constexpr int kSidewaysWidth = 560;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Part {
        QLayoutItem* item;
        Cell upright;
        Cell sideways;
    };
    void arrange(bool sideways);

    QGridLayout* grid_;
    QWidget* screen_;
    std::vector<Part> parts_;
    std::vector<int> uprightRows_, sidewaysRows_, sidewaysColumns_;
    bool sideways_ = false;
};
