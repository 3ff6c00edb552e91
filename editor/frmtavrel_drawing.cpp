// Pointer work on the picture: drawing hotspots with a rubber band, selecting, deleting, and
// the status read-outs of the pointer and of the hotspot under it.
#include "editor/frmtavrel.h"

#include "editor/hintpanel.h"
#include "editor/displaysizefields.h"
#include "model/coords.h"
#include "editor/detailpanel.h"
#include "editor/hotspot.h"
#include "editor/hotspotlayer.h"
#include "editor/keyboardtool.h"
#include "model/mapmarkup.h"
#include "model/shape.h"
#include "platform/tapplicationevents.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QMouseEvent>

void Tfrmtavrel::DrawRubberBand(QPoint p1, QPoint p2, TPenMode mode)
{
    // Zoomed, the band goes on the screen, not into the picture, whose reduced copies would
    // not show it; it looks the same there: inverted, one pixel wide, gone when drawn again.
    if (Image1->Zoom() != TScale{}) {
        Image1->InvertOutline(p1, p2);
        return;
    }
    TCanvas &canvas = Image1->Canvas();
    canvas.PenMode = mode;
    canvas.Rectangle(p1, p2);
}

void Tfrmtavrel::Image1MouseDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, QPoint Pos)
{
    Image1->Canvas().MoveTo(Pos.x(), Pos.y());
    FDrawingTool.Press(Pos);
    StatusBar1->setPanelText(PointerPanel, FDisplaySize->PointText(Pos));
    FDocument->Select(-1);
}

void Tfrmtavrel::Image1MouseMove(QObject *, Qt::KeyboardModifiers, QPoint Pos)
{
    FDrawingTool.Move(Pos);
    StatusBar1->setPanelText(PointerPanel, FDisplaySize->PointText(Pos));
    StatusBar1->setPanelText(HotSpotPanel, QString());
}

void Tfrmtavrel::Image1MouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, QPoint Pos)
{
    if (QWidget::mouseGrabber() == Image1) // a drawing begun over a hotspot
        Image1->releaseMouse();
    const TDrawingTool::TResult drawn = FDrawingTool.Release(Pos);
    if (drawn.Outcome == TDrawingTool::TOutcome::Drawn)
        FDocument->AddArea(tr("Draw Hotspot"), NewHotSpotState(ShapeAtIndex(cbShape->currentIndex()), drawn.Bounds));
    else if (drawn.Outcome == TDrawingTool::TOutcome::TooSmall)
        FHints->Hold(tr("Drag right and down, more than %1 pixels, to draw a hotspot").arg(TDrawingTool::MinDrag),
                 ApplicationEvents1->Hint());
}

THotSpotState Tfrmtavrel::NewHotSpotState(TShapeType shape, const QRect &imageBounds) const
{
    THotSpotState state;
    state.Area.Shape = shape;
    state.Area.ImageBounds = imageBounds;
    state.Color = cbColour->ColorValue();
    state.PenStyle = cbPenStyle->PenStyle();
    return state;
}

void Tfrmtavrel::HotSpotCreated(THotSpot *spot)
{
    spot->installEventFilter(this);
    connect(spot, &THotSpot::OnMouseDown, this, &Tfrmtavrel::HotSpotMouseDown);
    connect(spot, &THotSpot::OnMouseMove, this, &Tfrmtavrel::Handle1MouseMove);
}

void Tfrmtavrel::FollowSelection(int index)
{
    if (THotSpot *spot = FHotSpots->Spot(index)) {
        if (spot != Handle1->AttachedControl()) // not when the same area only changed place
            Select(spot);
    }
    else
        Handle1->Detach();
}

