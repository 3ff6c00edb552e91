/*
 * Frames one control with a handle that lives on the control's parent and reaches Before and After
 * beyond it, and turns drags and arrow keys into new bounds. A press records the grip, the pointer
 * and the handle's bounds. Each move computes bounds with DraggedBounds and shows only four dotted
 * strips. The release removes the strips and calls Place, which sets the handle, moves the control
 * unless MovesControl is off, and emits OnMoved.
 */
#include "platform/tstretchhandle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
// One side of the drag outline: a one-pixel dotted line.
class TOutlineStrip : public QWidget {
public:
    explicit TOutlineStrip(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // Dots on even parent coordinates, so the pattern stays put as the outline moves.
        const int phase = (x() + y()) & 1;
        for (int i = phase; i < std::max(width(), height()); i += 2)
            painter.fillRect(width() == 1 ? QRect(0, i, 1, 1) : QRect(i, 0, 1, 1), Qt::black);
    }
};

// Rounds to the nearest multiple of grid, with halves away from zero: with grid 4, 7 becomes 8,
// and -5 becomes -4 because the division truncates toward zero.
int Snap(int delta, int grid)
{
    if (grid <= 1)
        return delta;
    return (delta >= 0 ? delta + grid / 2 : delta - grid / 2) / grid * grid;
}
} // namespace

TStretchHandle::TStretchHandle(QWidget *parent) : QWidget(parent)
{
    // Move events arrive with no button held, so the cursor follows the grip under the pointer; a
    // click gives focus for the arrow keys.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TStretchHandle::SetPrimaryColor(const QColor &color)
{
    FPrimary = color;
    update();
}

void TStretchHandle::SetSecondaryColor(const QColor &color)
{
    FSecondary = color;
    update();
}

void TStretchHandle::SetColors(TColor color, TColor secondaryColor)
{
    FPrimary = ColorToQColor(color);
    FSecondary = ColorToQColor(secondaryColor);
    update();
}

void TStretchHandle::Attach(QWidget *control)
{
    Detach();
    if (!control)
        return;
    FControl = control;
    // Sharing the control's parent puts both geometries in one coordinate system.
    if (parentWidget() != control->parentWidget())
        setParent(control->parentWidget());
    Follow();
    raise();
    setEnabled(true);
    show();
    setFocus(Qt::OtherFocusReason);
}

void TStretchHandle::Follow()
{
    HideOutline();
    FDragging = false;
    if (FControl)
        setGeometry(FControl->geometry().adjusted(-Before, -Before, After, After));
}

void TStretchHandle::Detach()
{
    HideOutline();
    FDragging = false;
    FControl = nullptr;
    // Stays a hidden child rather than leaving its parent, so it is destroyed with the form.
    setEnabled(false);
    hide();
}

namespace {
// The eight grips, clockwise from the top-left corner, and the sides each one moves.
std::array<QRect, 8> Grips(QSize handle)
{
    const int s = TStretchHandle::GripSize;
    // With s at 5 and a handle 20 wide, the middle grips start at x 7 and the right ones at 15; on
    // small handles grips overlap, and GripAt takes the first in this order.
    const int w = handle.width(), h = handle.height(), cx = (w - s) / 2, cy = (h - s) / 2, r = w - s, b = h - s;
    return {QRect(0, 0, s, s), QRect(cx, 0, s, s), QRect(r, 0, s, s), QRect(r, cy, s, s),
            QRect(r, b, s, s), QRect(cx, b, s, s), QRect(0, b, s, s), QRect(0, cy, s, s)};
}
using S = TStretchHandle;
constexpr TStretchHandle::Sides GripSides[8] = {S::Top | S::Left, S::Top, S::Top | S::Right, S::Right,
                                                S::Bottom | S::Right, S::Bottom, S::Bottom | S::Left, S::Left};
} // namespace

TStretchHandle::Sides TStretchHandle::GripAt(QSize handleSize, QPoint pos)
{
    const auto grips = Grips(handleSize);
    for (size_t i = 0; i < grips.size(); ++i)
        if (grips[i].contains(pos))
            return GripSides[i];
    return None;
}

Qt::CursorShape TStretchHandle::CursorFor(Sides grip)
{
    // A corner gets one of the two diagonal cursors; None, the space between the grips, gets the
    // move cursor.
    const bool horizontal = grip & (Left | Right), vertical = grip & (Top | Bottom);
    if (horizontal && vertical)
        return grip == (Top | Left) || grip == (Bottom | Right) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    if (horizontal)
        return Qt::SizeHorCursor;
    return vertical ? Qt::SizeVerCursor : Qt::SizeAllCursor;
}

void TStretchHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const QRect &grip : Grips(size()))
        painter.fillRect(grip, FPrimary);
}

