// The map being edited: its areas in markup order (which is also their stacking, the later on
// top), the map's own properties, the selected area and the history. The areas and the
// properties change only by steps of the history; every change is announced, so views follow
// the document and never the other way round.
#pragma once

#include "model/hotspotstate.h"
#include "model/mapmarkup.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QVector>

class QUndoStack;

// What the markup says besides the areas.
struct TMapProperties {
    QByteArray Name;
    QByteArray ImageLocation;
    // The location the picture shown came from, or that the user typed since: the picture's
    // size is written only with it.
    QByteArray PictureLocation;
    bool IncludeImage = false;
    QByteArray PageName; // the map's name in the page it was opened from, if any
    QSize DisplaySize;   // the size the page shows the picture at; empty for its own

    bool operator==(const TMapProperties &) const = default;
};

// What a run of small steps is: keystrokes in one field, arrow-key nudges, or arrow-key changes
// of size, of one area in a row. Steps of the same kind and run become one.
enum class TStepKind { Single = -1, Nudge = 1, EditURL, EditTarget, EditTitle, EditAlt, Grow };

class TMapDocument : public QObject {
    Q_OBJECT
public:
    explicit TMapDocument(QObject *parent = nullptr);

    const QVector<THotSpotState> &Areas() const { return FAreas; }
    int Count() const { return int(FAreas.size()); }
    const THotSpotState &Area(int index) const { return FAreas[index]; }
    const TMapProperties &Properties() const { return FProperties; }
    QSize PictureSize() const { return FPictureSize; }
    // The map as the markup writes it.
    TMapValues Values() const;
    // Values() with no areas: the map's own values, at no cost for a big map.
    TMapValues ValuesButAreas() const;
    // Counts every change of what Values() gives: equal revisions, equal maps.
    quint64 Revision() const { return FRevision; }

    // The selected area, or -1. Selecting is not a change of the map and not in the history.
    int Selected() const { return FSelected; }
    void Select(int index);

    QUndoStack *History() const { return FHistory; }

    // The changes of the map, each one step of the history, named by `text`.
    // A new area at the end, on top of the others, selected.
    void AddArea(const QString &text, const THotSpotState &state);
    void DeleteArea(const QString &text, int index);
    // An area's values; steps of the same `kind` and `run` on the same area merge into one.
    void EditArea(const QString &text, int index, const THotSpotState &state, TStepKind kind = TStepKind::Single,
                  int run = 0);
    // An area to another place in the markup (and the stacking): the others keep their order.
    void MoveArea(const QString &text, int from, int to);
    // The areas in a new order: `order[i]` is the present place of the area that goes to place i.
    // The selected area stays selected.
    void ReorderAreas(const QString &text, const QVector<int> &order);
    void EditProperties(const QString &text, const TMapProperties &properties);
    // Properties, areas and, when `picture` is given, the picture at once, as Open Map replaces
    // a map. Nothing is selected after it.
    void ReplaceMap(const QString &text, const TMapProperties &properties, const QVector<THotSpotState> &areas,
                    std::optional<QImage> picture);
    // Every area at once, the map's properties left as they are and as they will be typed.
    void ReplaceAreas(const QString &text, const QVector<THotSpotState> &areas);

    // What the user types into the name and location fields, and the picture Open Image loads:
    // the fields keep their own undo, and loading a picture was never a step.
    void SetName(const QByteArray &name);
    void SetImageLocation(const QByteArray &location, bool pictured);
    // The location the picture shown goes with, as a picture refused after all leaves it.
    void SetPictureLocation(const QByteArray &location);
    void SetIncludeImage(bool include);
    void SetDisplaySize(QSize size);
    void SetPictureSize(QSize size);

signals:
    void AreaInserted(int index);
    void AreaRemoved(int index);
    void AreaChanged(int index);
    void AreaMoved(int from, int to);
    void AreasReset();
    // The selected area, or its place, changed.
    void SelectionChanged(int index);
    void PropertiesChanged();
    // The picture is to be replaced by `picture`, and the one it replaces handed back in it;
    // the view that shows the picture does the swap, so the pixels are never held twice.
    void PictureExchanged(QImage &picture);
    // Anything Values() gives changed.
    void Changed();

private:
    friend class TAreaStep;
    friend class TMoveAreaStep;
    friend class TReorderAreasStep;
    friend class TPropertiesStep;
    friend class TReplaceMapStep;
    void PutArea(int index, const std::optional<THotSpotState> &state, bool inserting);
    void PutMove(int from, int to);
    void PutOrder(const QVector<int> &order);
    void PutProperties(const TMapProperties &properties);
    void PutMap(const TMapProperties &properties, const QVector<THotSpotState> &areas, QImage *picture, QSize pictureSize);
    void Touch();

    QVector<THotSpotState> FAreas;
    TMapProperties FProperties;
    QSize FPictureSize;
    int FSelected = -1;
    quint64 FRevision = 0;
    QUndoStack *FHistory;
};
