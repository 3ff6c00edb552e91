/*
 * Shows the document's areas as a flat four-column table and keeps in step by answering each
 * document signal with the matching model notification, never rereading the list. Map-check
 * findings are held by row in FFindings, shown as "!" after the number and as a tooltip, and
 * dropped whenever row numbers shift. A drop asks the document to move the dragged area; the rows
 * move when AreaMoved comes back.
 */
#include "document/arealistmodel.h"

#include "document/mapdocument.h"
#include "model/shape.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace {
// Only this model writes or accepts this format, so rows cannot be dropped in from elsewhere.
const QString RowsMime = QStringLiteral("application/x-tavrel-area-rows");
}

TAreaListModel::TAreaListModel(TMapDocument &document, QObject *parent) : QAbstractTableModel(parent), FDocument(document)
{
    connect(&document, &TMapDocument::AreaInserted, this, &TAreaListModel::Inserted);
    connect(&document, &TMapDocument::AreaRemoved, this, &TAreaListModel::Removed);
    connect(&document, &TMapDocument::AreaMoved, this, &TAreaListModel::Moved);
    // An edit changes no row count, so repainting every column of its row is enough.
    connect(&document, &TMapDocument::AreaChanged, this,
            [this](int index) { emit dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1)); });
    // The document's areas are already replaced when it says so: a reset is all a view can take.
    connect(&document, &TMapDocument::AreasReset, this, [this] {
        beginResetModel();
        FFindings.clear();
        endResetModel();
    });
}

int TAreaListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FDocument.Count();
}

int TAreaListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TAreaListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= FDocument.Count())
        return {};
    const TAreaValues &area = FDocument.Area(index.row()).Area;
    const bool marked = FFindings.contains(index.row());
    if (role == Qt::ToolTipRole && marked)
        return FFindings.value(index.row());
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    // Numbers are one-based: row 2 shows "3", or "3 !" when marked.
    case NumberColumn: return marked ? tr("%1 !").arg(index.row() + 1) : QString::number(index.row() + 1);
    case ShapeColumn: return QString::fromLatin1(ShapeKeyword(area.Shape)); // as the shape picker says it
    case LinkColumn: return QString::fromUtf8(area.URL);
    case AltColumn: return QString::fromUtf8(area.Alt.isEmpty() ? area.Title : area.Alt);
    default: return {};
    }
}

QVariant TAreaListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NumberColumn: return tr("No.");
    case ShapeColumn: return tr("Shape");
    case LinkColumn: return tr("Link");
    case AltColumn: return tr("Alt text (or title)");
    default: return {};
    }
}

Qt::ItemFlags TAreaListModel::flags(const QModelIndex &index) const
{
    // Rows are dropped between rows, never onto one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TAreaListModel::mimeTypes() const
{
    return {RowsMime};
}

QMimeData *TAreaListModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    QByteArray bytes;
    // Only the first index's row is written, so a drag moves one area, and indexes from several
    // columns of that row all give the same number.
    QDataStream(&bytes, QIODevice::WriteOnly) << indexes.first().row();
    data->setData(RowsMime, bytes);
    return data;
}

bool TAreaListModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int, const QModelIndex &) const
{
    return action == Qt::MoveAction && data && data->hasFormat(RowsMime);
}

bool TAreaListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, 0, parent))
        return false;
    int from = -1;
    QDataStream(data->data(RowsMime)) >> from;
    // Dropped onto a row means before it; past the last row, at the end.
    int before = row >= 0 ? row : parent.isValid() ? parent.row() : FDocument.Count();
    // Removing the dragged row first shifts later places down by one: dragging row 1 before row 4
    // gives to 3, while dropping row 2 just before row 3 gives to 2, equal to from, which MoveArea
    // ignores.
    const int to = before > from ? before - 1 : before;
    FDocument.MoveArea(tr("Reorder Hotspots"), from, to);
    // The document moved the row; a view told of success would remove the dragged row again.
    return false;
}

void TAreaListModel::SetFindings(const QHash<int, QString> &findings)
{
    // Rows that lost their mark or got other text are repainted first.
    const QHash<int, QString> before = std::exchange(FFindings, findings);
    // Only the rows whose mark or text changed.
    for (auto it = before.begin(); it != before.end(); ++it)
        if (FFindings.value(it.key()) != it.value())
            emit dataChanged(index(it.key(), NumberColumn), index(it.key(), NumberColumn));
    for (auto it = FFindings.begin(); it != FFindings.end(); ++it)
        if (!before.contains(it.key()) && it.key() < rowCount())
            emit dataChanged(index(it.key(), NumberColumn), index(it.key(), NumberColumn));
}

void TAreaListModel::SetFinding(int row, const QString &finding)
{
    // value() gives an empty string for an unmarked row, so clearing a row that has no mark does
    // nothing.
    if (FFindings.value(row) == finding)
        return;
    if (finding.isEmpty())
        FFindings.remove(row);
    else
        FFindings.insert(row, finding);
    if (row < rowCount())
        emit dataChanged(index(row, NumberColumn), index(row, NumberColumn));
}

void TAreaListModel::Inserted(int index)
{
    // The document already holds the area, so nothing goes between begin and end.
    beginInsertRows({}, index, index);
    endInsertRows();
    Renumbered(index + 1, rowCount() - 1);
}

void TAreaListModel::Removed(int index)
{
    beginRemoveRows({}, index, index);
    endRemoveRows();
    // Rows from the removed place on show numbers one smaller.
    Renumbered(index, rowCount() - 1);
}

// Example: from 1 to 3 gives Qt a destination of 4, a place counted before the move; from 3 to 1
// gives 1.
void TAreaListModel::Moved(int from, int to)
{
    // The document has moved the area already; Qt's destination is the row it goes before.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    endMoveRows();
    Renumbered(std::min(from, to), std::max(from, to));
}

void TAreaListModel::Renumbered(int first, int last)
{
    // The check's marks belong to places that no longer hold the same areas: gone until the
    // check has looked again.
    if (!FFindings.isEmpty()) {
        FFindings.clear();
        // A cleared mark may be on any row, so the whole number column is repainted.
        first = 0;
        last = rowCount() - 1;
    }
    // first > last when nothing is left to renumber, as after Removed of the last row with no
    // findings.
    if (first <= last)
        emit dataChanged(index(first, NumberColumn), index(last, NumberColumn), {Qt::DisplayRole, Qt::ToolTipRole});
}
