// The map's areas as rows, in markup order (the order a browser reads them): the list beside
// the picture shows it. It follows the document's announcements, so keeping it costs each
// change its own rows only, however big the map.
#pragma once

#include <QAbstractTableModel>
#include <QHash>

class TMapDocument;

class TAreaListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { NumberColumn, ShapeColumn, LinkColumn, AltColumn, ColumnCount };

    explicit TAreaListModel(TMapDocument &document, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // What the map check says of each area, by its place: the rows mark them.
    void SetFindings(const QHash<int, QString> &findings);
    // One row's finding; "" for none.
    void SetFinding(int row, const QString &finding);
    bool Marked(int row) const { return FFindings.contains(row); }

private:
    void Inserted(int index);
    void Removed(int index);
    void Moved(int from, int to);
    // Rows from `first` to `last` show other numbers than they did.
    void Renumbered(int first, int last);

    TMapDocument &FDocument;
    QHash<int, QString> FFindings;
};
