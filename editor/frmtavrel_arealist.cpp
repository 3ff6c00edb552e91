// The area list: every area in markup order, the order a browser gives points and Tab to, and
// the commands that change that order. The list and the picture share one selection, the
// document's.
#include "editor/frmtavrel.h"

#include "document/arealistmodel.h"
#include "editor/hotspot.h"
#include "editor/hotspotlayer.h"
#include "model/readingorder.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>

void Tfrmtavrel::SetUpAreaList()
{
    FAreaList = new TAreaListModel(*FDocument, this);
    lvAreas->setModel(FAreaList);
    QHeaderView *header = lvAreas->header();
    header->setStretchLastSection(true);
    header->resizeSection(TAreaListModel::NumberColumn, 44);
    header->resizeSection(TAreaListModel::ShapeColumn, 56);
    header->resizeSection(TAreaListModel::LinkColumn, 180);
    lvAreas->installEventFilter(this);
    lvAreas->addActions({actAreaUp, actAreaDown, actAreaFront, actAreaBack, actAreasReadingOrder});
    connect(lvAreas->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (FListFollowing)
            return;
        FDocument->Select(current.row());
        ShowSelected();
    });
    // A click on the row already selected shows its hotspot again, scrolled away or not.
    connect(lvAreas, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.row() == FDocument->Selected())
            ShowSelected();
    });
    // Double-click or Enter: on to the link, the first thing a row lacks.
    const auto toLink = [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        actHotSpotDeleteUpdate(); // the detail panel shows this area at once
        eURL->setFocus(Qt::OtherFocusReason);
    };
    connect(lvAreas, &QAbstractItemView::activated, this, toLink);
    connect(lvAreas, &QAbstractItemView::doubleClicked, this, toLink);
    // The row of the selected area follows it into its new place, as the picture's does.
    connect(FDocument, &TMapDocument::SelectionChanged, this, &Tfrmtavrel::FollowSelectionInList);
    connect(FDocument, &TMapDocument::AreasReset, this, [this] { FollowSelectionInList(FDocument->Selected()); });
    connect(FDocument, &TMapDocument::AreaMoved, this, [this] { FollowSelectionInList(FDocument->Selected()); });
}

void Tfrmtavrel::FollowSelectionInList(int index)
{
    const QScopedValueRollback following(FListFollowing, true);
    QItemSelectionModel *selection = lvAreas->selectionModel();
    const QModelIndex row = FAreaList->index(index, 0);
    if (!row.isValid()) {
        selection->clear();
        return;
    }
    if (selection->currentIndex().row() != index || !selection->isRowSelected(index))
        selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lvAreas->scrollTo(row);
}

bool Tfrmtavrel::AreaListKeyPress(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() != Qt::Key_Delete || modifiers != Qt::NoModifier)
        return false;
    const int row = FDocument->Selected();
    if (row < 0)
        return true;
    FDocument->DeleteArea(tr("Delete Hotspot"), row);
    // The next row is selected, so Delete may go on down the list.
    FDocument->Select(std::min(row, FDocument->Count() - 1));
    ShowSelected();
    return true;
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
