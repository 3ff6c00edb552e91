// Drawing a hotspot with the pointer: press, drag a rubber band, release. Works in picture
// pixels; the band is drawn and taken away through `toggleBand`, which inverts it.
#pragma once

#include <QPoint>
#include <QRect>
#include <functional>

class TDrawingTool {
public:
    // A hotspot is drawn by a drag of more than this many picture pixels right and down.
    static constexpr int MinDrag = 5;

    explicit TDrawingTool(std::function<void(QPoint, QPoint)> toggleBand) : FToggleBand(std::move(toggleBand)) {}

    bool Drawing() const { return FDrawing; }
    void Press(QPoint pos);
    void Move(QPoint pos);

    enum class TOutcome { None, Drawn, TooSmall };
    struct TResult {
        TOutcome Outcome = TOutcome::None;
        QRect Bounds; // of the hotspot drawn
    };
    // The band goes; a drag long enough right and down draws, a shorter drag says why not,
    // a click does neither.
    TResult Release(QPoint pos);
    // Takes the band away for `change` of how it is shown, and draws it again after.
    void Redrawing(const std::function<void()> &change);

private:
    std::function<void(QPoint, QPoint)> FToggleBand;
    bool FDrawing = false;
    QPoint FStart, FEnd;
};
