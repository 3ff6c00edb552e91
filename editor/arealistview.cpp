/*
 * Connects the area list's tree view to the document in both directions. A row the user makes
 * current selects that area in the document. In turn, each selection change, reset or move in the
 * document sets the current row back through Follow. FFollowing marks the time while Follow itself
 * changes the selection, so the currentRowChanged handler ignores those changes and no loop
 * arises. An event filter on the list turns a bare Delete into a history step and moves the
 * selection on.
 */
#include "editor/arealistview.h"

#include "document/arealistmodel.h"
#include "document/mapdocument.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTreeView>
#include <algorithm>
#include <utility>

TAreaListView::TAreaListView(QTreeView &list, TMapDocument &document, std::function<void()> showSelected,
                             std::function<void()> toLink, QObject *parent)
    : QObject(parent), FList(list), FDocument(document), FModel(new TAreaListModel(document, this)),
      FShowSelected(std::move(showSelected))
{
    // The model must be set before selectionModel() is used below, because the view makes a new
    // selection model with each model.
    FList.setModel(FModel);
    QHeaderView *header = FList.header();
    header->setStretchLastSection(true);
    header->resizeSection(TAreaListModel::NumberColumn, 44);
    header->resizeSection(TAreaListModel::ShapeColumn, 56);
    header->resizeSection(TAreaListModel::LinkColumn, 180);
    FList.installEventFilter(this);
    connect(FList.selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (FFollowing)
            return;
        // A cleared current index has row -1, and that is passed on as it is.
        FDocument.Select(current.row());
        FShowSelected();
    });
    // A click on the row already selected shows its hotspot again, scrolled away or not.
    connect(&FList, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // A click on the current row raises no currentRowChanged, so this handler covers that
        // case.
        if (index.row() == FDocument.Selected())
            FShowSelected();
    });
    // Double-click or Enter: on to the link, the first thing a row lacks.
    const auto onToLink = [toLink = std::move(toLink)](const QModelIndex &index) {
        if (index.isValid())
            toLink();
    };
    connect(&FList, &QAbstractItemView::activated, this, onToLink);
    connect(&FList, &QAbstractItemView::doubleClicked, this, onToLink);
    // The row of the selected area follows it into its new place, as the picture's does.
    connect(&FDocument, &TMapDocument::SelectionChanged, this, &TAreaListView::Follow);
    // A reset or a move can leave the list's current row on another area, so the row is set again
    // from the document's selection.
    connect(&FDocument, &TMapDocument::AreasReset, this, [this] { Follow(FDocument.Selected()); });
    connect(&FDocument, &TMapDocument::AreaMoved, this, [this] { Follow(FDocument.Selected()); });
}

void TAreaListView::Follow(int index)
{
    // FFollowing is restored to its old value on any return from here.
    const QScopedValueRollback following(FFollowing, true);
    QItemSelectionModel *selection = FList.selectionModel();
    const QModelIndex row = FModel->index(index, 0);
    // An index of -1 or one past the end gives an invalid row, and the list then shows nothing
    // selected.
    if (!row.isValid()) {
        selection->clear();
        return;
    }
    // The row is set only when it differs, so a row that is already current and selected raises no
    // signal. ClearAndSelect with Rows keeps one whole row selected.
    if (selection->currentIndex().row() != index || !selection->isRowSelected(index))
        selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FList.scrollTo(row);
}

bool TAreaListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &FList || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Only a bare Delete, from the main keys or the keypad, is taken. Other keys, and Delete with
    // Shift or Ctrl, reach the list as usual.
    if (key->key() != Qt::Key_Delete || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    const int row = FDocument.Selected();
    // With nothing selected the key is still consumed, so the list does nothing with it.
    if (row < 0)
        return true;
    FDocument.DeleteArea(tr("Delete Hotspot"), row);
    // The next row is selected, so Delete may go on down the list.
    FDocument.Select(std::min(row, FDocument.Count() - 1));
    FShowSelected();
    return true;
}
