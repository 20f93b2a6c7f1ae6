#pragma once

#include <QLayout>
#include <QList>

// Controls side by side, of equal width, while each keeps its whole text; one above the other,
// full width, when the room is narrower than that: long German labels and large text on a
// phone keep their words, and a desktop keeps its row.
class FitRow : public QLayout {
public:
    explicit FitRow(QWidget* parent = nullptr);
    ~FitRow() override;

    // The container's child widgets, in the order they were made, laid out in a row.
    static FitRow* adopt(QWidget* container);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;

    // Side by side at this width.
    bool fitsInARow(int width) const;

private:
    QList<QLayoutItem*> shown() const;
    QList<int> widthsInARow(int width) const;
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
};
