#include "platform/tapplicationevents.h"

#include <QStatusTipEvent>
#include <QWidget>

TApplicationEvents::TApplicationEvents(QWidget *window) : QObject(window)
{
    // Status tips travel up to the window when no one on the way takes them.
    window->installEventFilter(this);
}

bool TApplicationEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        FHint = static_cast<QStatusTipEvent *>(event)->tip();
        emit OnHint();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
