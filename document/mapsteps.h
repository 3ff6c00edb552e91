// The steps of a map's history: each holds what it changes as it was before and as it is
// after, so walking back and forth sets values and never works anything out again.
#pragma once

#include "document/mapdocument.h"

#include <QUndoCommand>
#include <optional>

// One area added (nothing before), deleted (nothing after), or changed. Each leaves the area
// it puts in place selected.
class TAreaStep : public QUndoCommand {
public:
    TAreaStep(TMapDocument &document, const QString &text, int index, std::optional<THotSpotState> before,
              std::optional<THotSpotState> after, TStepKind kind = TStepKind::Single, int run = 0);

    void redo() override { Put(FAfter, FBefore); }
    void undo() override { Put(FBefore, FAfter); }
    int id() const override { return int(FKind); }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void Put(const std::optional<THotSpotState> &state, const std::optional<THotSpotState> &replaced);

    TMapDocument &FDocument;
    int FIndex;
    std::optional<THotSpotState> FBefore, FAfter;
    TStepKind FKind;
    int FRun;
};

class TMoveAreaStep : public QUndoCommand {
public:
    TMoveAreaStep(TMapDocument &document, const QString &text, int from, int to);

    void redo() override { FDocument.PutMove(FFrom, FTo); }
    void undo() override { FDocument.PutMove(FTo, FFrom); }

private:
    TMapDocument &FDocument;
    int FFrom, FTo;
};

// Every area to a new place at once; undone by the inverse order.
class TReorderAreasStep : public QUndoCommand {
public:
    TReorderAreasStep(TMapDocument &document, const QString &text, QVector<int> order);

    void redo() override { FDocument.PutOrder(FOrder); }
    void undo() override { FDocument.PutOrder(FInverse); }

private:
    TMapDocument &FDocument;
    QVector<int> FOrder, FInverse;
};

class TPropertiesStep : public QUndoCommand {
public:
    TPropertiesStep(TMapDocument &document, const QString &text, TMapProperties before, TMapProperties after);

    void redo() override { FDocument.PutProperties(FAfter); }
    void undo() override { FDocument.PutProperties(FBefore); }

private:
    TMapDocument &FDocument;
    TMapProperties FBefore, FAfter;
};

// The whole map at once. The picture not shown waits here; the one shown lives in the view.
class TReplaceMapStep : public QUndoCommand {
public:
    // Without properties, those of the map at each undo and redo stay.
    TReplaceMapStep(TMapDocument &document, const QString &text, QVector<THotSpotState> after,
                    std::optional<TMapProperties> propertiesAfter, std::optional<QImage> picture);

    void redo() override { Swap(); }
    void undo() override { Swap(); }

private:
    void Swap();

    TMapDocument &FDocument;
    QVector<THotSpotState> FOther;
    std::optional<TMapProperties> FOtherProperties;
    bool FHasPicture;
    QImage FOtherPicture;
    QSize FOtherPictureSize;
};
