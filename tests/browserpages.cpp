// Writes what Save Map makes of a page after typical edits (a nudge, a deletion, a reorder, a new
// area), for comparing what a browser builds from the page before and after: browserpages PAGE
// OUT. Prints how many areas the map gained.
#include "files/mapfile.h"
#include "model/mapreader.h"
#include "model/mapsave.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QString error;
    const std::optional<QByteArray> page = ReadTextFile(QString::fromLocal8Bit(argv[1]), MaxMapFileBytes, &error);
    if (!page)
        return 2;
    const TReadMap read = ReadMapMarkup(*page);
    TMapValues map;
    map.Name = map.PageName = read.Name;
    map.Areas = read.Areas;
    int gained = 1;
    if (!map.Areas.isEmpty())
        map.Areas[0].ImageBounds.translate(1, 1); // a nudge
    if (map.Areas.size() >= 2) { // a deletion
        map.Areas.removeLast();
        --gained;
    }
    if (map.Areas.size() >= 2) // a reorder in the area list
        map.Areas.move(0, map.Areas.size() - 1);
    map.Areas.append({stCircle, QRect(0, 0, 10, 10), "added.html", "", "Added"}); // a new area
    const TSavePlan plan = PlanMapSave(page, map);
    if (plan.Action != TSaveAction::UpdateInPage || !SaveTextFile(QString::fromLocal8Bit(argv[2]), plan.Text, &error))
        return 1;
    std::printf("%d\n", gained);
    return 0;
}
