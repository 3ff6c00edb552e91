// What one pointer event costs in the editor, with the repaint it causes: a rubber-band move
// on a small and a huge picture, also zoomed far out and far in, a step of a handle drag, and
// hover, click, a key in a field, a nudge and its undo among few and many hotspots, each until
// the editor is idle again. None of these should grow with the picture or the zoom, nor much
// with the hotspots. And what a zoom step costs against a plain repaint.
#include "editor/frmtavrel.h"
#include "model/coords.h"
#include "editor/hotspot.h"
#include "platform/reducedcopies.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeView>
#include <QUndoStack>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
std::unique_ptr<Tfrmtavrel> OpenEditor(int pictureSide, int hotSpots)
{
    auto form = std::make_unique<Tfrmtavrel>();
    QImage picture(pictureSide, pictureSide, QImage::Format_RGB32);
    picture.fill(Qt::white);
    form->Image1->SetPicture(std::move(picture));
    form->resize(1000, 800);
    form->show();
    (void)QTest::qWaitForWindowExposed(form.get());
    // A grid of 40 by 40 hotspots, 8 pixels apart.
    for (int i = 0; i < hotSpots; ++i) {
        const QPoint at(10 + (i % 50) * 8, 10 + (i / 50) * 8);
        QTest::mousePress(form->Image1, Qt::LeftButton, {}, at);
        QTest::mouseMove(form->Image1, at + QPoint(7, 7));
        QTest::mouseRelease(form->Image1, Qt::LeftButton, {}, at + QPoint(7, 7));
    }
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, {5, 5});
    QCoreApplication::processEvents();
    return form;
}

QWindow *Window(Tfrmtavrel &form) { return form.windowHandle(); }

// The yardstick for what Qt spends on sibling widgets as such: bare widgets where hotspots
// `from` to `to` of the grid would be, above the hotspots and under the handle, as those would.
void AddBareSiblings(Tfrmtavrel &form, int from, int to)
{
    QWidget *parent = form.Handle1->parentWidget();
    for (int i = from; i < to; ++i) {
        auto *bare = new QWidget(parent);
        bare->setGeometry(QRect(form.Image1->mapTo(parent, QPoint(10 + (i % 50) * 8, 10 + (i / 50) * 8)), QSize(8, 8)));
        bare->show();
    }
    form.Handle1->raise();
    QCoreApplication::processEvents();
}

