/*
 * Builds the history steps that the map document applies through its private Put calls. Each step
 * keeps its values from before and after. A whole-map step instead keeps the values not currently
 * in the map. Undo and redo therefore only hand stored values back to the document. Area steps
 * merge with a later step of the same kind, area and run, and a reorder step works out its inverse
 * order once, when it is built.
 */
#include "document/mapsteps.h"

TAreaStep::TAreaStep(TMapDocument &document, const QString &text, int index, std::optional<THotSpotState> before,
                     std::optional<THotSpotState> after, TStepKind kind, int run)
    : QUndoCommand(text), FDocument(document), FIndex(index), FBefore(std::move(before)), FAfter(std::move(after)),
      FKind(kind), FRun(run)
{
}

void TAreaStep::Put(const std::optional<THotSpotState> &state, const std::optional<THotSpotState> &replaced)
{
    // Inserting is true exactly when nothing stood at FIndex on the other side: the redo of an
    // added area, or the undo of a deleted one.
    FDocument.PutArea(FIndex, state, !replaced);
}

bool TAreaStep::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const TAreaStep *>(other); // same id, so same class
    // A step that adds an area (no FBefore) or deletes one (no next FAfter) never merges, and
    // neither does a step on another area or from another run. A Single step has id -1, which
    // QUndoStack never merges.
    if (next->FIndex != FIndex || next->FRun != FRun || !FBefore || !next->FAfter)
        return false;
    // The merged step keeps its own FBefore and takes the newer FAfter, so one undo returns to the
    // value from before the whole run.
    FAfter = next->FAfter;
    // Typed and typed away again: nothing is left to undo.
    setObsolete(FAfter == FBefore);
    return true;
}

TMoveAreaStep::TMoveAreaStep(TMapDocument &document, const QString &text, int from, int to)
    : QUndoCommand(text), FDocument(document), FFrom(from), FTo(to)
{
}

TPropertiesStep::TPropertiesStep(TMapDocument &document, const QString &text, TMapProperties before,
                                 TMapProperties after)
    : QUndoCommand(text), FDocument(document), FBefore(std::move(before)), FAfter(std::move(after))
{
}

TReplaceMapStep::TReplaceMapStep(TMapDocument &document, const QString &text, QVector<THotSpotState> after,
                                 std::optional<TMapProperties> propertiesAfter, std::optional<QImage> picture)
    : QUndoCommand(text), FDocument(document), FOther(std::move(after)), FOtherProperties(std::move(propertiesAfter)),
      FHasPicture(picture.has_value()), FOtherPicture(picture ? std::move(*picture) : QImage()),
      FOtherPictureSize(FOtherPicture.size())
{
}

void TReplaceMapStep::Swap()
{
    // The current areas, properties and picture size are copied before PutMap overwrites them;
    // they become what the next Swap puts back.
    QVector<THotSpotState> areas = FDocument.Areas();
    TMapProperties properties = FDocument.Properties();
    const QSize pictureSize = FDocument.PictureSize();
    // Without stored properties, the map's present ones are passed in unchanged. With a picture,
    // FOtherPicture goes in by pointer so that the shown picture is handed back in it, and the
    // step then holds the one taken off.
    FDocument.PutMap(FOtherProperties.value_or(properties), FOther, FHasPicture ? &FOtherPicture : nullptr,
                     FHasPicture ? FOtherPictureSize : pictureSize);
    FOther = std::move(areas);
    // A step built without properties keeps FOtherProperties empty, so every undo and redo leaves
    // the map's properties as they then are.
    if (FOtherProperties)
        FOtherProperties = std::move(properties);
    FOtherPictureSize = pictureSize;
}

TReorderAreasStep::TReorderAreasStep(TMapDocument &document, const QString &text, QVector<int> order)
    : QUndoCommand(text), FDocument(document), FOrder(std::move(order)), FInverse(FOrder.size())
{
    // The order must hold each place from 0 to its size minus one exactly once. For example, order
    // {2,0,1} gives FInverse {1,2,0}, which maps each new place back to its old one.
    for (int i = 0; i < FOrder.size(); ++i)
        FInverse[FOrder[i]] = i;
}
