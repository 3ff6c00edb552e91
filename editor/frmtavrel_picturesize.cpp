// A picture of another size put under the hotspots: they stay where they are, as they always
// did, and the user is told what that did to them and offered to scale them to the new picture.
#include "editor/frmtavrel.h"

#include "editor/displaysizefields.h"
#include "model/displaysize.h"
#include "model/hotspot.h"

#include <QUndoStack>

void Tfrmtavrel::PictureReplaced(QSize before, const QString &startHint)
{
    const QSize now = Image1->Picture().size();
    const QList<THotSpot *> spots = HotSpots();
    // Hotspots drawn with no picture under them were drawn on none: nothing to scale from.
    if (spots.isEmpty() || (before.isEmpty() && FHotSpotsPictureSize.isEmpty())) {
        FHotSpotsPictureSize = QSize();
        return;
    }
    // Through several pictures, the one they were drawn on counts.
    if (FHotSpotsPictureSize.isEmpty())
        FHotSpotsPictureSize = before;
    if (FHotSpotsPictureSize == now) {
        FHotSpotsPictureSize = QSize();
        return;
    }
    const QRect picture(QPoint(0, 0), now);
    int outside = 0;
    for (const THotSpot *spot : spots)
        outside += picture.contains(spot->ImageBounds()) ? 0 : 1;
    const QString scale = actScaleHotSpots->shortcut().toString(QKeySequence::NativeText);
    HoldHint(outside > 0 ? tr("%n hotspot(s) now lie partly or wholly outside the picture; %1 scales them to it", nullptr, outside).arg(scale)
                         : tr("The hotspots were drawn on a picture of %1 × %2; %3 scales them to this one")
                               .arg(FHotSpotsPictureSize.width()).arg(FHotSpotsPictureSize.height()).arg(scale),
             startHint);
}

void Tfrmtavrel::actScaleHotSpotsUpdate()
{
    actScaleHotSpots->setEnabled(!FHotSpotsPictureSize.isEmpty() && !HotSpots().isEmpty());
}

void Tfrmtavrel::actScaleHotSpotsExecute()
{
    actScaleHotSpotsUpdate();
    if (!actScaleHotSpots->isEnabled())
        return;
    // By the rule the markup is written for a display size: edges as edges, so touching
    // hotspots still touch.
    const TDisplayScale scale(FHotSpotsPictureSize, Image1->Picture().size());
    QVector<THotSpotState> before, after;
    for (const THotSpot *spot : HotSpots()) {
        before.append(StateOf(spot));
        after.append(before.last());
        after.last().Area = scale.ToShown(after.last().Area);
    }
    FHotSpotsPictureSize = QSize();
    FHistory->push(new TAllHotSpotsStep(*this, tr("Scale Hotspots to Picture"), std::move(before), std::move(after)));
    ReleaseHint();
}
