/*
 * Turns key presses on the picture into document edits. Tab and Shift+Tab change the selection,
 * Insert adds an area, and Ctrl or Shift with an arrow moves or resizes the selected one as a
 * single edit step. Each edit then calls back through TLinks so that the view can follow.
 */
#include "editor/keyboardtool.h"

#include "document/mapdocument.h"
#include "model/coords.h"

#include <QKeyEvent>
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

// A tenth of the picture's shorter side, within 24 to 100.
int Side(QSize picture)
{
    // Worked example: a 640 by 480 picture gives 48, a 100 by 2000 picture gives 10, clamped up to
    // 24, and no picture at all gives 48.
    return picture.isEmpty() ? 48 : std::clamp(std::min(picture.width(), picture.height()) / 10, 24, 100);
}
} // namespace

bool TKeyboardTool::KeyPress(const QKeyEvent &event)
{
    // The keypad flag is dropped, so arrows on the number pad behave the same as the others.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Tab && modifiers == Qt::NoModifier)
        return Step(true);
    // Backtab usually arrives with Shift held, so Shift is allowed along with it.
    if (event.key() == Qt::Key_Backtab && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier)
        return Step(false);
    if (event.key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        Insert();
        return true;
    }
    const QPoint direction = Direction(event.key());
    const int index = FDocument.Selected();
    // Plain arrows keep the handle's one-pixel nudge, and the scroll box's scrolling, as always.
    if (direction.isNull() || index < 0 || !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier))
        || (modifiers & ~(Qt::ControlModifier | Qt::ShiftModifier)))
        return false;
    // Shift resizes and Ctrl moves by ten; Ctrl+Shift+Right grows the area by ten pixels.
    const bool grow = modifiers & Qt::ShiftModifier;
    const int step = modifiers & Qt::ControlModifier ? BigStep : 1;
    THotSpotState state = FDocument.Area(index);
    state.Area.ImageBounds = KeyedImageBounds(state.Area.Shape, state.Area.ImageBounds, direction, step, grow);
    FDocument.EditArea(grow ? tr("Resize Hotspot") : tr("Move Hotspot"), index, state,
                       grow ? TStepKind::Grow : TStepKind::Nudge, FLinks.Run());
    FLinks.Edited();
    return true;
}

void TKeyboardTool::Insert()
{
    const int side = Side(FLinks.PictureSize());
    // The square is centred on the middle of the view: a side of 48 around (300,200) has its
    // corner at (276,176).
    const QRect bounds(FLinks.MiddleInView() - QPoint(side / 2, side / 2), QSize(side, side));
    FDocument.AddArea(tr("Draw Hotspot"), FLinks.NewHotSpot(bounds));
    FLinks.ShowSelected();
}

bool TKeyboardTool::Step(bool forward)
{
    const int at = FDocument.Selected();
    // With nothing selected, Tab takes the first area and Shift+Tab the last; with no areas, next
    // is -1 or 0, and both fail the check below.
    const int next = at < 0 ? (forward ? 0 : FDocument.Count() - 1) : at + (forward ? 1 : -1);
    if (next < 0 || next >= FDocument.Count())
        return false; // past the last: Tab goes on to the next control, as in a browser
    FDocument.Select(next);
    FLinks.ShowSelected();
    return true;
}
