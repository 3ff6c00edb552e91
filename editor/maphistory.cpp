/*
 * Applies undo and redo to the hotspot list: a one-hotspot step writes back its before or after
 * state by index, and consecutive steps of one kind, index and run merge into one.
 */
#include "editor/maphistory.h"

THotSpotStep::THotSpotStep(THotSpotList &hotSpots, const QString &text, int index, std::optional<THotSpotState> before,
                           std::optional<THotSpotState> after, TStepKind kind, int run)
    : QUndoCommand(text), FHotSpots(hotSpots), FIndex(index), FBefore(std::move(before)), FAfter(std::move(after)),
      FKind(kind), FRun(run)
{
}

void THotSpotStep::Put(const std::optional<THotSpotState> &state, const std::optional<THotSpotState> &replaced)
{
    // An absent state means no hotspot on that side, so it is removed; an absent `replaced` means
    // none was there, so it is inserted; otherwise it is overwritten.
    if (!state)
        FHotSpots.RemoveHotSpot(FIndex);
    else if (!replaced)
        FHotSpots.InsertHotSpot(FIndex, *state);
    else
        FHotSpots.SetHotSpotState(FIndex, *state);
}

bool THotSpotStep::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const THotSpotStep *>(other); // same id, so same class
    // A draw (no before) or delete (no after) never joins a run.
    if (next->FIndex != FIndex || next->FRun != FRun || !FBefore || !next->FAfter)
        return false;
    FAfter = next->FAfter;
    // Typed and typed away again: nothing is left to undo.
    setObsolete(FAfter == FBefore);
    return true;
}

TAllHotSpotsStep::TAllHotSpotsStep(THotSpotList &hotSpots, const QString &text, QVector<THotSpotState> before,
                                   QVector<THotSpotState> after)
    : QUndoCommand(text), FHotSpots(hotSpots), FBefore(std::move(before)), FAfter(std::move(after))
{
}
