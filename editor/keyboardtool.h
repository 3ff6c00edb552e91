// Making a map with the keyboard alone: the picture's own keys. Insert draws, Ctrl and Shift
// with the arrows move by ten and resize, and Tab steps through the hotspots in the order of the
// markup. Works on the document in picture pixels; what the view shows comes through `TLinks`.
#pragma once

#include "model/hotspotstate.h"

#include <QCoreApplication>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QKeyEvent;
class TMapDocument;

class TKeyboardTool {
    Q_DECLARE_TR_FUNCTIONS(TKeyboardTool)
public:
    struct TLinks {
        // A new hotspot over `bounds` as the pickers make it: their shape, colour and pen.
        std::function<THotSpotState(const QRect &bounds)> NewHotSpot;
        // The picture's size, and the picture pixel in the middle of the part of it in view.
        std::function<QSize()> PictureSize;
        std::function<QPoint()> MiddleInView;
        // The run of small steps going on, so key nudges merge with the handle's.
        std::function<int()> Run;
        // A key moved or resized the selected area: its coordinates are shown at once.
        std::function<void()> Edited;
        // Brings the selected area into view and reads it out.
        std::function<void()> ShowSelected;
    };

    TKeyboardTool(TMapDocument &document, TLinks links) : FDocument(document), FLinks(std::move(links)) {}

    // A key on the picture or the selected hotspot; true when taken.
    bool KeyPress(const QKeyEvent &event);
    // Insert: a new hotspot in the middle of the view, selected, of a size that is easy to see
    // and to hit.
    void Insert();
    // Tab and Shift+Tab: the next or previous hotspot in the markup's order; false past the end.
    bool Step(bool forward);
private:
    TMapDocument &FDocument;
    TLinks FLinks;
};
