// The area list over the document: a row per area in markup order, its selection the
// document's both ways, the selected area's row followed into a new place, and Delete on a row.
#pragma once

#include <QObject>
#include <functional>

class QTreeView;
class TAreaListModel;
class TMapDocument;

class TAreaListView : public QObject {
    Q_OBJECT
public:
    // `showSelected` brings the selected area into view on the picture; `toLink` takes the user
    // on to its link, on Enter or a double-click.
    TAreaListView(QTreeView &list, TMapDocument &document, std::function<void()> showSelected,
                  std::function<void()> toLink, QObject *parent = nullptr);

    TAreaListModel &Model() const { return *FModel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The row of the area at `index` selected and scrolled into view, or none.
    void Follow(int index);

    QTreeView &FList;
    TMapDocument &FDocument;
    TAreaListModel *FModel;
    std::function<void()> FShowSelected;
    bool FFollowing = false; // the list is being set from the document, not by the user
};
