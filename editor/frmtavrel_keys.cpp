// Making a map with the keyboard alone: keys for the commands live with the window; here the
// picture's own keys: Insert draws, Ctrl and Shift with the arrows move by ten and resize, and
// Tab steps through the hotspots in the order of the markup.
#include "editor/frmtavrel.h"

#include "model/coords.h"
#include "editor/detailpanel.h"
#include "editor/hotspot.h"
#include "editor/hotspotlayer.h"
#include "model/mapmarkup.h"
#include "model/shape.h"

#include <QKeyEvent>
#include <QUndoStack>
#include <algorithm>

namespace {
constexpr int BigStep = 10; // picture pixels for Ctrl with an arrow

QPoint Direction(int key)
{
    switch (key) {
    case Qt::Key_Left: return {-1, 0};
    case Qt::Key_Right: return {1, 0};
    case Qt::Key_Up: return {0, -1};
    case Qt::Key_Down: return {0, 1};
    default: return {};
    }
}
} // namespace

bool Tfrmtavrel::PictureKeyPress(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Tab && modifiers == Qt::NoModifier)
        return StepSelection(true);
    if (event->key() == Qt::Key_Backtab && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier)
        return StepSelection(false);
    if (event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        InsertAtKeyboard();
        return true;
    }
    const QPoint direction = Direction(event->key());
    // Plain arrows keep the handle's one-pixel nudge, and the scroll box's scrolling, as always.
    if (direction.isNull() || !SelectedHotSpot() || !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier))
        || (modifiers & ~(Qt::ControlModifier | Qt::ShiftModifier)))
        return false;
    const bool grow = modifiers & Qt::ShiftModifier;
    const int step = modifiers & Qt::ControlModifier ? BigStep : 1;
    const TShapeType shape = FDocument->Area(FDocument->Selected()).Area.Shape;
    FDetails->EditSelected(grow ? tr("Resize Hotspot") : tr("Move Hotspot"), grow ? TStepKind::Grow : TStepKind::Nudge,
                 [&](THotSpotState &s) { s.Area.ImageBounds = KeyedImageBounds(shape, s.Area.ImageBounds, direction, step, grow); });
    FDetails->ShowCoordinates();
    return true;
}

void Tfrmtavrel::InsertAtKeyboard()
{
    // In the middle of the part of the picture in view, a size that is easy to see and to hit.
    const QSize picture = Image1->Picture().size();
    const int side = picture.isEmpty() ? 48 : std::clamp(std::min(picture.width(), picture.height()) / 10, 24, 100);
    const QRect shown = ScrollBox1->viewport()->rect() & Image1->geometry();
    const QPoint middle = shown.topLeft() + QPoint(shown.width() / 2, shown.height() / 2);
    const QPoint centre = BoxToImage(shown.isEmpty() ? ViewCentre() : middle, View());
    const QRect bounds(centre - QPoint(side / 2, side / 2), QSize(side, side));
    FDocument->AddArea(tr("Draw Hotspot"), NewHotSpotState(ShapeAtIndex(cbShape->currentIndex()), bounds));
    ShowSelected();
}

bool Tfrmtavrel::StepSelection(bool forward)
{
    const int at = FDocument->Selected();
    const int next = at < 0 ? (forward ? 0 : FDocument->Count() - 1) : at + (forward ? 1 : -1);
    if (next < 0 || next >= FDocument->Count())
        return false; // past the last: Tab goes on to the next control, as in a browser
    FDocument->Select(next);
    ShowSelected();
    return true;
}

void Tfrmtavrel::ShowSelected()
{
    if (THotSpot *spot = SelectedHotSpot()) {
        ScrollBox1->ScrollInView(spot->geometry());
        Handle1->Follow();
        Handle1MouseMove(spot, Qt::NoModifier, QPoint()); // the read-out a pointer over it gives
    }
}
