// The detail panel's handlers, each handing on to the panel: setting up the fields' first
// values is no edit.
#include "editor/frmtavrel.h"

#include "editor/detailpanel.h"

void Tfrmtavrel::actHotSpotDeleteUpdate() { if (FDetails) FDetails->Refresh(); }
void Tfrmtavrel::eURLChange() { if (FDetails) FDetails->EditURL(); }
void Tfrmtavrel::eTargetChange() { if (FDetails) FDetails->EditTarget(); }
void Tfrmtavrel::eTitleChange() { if (FDetails) FDetails->EditTitle(); }
void Tfrmtavrel::eAltChange() { if (FDetails) FDetails->EditAlt(); }
void Tfrmtavrel::cbColourChange() { if (FDetails) FDetails->EditColour(); }
void Tfrmtavrel::cbPenStyleChange() { if (FDetails) FDetails->EditPenStyle(); }
void Tfrmtavrel::cbShapeChange() { if (FDetails) FDetails->EditShape(); }
