#include "editor/hotspotlayer.h"

#include "document/mapdocument.h"
#include "editor/hotspot.h"
#include "platform/timage.h"

THotSpotLayer::THotSpotLayer(TMapDocument &document, TImage &image, QWidget &parent)
    : QObject(&parent), FDocument(document), FImage(image), FParent(parent)
{
    connect(&document, &TMapDocument::AreaInserted, this, &THotSpotLayer::Insert);
    connect(&document, &TMapDocument::AreaRemoved, this, &THotSpotLayer::Remove);
    connect(&document, &TMapDocument::AreaChanged, this, &THotSpotLayer::Change);
    connect(&document, &TMapDocument::AreaMoved, this, &THotSpotLayer::Move);
    connect(&document, &TMapDocument::AreasReset, this, &THotSpotLayer::Reset);
}

int THotSpotLayer::IndexOf(const THotSpot *spot) const
{
    return int(FSpots.indexOf(spot));
}

void THotSpotLayer::FollowView()
{
    // Each from the view as it is at that moment: placing one may change the scroll range,
    // and so scroll them all.
    for (THotSpot *spot : FSpots)
        spot->FollowView(FImage.View());
}

THotSpot *THotSpotLayer::Create(int index)
{
    auto *spot = new THotSpot(&FParent);
    FImage.InsertComponent(spot, index < FSpots.size() ? index : -1);
    FSpots.insert(index, spot);
    Give(spot, FDocument.Area(index));
    spot->SetBrushStyle(bsClear);
    spot->show(); // a new child is stacked above the picture and every earlier hotspot
    emit Created(spot);
    return spot;
}

void THotSpotLayer::Insert(int index)
{
    Create(index);
    // One brought back goes under those after it; a new one, on top, costs no search.
    if (index + 1 < FSpots.size())
        Restack(index);
}

void THotSpotLayer::Remove(int index)
{
    delete FSpots.takeAt(index);
}

void THotSpotLayer::Change(int index)
{
    Give(FSpots[index], FDocument.Area(index));
}

void THotSpotLayer::Move(int from, int to)
{
    FSpots.move(from, to);
    if (to + 1 < FSpots.size())
        Restack(to);
    else
        FSpots[to]->raise();
}

void THotSpotLayer::Reset()
{
    qDeleteAll(std::exchange(FSpots, {}));
    FSpots.reserve(FDocument.Count());
    for (int i = 0; i < FDocument.Count(); ++i)
        Create(i);
}

void THotSpotLayer::Restack(int index)
{
    FSpots[index]->stackUnder(FSpots[index + 1]);
}

void THotSpotLayer::Give(THotSpot *spot, const THotSpotState &state) const
{
    spot->SetShape(state.Area.Shape);
    spot->SetImageBounds(state.Area.ImageBounds, FImage.View());
    spot->URL = state.Area.URL;
    spot->Target = state.Area.Target;
    spot->Title = state.Area.Title;
    spot->Alt = state.Area.Alt;
    spot->Source = state.Area.Source;
    spot->SetPenColor(state.Color);
    spot->SetPenStyle(state.PenStyle);
}
