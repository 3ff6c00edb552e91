/*
 * Holds the map being edited: properties, picture size, areas and the selected place. Undoable
 * edits only check their input and push a step onto FHistory; the Put methods change the state,
 * emit the narrow signal views need, count the change through Touch and keep the selection on the
 * same area. The plain setters change properties at once, outside the history.
 */
#include "document/mapdocument.h"

#include "document/mapsteps.h"

#include <QUndoStack>

TMapDocument::TMapDocument(QObject *parent) : QObject(parent), FHistory(new QUndoStack(this))
{
    FHistory->setUndoLimit(1000);
}

TMapValues TMapDocument::Values() const
{
    TMapValues map = ValuesButAreas();
    map.Areas.reserve(FAreas.size());
    for (const THotSpotState &state : FAreas)
        map.Areas.append(state.Area);
    return map;
}

TMapValues TMapDocument::ValuesButAreas() const
{
    TMapValues map;
    map.Name = FProperties.Name;
    map.ImageLocation = FProperties.ImageLocation;
    // True only when the image location is the one the picture was loaded from.
    map.LocationLoaded = FProperties.ImageLocation == FProperties.PictureLocation;
    map.IncludeImage = FProperties.IncludeImage;
    map.PictureSize = FPictureSize;
    map.PageName = FProperties.PageName;
    map.DisplaySize = FProperties.DisplaySize;
    return map;
}

void TMapDocument::Select(int index)
{
    // Out-of-range places mean no selection: Select(7) with five areas selects nothing.
    if (index < -1 || index >= Count())
        index = -1;
    if (index == FSelected)
        return;
    FSelected = index;
    emit SelectionChanged(index);
}

void TMapDocument::AddArea(const QString &text, const THotSpotState &state)
{
    FHistory->push(new TAreaStep(*this, text, Count(), std::nullopt, state));
}

void TMapDocument::DeleteArea(const QString &text, int index)
{
    if (index >= 0 && index < Count())
        FHistory->push(new TAreaStep(*this, text, index, FAreas[index], std::nullopt));
}

void TMapDocument::EditArea(const QString &text, int index, const THotSpotState &state, TStepKind kind, int run)
{
    // An edit that leaves the area as it is pushes no step.
    if (index >= 0 && index < Count() && FAreas[index] != state)
        FHistory->push(new TAreaStep(*this, text, index, FAreas[index], state, kind, run));
}

void TMapDocument::MoveArea(const QString &text, int from, int to)
{
    if (from != to && from >= 0 && from < Count() && to >= 0 && to < Count())
        FHistory->push(new TMoveAreaStep(*this, text, from, to));
}

void TMapDocument::ReorderAreas(const QString &text, const QVector<int> &order)
{
    // order[i] is the old place of the area going to place i, so it must be a permutation: {2, 0,
    // 1} puts the old third first; anything else is ignored.
    if (order.size() != Count())
        return;
    QVector<bool> seen(Count(), false);
    bool moved = false;
    for (int i = 0; i < order.size(); ++i) {
        if (order[i] < 0 || order[i] >= Count() || seen[order[i]])
            return;
        seen[order[i]] = true;
        moved = moved || order[i] != i;
    }
    if (moved)
        FHistory->push(new TReorderAreasStep(*this, text, order));
}

void TMapDocument::EditProperties(const QString &text, const TMapProperties &properties)
{
    if (properties != FProperties)
        FHistory->push(new TPropertiesStep(*this, text, FProperties, properties));
}

void TMapDocument::ReplaceMap(const QString &text, const TMapProperties &properties, const QVector<THotSpotState> &areas,
                              std::optional<QImage> picture)
{
    FHistory->push(new TReplaceMapStep(*this, text, areas, properties, std::move(picture)));
}

void TMapDocument::ReplaceAreas(const QString &text, const QVector<THotSpotState> &areas)
{
    FHistory->push(new TReplaceMapStep(*this, text, areas, std::nullopt, std::nullopt));
}

void TMapDocument::SetName(const QByteArray &name)
{
    // The setters push no undo step and, when nothing differs, neither signal nor count a change.
    if (name == FProperties.Name)
        return;
    FProperties.Name = name;
    emit PropertiesChanged();
    Touch();
}

