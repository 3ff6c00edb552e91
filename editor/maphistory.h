// The map's history for undo and redo: each step holds the hotspot as it was before and as it
// is after, so walking back and forth sets values and never works anything out again.
#pragma once

#include "model/mapmarkup.h"
#include "platform/graphics.h"

#include <QUndoCommand>
#include <QVector>
#include <functional>
#include <optional>

// Everything the user gave a hotspot, and so everything undo brings back.
struct THotSpotState {
    TAreaValues Area; // shape, picture bounds, link, target, title, alternative text
    TColor Color = clBlack;
    TPenStyle PenStyle = psSolid;

    bool operator==(const THotSpotState &) const = default;
};

// The hotspots as the history changes them, by their place in creation order, which is their
// place in the markup.
class THotSpotList {
public:
    virtual THotSpotState HotSpotState(int index) const = 0;
    // Each of these leaves the hotspot it puts in place selected.
    virtual void InsertHotSpot(int index, const THotSpotState &state) = 0;
    virtual void SetHotSpotState(int index, const THotSpotState &state) = 0;
    virtual void RemoveHotSpot(int index) = 0;
    // All of them at once, none selected.
    virtual void ReplaceHotSpots(const QVector<THotSpotState> &states) = 0;

protected:
    ~THotSpotList() = default;
};

// What a run of small steps is: keystrokes in one field, arrow-key nudges, or arrow-key changes
// of size, of one hotspot in a row. Steps of the same kind and run become one.
enum class TStepKind { Single = -1, Nudge = 1, EditURL, EditTarget, EditTitle, EditAlt, Grow };

// One hotspot drawn (nothing before), deleted (nothing after), or changed.
class THotSpotStep : public QUndoCommand {
public:
    THotSpotStep(THotSpotList &hotSpots, const QString &text, int index, std::optional<THotSpotState> before,
                 std::optional<THotSpotState> after, TStepKind kind = TStepKind::Single, int run = 0);

    void redo() override { Put(FAfter, FBefore); }
    void undo() override { Put(FBefore, FAfter); }
    int id() const override { return int(FKind); }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void Put(const std::optional<THotSpotState> &state, const std::optional<THotSpotState> &replaced);

    THotSpotList &FHotSpots;
    int FIndex;
    std::optional<THotSpotState> FBefore, FAfter;
    TStepKind FKind;
    int FRun;
};

// Every hotspot at once, as Open Map replaces them.
class TAllHotSpotsStep : public QUndoCommand {
public:
    TAllHotSpotsStep(THotSpotList &hotSpots, const QString &text, QVector<THotSpotState> before,
                     QVector<THotSpotState> after);

    void redo() override { FHotSpots.ReplaceHotSpots(FAfter); }
    void undo() override { FHotSpots.ReplaceHotSpots(FBefore); }

private:
    THotSpotList &FHotSpots;
    QVector<THotSpotState> FBefore, FAfter;
};

// A value of the map outside the hotspots, such as the image location, as it was and as it is.
class TValueStep : public QUndoCommand {
public:
    TValueStep(const QString &text, std::function<void()> before, std::function<void()> after)
        : QUndoCommand(text), FBefore(std::move(before)), FAfter(std::move(after))
    {
    }

    void redo() override { FAfter(); }
    void undo() override { FBefore(); }

private:
    std::function<void()> FBefore, FAfter;
};
