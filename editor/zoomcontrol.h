// Zoom: the picture, the hotspots and the handle shown at 12.5 % to 800 %, by the commands'
// levels, by whole notches of the wheel, or to fit the view. Everything the user reads or the
// markup carries stays in picture pixels.
#pragma once

#include "model/coords.h"

#include <QPoint>
#include <functional>

class THotSpotLayer;
class TImage;
class TScrollBox;
class TStatusBar;
class TStretchHandle;

class TZoomControl {
public:
    // The zoom is shown in `bar`'s `panel`; `redrawing` runs a change of how the picture is shown
    // with the drawing's rubber band taken away for it.
    TZoomControl(TImage &image, TScrollBox &box, THotSpotLayer &hotSpots, TStretchHandle &handle, TStatusBar &bar,
                 int panel, std::function<void(const std::function<void()> &)> redrawing)
        : FImage(image), FBox(box), FHotSpots(hotSpots), FHandle(handle), FBar(bar), FPanel(panel),
          FRedrawing(std::move(redrawing)) {}

    // A level up or down, 100 %, or the whole picture in view; about the middle of the view.
    void In();
    void Out();
    void Actual();
    void Fit();
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    // The wheel with Ctrl held: a level for each whole notch, about the pointer at `at` (box
    // space); true when taken.
    bool Wheel(Qt::KeyboardModifiers modifiers, int delta, QPoint at);
    // Places every hotspot and the handle for the zoom shown, and shows the zoom.
    void Follow();
    // The picture pixel in the middle of the part of the picture in view.
    QPoint MiddleInView() const;

private:
    // Shows the picture at `zoom`, keeping the picture point under `anchor` (box space) there
    // as far as the scroll range allows.
    void ZoomTo(TScale zoom, QPoint anchor);
    QPoint ViewCentre() const;
    TScale Max() const;

    TImage &FImage;
    TScrollBox &FBox;
    THotSpotLayer &FHotSpots;
    TStretchHandle &FHandle;
    TStatusBar &FBar;
    int FPanel;
    std::function<void(const std::function<void()> &)> FRedrawing;
    int FWheelTurn = 0; // of the wheel with Ctrl held, not yet a whole notch
};
