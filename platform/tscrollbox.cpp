/*
 * Keeps child widgets on the viewport and scrolls by moving the viewport's contents, so their
 * geometry is always in scrolled coordinates. An event filter on each viewport child follows its
 * moves, resizes, shows and hides. Growth extends FExtent at once through Cover, while a control
 * leaving the edge queues one Rescan that measures every visible child again. ApplyRange turns
 * FExtent and the viewport size into scroll bar ranges and also runs on each viewport resize.
 * Adding ScrollOffset keeps FExtent in unscrolled coordinates.
 */
#include "platform/tscrollbox.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

TScrollBox::TScrollBox(QWidget *parent) : QAbstractScrollArea(parent)
{
    // The filter on the viewport catches ChildAdded, so each new control gets the filter too.
    viewport()->installEventFilter(this);
    // Tracking sends moves over the empty area with no button held, for OnMouseMove.
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Window);
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setTracking(true);
        bar->setSingleStep(8);
    }
}

void TScrollBox::SetPlaceholderText(const QString &text)
{
    FPlaceholderText = text;
    viewport()->update();
}

void TScrollBox::ShowPlaceholder(bool show)
{
    if (show != FPlaceholderShown) {
        FPlaceholderShown = show;
        viewport()->update();
    }
}

void TScrollBox::ScrollInView(const QRect &area)
{
    const QRect view = viewport()->rect();
    // A negative result brings the first edge into view; otherwise the view moves just enough to
    // show the last edge, never past the first. Example: view 0..99, area 150..300 gives min(201,
    // 150) = 150, so an area wider than the view is aligned to its start.
    const auto scrollBy = [](int first, int last, int viewFirst, int viewLast) {
        if (first < viewFirst)
            return first - viewFirst;
        return last > viewLast ? std::min(last - viewLast, first - viewFirst) : 0;
    };
    horizontalScrollBar()->setValue(horizontalScrollBar()->value()
                                    + scrollBy(area.left(), area.right(), view.left(), view.right()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + scrollBy(area.top(), area.bottom(), view.top(), view.bottom()));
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
        // Reparenting a widget in Qt hides it, so its geometry and hidden state are saved before
        // and restored after.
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
    // The scroll moves every child and sends them Move events; while FScrolling is set, the filter
    // ignores these, because everything moved together and the extent is unchanged. Restoring the
    // previous value keeps nested calls correct.
    const bool wasScrolling = std::exchange(FScrolling, true);
    viewport()->scroll(dx, dy);
    FScrolling = wasScrolling;
}

void TScrollBox::paintEvent(QPaintEvent *)
{
    // Otherwise nothing is drawn over the viewport's background.
    if (!FPlaceholderShown || FPlaceholderText.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, FPlaceholderText);
}

bool TScrollBox::viewportEvent(QEvent *event)
{
    // The page size changed, so the scroll ranges and page steps are set again.
    if (event->type() == QEvent::Resize)
        ApplyRange();
    else if (event->type() == QEvent::MouseMove) {
        const auto *move = static_cast<QMouseEvent *>(event);
        emit OnMouseMove(this, move->modifiers(), move->position().toPoint());
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool TScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport()) {
        if (event->type() == QEvent::ChildAdded) {
            if (auto *widget = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                widget->installEventFilter(this);
        } else if (event->type() == QEvent::ChildRemoved) {
            // A null rectangle always counts as reaching the edge, so a rescan is queued.
            Uncover(QRect()); // what it covered is not known any more
        }
        return QAbstractScrollArea::eventFilter(watched, event);
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || FScrolling)
        return QAbstractScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Move:
        if (widget->isVisible()) {
            const auto *move = static_cast<QMoveEvent *>(event);
            // The old place is the old position with the current size.
            Uncover(QRect(move->oldPos(), widget->size()));
            Cover(widget->geometry());
        }
        break;
    case QEvent::Resize:
        if (widget->isVisible()) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            Uncover(QRect(widget->pos(), resize->oldSize()));
            Cover(widget->geometry());
        }
        break;
    case QEvent::Show:
        Cover(widget->geometry());
        break;
    case QEvent::Hide:
        Uncover(widget->geometry());
        break;
    default:
        break;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TScrollBox::Cover(const QRect &geometry)
{
    // Example: a control at (10, 20) sized 100 by 50, scrolled to (0, 300), lies at (10, 320)
    // unscrolled, so the extent becomes at least 110 by 370.
    const QRect r = geometry.translated(ScrollOffset());
    const QSize reach(std::max(FExtent.width(), r.x() + r.width()), std::max(FExtent.height(), r.y() + r.height()));
    if (reach != FExtent) {
        FExtent = reach;
        ApplyRange();
    }
}

void TScrollBox::Uncover(const QRect &geometry)
{
    const QRect r = geometry.translated(ScrollOffset());
    const bool reachedEdge = geometry.isNull() || r.x() + r.width() >= FExtent.width() || r.y() + r.height() >= FExtent.height();
    // Cover only grows the extent, so leaving a place inside it changes nothing. Once a rescan is
    // pending, further calls return, so many controls leaving cost one rescan.
    if (!reachedEdge || std::exchange(FRescanPending, true))
        return;
    // Queued so that it runs after the events now being handled, and sees the final layout.
    QMetaObject::invokeMethod(this, &TScrollBox::Rescan, Qt::QueuedConnection);
}

void TScrollBox::Rescan()
{
    FRescanPending = false;
    const QPoint offset = ScrollOffset();
    QSize reach;
    // Unlike Cover, this can shrink the extent.
    for (QObject *child : viewport()->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isHidden())
            continue;
        const QRect r = widget->geometry().translated(offset);
        reach = reach.expandedTo(QSize(r.x() + r.width(), r.y() + r.height()));
    }
    FExtent = reach;
    ApplyRange();
}

void TScrollBox::ApplyRange()
{
    const QSize page = viewport()->size();
    // The maximum is the extent minus the visible size, never below 0; the page step is the
    // visible size.
    horizontalScrollBar()->setRange(0, std::max(0, FExtent.width() - page.width()));
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setRange(0, std::max(0, FExtent.height() - page.height()));
    verticalScrollBar()->setPageStep(page.height());
}

void TScrollBox::wheelEvent(QWheelEvent *event)
{
    bool handled = false;
    // Handlers get handled by reference; if one sets it, the event is accepted and the base class
    // does not scroll.
    emit OnMouseWheel(this, event->modifiers(), event->angleDelta().y(), event->position().toPoint(), handled);
    if (handled)
        event->accept();
    else
        QAbstractScrollArea::wheelEvent(event);
}
