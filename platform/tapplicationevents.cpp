#include "platform/tapplicationevents.h"

#include <QAbstractEventDispatcher>
#include <QStatusTipEvent>
#include <QWidget>

TApplicationEvents::TApplicationEvents(QWidget *window) : QObject(window), FWindow(window)
{
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        if (FWindow->isVisible())
            emit OnIdle();
    });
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
