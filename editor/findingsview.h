// The map check's findings as the user sees them: the list below the picture and its caption,
// the mark on each area's hotspot and in the area list, and the busy note while a big map's
// check runs. Each row keeps the area, the kind and the areas over it that its finding is about.
#pragma once

#include "model/mapcheck.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QWidget;
class TAreaListModel;
class TBusyIndicator;
class THotSpotLayer;
class TMapDocument;
class TScrollBox;

class TFindingsView {
    Q_DECLARE_TR_FUNCTIONS(TFindingsView)
public:
    // The findings go into `list` under `caption`; the marks onto the hotspots, which `picture`
    // shows, and into the area list's model. A selected hotspot in view in `box` stays in view.
    TFindingsView(QListWidget &list, QLabel &caption, const TMapDocument &document, THotSpotLayer &hotSpots,
                  TAreaListModel &areaList, TScrollBox &box, QWidget &picture)
        : FList(list), FCaption(caption), FDocument(document), FHotSpots(hotSpots), FAreaList(areaList), FBox(box),
          FPicture(picture) {}

    // A whole check has begun: the window says so should it take a while.
    void CheckStarted();
    // The findings for the map as it is; `judged`, when given, the only areas whose findings
    // may differ from those shown.
    void Show(const QVector<TFinding> &findings, const QVector<int> *judged);

    // What a row is about: its area (-1 for the map's own and for the last row), its kind, and
    // the earlier areas over a covered one.
    static int Area(const QListWidgetItem *row);
    static TFindingKind Kind(const QListWidgetItem *row);
    static QVector<int> Over(const QListWidgetItem *row);

private:
    void List(const QVector<TFinding> &findings);
    void Mark(const QVector<TFinding> &findings, const QVector<int> *judged);

    QListWidget &FList;
    QLabel &FCaption;
    const TMapDocument &FDocument;
    THotSpotLayer &FHotSpots;
    TAreaListModel &FAreaList;
    TScrollBox &FBox;
    QWidget &FPicture;
    TBusyIndicator *FBusy = nullptr; // made at the first whole check, over the list's window
    QStringList FShown; // the findings listed, and a last line for how many in all
};
