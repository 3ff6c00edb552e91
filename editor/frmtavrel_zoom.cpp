// Zoom: the picture, the hotspots and the handle shown at powers of two from 12.5 % to 800 %.
// Everything the user reads or the markup carries stays in picture pixels.
#include "editor/frmtavrel.h"

#include "model/coords.h"
#include "model/hotspot.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {
constexpr int ZoomPanel = 3;
constexpr int WheelNotch = 120; // as QWheelEvent counts one notch of a common wheel

QString ZoomText(int zoom)
{
    return QStringLiteral("%1 %").arg(100.0 * std::ldexp(1.0, zoom));
}
} // namespace

void Tfrmtavrel::ZoomTo(int zoom, QPoint anchor)
{
    zoom = std::clamp(zoom, MinZoom, MaxZoomFor(Image1->Picture().size()));
    if (zoom == Image1->Zoom())
        return;
    // At 100 % the band is in the picture's pixels, elsewhere on the screen: take it away
    // as it was drawn and draw it again as it is drawn now.
    if (FDrawing)
        DrawRubberBand(FStartPoint, FEndPoint, pmNotXor);
    const TView target = ZoomedAbout(View(), zoom, anchor);
    Image1->SetZoom(zoom);
    FollowZoom();
    // The picture sits at the scroll box's origin, so its offset is the scroll position's negative.
    ScrollBox1->horizontalScrollBar()->setValue(-target.PictureOffset.x());
    ScrollBox1->verticalScrollBar()->setValue(-target.PictureOffset.y());
    if (FDrawing)
        DrawRubberBand(FStartPoint, FEndPoint, pmNotXor);
}

void Tfrmtavrel::FollowZoom()
{
    // Each from the view as it is at that moment: placing one may change the scroll range,
    // and so scroll them all.
    for (THotSpot *spot : HotSpots())
        spot->FollowView(View());
    Handle1->Follow();
    // Zoomed in, a drag snaps to whole picture pixels, so the outline stays on their edges.
    const int zoom = Image1->Zoom();
    Handle1->GridX = Handle1->GridY = zoom > 0 ? 1 << zoom : 1;
    StatusBar1->setPanelText(ZoomPanel, ZoomText(zoom));
}

QPoint Tfrmtavrel::ViewCentre() const
{
    return ScrollBox1->viewport()->rect().center();
}

void Tfrmtavrel::actZoomInExecute()
{
    ZoomTo(Image1->Zoom() + 1, ViewCentre());
}

void Tfrmtavrel::actZoomOutExecute()
{
    ZoomTo(Image1->Zoom() - 1, ViewCentre());
}

void Tfrmtavrel::actZoomActualExecute()
{
    ZoomTo(0, ViewCentre());
}

void Tfrmtavrel::actZoomFitExecute()
{
    // Measured without scroll bars, as none are needed once the picture fits.
    const QSize picture = Image1->Picture().size();
    ZoomTo(FitZoom(picture, ScrollBox1->maximumViewportSize(), MaxZoomFor(picture)), ViewCentre());
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
}

void Tfrmtavrel::actZoomInUpdate()
{
    actZoomIn->setEnabled(Image1->Zoom() < MaxZoomFor(Image1->Picture().size()));
}

void Tfrmtavrel::actZoomOutUpdate()
{
    actZoomOut->setEnabled(Image1->Zoom() > MinZoom);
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
        ZoomTo(Image1->Zoom() + notches, MousePos);
}
