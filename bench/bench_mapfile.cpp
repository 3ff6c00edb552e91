// What a big map costs: opening a page of many areas with Open Map (its map check included),
// and closing the dialog that holds them, for 100 and for 10,000 areas. Each hotspot must cost the same however many there
// are: the 10,000 rows at most about 100 times the 100 rows.
//
// And what a hostile page costs: reading and planning the save of 2 MB pages of each shape that
// once took the parser minutes, beside a plain 2 MB page of text. Each must stay under a
// second, and at most 5 times the plain page.
#include "editor/frmtavrel.h"
#include "files/mapfile.h"
#include "model/mapreader.h"
#include "model/mapsave.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// A page of `areas` areas in rows of 100, 8 pixels apart, with a picture to map.
QString MapPage(const QTemporaryDir &dir, int areas)
{
    const QString path = dir.filePath(QStringLiteral("areas%1.html").arg(areas));
    if (QFile::exists(path))
        return path;
    QImage(810, (areas / 100 + 1) * 8 + 10, QImage::Format_RGB32).save(dir.filePath("areas.bmp"), "BMP");
    QByteArray page = "<html><body><img src=areas.bmp usemap=#many><map name=many>\n";
    for (int i = 0; i < areas; ++i) {
        const int x = i % 100 * 8, y = i / 100 * 8;
        page += "<area shape=rect coords=" + QByteArray::number(x) + ',' + QByteArray::number(y) + ','
            + QByteArray::number(x + 6) + ',' + QByteArray::number(y + 6) + " href=a" + QByteArray::number(i) + ".html>\n";
    }
    page += "</map></body></html>\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(page);
    return path;
}

std::unique_ptr<Tfrmtavrel> ShownEditor()
{
    auto form = std::make_unique<Tfrmtavrel>();
    form->resize(1000, 800);
    form->show();
    (void)QTest::qWaitForWindowExposed(form.get());
    return form;
}

void OpenMapPage(benchmark::State &state)
{
    const QTemporaryDir dir;
    const QString page = MapPage(dir, int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto form = ShownEditor();
        state.ResumeTiming();
        form->OpenMapFile(page);
        QSignalSpy checked(form.get(), &Tfrmtavrel::MapChecked);
        if (!checked.wait(60'000)) // the map check, on its thread, done and shown
            state.SkipWithError("the map check did not finish");
        QCoreApplication::processEvents(); // the repaint, and the scroll range settled
        state.PauseTiming();
        if (form->HotSpots().size() != state.range(0))
            state.SkipWithError("the map did not open whole");
        form.reset();
        state.ResumeTiming();
    }
}

// Undo of an Open Map, then the redo measured until the map is checked and shown again.
void RedoOpenMap(benchmark::State &state)
{
    const QTemporaryDir dir;
    const QString page = MapPage(dir, int(state.range(0)));
    auto form = ShownEditor();
    form->OpenMapFile(page);
    QSignalSpy checked(form.get(), &Tfrmtavrel::MapChecked);
    (void)checked.wait(60'000);
    for (auto _ : state) {
        state.PauseTiming();
        form->actUndo->trigger();
        (void)checked.wait(60'000);
        QCoreApplication::processEvents();
        checked.clear();
        state.ResumeTiming();
        form->actRedo->trigger();
        if (!checked.wait(60'000))
            state.SkipWithError("the map check did not finish");
        QCoreApplication::processEvents();
    }
    if (form->HotSpots().size() != state.range(0))
        state.SkipWithError("the map did not come back whole");
}

void CloseDialog(benchmark::State &state)
{
    const QTemporaryDir dir;
    const QString page = MapPage(dir, int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto form = ShownEditor();
        form->OpenMapFile(page);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        form->done(mrCancel);
        form.reset();
        QCoreApplication::processEvents();
    }
}
} // namespace

namespace {
enum TPageShape { psPlain, psAttributes, psUnclosed, psAreas, psDeep };
const char *const ShapeNames[] = {"plain text", "60,000 attributes on one tag", "150,000 unclosed <b> then </i>",
                                  "10,000 areas", "400,000 nested <div>"};

// A 2 MB page of the shape, with a map to open, padded with lines of text.
QByteArray HostilePage(TPageShape shape)
{
    constexpr qsizetype size = 2 * 1024 * 1024;
    QByteArray page = "<img src=\"a.gif\" usemap=\"#m\"><map name=\"m\"><area shape=\"rect\" coords=\"0,0,10,10\" href=\"a.html\">\n";
    switch (shape) {
    case psPlain:
        break;
    case psAttributes:
        page += "<p";
        for (int i = 0; i < 60000; ++i)
            page += " data-attribute-" + QByteArray::number(i) + "=\"value " + QByteArray::number(i) + '"';
        page += ">\n";
        break;
    case psUnclosed:
        page += QByteArray("<b>").repeated(150000) + QByteArray("</i>").repeated(150000);
        break;
    case psAreas:
        for (int i = 1; i < 10000; ++i)
            page += "<area shape=\"rect\" coords=\"" + QByteArray::number(i % 100 * 8) + ',' + QByteArray::number(i / 100 * 8) + ','
                + QByteArray::number(i % 100 * 8 + 6) + ',' + QByteArray::number(i / 100 * 8 + 6) + "\" href=\"a" + QByteArray::number(i)
                + ".html\">\n";
        break;
    case psDeep:
        page += QByteArray("<div>").repeated(400000);
        break;
    }
    page += "</map>\n";
    const QByteArray line = "A line of plain text, as pages have them, and nothing else.\n";
    while (page.size() + line.size() <= size)
        page += line;
    return page;
}

void OpenHostilePage(benchmark::State &state)
{
    const TPageShape shape = TPageShape(state.range(0));
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    QString error;
    if (!SaveTextFile(path, HostilePage(shape), &error))
        state.SkipWithError("the page could not be written");
    for (auto _ : state) {
        const std::optional<QByteArray> page = ReadTextFile(path, MaxMapFileBytes, &error);
        const TReadMap map = ReadMapMarkup(page.value_or(QByteArray()));
        if (map.Problem != TMapProblem::None || map.Areas.isEmpty())
            state.SkipWithError("the map did not open");
    }
    state.SetLabel(ShapeNames[shape]);
}

void SaveHostilePage(benchmark::State &state)
{
    const TPageShape shape = TPageShape(state.range(0));
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    const QByteArray page = HostilePage(shape);
    const TReadMap read = ReadMapMarkup(page);
    TMapValues map;
    map.Name = map.PageName = read.Name;
    map.Areas = read.Areas;
    map.Areas[0].ImageBounds.translate(1, 0); // one nudge
    QString error;
    for (auto _ : state) {
        const TSavePlan plan = PlanMapSave(page, map);
        if (plan.Action != TSaveAction::UpdateInPage || !SaveTextFile(path, plan.Text, &error))
            state.SkipWithError("the map was not saved");
    }
    state.SetLabel(ShapeNames[shape]);
}
} // namespace

BENCHMARK(OpenHostilePage)->DenseRange(psPlain, psDeep)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveHostilePage)->DenseRange(psPlain, psDeep)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenMapPage)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(RedoOpenMap)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(CloseDialog)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
