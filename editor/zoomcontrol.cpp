#include "editor/zoomcontrol.h"

#include "editor/hotspotlayer.h"
#include "platform/timage.h"
#include "platform/tscrollbox.h"
#include "platform/tstatusbar.h"
#include "platform/tstretchhandle.h"

#include <QScrollBar>
#include <algorithm>

namespace {
constexpr int WheelNotch = 120; // as QWheelEvent counts one notch of a common wheel
} // namespace

TScale TZoomControl::Max() const
{
    return MaxScaleFor(FImage.Picture().size());
}

void TZoomControl::ZoomTo(TScale zoom, QPoint anchor)
{
    zoom = std::clamp(zoom, MinFitScale, Max());
    if (zoom == FImage.Zoom())
        return;
    // At 100 % the band is in the picture's pixels, elsewhere on the screen: take it away
    // as it was drawn and draw it again as it is drawn now.
    FRedrawing([&] {
        const TView target = ZoomedAbout(FImage.View(), zoom, anchor);
        FImage.SetZoom(zoom);
        Follow();
        // The picture sits at the scroll box's origin, so its offset is the scroll position's negative.
        FBox.horizontalScrollBar()->setValue(-target.PictureOffset.x());
        FBox.verticalScrollBar()->setValue(-target.PictureOffset.y());
    });
}

void TZoomControl::Follow()
{
    FHotSpots.FollowView();
    FHandle.Follow();
    // Zoomed in by a whole number, a drag snaps to whole picture pixels, so the outline stays
    // on their edges; at other scales the release is rounded to them.
    const TScale zoom = FImage.Zoom();
    FHandle.GridX = FHandle.GridY = zoom.Den == 1 ? zoom.Num : 1;
    FBar.setPanelText(FPanel, zoom.Text());
}

QPoint TZoomControl::ViewCentre() const
{
    return FBox.viewport()->rect().center();
}

QPoint TZoomControl::MiddleInView() const
{
    const QRect shown = FBox.viewport()->rect() & FImage.geometry();
    const QPoint middle = shown.topLeft() + QPoint(shown.width() / 2, shown.height() / 2);
    return BoxToImage(shown.isEmpty() ? ViewCentre() : middle, FImage.View());
}

void TZoomControl::In()
{
    ZoomTo(SteppedScale(FImage.Zoom(), 1, Max()), ViewCentre());
}

void TZoomControl::Out()
{
    ZoomTo(SteppedScale(FImage.Zoom(), -1, Max()), ViewCentre());
}

void TZoomControl::Actual()
{
    ZoomTo(TScale{}, ViewCentre());
}

void TZoomControl::Fit()
{
    // Measured without scroll bars, as none are needed once the picture fits.
    ZoomTo(FitScale(FImage.Picture().size(), FBox.maximumViewportSize(), Max()), ViewCentre());
    FBox.horizontalScrollBar()->setValue(0);
    FBox.verticalScrollBar()->setValue(0);
}

bool TZoomControl::CanZoomIn() const
{
    return FImage.Zoom() < Max();
}

bool TZoomControl::CanZoomOut() const
{
    return FImage.Zoom() > MinScale;
}

bool TZoomControl::Wheel(Qt::KeyboardModifiers modifiers, int delta, QPoint at)
{
    if (!(modifiers & Qt::ControlModifier))
        return false;
    // A fine-grained wheel or touchpad sends parts of a notch; a level for each whole notch.
    FWheelTurn += delta;
    const int notches = FWheelTurn / WheelNotch;
    FWheelTurn -= notches * WheelNotch;
    if (notches != 0)
        ZoomTo(SteppedScale(FImage.Zoom(), notches, Max()), at);
    return true;
}
