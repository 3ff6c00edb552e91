// What one pointer event costs in the editor, with the repaint it causes: a rubber-band move
// on a small and a huge picture, a step of a handle drag, and hover and click among few and
// many hotspots. None of these should grow with the picture, nor much with the hotspots.
#include "editor/frmtavrel.h"
#include "model/hotspot.h"

#include <QApplication>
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
QPoint InWindow(Tfrmtavrel &form, QWidget *w, QPoint p) { return w->mapTo(&form, p); }

void RubberBandMove(benchmark::State &state)
{
    auto form = OpenEditor(int(state.range(0)), 0);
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

void Hover(benchmark::State &state)
{
    auto form = OpenEditor(800, int(state.range(0)));
    QWindow *window = Window(*form);
    const QPoint spot = InWindow(*form, form->Image1, {13, 13}); // over the first hotspot
    int i = 0;
    for (auto _ : state) {
        QTest::mouseMove(window, spot + QPoint(i++ & 1, 0));
        QCoreApplication::processEvents();
    }
}

void Click(benchmark::State &state)
{
    auto form = OpenEditor(800, int(state.range(0)));
    QWindow *window = Window(*form);
    int i = 0;
    for (auto _ : state) {
        // Alternate between two hotspots, so every click moves the selection and the handle.
        const QPoint spot = InWindow(*form, form->Image1, (i++ & 1) ? QPoint(13, 13) : QPoint(21, 13));
        QTest::mouseClick(window, Qt::LeftButton, {}, spot);
        QCoreApplication::processEvents();
    }
}
} // namespace

BENCHMARK(RubberBandMove)->Arg(400)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HandleDragStep)->Arg(400)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Hover)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Click)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
