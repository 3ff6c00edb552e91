// Zoom: the picture, the hotspots and the handle shown at 12.5 % to 800 %, by the commands'
// levels or to fit the view. Everything the user reads or the markup carries stays in picture
// pixels.
#include "editor/frmtavrel.h"

#include "model/coords.h"
#include "editor/hotspotlayer.h"

#include <QScrollBar>
#include <algorithm>

namespace {
constexpr int WheelNotch = 120; // as QWheelEvent counts one notch of a common wheel
} // namespace

void Tfrmtavrel::ZoomTo(TScale zoom, QPoint anchor)
{
    zoom = std::clamp(zoom, MinFitScale, MaxScaleFor(Image1->Picture().size()));
    if (zoom == Image1->Zoom())
        return;
    // At 100 % the band is in the picture's pixels, elsewhere on the screen: take it away
    // as it was drawn and draw it again as it is drawn now.
    FDrawingTool.Redrawing([&] {
        const TView target = ZoomedAbout(View(), zoom, anchor);
        Image1->SetZoom(zoom);
        FollowZoom();
        // The picture sits at the scroll box's origin, so its offset is the scroll position's negative.
        ScrollBox1->horizontalScrollBar()->setValue(-target.PictureOffset.x());
        ScrollBox1->verticalScrollBar()->setValue(-target.PictureOffset.y());
    });
}

void Tfrmtavrel::FollowZoom()
{
    FHotSpots->FollowView();
    Handle1->Follow();
    // Zoomed in by a whole number, a drag snaps to whole picture pixels, so the outline stays
    // on their edges; at other scales the release is rounded to them.
    const TScale zoom = Image1->Zoom();
    Handle1->GridX = Handle1->GridY = zoom.Den == 1 ? zoom.Num : 1;
    StatusBar1->setPanelText(ZoomPanel, zoom.Text());
}

QPoint Tfrmtavrel::ViewCentre() const
{
    return ScrollBox1->viewport()->rect().center();
}

void Tfrmtavrel::actZoomInExecute()
{
    ZoomTo(SteppedScale(Image1->Zoom(), 1, MaxScaleFor(Image1->Picture().size())), ViewCentre());
}

void Tfrmtavrel::actZoomOutExecute()
{
    ZoomTo(SteppedScale(Image1->Zoom(), -1, MaxScaleFor(Image1->Picture().size())), ViewCentre());
}

void Tfrmtavrel::actZoomActualExecute()
{
    ZoomTo(TScale{}, ViewCentre());
}

void Tfrmtavrel::actZoomFitExecute()
{
    // Measured without scroll bars, as none are needed once the picture fits.
    const QSize picture = Image1->Picture().size();
    ZoomTo(FitScale(picture, ScrollBox1->maximumViewportSize(), MaxScaleFor(picture)), ViewCentre());
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
}

void Tfrmtavrel::actZoomInUpdate()
{
    actZoomIn->setEnabled(Image1->Zoom() < MaxScaleFor(Image1->Picture().size()));
}

void Tfrmtavrel::actZoomOutUpdate()
{
    actZoomOut->setEnabled(Image1->Zoom() > MinScale);
}

void Tfrmtavrel::ScrollBox1MouseWheel(QObject *, Qt::KeyboardModifiers Shift, int WheelDelta, QPoint MousePos, bool &Handled)
{
    if (!(Shift & Qt::ControlModifier))
        return;
    Handled = true;
    // A fine-grained wheel or touchpad sends parts of a notch; a level for each whole notch.
    FWheelTurn += WheelDelta;
    const int notches = FWheelTurn / WheelNotch;
    FWheelTurn -= notches * WheelNotch;
    if (notches != 0)
        ZoomTo(SteppedScale(Image1->Zoom(), notches, MaxScaleFor(Image1->Picture().size())), MousePos);
}
