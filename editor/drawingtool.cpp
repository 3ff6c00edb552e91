#include "editor/drawingtool.h"

void TDrawingTool::Press(QPoint pos)
{
    FDrawing = true;
    FStart = FEnd = pos;
}

void TDrawingTool::Move(QPoint pos)
{
    if (!FDrawing)
        return;
    FToggleBand(FStart, FEnd);
    FEnd = pos;
    FToggleBand(FStart, FEnd);
}

TDrawingTool::TResult TDrawingTool::Release(QPoint pos)
{
    if (!FDrawing)
        return {};
    FDrawing = false;
    // Taken away where it was last drawn, even when the release is elsewhere.
    FToggleBand(FStart, FEnd);
    if (pos.x() - FStart.x() > MinDrag && pos.y() - FStart.y() > MinDrag)
        return {TOutcome::Drawn, QRect(FStart, QSize(pos.x() - FStart.x(), pos.y() - FStart.y()))};
    if (pos != FStart) // a drag, not a click
        return {TOutcome::TooSmall, {}};
    return {};
}

void TDrawingTool::Redrawing(const std::function<void()> &change)
{
    if (FDrawing)
        FToggleBand(FStart, FEnd);
    change();
    if (FDrawing)
        FToggleBand(FStart, FEnd);
}
