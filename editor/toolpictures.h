// The editor's tool bar pictures, 32 by 32, drawn here rather than shipped as files.
#pragma once

#include "platform/tactionlist.h"

#include <QPixmap>

// Picture indexes as the actions' "imageIndex" in the layout refers to them.
enum TToolPicture {
    tpSave, tpOK, tpOpen, tpOpenImage, tpCancel, tpHelp, tpDeleteHotSpot,
    tpZoomIn, tpZoomOut, tpZoomActual, tpZoomFit, tpUndo, tpRedo,
    tpAreaUp, tpAreaDown, tpAreaFront, tpAreaBack, tpReadingOrder, tpCount
};

// Normal and highlighted forms (shown while the pointer is over a flat button).
QPixmap ToolPicture(int index, bool highlighted);
// Every picture, by index, as icons holding both forms.
const TImageList &ToolPictures();