// Runs the event loop until the editor has nothing left to do: every repaint made and, when the
// map changed since `revision`, the map check done and shown.
void UntilIdle(Tfrmtavrel &form, quint64 revision)
{
    QSignalSpy checked(&form, &Tfrmtavrel::MapChecked);
    QCoreApplication::processEvents();
    if (form.Document().Revision() != revision && checked.isEmpty())
        (void)checked.wait(10'000);
    QCoreApplication::processEvents();
}

// Settles the editor before a measured step: its map checked, nothing waiting.
void Settle(Tfrmtavrel &form)
{
    UntilIdle(form, 0);
    QTest::qWait(20);
}
QPoint InWindow(Tfrmtavrel &form, QWidget *w, QPoint p) { return w->mapTo(&form, p); }

// Zooms by the commands, then shows the picture's top-left corner.
void ZoomTo(Tfrmtavrel &form, int power)
{
    const TScale zoom = TScale::Power(power);
    while (form.Image1->Zoom() < zoom)
        form.actZoomIn->trigger();
    while (form.Image1->Zoom() > zoom)
        form.actZoomOut->trigger();
    form.ScrollBox1->horizontalScrollBar()->setValue(0);
    form.ScrollBox1->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents(); // reduced copies are made at the first paint
}

// Arguments: the picture's side and the zoom (0 is 100 %).
void RubberBandMove(benchmark::State &state)
{
    auto form = OpenEditor(int(state.range(0)), 0);
    ZoomTo(*form, int(state.range(1)));
    QWindow *window = Window(*form);
    QTest::mousePress(window, Qt::LeftButton, {}, InWindow(*form, form->Image1, {20, 20}));
    int i = 0;
    for (auto _ : state) {
        const QPoint p(300 + (i++ & 7), 300 + (i & 3));
        QTest::mouseMove(window, InWindow(*form, form->Image1, p));
        QCoreApplication::processEvents(); // the repaint
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, InWindow(*form, form->Image1, {20, 20}));
}

// The commands to the repaint done, on an 8000 by 8000 picture whose reduced copies exist,
// against a repaint of the whole dialog at 100 % (steps 0). From 2^low, `steps` levels up and
// back: two levels make a power of two; one, from 100 %, reaches 150 %, drawn pixel by pixel.
void ZoomStep(benchmark::State &state)
{
    auto form = OpenEditor(8000, 0);
    const int steps = int(state.range(0));
    const int low = int(state.range(1));
    if (steps) {
        ZoomTo(*form, low + 1);
        ZoomTo(*form, low);
    }
    int i = 0;
    for (auto _ : state) {
        QAction *command = i++ & 1 ? form->actZoomOut : form->actZoomIn;
        for (int s = 0; s < steps; ++s)
            command->trigger();
        if (!steps)
            form->update();
        QCoreApplication::processEvents();
    }
    // What the reduced copies take, against the picture.
    state.counters["copies/picture"] =
        double(form->Image1->ReducedCopiesBytes()) / double(form->Image1->Picture().sizeInBytes());
}

void HandleDragStep(benchmark::State &state)
{
    auto form = OpenEditor(int(state.range(0)), 0);
    QTest::mousePress(form->Image1, Qt::LeftButton, {}, {20, 20});
    QTest::mouseMove(form->Image1, {320, 320});
    QTest::mouseRelease(form->Image1, Qt::LeftButton, {}, {320, 320});
    QWindow *window = Window(*form);
    QTest::mousePress(window, Qt::LeftButton, {}, InWindow(*form, form->Handle1, {100, 100}));
    int i = 0;
    for (auto _ : state) {
        const QPoint p(100 + (i++ & 7), 100 + (i & 3));
        QTest::mouseMove(window, InWindow(*form, form->Handle1, p));
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, InWindow(*form, form->Handle1, {100, 100}));
}

// Arguments: the hotspots; where the two hovered lie in the stacking, 0 the lowest, under every
// other, 1 the highest; and the bare sibling widgets above them. Qt finds the widget under the
// pointer by asking each sibling from the top down, so the lowest pair shows that search, the
// highest what the editor adds, and bare siblings what the search costs without hotspots.
void Hover(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto form = OpenEditor(800, count);
    AddBareSiblings(*form, count, count + int(state.range(2)));
    Settle(*form);
    QWindow *window = Window(*form);
    // The grid's place of the first of the pair.
    const int first = state.range(1) ? count - 2 : 0;
    const QPoint corner(10 + (first % 50) * 8, 10 + (first / 50) * 8);
    int i = 0;
    for (auto _ : state) {
        // From hotspot to hotspot, each read out in the status bar.
        const QPoint spot = InWindow(*form, form->Image1, corner + ((i++ & 1) ? QPoint(3, 3) : QPoint(11, 3)));
        const quint64 revision = form->Document().Revision();
        QTest::mouseMove(window, spot);
        UntilIdle(*form, revision);
    }
}

void Click(benchmark::State &state)
{
    auto form = OpenEditor(800, int(state.range(0)));
    Settle(*form);
    QWindow *window = Window(*form);
    int i = 0;
    for (auto _ : state) {
        // Alternate between two hotspots, so every click moves the selection and the handle.
        const QPoint spot = InWindow(*form, form->Image1, (i++ & 1) ? QPoint(13, 13) : QPoint(21, 13));
        const quint64 revision = form->Document().Revision();
        QTest::mouseClick(window, Qt::LeftButton, {}, spot);
        UntilIdle(*form, revision);
    }
}

// One key in the link field of a selected hotspot: the step, the markup's check, the repaint.
void KeyInURL(benchmark::State &state)
{
    auto form = OpenEditor(800, int(state.range(0)));
    QTest::mouseClick(Window(*form), Qt::LeftButton, {}, InWindow(*form, form->Image1, {13, 13}));
    form->eURL->setFocus();
    Settle(*form);
    int i = 0;
    for (auto _ : state) {
        const quint64 revision = form->Document().Revision();
        QTest::keyClick(form->eURL, (i++ & 1) ? Qt::Key_Backspace : Qt::Key_A);
        UntilIdle(*form, revision);
    }
}

// An arrow key on the handle of a selected hotspot, and Ctrl+Z of such a nudge; the third
// argument, bare sibling widgets above the hotspots, as for Hover: a moved widget has Qt work
// out again what its siblings cover, and walk them to repaint.
void NudgeAndUndo(benchmark::State &state)
{
    auto form = OpenEditor(800, int(state.range(0)));
    AddBareSiblings(*form, int(state.range(0)), int(state.range(0) + state.range(2)));
    const bool undo = state.range(1) != 0;
    QTest::mouseClick(Window(*form), Qt::LeftButton, {}, InWindow(*form, form->Image1, {13, 13}));
    Settle(*form);
    int i = 0;
    for (auto _ : state) {
        if (undo) {
            state.PauseTiming();
            QTest::keyClick(form->Handle1, Qt::Key_Right);
            form->ScrollBox1->setFocus(); // a run of nudges ends: each Ctrl+Z undoes one
            QTest::keyClick(form->ScrollBox1, Qt::Key_Down);
            form->Handle1->setFocus();
            Settle(*form);
            state.ResumeTiming();
        }
        const quint64 revision = form->Document().Revision();
        if (undo)
            form->actUndo->trigger();
        else
            QTest::keyClick(form->Handle1, (i++ & 1) ? Qt::Key_Left : Qt::Key_Right);
        UntilIdle(*form, revision);
    }
}
// From 100 % to 12.5 % on an 8000 by 8000 picture whose reduced copies are not made yet, to the
// repaint done: argument 0, the first paint; 1, the paint from the finished copies.
void FirstZoomOut(benchmark::State &state)
{
    const bool smooth = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = OpenEditor(8000, 0);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        ZoomTo(*form, -3);
        form->repaint();
        while (smooth && form->Image1->ReducedCopiesBytes() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (smooth)
            form->repaint();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}

// What the first zoom-out to 12.5 % waited for before: the three halvings of an 8000 by 8000
// picture, made at once.
void ReducedCopiesMade(benchmark::State &state)
{
    QImage picture(8000, 8000, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (auto _ : state) {
        TReducedCopies copies;
        benchmark::DoNotOptimize(copies.Halved(picture, 3).constBits());
    }
}

} // namespace

// A row of the area list clicked: the hotspot selected, framed and scrolled to, the row shown.
void SelectRow(benchmark::State &state)
{
    auto form = OpenEditor(800, int(state.range(0)));
    Settle(*form);
    QTreeView *list = form->lvAreas;
    list->scrollToTop();
    int i = 0;
    for (auto _ : state) {
        const QPoint row = list->visualRect(list->model()->index(i++ & 1, 1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
        QCoreApplication::processEvents();
    }
}

// An area one place up, then back, by Alt+Up and Alt+Down: the step, the list's rows, the
// restacking and the repaints. The map check that follows runs on its own thread, its cost
// measured in bench_mapcheck.
void ReorderArea(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto form = OpenEditor(800, count);
    form->Document().Select(count / 2);
    form->lvAreas->setFocus();
    Settle(*form);
    int i = 0;
    for (auto _ : state) {
        QTest::keyClick(form->lvAreas, (i++ & 1) ? Qt::Key_Down : Qt::Key_Up, Qt::AltModifier);
        QCoreApplication::processEvents();
    }
    if (form->Document().History()->count() < 2)
        state.SkipWithError("the keys moved nothing");
}

BENCHMARK(ReducedCopiesMade)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstZoomOut)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(RubberBandMove)->Args({400, 0})->Args({8000, 0})->Args({8000, -3})->Args({8000, 3})->Unit(benchmark::kMicrosecond);
BENCHMARK(ZoomStep)->Args({0, 0})->Args({2, -3})->Args({2, 2})->Args({2, 0})->Args({1, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(HandleDragStep)->Arg(400)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Hover)->Args({20, 0, 0})->Args({2000, 0, 0})->Args({20, 0, 1980})->Args({20, 1, 0})->Args({2000, 1, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Click)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeyInURL)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SelectRow)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReorderArea)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(NudgeAndUndo)->Args({20, 0, 0})->Args({2000, 0, 0})->Args({20, 0, 1980})->Args({20, 1, 0})->Args({2000, 1, 0})
    ->Args({20, 1, 1980})->Unit(benchmark::kMicrosecond);

int ShowDialogOnceIfAsked(int argc, char **argv); // bench_dialog.cpp
int OpenPictureOnceIfAsked(int argc, char **argv); // bench_picture.cpp

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    for (const auto child : {ShowDialogOnceIfAsked, OpenPictureOnceIfAsked})
        if (const int exitCode = child(argc, argv); exitCode >= 0)
            return exitCode;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
