// The area list's commands: every area in markup order, the order a browser gives points and
// Tab to, and the commands that change that order (the list itself is TAreaListView).
#include "editor/frmtavrel.h"

#include "editor/arealistview.h"
#include "editor/hotspot.h"
#include "editor/hotspotlayer.h"
#include "model/readingorder.h"

#include <QMessageBox>
#include <QPushButton>

void Tfrmtavrel::SetUpAreaList()
{
    FAreaList = new TAreaListView(*lvAreas, *FDocument, [this] { ShowSelected(); }, [this] {
        actHotSpotDeleteUpdate(); // the detail panel shows this area at once
        eURL->setFocus(Qt::OtherFocusReason);
    }, this);
    lvAreas->addActions({actAreaUp, actAreaDown, actAreaFront, actAreaBack, actAreasReadingOrder});
}

void Tfrmtavrel::MoveSelectedArea(const QString &text, int to)
{
    const int from = FDocument->Selected();
    if (from < 0 || to < 0 || to >= FDocument->Count() || to == from)
        return;
    FDocument->MoveArea(text, from, to);
    ShowSelected();
}

void Tfrmtavrel::actAreaUpExecute() { MoveSelectedArea(tr("Move Hotspot Up"), FDocument->Selected() - 1); }
void Tfrmtavrel::actAreaDownExecute() { MoveSelectedArea(tr("Move Hotspot Down"), FDocument->Selected() + 1); }
void Tfrmtavrel::actAreaFrontExecute() { MoveSelectedArea(tr("Hotspot to Front"), 0); }
void Tfrmtavrel::actAreaBackExecute() { MoveSelectedArea(tr("Hotspot to Back"), FDocument->Count() - 1); }

void Tfrmtavrel::actAreaOrderUpdate()
{
    const int selected = FDocument->Selected();
    const bool first = selected == 0, last = selected == FDocument->Count() - 1;
    actAreaUp->setEnabled(selected >= 0 && !first);
    actAreaFront->setEnabled(selected >= 0 && !first);
    actAreaDown->setEnabled(selected >= 0 && !last);
    actAreaBack->setEnabled(selected >= 0 && !last);
    actAreasReadingOrder->setEnabled(FDocument->Count() > 1);
}

void Tfrmtavrel::actAreasReadingOrderExecute()
{
    QVector<TAreaValues> areas;
    areas.reserve(FDocument->Count());
    for (const THotSpotState &state : FDocument->Areas())
        areas.append(state.Area);
    TReadingOrder order = ReadingOrder(areas, false);
    if (!order.Changed.isEmpty()) {
        // A browser follows the first area in the markup where areas overlap: say which
        // overlaps the new order hands to another area, and keep them unless told otherwise.
        QStringList lines;
        constexpr int MaxNamed = 10;
        for (const auto &[now, then] : order.Changed.first(std::min<qsizetype>(order.Changed.size(), MaxNamed)))
            lines << tr("where areas %1 and %2 overlap, area %2 would win in place of area %1").arg(now + 1).arg(then + 1);
        if (order.Changed.size() > MaxNamed)
            lines << tr("and %1 more overlaps").arg(order.Changed.size() - MaxNamed);
        QMessageBox box(QMessageBox::Question, windowTitle(),
                        tr("Reading order would change which area a browser follows:\n%1\n\n"
                           "Change those overlaps too, or keep them as they are?")
                            .arg(lines.join(QLatin1Char('\n'))),
                        QMessageBox::Cancel, this);
        box.setObjectName(QStringLiteral("ReadingOrderQuestion"));
        QPushButton *change = box.addButton(tr("Change Them"), QMessageBox::YesRole);
        QPushButton *keep = box.addButton(tr("Keep Them"), QMessageBox::NoRole);
        box.setDefaultButton(keep);
        box.exec();
        activateWindow(); // the message box may not hand activation back by itself
        if (box.clickedButton() == keep)
            order = ReadingOrder(areas, true);
        else if (box.clickedButton() != change)
            return;
    }
    FDocument->ReorderAreas(tr("Order by Reading Position"), order.Order);
    ShowSelected();
}