void TMapDocument::SetImageLocation(const QByteArray &location, bool pictured)
{
    // Returns only when the location is unchanged and, if pictured, already the picture's.
    if (location == FProperties.ImageLocation && (!pictured || location == FProperties.PictureLocation))
        return;
    FProperties.ImageLocation = location;
    if (pictured)
        FProperties.PictureLocation = location;
    emit PropertiesChanged();
    Touch();
}

void TMapDocument::SetPictureLocation(const QByteArray &location)
{
    if (location == FProperties.PictureLocation)
        return;
    FProperties.PictureLocation = location;
    Touch();
}

void TMapDocument::SetIncludeImage(bool include)
{
    if (include == FProperties.IncludeImage)
        return;
    FProperties.IncludeImage = include;
    emit PropertiesChanged();
    Touch();
}

void TMapDocument::SetDisplaySize(QSize size)
{
    if (size == FProperties.DisplaySize)
        return;
    FProperties.DisplaySize = size;
    emit PropertiesChanged();
    Touch();
}

void TMapDocument::SetPictureSize(QSize size)
{
    if (size == FPictureSize)
        return;
    FPictureSize = size;
    Touch();
}

void TMapDocument::PutArea(int index, const std::optional<THotSpotState> &state, bool inserting)
{
    if (!state) {
        // Kept from before the removal so the same area can be found: with 3 selected, removing 1
        // selects 2; removing 3 itself selects none.
        const int selected = FSelected;
        FAreas.remove(index);
        emit AreaRemoved(index);
        // The same area one place on, or none.
        Select(selected == index ? -1 : selected > index ? selected - 1 : selected);
        Touch();
        return;
    }
    if (inserting) {
        FAreas.insert(index, *state);
        // Shifted before AreaInserted so it names the same area; FSelected then never equals
        // index, so the Select below always announces.
        if (FSelected >= index)
            ++FSelected; // told below, as the new area is selected
        emit AreaInserted(index);
    } else {
        FAreas[index] = *state;
        emit AreaChanged(index);
    }
    Touch();
    Select(index);
}

void TMapDocument::PutMove(int from, int to)
{
    FAreas.move(from, to);
    emit AreaMoved(from, to);
    Touch();
    // The same area, in its new place.
    const int s = FSelected;
    // Moving 1 to 3, a selected 1 becomes 3 and a selected 2 or 3 one less; moving 3 to 1, a
    // selected 3 becomes 1 and a selected 1 or 2 one more; places outside stay.
    Select(s == from ? to : from < s && s <= to ? s - 1 : to <= s && s < from ? s + 1 : s);
}

void TMapDocument::PutOrder(const QVector<int> &order)
{
    const int selected = FSelected;
    Select(-1); // nothing holds on to the views' old rows and controls
    QVector<THotSpotState> areas;
    areas.reserve(order.size());
    int selectedAt = -1;
    for (int i = 0; i < order.size(); ++i) {
        areas.append(std::move(FAreas[order[i]]));
        // Finds where the selected area ends up, to select it again after the reset.
        if (order[i] == selected)
            selectedAt = i;
    }
    FAreas = std::move(areas);
    // One reset rather than a move per area; the list model clears its findings on it.
    emit AreasReset();
    Touch();
    Select(selectedAt);
}

void TMapDocument::PutProperties(const TMapProperties &properties)
{
    FProperties = properties;
    emit PropertiesChanged();
    Touch();
}

void TMapDocument::PutMap(const TMapProperties &properties, const QVector<THotSpotState> &areas, QImage *picture,
                          QSize pictureSize)
{
    Select(-1);
    FProperties = properties;
    // The picture is announced only when one comes; its size is set either way.
    if (picture)
        emit PictureExchanged(*picture);
    FPictureSize = pictureSize;
    FAreas = areas;
    emit AreasReset();
    emit PropertiesChanged();
    Touch();
}

void TMapDocument::Touch()
{
    // Every setter and Put method that changes something ends here, bumping the revision before
    // Changed.
    ++FRevision;
    emit Changed();
}
