// The detail panel: a view of the selected area, refreshed when the dialog is idle, whose edits
// go into the map document as steps of its history.
#pragma once

#include "document/mapdocument.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace Ui {
class frmtavrel;
}
class THotSpot;
class THotSpotLayer;

class TDetailPanel : public QObject {
    Q_OBJECT
public:
    TDetailPanel(TMapDocument &document, THotSpotLayer &hotSpots, Ui::frmtavrel &ui, QObject *parent);

    // The selected area's values into the fields, and the fields enabled with it.
    void Refresh();
    // The coordinates at once, as a move or a resize makes them.
    void ShowCoordinates();
    // A run of small steps ends: the focus or the selection moved.
    void EndRun() { ++FRun; }
    int Run() const { return FRun; }
    // The selected area as `edit` changes it, as a step; steps of one `kind` in a run become one.
    void EditSelected(const QString &text, TStepKind kind, const std::function<void(THotSpotState &)> &edit);

    void EditURL();
    void EditTarget();
    void EditTitle();
    void EditAlt();
    void EditColour();
    void EditPenStyle();
    void EditShape();

    // The coordinates as the field shows them: by default the markup's.
    std::function<QString(TShapeType, const QRect &)> CoordinatesText;

private:
    void SetEnabled(bool enabled);

    TMapDocument &FDocument;
    THotSpotLayer &FHotSpots;
    Ui::frmtavrel &FUi;
    QPointer<THotSpot> FShown; // what the panel showed at its last refresh
    int FRun = 0;
};
