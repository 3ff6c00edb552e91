// A picture of another size put under the hotspots: they stay where they are, as they always
// did, and the user is told what that did to them and offered to scale them to the new picture.
#include "editor/frmtavrel.h"

#include "editor/hintpanel.h"
#include "editor/displaysizefields.h"
#include "model/displaysize.h"


void Tfrmtavrel::PictureReplaced(QSize before, const QString &startHint)
{
    const QSize now = Image1->Picture().size();
    // Hotspots drawn with no picture under them were drawn on none: nothing to scale from.
    if (FDocument->Count() == 0 || (before.isEmpty() && FHotSpotsPictureSize.isEmpty())) {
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
    for (const THotSpotState &area : FDocument->Areas())
        outside += picture.contains(area.Area.ImageBounds) ? 0 : 1;
    const QString scale = actScaleHotSpots->shortcut().toString(QKeySequence::NativeText);
    FHints->Hold(outside > 0 ? tr("%n hotspot(s) now lie partly or wholly outside the picture; %1 scales them to it", nullptr, outside).arg(scale)
                         : tr("The hotspots were drawn on a picture of %1 × %2; %3 scales them to this one")
                               .arg(FHotSpotsPictureSize.width()).arg(FHotSpotsPictureSize.height()).arg(scale),
             startHint);
}

void Tfrmtavrel::actScaleHotSpotsUpdate()
{
    actScaleHotSpots->setEnabled(!FHotSpotsPictureSize.isEmpty() && FDocument->Count() > 0);
}

void Tfrmtavrel::actScaleHotSpotsExecute()
{
    actScaleHotSpotsUpdate();
    if (!actScaleHotSpots->isEnabled())
        return;
    // By the rule the markup is written for a display size: edges as edges, so touching
    // hotspots still touch.
    const TDisplayScale scale(FHotSpotsPictureSize, Image1->Picture().size());
    QVector<THotSpotState> areas = FDocument->Areas();
    for (THotSpotState &area : areas)
        area.Area = scale.ToShown(area.Area);
    FHotSpotsPictureSize = QSize();
    FDocument->ReplaceAreas(tr("Scale Hotspots to Picture"), areas);
    FHints->Release();
}
