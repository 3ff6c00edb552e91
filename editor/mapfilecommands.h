// Open Map and Save Map: a map kept in an HTML file, read back with a real HTML parser. What a
// save does to a file is planned on plain values (PlanMapSave), the user is asked what the plan
// leaves open, and a page's map replaces the document's as one step.
#pragma once

#include "model/hotspotstate.h"
#include "model/shape.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TDisplaySizeFields;
class THintPanel;
class TMapDocument;
struct TReadMap;

class TMapFileCommands {
    Q_DECLARE_TR_FUNCTIONS(TMapFileCommands)
public:
    struct TLinks {
        // A new hotspot of `shape` over `bounds` as the pickers make it: their colour and pen.
        std::function<THotSpotState(TShapeType shape, const QRect &bounds)> NewHotSpot;
        // The map's name as its field shows it.
        std::function<QString()> Name;
        // The size of the picture shown.
        std::function<QSize()> PictureSize;
    };

    // The file dialogs, the questions and the busy cursor go over `window`, under its title.
    // `pagePath` is the page the map was last opened from or saved to ("" while there is none);
    // `hotSpotsPictureSize` the size the hotspots were drawn on, which a page's map makes stale.
    TMapFileCommands(QWidget &window, TMapDocument &document, TDisplaySizeFields &displaySize, THintPanel &hints,
                     QString &pagePath, QSize &hotSpotsPictureSize, TLinks links)
        : FWindow(window), FDocument(document), FDisplaySize(displaySize), FHints(hints), FPagePath(pagePath),
          FHotSpotsPictureSize(hotSpotsPictureSize), FLinks(std::move(links)) {}

    // Open Map: a page chosen, and its map opened.
    void Open();
    // The map in the page at `path` replaces the document's, after asking, and what the user
    // should know is said.
    void OpenFile(const QString &path);
    // Save Map, for a map with a name: into a file chosen, by what that file holds.
    void Save();

private:
    QString ChooseFile(QFileDialog::AcceptMode mode);
    // Replaces the map with one read from a page; false when the user keeps the current one.
    // What the user should know of it is added to `notes`.
    bool ReplaceMap(const TReadMap &map, const QString &pagePath, QStringList *notes);

    QWidget &FWindow;
    TMapDocument &FDocument;
    TDisplaySizeFields &FDisplaySize;
    THintPanel &FHints;
    QString &FPagePath;
    QSize &FHotSpotsPictureSize;
    TLinks FLinks;
};
