// The hotspot controls over the picture: one for each area of the map document, in its order,
// created, removed, restacked and placed as the document announces, at the zoom shown.
#pragma once

#include <QObject>
#include <QVector>

class QWidget;
class TImage;
class THotSpot;
class TMapDocument;
struct THotSpotState;

class THotSpotLayer : public QObject {
    Q_OBJECT
public:
    // The controls are children of `parent`, owned by `image`'s component list.
    THotSpotLayer(TMapDocument &document, TImage &image, QWidget &parent);

    const QVector<THotSpot *> &Spots() const { return FSpots; }
    THotSpot *Spot(int index) const { return index >= 0 && index < FSpots.size() ? FSpots[index] : nullptr; }
    int IndexOf(const THotSpot *spot) const;
    // Places every control for the view as it now is.
    void FollowView();

signals:
    // A control was made for an area: for the window to hear its pointer events.
    void Created(THotSpot *spot);

private:
    void Insert(int index);
    void Remove(int index);
    void Change(int index);
    void Move(int from, int to);
    void Reset();
    THotSpot *Create(int index);
    void Give(THotSpot *spot, const THotSpotState &state) const;
    // Stacks the control at `index` under the next, as the markup's order says.
    void Restack(int index);

    TMapDocument &FDocument;
    TImage &FImage;
    QWidget &FParent;
    QVector<THotSpot *> FSpots;
};
