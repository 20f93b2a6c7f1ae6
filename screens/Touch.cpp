#include "Touch.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScroller>
#include <QStyledItemDelegate>
#include <QWidget>

namespace {

// Resizes and places a dialog each time it is shown, after Qt has placed it.
class ScreenFit final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            fit(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void fit(QWidget* dialog)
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
        const int height = std::max(dialog->sizeHint().height(), dialog->hasHeightForWidth() ? dialog->heightForWidth(width) : 0);
        dialog->resize(width, std::min(height, most.height()));
        QRect placed = dialog->frameGeometry();
        if (Touch::isPhoneScreen(dialog) && dialog->findChild<QLineEdit*>())
            placed.moveTop(room.top());
        placed.moveLeft(std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() - placed.width() + 1)));
        placed.moveTop(std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() - placed.height() + 1)));
        dialog->move(placed.topLeft());
    }
};

} // namespace

void Touch::prepare(QWidget* root)
{
    for (QComboBox* box : root->findChildren<QComboBox*>()) {
        // Only a styled delegate takes the sheet's row height; long names wrap in the list.
        box->setItemDelegate(new QStyledItemDelegate(box));
        if (auto* list = qobject_cast<QListView*>(box->view())) {
            list->setWordWrap(true);
            list->setTextElideMode(Qt::ElideNone);
        }
    }
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        if (qobject_cast<QComboBox*>(view->parentWidget()))
            continue;
        QScroller::grabGesture(view->viewport(), QScroller::TouchGesture);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
}

void Touch::fitToScreen(QWidget* dialog)
{
    dialog->installEventFilter(new ScreenFit(dialog));
}

bool Touch::isPhoneScreen(const QWidget* widget)
{
    const QScreen* screen = widget->screen();
    if (!screen)
        return false;
    const QSize size = screen->availableSize();
    return std::min(size.width(), size.height()) < 600;
}
