// The tool bar pictures, 32 by 32, drawn here rather than shipped as files.
#pragma once

#include <QIcon>
#include <QPixmap>

// Picture indexes as actions refer to them.
enum TToolPicture { tpSave, tpOK, tpOpen, tpOpenImage, tpCancel, tpHelp, tpDeleteHotSpot, tpCount };

// Normal and highlighted forms (shown while the pointer is over a flat button).
QPixmap ToolPicture(int index, bool highlighted);
QIcon ToolIcon(int index);
