// The zoom commands and Ctrl with the wheel, carried out by the zoom control.
#include "editor/frmtavrel.h"

#include "editor/zoomcontrol.h"

void Tfrmtavrel::actZoomInExecute()
{
    FZoom->In();
}

void Tfrmtavrel::actZoomOutExecute()
{
    FZoom->Out();
}

void Tfrmtavrel::actZoomActualExecute()
{
    FZoom->Actual();
}

void Tfrmtavrel::actZoomFitExecute()
{
    FZoom->Fit();
}

void Tfrmtavrel::actZoomInUpdate()
{
    actZoomIn->setEnabled(FZoom->CanZoomIn());
}

void Tfrmtavrel::actZoomOutUpdate()
{
    actZoomOut->setEnabled(FZoom->CanZoomOut());
}

void Tfrmtavrel::ScrollBox1MouseWheel(QObject *, Qt::KeyboardModifiers Shift, int WheelDelta, QPoint MousePos, bool &Handled)
{
    Handled = FZoom->Wheel(Shift, WheelDelta, MousePos) || Handled;
}
