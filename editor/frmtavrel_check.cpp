// The map check: what a browser will do with the map, kept up to date as the user works, and
// never in the way of OK or Save.
#include "editor/frmtavrel.h"

#include "model/hotspot.h"
#include "model/mapcheck.h"

#include <QSet>
#include <algorithm>

void Tfrmtavrel::ApplicationEvents1Idle()
{
    // Looked at again only when the map has changed since.
    TMapValues map = MapValues();
    if (FCheckedMap && *FCheckedMap == map)
        return;
    const QVector<TFinding> findings = CheckMap(map);
    FCheckedMap = std::move(map);

    QStringList texts;
    QSet<int> marked;
    for (const TFinding &finding : findings) {
        texts << finding.Text;
        if (finding.Area >= 0)
            marked.insert(finding.Area);
    }
    if (texts != FFindingsShown) { // a keystroke seldom changes what is found
        lbMapCheck->clear();
        // A list of thousands of wrapped lines takes long to lay out and is read by no one.
        constexpr int MaxListed = 200;
        for (const TFinding &finding : findings.first(std::min<qsizetype>(findings.size(), MaxListed)))
            (new QListWidgetItem(finding.Text, lbMapCheck))->setData(Qt::UserRole, finding.Area);
        if (findings.size() > MaxListed)
            (new QListWidgetItem(tr("... and %1 more").arg(findings.size() - MaxListed), lbMapCheck))->setData(Qt::UserRole, -1);
        lMapCheck->setText(findings.size() == 1 ? tr("Map check: 1 finding")
                                                : tr("Map check: %1 findings").arg(findings.size()));
        // Out of the way while there is nothing to say: the picture keeps its room.
        lMapCheck->setVisible(!findings.isEmpty());
        lbMapCheck->setVisible(!findings.isEmpty());
        FFindingsShown = texts;
    }
    const QList<THotSpot *> spots = HotSpots();
    for (int i = 0; i < spots.size(); ++i)
        spots[i]->SetMarked(marked.contains(i));
}

void Tfrmtavrel::lbMapCheckActivate(QListWidgetItem *Item)
{
    const int area = Item ? Item->data(Qt::UserRole).toInt() : -1;
    const QList<THotSpot *> spots = HotSpots();
    if (area < 0 || area >= spots.size()) {
        eName->setFocus(); // what the map's own findings are about
        return;
    }
    ScrollBox1->ScrollInView(spots[area]->geometry());
    Select(spots[area]);
}
