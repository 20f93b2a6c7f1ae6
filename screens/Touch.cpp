#include "Touch.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScroller>
#include <QScrollerProperties>
#include <QStyledItemDelegate>
#include <QWidget>

namespace {

// Resizes and places a dialog each time it is shown, after Qt has placed it.
class ScreenFit final : public QObject {
public:
    ScreenFit(QWidget* dialog, Touch::Fill fill)
        : QObject(dialog)
        , fill_(fill)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            fit(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void fit(QWidget* dialog) const
    {
        const QScreen* screen = dialog->screen();
        if (!screen)
            return;
        const QRect room = screen->availableGeometry();
        const QSize frame = dialog->frameGeometry().size() - dialog->size();
        const QSize most = room.size() - frame;
        // A phone's dialogs take its whole width, as its own do.
        const int width = Touch::isPhoneScreen(dialog) ? most.width() : std::min(std::max(dialog->width(), dialog->sizeHint().width()), most.width());
        // Text that wraps at this width asks for more height than the dialog's hint says.
        const bool whole = fill_ == Touch::Fill::WholePhone && Touch::isPhoneScreen(dialog);
        const int height = whole ? most.height()
                                 : std::max({dialog->height(), dialog->sizeHint().height(),
                                             dialog->hasHeightForWidth() ? dialog->heightForWidth(width) : 0});
        dialog->resize(width, std::min(height, most.height()));
        QRect placed = dialog->frameGeometry();
        if (Touch::isPhoneScreen(dialog) && dialog->findChild<QLineEdit*>())
            placed.moveTop(room.top());
        placed.moveLeft(std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() - placed.width() + 1)));
        placed.moveTop(std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() - placed.height() + 1)));
        dialog->move(placed.topLeft());
    }

    Touch::Fill fill_;
};

} // namespace

void Touch::prepare(QWidget* root)
{
    for (QComboBox* box : root->findChildren<QComboBox*>()) {
        // Only a styled delegate takes the sheet's row height; long names wrap in the list.
        box->setItemDelegate(new QStyledItemDelegate(box));
        if (box->view()->accessibleName().isEmpty())
            box->view()->setAccessibleName(box->accessibleName());
        if (auto* list = qobject_cast<QListView*>(box->view())) {
            list->setWordWrap(true);
            list->setTextElideMode(Qt::ElideNone);
        }
    }
    for (QAbstractScrollArea* area : root->findChildren<QAbstractScrollArea*>()) {
        QScroller::grabGesture(area->viewport(), QScroller::TouchGesture);
        if (auto* view = qobject_cast<QAbstractItemView*>(area)) {
            view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
            continue;
        }
        // A screen that scrolls holds keys: a key must sound as the finger lands, not a
        // quarter of a second later while the scroller waits to see whether it drags.
        QScroller* scroller = QScroller::scroller(area->viewport());
        QScrollerProperties properties = scroller->scrollerProperties();
        properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
        scroller->setScrollerProperties(properties);
    }
}

void Touch::fitToScreen(QWidget* dialog, Fill fill)
{
    dialog->installEventFilter(new ScreenFit(dialog, fill));
}

bool Touch::isPhoneScreen(const QWidget* widget)
{
    const QScreen* screen = widget->screen();
    if (!screen)
        return false;
    const QSize size = screen->availableSize();
    return std::min(size.width(), size.height()) < 600;
}