void Tfrmtavrel::Select(THotSpot *spot)
{
    Handle1->Attach(spot);
    Handle1->SetColors(spot->PenColor(), spot->PenColor());
    // The handle may have had the focus already: a screen reader is told of the new area.
    if (QAccessible::isActive() && Handle1->hasFocus()) {
        QAccessibleEvent focus(Handle1, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

THotSpot *Tfrmtavrel::SelectedHotSpot() const
{
    return FHotSpots->Spot(FDocument->Selected());
}

void Tfrmtavrel::ShowSelected()
{
    if (THotSpot *spot = SelectedHotSpot()) {
        ScrollBox1->ScrollInView(spot->geometry());
        Handle1->Follow();
        Handle1MouseMove(spot, Qt::NoModifier, QPoint()); // the read-out a pointer over it gives
    }
}

void Tfrmtavrel::HotSpotMouseDown(QObject *Sender, Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    if (auto *spot = qobject_cast<THotSpot *>(Sender))
        FDocument->Select(FHotSpots->IndexOf(spot));
}

void Tfrmtavrel::actHotSpotDeleteExecute()
{
    FDocument->DeleteArea(tr("Delete Hotspot"), FDocument->Selected());
    FDocument->Select(-1);
    // Not a text field: the Ctrl+Z that may follow at once is for the map, not for typing.
    ScrollBox1->setFocus(Qt::OtherFocusReason);
}

void Tfrmtavrel::Handle1Moved(QObject *, const QRect &Before, const QRect &After, bool ByKey)
{
    const int index = FDocument->Selected();
    if (index < 0)
        return;
    // In picture pixels, whatever the zoom: a key moves one, a drag whole ones. The step alone
    // moves the hotspot; a move that rounds to nothing leaves it, and the handle, where they were.
    THotSpotState state = FDocument->Area(index);
    const QRect was = state.Area.ImageBounds;
    state.Area.ImageBounds = ByKey ? NudgedImageBounds(was, Before, After) : DraggedImageBounds(was, Before, After, View().Scale);
    FDocument->EditArea(state.Area.ImageBounds.size() != was.size() ? tr("Resize Hotspot") : tr("Move Hotspot"), index, state,
                        ByKey ? TStepKind::Nudge : TStepKind::Single, FDetails->Run());
    FDetails->ShowCoordinates(); // at once, not only at the next idle moment
}

void Tfrmtavrel::Handle1MouseMove(QObject *Sender, Qt::KeyboardModifiers, QPoint)
{
    auto *spot = qobject_cast<THotSpot *>(Sender);
    if (!spot)
        spot = SelectedHotSpot();
    if (spot) {
        const QByteArray readOut = FormatIfNotEmpty(" URL [%s]", spot->URL) + ' '
            + FormatIfNotEmpty(" TARGET [%s]", spot->Target) + ' ' + FormatIfNotEmpty(" TITLE [%s]", spot->Title);
        StatusBar1->setPanelText(HotSpotPanel, FromAnsi(readOut));
        FReadOut = spot;
    }
    StatusBar1->setPanelText(PointerPanel, QString());
}

void Tfrmtavrel::ScrollBox1MouseMove(QObject *, Qt::KeyboardModifiers, QPoint)
{
    StatusBar1->setPanelText(PointerPanel, QString());
    StatusBar1->setPanelText(HotSpotPanel, QString());
}

bool Tfrmtavrel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == Handle1 || watched == ScrollBox1))
        return FKeys->KeyPress(*static_cast<QKeyEvent *>(event)) || QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn && watched == ScrollBox1) {
        // Reached by Tab, the picture shows no caret: say where the keys now go.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            StatusBar1->setPanelText(HintPanel, tr("Picture: Insert adds a hotspot, Tab selects one"));
    }
    // Presses on a hotspot or the handle with Shift or Ctrl: drawing inside an area, and reaching
    // an area that lies under another, which a plain press cannot do.
    if (event->type() != QEvent::MouseButtonPress || (watched != Handle1 && !qobject_cast<THotSpot *>(watched)))
        return QDialog::eventFilter(watched, event);
    auto *press = static_cast<QMouseEvent *>(event);
    const Qt::KeyboardModifiers modifiers = press->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (press->button() != Qt::LeftButton || (modifiers != Qt::ShiftModifier && modifiers != Qt::ControlModifier))
        return QDialog::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    const QPoint box = widget->mapTo(ScrollBox1->viewport(), press->position().toPoint());
    if (modifiers == Qt::ShiftModifier) {
        // The picture takes the press, and the drag and release after it, as if nothing lay on it.
        Image1->grabMouse();
        const QPointF local = Image1->mapFrom(ScrollBox1->viewport(), box);
        QMouseEvent onPicture(QEvent::MouseButtonPress, local, press->globalPosition(), press->button(), press->buttons(),
                              press->modifiers());
        QCoreApplication::sendEvent(Image1, &onPicture);
    } else {
        SelectBeneath(box);
    }
    return true;
}

void Tfrmtavrel::SelectBeneath(QPoint box)
{
    // Top first: the later hotspot lies on top.
    QList<THotSpot *> under;
    const QVector<THotSpot *> &spots = FHotSpots->Spots();
    for (auto it = spots.rbegin(); it != spots.rend(); ++it)
        if ((*it)->geometry().contains(box))
            under.append(*it);
    if (under.isEmpty())
        return;
    const qsizetype at = under.indexOf(SelectedHotSpot());
    FDocument->Select(FHotSpots->IndexOf(under[at < 0 ? 0 : (at + 1) % under.size()]));
}
