#include "platform/tscrollbox.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <utility>

TScrollBox::TScrollBox(QWidget *parent) : QAbstractScrollArea(parent)
{
    viewport()->installEventFilter(this);
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Window);
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setTracking(true);
        bar->setSingleStep(8);
    }
}

void TScrollBox::childEvent(QChildEvent *event)
{
    QAbstractScrollArea::childEvent(event);
    // The box's own parts (client area, scroll bars) were added before this class took over.
    // A new widget arrives here from its constructor, so what it is given afterwards applies on
    // the client area; one moved in later keeps its geometry and visibility.
    if (event->added() && event->child()->isWidgetType() && event->child() != viewport()) {
        auto *widget = static_cast<QWidget *>(event->child());
        const QRect geometry = widget->geometry();
        const bool hidden = widget->isHidden();
        widget->setParent(viewport());
        widget->setGeometry(geometry);
        widget->setHidden(hidden);
    }
}

QPoint TScrollBox::ScrollOffset() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void TScrollBox::scrollContentsBy(int dx, int dy)
{
    // Every control moves by the same amount, so the range stays as it is.
    const bool wasUpdating = std::exchange(FUpdatingRange, true);
    viewport()->scroll(dx, dy);
    FUpdatingRange = wasUpdating;
}

bool TScrollBox::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        UpdateRange();
    else if (event->type() == QEvent::MouseMove) {
        const auto *move = static_cast<QMouseEvent *>(event);
        emit OnMouseMove(this, move->modifiers(), move->position().toPoint());
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool TScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == viewport()) {
            if (auto *widget = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                widget->installEventFilter(this);
        }
        break;
    case QEvent::ChildRemoved:
        if (watched == viewport())
            UpdateRange();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched != viewport())
            UpdateRange();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TScrollBox::UpdateRange()
{
    if (FUpdatingRange)
        return;
    FUpdatingRange = true;
    const QPoint offset = ScrollOffset();
    int right = 0, bottom = 0;
    for (QObject *child : viewport()->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isHidden())
            continue;
        const QRect r = widget->geometry().translated(offset);
        right = std::max(right, r.x() + r.width());
        bottom = std::max(bottom, r.y() + r.height());
    }
    const QSize page = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, right - page.width()));
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setRange(0, std::max(0, bottom - page.height()));
    verticalScrollBar()->setPageStep(page.height());
    FUpdatingRange = false;
}