QRect TStretchHandle::DraggedBounds(const QRect &pressBounds, Sides grip, QPoint delta, const QRect &area, QSize grid)
{
    // Snapping acts on the distance dragged, not on absolute positions, so a control off the grid
    // keeps its offset.
    delta = QPoint(Snap(delta.x(), grid.width()), Snap(delta.y(), grid.height()));
    const QRect &p = pressBounds;
    const int pressRight = p.left() + p.width(), pressBottom = p.top() + p.height();
    // Kept inside the area, but never pushed in from where it was at the press: a handle partly
    // scrolled out of view, or larger than the view, moves exactly as far as the pointer did.
    if (grip == None) {
        QRect r = p.translated(delta);
        r.moveLeft(std::clamp(r.left(), std::min(area.left(), p.left()),
                              std::max({area.left(), area.right() + 1 - r.width(), p.left()})));
        r.moveTop(std::clamp(r.top(), std::min(area.top(), p.top()),
                             std::max({area.top(), area.bottom() + 1 - r.height(), p.top()})));
        return r;
    }
    int left = p.left(), top = p.top(), right = pressRight, bottom = pressBottom;
    // A moved edge stops MinSize short of the opposite one, and it may lie outside the area only
    // as far as it did at the press. Dragging the left grip of a rectangle at x 10, 40 wide, by 50
    // stops at left 45, leaving it 5 wide.
    if (grip & Left)
        left = std::clamp(left + delta.x(), std::min({area.left(), right - MinSize, p.left()}), right - MinSize);
    if (grip & Right)
        right = std::clamp(right + delta.x(), left + MinSize, std::max({left + MinSize, area.right() + 1, pressRight}));
    if (grip & Top)
        top = std::clamp(top + delta.y(), std::min({area.top(), bottom - MinSize, p.top()}), bottom - MinSize);
    if (grip & Bottom)
        bottom = std::clamp(bottom + delta.y(), top + MinSize, std::max({top + MinSize, area.bottom() + 1, pressBottom}));
    return QRect(left, top, right - left, bottom - top);
}

QRect TStretchHandle::DraggedTo(QPoint parentPos) const
{
    const QRect area = DragArea ? DragArea() : parentWidget()->rect();
    return DraggedBounds(FPressBounds, FGrip, parentPos - FPressPos, area, QSize(GridX, GridY));
}

void TStretchHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !FControl)
        return;
    FDragging = true;
    // The grip is fixed at the press for the whole drag, and the pointer is recorded in parent
    // coordinates, like the bounds.
    FGrip = GripAt(size(), event->position().toPoint());
    FPressPos = mapToParent(event->position().toPoint());
    FPressBounds = geometry();
    FDragBounds = FPressBounds;
}

void TStretchHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (FDragging) {
        const QRect bounds = DraggedTo(mapToParent(event->position().toPoint()));
        if (bounds != FDragBounds) {
            FDragBounds = bounds;
            ShowOutline(bounds);
        }
        return;
    }
    // With no drag under way, the cursor shows what a press here would do, and the move is passed
    // on.
    setCursor(CursorFor(GripAt(size(), event->position().toPoint())));
    emit OnMouseMove(this, event->modifiers(), event->position().toPoint());
}

void TStretchHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !FDragging)
        return;
    FDragging = false;
    HideOutline();
    const QRect bounds = DraggedTo(mapToParent(event->position().toPoint()));
    // A press and release with no net change places nothing and emits no OnMoved.
    if (bounds != FPressBounds)
        Place(bounds, false);
}

void TStretchHandle::keyPressEvent(QKeyEvent *event)
{
    QPoint step;
    switch (event->key()) {
    case Qt::Key_Left: step = {-1, 0}; break;
    case Qt::Key_Right: step = {1, 0}; break;
    case Qt::Key_Up: step = {0, -1}; break;
    case Qt::Key_Down: step = {0, 1}; break;
    // An arrow moves the handle one pixel, ignoring the grid and the drag area.
    default: QWidget::keyPressEvent(event); return;
    }
    if (FControl)
        Place(geometry().translated(step), true);
}

void TStretchHandle::Place(const QRect &handleBounds, bool byKey)
{
    setGeometry(handleBounds);
    raise();
    if (!FControl)
        return;
    const QRect before = FControl->geometry();
    const QRect after = handleBounds.adjusted(Before, Before, -After, -After);
    if (MovesControl)
        FControl->setGeometry(after);
    emit OnMoved(this, before, after, byKey);
    // This is checked again because a listener may have deleted the control, which nulls the
    // QPointer; Follow then frames the control where the listener left it.
    if (!MovesControl && FControl)
        Follow();
}

void TStretchHandle::ShowOutline(const QRect &b)
{
    QWidget *parent = parentWidget();
    // Strips are created on first use as children of the handle's parent, so they sit beside the
    // control rather than inside the handle.
    for (QWidget *&strip : FOutline)
        if (!strip)
            strip = new TOutlineStrip(parent);
    // The control's bounds, as they will be on release.
    const QRect c = b.adjusted(Before, Before, -After, -After);
    const int w = std::max(1, c.width()), h = std::max(1, c.height());
    FOutline[0]->setGeometry(c.x(), c.y(), w, 1);
    FOutline[1]->setGeometry(c.x(), c.y() + h - 1, w, 1);
    FOutline[2]->setGeometry(c.x(), c.y(), 1, h);
    FOutline[3]->setGeometry(c.x() + w - 1, c.y(), 1, h);
    for (QWidget *strip : FOutline) {
        strip->raise();
        strip->show();
    }
}

void TStretchHandle::HideOutline()
{
    for (QWidget *&strip : FOutline) {
        // Strips are deleted rather than hidden, so they exist only while a drag shows them.
        delete strip;
        strip = nullptr;
    }
}
