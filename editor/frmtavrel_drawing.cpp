// Pointer work on the picture: drawing hotspots with a rubber band, selecting, deleting, and
// the status read-outs of the pointer and of the hotspot under it.
#include "editor/frmtavrel.h"

#include "editor/displaysizefields.h"
#include "model/coords.h"
#include "model/hotspot.h"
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
    FDrawing = true;
    Image1->Canvas().MoveTo(Pos.x(), Pos.y());
    FStartPoint = Pos;
    FEndPoint = Pos;
    StatusBar1->setPanelText(1, FDisplaySize->PointText(Pos));
    Handle1->Detach();
}

void Tfrmtavrel::Image1MouseMove(QObject *, Qt::KeyboardModifiers, QPoint Pos)
{
    if (FDrawing) {
        DrawRubberBand(FStartPoint, FEndPoint, pmNotXor);
        FEndPoint = Pos;
        DrawRubberBand(FStartPoint, FEndPoint, pmNotXor);
    }
    StatusBar1->setPanelText(1, FDisplaySize->PointText(Pos));
    StatusBar1->setPanelText(2, QString());
}

void Tfrmtavrel::Image1MouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, QPoint Pos)
{
    if (QWidget::mouseGrabber() == Image1) // a drawing begun over a hotspot
        Image1->releaseMouse();
    if (FDrawing) {
        // Erase the band where it was last drawn, even when the release is elsewhere.
        DrawRubberBand(FStartPoint, FEndPoint, pmNotXor);
        if (Pos.x() - FStartPoint.x() > 5 && Pos.y() - FStartPoint.y() > 5) {
            const QRect bounds(FStartPoint, QSize(Pos.x() - FStartPoint.x(), Pos.y() - FStartPoint.y()));
            FHistory->push(new THotSpotStep(*this, tr("Draw Hotspot"), int(HotSpots().size()), std::nullopt,
                                            NewHotSpotState(ShapeAtIndex(cbShape->currentIndex()), bounds)));
        } else if (Pos != FStartPoint) { // a drag, not a click: say why it drew nothing
            HoldHint(tr("Drag right and down, more than 5 pixels, to draw a hotspot"), ApplicationEvents1->Hint());
        }
    }
    FDrawing = false;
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

THotSpot *Tfrmtavrel::CreateHotSpot(const THotSpotState &state, int index)
{
    // One brought back goes under those drawn after it; a new one, on top, costs no search.
    THotSpot *next = index >= 0 ? HotSpots().value(index) : nullptr;
    auto *spot = new THotSpot(ScrollBox1->viewport());
    Image1->InsertComponent(spot, index);
    GiveState(spot, state);
    spot->SetBrushStyle(bsClear);
    spot->show(); // a new child is stacked above the picture and every earlier hotspot
    if (next)
        spot->stackUnder(next);
    spot->installEventFilter(this);
    connect(spot, &THotSpot::OnMouseDown, this, &Tfrmtavrel::HotSpotMouseDown);
    connect(spot, &THotSpot::OnMouseMove, this, &Tfrmtavrel::Handle1MouseMove);
    return spot;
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
    return qobject_cast<THotSpot *>(Handle1->AttachedControl());
}

void Tfrmtavrel::HotSpotMouseDown(QObject *Sender, Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    if (auto *spot = qobject_cast<THotSpot *>(Sender))
        Select(spot);
}

void Tfrmtavrel::actHotSpotDeleteExecute()
{
    if (THotSpot *spot = SelectedHotSpot()) {
        const int index = int(HotSpots().indexOf(spot));
        FHistory->push(new THotSpotStep(*this, tr("Delete Hotspot"), index, StateOf(spot), std::nullopt));
    }
    Handle1->Detach();
    // Not a text field: the Ctrl+Z that may follow at once is for the map, not for typing.
    ScrollBox1->setFocus(Qt::OtherFocusReason);
}

void Tfrmtavrel::Handle1Moved(QObject *, const QRect &Before, const QRect &After, bool ByKey)
{
    if (THotSpot *spot = SelectedHotSpot()) {
        // In picture pixels, whatever the zoom: a key moves one, a drag whole ones.
        const QRect bounds = ByKey ? NudgedImageBounds(spot->ImageBounds(), Before, After)
                                   : DraggedImageBounds(spot->ImageBounds(), Before, After, View().Scale);
        EditSelected(bounds.size() != spot->ImageBounds().size() ? tr("Resize Hotspot") : tr("Move Hotspot"),
                     ByKey ? TStepKind::Nudge : TStepKind::Single,
                     [&bounds](THotSpotState &s) { s.Area.ImageBounds = bounds; });
        ShowCoordinates(spot); // at once, not only at the next idle moment
    }
}

void Tfrmtavrel::Handle1MouseMove(QObject *Sender, Qt::KeyboardModifiers, QPoint)
{
    auto *spot = qobject_cast<THotSpot *>(Sender);
    if (!spot)
        spot = SelectedHotSpot();
    if (spot) {
        const QByteArray readOut = FormatIfNotEmpty(" URL [%s]", spot->URL) + ' '
            + FormatIfNotEmpty(" TARGET [%s]", spot->Target) + ' ' + FormatIfNotEmpty(" TITLE [%s]", spot->Title);
        StatusBar1->setPanelText(2, FromAnsi(readOut));
    }
    StatusBar1->setPanelText(1, QString());
}

void Tfrmtavrel::ScrollBox1MouseMove(QObject *, Qt::KeyboardModifiers, QPoint)
{
    StatusBar1->setPanelText(1, QString());
    StatusBar1->setPanelText(2, QString());
}

bool Tfrmtavrel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == Handle1 || watched == ScrollBox1))
        return PictureKeyPress(static_cast<QKeyEvent *>(event)) || QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn && watched == ScrollBox1) {
        // Reached by Tab, the picture shows no caret: say where the keys now go.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            StatusBar1->setPanelText(0, tr("Picture: Insert adds a hotspot, Tab selects one"));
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
    const QList<THotSpot *> spots = HotSpots();
    for (auto it = spots.rbegin(); it != spots.rend(); ++it)
        if ((*it)->geometry().contains(box))
            under.append(*it);
    if (under.isEmpty())
        return;
    const qsizetype at = under.indexOf(SelectedHotSpot());
    Select(under[at < 0 ? 0 : (at + 1) % under.size()]);
}
