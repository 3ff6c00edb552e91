// Undo and redo: the map's history, each step the hotspot before and after. The history lives
// as long as the dialog and keeps its last 1,000 steps.
#include "editor/frmtavrel.h"

#include "model/hotspot.h"

#include "platform/tapplicationevents.h"

#include <QApplication>
#include <QPointer>
#include <QUndoStack>

void Tfrmtavrel::EditSelected(const QString &text, TStepKind kind, const std::function<void(THotSpotState &)> &edit)
{
    THotSpot *spot = SelectedHotSpot();
    if (!spot)
        return;
    const int index = int(HotSpots().indexOf(spot));
    const THotSpotState before = StateOf(spot);
    THotSpotState after = before;
    edit(after);
    if (after == before) { // nothing changed: the handle may still have moved the widget
        SetHotSpotState(index, before);
        return;
    }
    FHistory->push(new THotSpotStep(*this, text, index, before, after, kind, FEditRun));
}

THotSpotState Tfrmtavrel::StateOf(const THotSpot *spot)
{
    return {{spot->Shape(), spot->ImageBounds(), spot->URL, spot->Target, spot->Title, spot->Alt, spot->Source},
            spot->PenColor(), spot->PenStyle()};
}

THotSpotState Tfrmtavrel::HotSpotState(int index) const
{
    return StateOf(HotSpots().value(index));
}

void Tfrmtavrel::InsertHotSpot(int index, const THotSpotState &state)
{
    Select(CreateHotSpot(state, index));
}

void Tfrmtavrel::GiveState(THotSpot *spot, const THotSpotState &state) const
{
    spot->SetShape(state.Area.Shape);
    spot->SetImageBounds(state.Area.ImageBounds, View());
    spot->URL = state.Area.URL;
    spot->Target = state.Area.Target;
    spot->Title = state.Area.Title;
    spot->Alt = state.Area.Alt;
    spot->Source = state.Area.Source;
    spot->SetPenColor(state.Color);
    spot->SetPenStyle(state.PenStyle);
}

void Tfrmtavrel::SetHotSpotState(int index, const THotSpotState &state)
{
    THotSpot *spot = HotSpots().value(index);
    GiveState(spot, state);
    if (spot != SelectedHotSpot()) {
        Select(spot);
        return;
    }
    // Already selected: the focus stays where the user is typing.
    Handle1->SetColors(spot->PenColor(), spot->PenColor());
    Handle1->Follow();
}

void Tfrmtavrel::RemoveHotSpot(int index)
{
    THotSpot *spot = HotSpots().value(index);
    if (spot == SelectedHotSpot())
        Handle1->Detach();
    delete spot;
}

void Tfrmtavrel::ReplaceHotSpots(const QVector<THotSpotState> &states)
{
    Handle1->Detach();
    qDeleteAll(HotSpots());
    for (const THotSpotState &state : states)
        CreateHotSpot(state);
}

void Tfrmtavrel::actUndoExecute()
{
    KeepingFocusOutOfFields([this] { FHistory->undo(); });
}

void Tfrmtavrel::actRedoExecute()
{
    KeepingFocusOutOfFields([this] { FHistory->redo(); });
}

void Tfrmtavrel::KeepingFocusOutOfFields(const std::function<void()> &step)
{
    // A step that hides the focused handle would pass the focus on to the next control in turn,
    // and from there to a field, where the next Ctrl+Z undoes the typing of that field instead
    // of the map: the scroll box takes it, as after a deletion.
    QPointer<QWidget> before = QApplication::focusWidget();
    step();
    QWidget *after = QApplication::focusWidget();
    if (after == before)
        return;
    if (!before || !before->isVisible() || qobject_cast<QLineEdit *>(after) || qobject_cast<QComboBox *>(after))
        ScrollBox1->setFocus(Qt::OtherFocusReason);
}

void Tfrmtavrel::ShowActionHint(QAction *action, const QString &hint)
{
    const QString old = action->statusTip();
    if (old == hint)
        return;
    action->setStatusTip(hint);
    // A pointer resting on the action's button reads the new words, as moving onto it would.
    if (!FHintHeld && StatusBar1->panelText(0) == old)
        StatusBar1->setPanelText(0, hint);
}

void Tfrmtavrel::actUndoUpdate()
{
    actUndo->setEnabled(FHistory->canUndo());
    ShowActionHint(actUndo, FHistory->canUndo() ? tr("Undo %1").arg(FHistory->undoText()) : tr("Undo"));
}

void Tfrmtavrel::actRedoUpdate()
{
    actRedo->setEnabled(FHistory->canRedo());
    ShowActionHint(actRedo, FHistory->canRedo() ? tr("Redo %1").arg(FHistory->redoText()) : tr("Redo"));
}
