#include "Look.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

void Look::set(QWidget* widget, const char* look, bool on)
{
    if (widget->property(look).toBool() == on)
        return;
    widget->setProperty(look, on);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}
