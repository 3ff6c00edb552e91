// Zoom: the commands, drawing and moving at other zooms, the wheel, and what is shown, driven
// through real input events. Whatever the zoom, the markup speaks picture pixels.
#include "editor/frmtavrel.h"
#include "editor/toolpictures.h"
#include "editortest.h"
#include "editor/hotspot.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

namespace {
int Scale(int zoom) { return 1 << std::max(zoom, 0); }
int Shrink(int zoom) { return 1 << std::max(-zoom, 0); }

// Where on the picture component a pointer over picture pixel `pixel` may be: zoomed in, the
// last screen pixel of its square, so that a read-out must round down; zoomed out, the screen
// pixel that shows it (`pixel` a multiple of what one screen pixel shows).
QPoint Over(QPoint pixel, int zoom)
{
    const int s = Scale(zoom);
    return pixel * s / Shrink(zoom) + QPoint(s - 1, s - 1);
}

// Press, moves and release through the window, so that Qt picks the widget under the pointer.
void DragThroughWindow(QWidget *form, QWidget *on, QPoint from, QPoint to)
{
    QWindow *window = form->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, on->mapTo(form, from));
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(window, on->mapTo(form, from + (to - from) * i / 4));
    QTest::mouseRelease(window, Qt::LeftButton, {}, on->mapTo(form, to));
}

// The wheel turned over `box` in the scroll box's client area, delivered as a real wheel's turn
// is (spontaneous, which sendEvent would undo), so that the widget under the pointer passes it
// on to its parent if it has no use for it.
void Wheel(QWidget *viewport, QPoint box, int delta, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    QWidget *target = viewport->childAt(box);
    if (!target)
        target = viewport;
    const QPointF local = target->mapFrom(viewport, box);
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}
} // namespace

class TestZoom : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void commandsAndReadOut();
    void dragsMakeTheHotSpotsOf100_data();
    void dragsMakeTheHotSpotsOf100();
    void zoomingLeavesTheMarkup();
    void handleMovesByPicturePixels();
    void handleMovesByThePointersTravel_data();
    void handleMovesByThePointersTravel();
    void ctrlWheelKeepsThePixelUnderThePointer();
    void bandOnTheScreen_data();
    void bandOnTheScreen();
    void pixelsAsShown();
    void bigPictureZoomsOutAtOnce();
    void mapFilesAtAnyZoom();

private:
    void Key(int key) { QTest::keyClick(Form, Qt::Key(key), Qt::ControlModifier); }
    // From 100 % by the zoom commands' shortcuts, to 2^zoom: two levels for each power of two.
    void ZoomTo(int zoom);
    void Keys(int key, int times)
    {
        for (int i = 0; i < times; ++i)
            Key(key);
    }
    void ScrollTo(QPoint value);
    Tfrmtavrel *Form = nullptr;
};

void TestZoom::init()
{
    Form = OpenEditor(Striped({1500, 1200}), QStringLiteral("m"));
}

void TestZoom::cleanup()
{
    CloseEditor(Form);
}

void TestZoom::ZoomTo(int zoom)
{
    Key(Qt::Key_0);
    Keys(zoom > 0 ? Qt::Key_Equal : Qt::Key_Minus, 2 * std::abs(zoom));
    QCOMPARE(Form->Image1->Zoom(), TScale::Power(zoom));
}

void TestZoom::ScrollTo(QPoint value)
{
    Form->ScrollBox1->horizontalScrollBar()->setValue(value.x());
    Form->ScrollBox1->verticalScrollBar()->setValue(value.y());
    QCOMPARE(Form->Image1->pos(), -value);
}

void TestZoom::commandsAndReadOut()
{
    // Four buttons after the existing ones (and after Undo and Redo), with pictures drawn after theirs.
    QStringList order;
    for (QAction *a : Form->ToolBar3->actions())
        order << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    QCOMPARE(order, QStringList({"|", "actUndo", "actRedo", "|", "actZoomIn", "actZoomOut", "actZoomActual", "actZoomFit"}));
    const std::pair<QAction *, TToolPicture> pictures[] = {
        {Form->actZoomIn, tpZoomIn}, {Form->actZoomOut, tpZoomOut}, {Form->actZoomActual, tpZoomActual}, {Form->actZoomFit, tpZoomFit}};
    for (const auto &[action, picture] : pictures) {
        QCOMPARE(action->icon().cacheKey(), ToolPictures()[picture].cacheKey());
        QVERIFY(!action->statusTip().isEmpty());
        QVERIFY(ToolButtonFor(Form, qPrintable(action->objectName()))->isVisible());
    }
    // The zoom panel sits between the pointer position and the hotspot read-out.
    TStatusBar *bar = Form->StatusBar1;
    QCOMPARE(bar->panelText(3), QStringLiteral("100 %"));
    QVERIFY(bar->panelRect(3).left() > bar->panelRect(1).right() && bar->panelRect(3).right() < bar->panelRect(2).left());

    const auto shows = [&](const char *text, QSize size) {
        QCOMPARE(bar->panelText(3), QLatin1String(text));
        QCOMPARE(Form->Image1->size(), size);
    };
    Key(Qt::Key_Equal);
    shows("150 %", {2250, 1800});
    QTest::keyClick(Form, Qt::Key_Plus, Qt::ControlModifier);
    shows("200 %", {3000, 2400});
    Key(Qt::Key_Equal);
    shows("300 %", {4500, 3600});
    Key(Qt::Key_Minus);
    shows("200 %", {3000, 2400});
    Key(Qt::Key_0);
    shows("100 %", {1500, 1200});
    Key(Qt::Key_Minus);
    shows("66.7 %", {1000, 800});
    Key(Qt::Key_Minus);
    shows("50 %", {750, 600});
    // Fit: the whole picture in view, one side filling it, at whatever scale that takes.
    const QSize room = Form->ScrollBox1->maximumViewportSize();
    QVERIFY(room.width() < 750 || room.height() < 600);
    Key(Qt::Key_9);
    const QSize fitted = Form->Image1->size();
    QVERIFY(fitted.width() <= room.width() && fitted.height() <= room.height());
    QVERIFY(fitted.width() == room.width() || fitted.height() == room.height());
    QCOMPARE(bar->panelText(3), Form->Image1->Zoom().Text());
    QTRY_COMPARE(Form->ScrollBox1->horizontalScrollBar()->maximum(), 0); // the range settles after the events of the moment
    QTRY_COMPARE(Form->ScrollBox1->verticalScrollBar()->maximum(), 0);
    // The ends: 12.5 % and 800 %, where the command is disabled and its shortcut does nothing.
    Keys(Qt::Key_Minus, 6);
    shows("12.5 %", {188, 150});
    SpinIdle();
    QVERIFY(!Form->actZoomOut->isEnabled() && Form->actZoomIn->isEnabled());
    Key(Qt::Key_Minus);
    shows("12.5 %", {188, 150});
    Form->Image1->SetPicture(Striped({50, 40}));
    Key(Qt::Key_9);
    shows("800 %", {400, 320});
    SpinIdle();
    QVERIFY(Form->actZoomOut->isEnabled() && !Form->actZoomIn->isEnabled());
    QTest::mouseClick(ToolButtonFor(Form, "actZoomIn"), Qt::LeftButton);
    shows("800 %", {400, 320});
    QTest::mouseClick(ToolButtonFor(Form, "actZoomOut"), Qt::LeftButton);
    shows("600 %", {300, 240});
    QTest::mouseClick(ToolButtonFor(Form, "actZoomActual"), Qt::LeftButton);
    shows("100 %", {50, 40});
}

void TestZoom::dragsMakeTheHotSpotsOf100_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QPoint>("from"); // picture pixels
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QByteArray>("area"); // as a drag over the same pixels at 100 % gives it; empty: none
    QTest::newRow("800 %, 6 by 6") << 3 << QPoint(0, 0) << QPoint(10, 12) << QPoint(16, 18) << QByteArray("10,12,16,18");
    QTest::newRow("800 %, scrolled, 5 across: none") << 3 << QPoint(300, 200) << QPoint(40, 30) << QPoint(45, 40) << QByteArray();
    QTest::newRow("400 %, scrolled") << 2 << QPoint(1000, 500) << QPoint(260, 130) << QPoint(300, 170) << QByteArray("260,130,300,170");
    QTest::newRow("400 %, leftward: none") << 2 << QPoint(0, 0) << QPoint(60, 10) << QPoint(20, 60) << QByteArray();
    QTest::newRow("200 %, scrolled") << 1 << QPoint(101, 51) << QPoint(60, 40) << QPoint(66, 46) << QByteArray("60,40,66,46");
    QTest::newRow("50 %") << -1 << QPoint(0, 0) << QPoint(100, 80) << QPoint(300, 200) << QByteArray("100,80,300,200");
    QTest::newRow("50 %, far corner") << -1 << QPoint(0, 0) << QPoint(1300, 1000) << QPoint(1400, 1100) << QByteArray("1300,1000,1400,1100");
    QTest::newRow("25 %, 4 by 4: none") << -2 << QPoint(0, 0) << QPoint(16, 8) << QPoint(20, 12) << QByteArray();
    QTest::newRow("25 %, 8 by 8") << -2 << QPoint(0, 0) << QPoint(16, 8) << QPoint(24, 16) << QByteArray("16,8,24,16");
    QTest::newRow("12.5 %") << -3 << QPoint(0, 0) << QPoint(80, 40) << QPoint(800, 640) << QByteArray("80,40,800,640");
}

void TestZoom::dragsMakeTheHotSpotsOf100()
{
    QFETCH(int, zoom);
    QFETCH(QPoint, scroll);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QByteArray, area);
    Form->resize(1000, 800);
    ZoomTo(zoom);
    ScrollTo(scroll);
    const QPoint press = Over(from, zoom), release = Over(to, zoom);
    QWidget *viewport = Form->ScrollBox1->viewport();
    QVERIFY(viewport->rect().contains(press + Form->Image1->pos()));
    QVERIFY(viewport->rect().contains(release + Form->Image1->pos()));
    DragThroughWindow(Form, Form->Image1, press, release);
    QCOMPARE(Form->HotSpots().size(), area.isEmpty() ? 0 : 1);
    if (area.isEmpty())
        return;
    QVERIFY2(Form->BuildMapMarkup().contains("COORDS=\"" + area + '"'), Form->BuildMapMarkup());
    // Shown at its picture bounds times the zoom, plus the scroll offset.
    const QRect pixels(from, QSize(to.x() - from.x(), to.y() - from.y()));
    const QRect shown(pixels.topLeft() * Scale(zoom) / Shrink(zoom), pixels.size() * Scale(zoom) / Shrink(zoom));
    QCOMPARE(Form->HotSpots()[0]->geometry(), shown.translated(-scroll));
    QCOMPARE(Form->Handle1->AttachedControl(), Form->HotSpots()[0]);
    // The selection and the read-outs behave as at 100 %.
    QTest::mouseMove(Form->Handle1, Form->Handle1->rect().center());
    QCOMPARE(Form->StatusBar1->panelText(2), QStringLiteral("  "));
    QCOMPARE(Form->StatusBar1->panelText(1), QString());
}

void TestZoom::zoomingLeavesTheMarkup()
{
    DragOn(Form->Image1, {21, 33}, {88, 71});
    Form->cbShape->setCurrentIndex(1);
    DragOn(Form->Image1, {101, 7}, {142, 48});
    THotSpot *rect = Form->HotSpots()[0];
    const QByteArray markup = Form->BuildMapMarkup();
    const QRect rectShown = rect->geometry();
    // At 400 %, unscrolled: four screen pixels a picture pixel, from the picture's corner.
    ZoomTo(2);
    ScrollTo({0, 0});
    QCOMPARE(rect->geometry(), QRect(84, 132, 268, 152));
    QCOMPARE(Form->Handle1->geometry(), Form->HotSpots()[1]->geometry().adjusted(-2, -2, 3, 3));
    // Up and down, scrolled here and there, by keys and by the wheel.
    QWidget *viewport = Form->ScrollBox1->viewport();
    for (int round = 0; round < 3; ++round) {
        Key(Qt::Key_Equal);
        ScrollTo({37 * round + 11, 5 * round + 3});
        Wheel(viewport, {200 + round, 150 + round}, -120);
        Key(Qt::Key_Minus);
        Key(Qt::Key_Minus);
        Wheel(viewport, {30, 40}, -240);
        Key(Qt::Key_9);
        Wheel(viewport, {100, 100}, 120);
        QCOMPARE(Form->BuildMapMarkup(), markup);
    }
    Key(Qt::Key_0);
    ScrollTo({0, 0});
    QCOMPARE(Form->BuildMapMarkup(), markup);
    QCOMPARE(rect->geometry(), rectShown);
}

void TestZoom::handleMovesByPicturePixels()
{
    ZoomTo(2);
    ScrollTo({0, 0});
    DragOn(Form->Image1, Over({10, 10}, 2), Over({30, 25}, 2));
    SpinIdle(); // the detail panel shows the new hotspot
    const auto coords = [this] { return Form->eCoord->text(); };
    QCOMPARE(coords(), QStringLiteral("10,10,30,25"));
    TStretchHandle *handle = Form->Handle1;
    THotSpot *spot = Form->HotSpots()[0];
    QTest::keyClick(handle, Qt::Key_Right);
    QTest::keyClick(handle, Qt::Key_Right);
    QTest::keyClick(handle, Qt::Key_Up);
    QCOMPARE(coords(), QStringLiteral("12,9,32,24"));
    QCOMPARE(spot->geometry(), QRect(48, 36, 80, 60));
    QCOMPARE(handle->geometry(), spot->geometry().adjusted(-2, -2, 3, 3));
    // A drag snaps to whole picture pixels: 9 screen pixels right is two, 5 up is one.
    QTest::mousePress(handle, Qt::LeftButton, {}, {30, 20});
    QTest::mouseMove(handle, {39, 15});
    QRect outline; // what the dragged outline covers, on pixel edges
    for (QWidget *w : Form->ScrollBox1->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && w != Form->Image1 && w != handle && !qobject_cast<THotSpot *>(w))
            outline |= w->geometry();
    QCOMPARE(outline, QRect(56, 32, 80, 60));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, {39, 15});
    QCOMPARE(coords(), QStringLiteral("14,8,34,23"));
    QCOMPARE(handle->geometry(), spot->geometry().adjusted(-2, -2, 3, 3));
    // The bottom-right grip, dragged 6 screen pixels out, snaps to the next edge but one.
    const QPoint grip(handle->width() - 2, handle->height() - 2);
    DragOn(handle, grip, grip + QPoint(6, 6));
    QCOMPARE(coords(), QStringLiteral("14,8,36,25"));
    // Zoomed out, a key still moves one picture pixel, though the screen may not show it.
    ZoomTo(-3);
    QTest::keyClick(handle, Qt::Key_Left);
    QCOMPARE(coords(), QStringLiteral("13,8,35,25"));
    QCOMPARE(spot->geometry(), QRect(1, 1, 3, 2));
}

void TestZoom::handleMovesByThePointersTravel_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QRect>("area"); // picture pixels
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QPoint>("travel"); // screen pixels
    QTest::addColumn<QByteArray>("after");
    const QRect photo(97, 136, 300, 200), small(55, 120, 30, 30), wide(200, 300, 400, 300);
    QTest::newRow("100 %, top hidden, click") << 0 << photo << QPoint(0, 250) << QPoint() << QByteArray("97,136,397,336");
    QTest::newRow("100 %, top hidden, drag") << 0 << photo << QPoint(0, 250) << QPoint(5, 7) << QByteArray("102,143,402,343");
    QTest::newRow("100 %, top hidden, drag up") << 0 << photo << QPoint(0, 250) << QPoint(0, -9) << QByteArray("97,127,397,327");
    QTest::newRow("100 %, left hidden, click") << 0 << photo << QPoint(150, 0) << QPoint() << QByteArray("97,136,397,336");
    QTest::newRow("800 %, corner hidden, click") << 3 << small << QPoint(460, 1000) << QPoint() << QByteArray("55,120,85,150");
    QTest::newRow("800 %, corner hidden, drag") << 3 << small << QPoint(460, 1000) << QPoint(16, -9) << QByteArray("57,119,87,149");
    QTest::newRow("800 %, larger than the view, click") << 3 << photo << QPoint(1000, 1300) << QPoint() << QByteArray("97,136,397,336");
    QTest::newRow("50 %, corner hidden, click") << -1 << wide << QPoint(150, 200) << QPoint() << QByteArray("200,300,600,600");
    QTest::newRow("50 %, corner hidden, drag") << -1 << wide << QPoint(150, 200) << QPoint(4, -2) << QByteArray("208,296,608,596");
}

// A press that does not move moves nothing, wherever the hotspot lies and whatever the zoom;
// a drag moves it by the pointer's travel in picture pixels, also when part of it is out of view.
void TestZoom::handleMovesByThePointersTravel()
{
    QFETCH(int, zoom);
    QFETCH(QRect, area);
    QFETCH(QPoint, scroll);
    QFETCH(QPoint, travel);
    QFETCH(QByteArray, after);
    ZoomTo(zoom);
    ScrollTo({0, 0});
    DragOn(Form->Image1, Over(area.topLeft(), zoom), Over(area.topLeft() + QPoint(area.width(), area.height()), zoom));
    QCOMPARE(Form->HotSpots().size(), 1);
    ScrollTo(scroll);
    QWidget *viewport = Form->ScrollBox1->viewport();
    TStretchHandle *handle = Form->Handle1;
    const QRect visible = Form->HotSpots()[0]->geometry() & viewport->rect();
    QVERIFY(!visible.isEmpty());
    QVERIFY(!viewport->rect().contains(Form->HotSpots()[0]->geometry()));
    const QPoint at = handle->mapFrom(viewport, visible.center());
    QCOMPARE(TStretchHandle::GripAt(handle->size(), at), TStretchHandle::None);
    QAction *undo = Form->findChild<QAction *>("actUndo");
    const QString undoBefore = undo->text();
    QTest::mousePress(handle, Qt::LeftButton, {}, at);
    if (!travel.isNull())
        QTest::mouseMove(handle, at + travel);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at + travel);
    QVERIFY2(Form->BuildMapMarkup().contains("COORDS=\"" + after + '"'), Form->BuildMapMarkup());
    if (travel.isNull())
        QCOMPARE(undo->text(), undoBefore);
    QCOMPARE(handle->geometry(), Form->HotSpots()[0]->geometry().adjusted(-2, -2, 3, 3));
}

void TestZoom::ctrlWheelKeepsThePixelUnderThePointer()
{
    QWidget *viewport = Form->ScrollBox1->viewport();
    const QPoint pointer(viewport->width() / 16 * 8, viewport->height() / 16 * 8);
    const auto pixelUnderPointer = [&] {
        QTest::mouseMove(Form->windowHandle(), viewport->mapTo(Form, pointer));
        return Form->StatusBar1->panelText(1);
    };
    // The pixel under the pointer a multiple of six, so that 50 % and 66.7 % show it first on its
    // screen pixel, where the read-out finds it.
    const auto sixes = [](int scroll, int at) { return scroll + (6 - (scroll + at) % 6) % 6; };
    ScrollTo({sixes(480, pointer.x()), sixes(400, pointer.y())});
    const QString pixel = pixelUnderPointer();
    QVERIFY(pixel.startsWith(QString::number(Form->ScrollBox1->horizontalScrollBar()->value() + pointer.x()) + 'x'));
    // Up to 800 % and beyond, where the wheel does nothing more; down to 50 %, where the whole
    // picture is still wider than the box.
    for (int notch : {1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1}) {
        const TScale zoom = Form->Image1->Zoom();
        Wheel(viewport, pointer, 120 * notch);
        QCOMPARE(Form->Image1->Zoom(), SteppedScale(zoom, notch, MaxScale));
        QCOMPARE(pixelUnderPointer(), pixel);
    }
    QCOMPARE(Form->StatusBar1->panelText(3), QStringLiteral("50 %"));
    // Half a notch at a time, as a touchpad turns it.
    Wheel(viewport, pointer, 60);
    QCOMPARE(Form->Image1->Zoom(), TScale::Power(-1));
    Wheel(viewport, pointer, 60);
    QCOMPARE(Form->Image1->Zoom(), TScale(2, 3));
    // Without Ctrl the wheel scrolls, as before.
    const int scrolled = Form->ScrollBox1->verticalScrollBar()->value();
    Wheel(viewport, pointer, -120, Qt::NoModifier);
    QCOMPARE(Form->Image1->Zoom(), TScale(2, 3));
    QVERIFY(Form->ScrollBox1->verticalScrollBar()->value() > scrolled);
}

void TestZoom::bandOnTheScreen_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("12.5 %") << -3;
    QTest::newRow("400 %") << 2;
}

void TestZoom::bandOnTheScreen()
{
    QFETCH(int, zoom);
    ZoomTo(zoom);
    const QImage picture = Form->Image1->Picture().copy();
    TImage *image = Form->Image1;
    const QRect seen = image->rect() & QRect(0, 0, 600, 500); // a grab past the widget is undefined there
    const QImage before = image->grab(seen).toImage();
    const QPoint start = Over({16, 24}, zoom);
    Send(image, QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (const QPoint p : {QPoint(80, 64), QPoint(8, 96), QPoint(120, 96)})
        Send(image, QEvent::MouseMove, Over(p, zoom), Qt::LeftButton);
    // On the screen, inverted, one screen pixel wide along the band's edges; not in the picture.
    QCOMPARE(image->Picture(), picture);
    const QImage during = image->grab(seen).toImage();
    const QPoint corner = start - QPoint(Scale(zoom) - 1, Scale(zoom) - 1);
    QCOMPARE(during.pixel(corner), before.pixel(corner) ^ 0x00FFFFFF);
    QCOMPARE(during.pixel(corner + QPoint(1, 1)), before.pixel(corner + QPoint(1, 1)));
    Send(image, QEvent::MouseButtonRelease, Over({120, 96}, zoom), Qt::NoButton);
    QCOMPARE(image->grab(seen).toImage(), before);
    QCOMPARE(image->Picture(), picture);
}

void TestZoom::pixelsAsShown()
{
    // Zoomed in, each picture pixel a crisp square.
    ZoomTo(2);
    const QImage picture = Form->Image1->Picture();
    const QRect part(40, 30, 50, 40);
    const auto shown = [this](const QRect &r) { return Form->Image1->grab(r).toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage squares = picture.copy(part).scaled(part.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QCOMPARE(shown(QRect(part.topLeft() * 4, part.size() * 4)), squares);
    // Also where what is exposed cuts through squares.
    QCOMPARE(shown(QRect(part.topLeft() * 4 + QPoint(5, 3), QSize(37, 19))), squares.copy(5, 3, 37, 19));
    // Between powers of two, each screen pixel shows the picture pixel the conversions give it:
    // at 150 %, a run of one or two; at 66.7 %, one of the one or two it stands for.
    for (const int steps : {1, -1}) {
        ZoomTo(0);
        Key(steps > 0 ? Qt::Key_Equal : Qt::Key_Minus);
        const TView local{QPoint(), Form->Image1->Zoom()};
        const QRect r(31, 17, 45, 33);
        const QImage seen = shown(r);
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                QCOMPARE(seen.pixel(x, y), picture.pixel(BoxToImage(r.topLeft() + QPoint(x, y), local)));
    }
    // Zoomed out, smoothed: black and white pixels in turn show grey.
    QImage checks(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checks.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    Form->Image1->SetPicture(checks);
    ZoomTo(-1);
    QCOMPARE(Form->Image1->size(), QSize(32, 32));
    QCOMPARE(Form->Image1->grab().toImage().pixel(10, 20), qRgb(128, 128, 128));
    // A new picture is shown, not copies of the one before.
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    Form->Image1->SetPicture(red);
    QCOMPARE(Form->Image1->grab().toImage().pixel(10, 20), qRgb(255, 0, 0));
    // Reduced copies take at most a third of the picture's memory.
    Keys(Qt::Key_Minus, 4);
    QCOMPARE(Form->Image1->size(), QSize(8, 8));
    (void)Form->Image1->grab(); // copies are made as they are first shown
    QCOMPARE(Form->Image1->ReducedCopiesBytes(), red.sizeInBytes() * 21 / 64);
}

void TestZoom::mapFilesAtAnyZoom()
{
    QTemporaryDir dir;
    const QString page = dir.filePath("page.html"), at400 = dir.filePath("at400.html"), at100 = dir.filePath("at100.html");
    {
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<map name=m><area coords=60,50,100,80 href=a.html><area shape=circle coords=203,101,9></map>");
    }
    ZoomTo(2);
    ScrollTo({200, 100});
    ChooseFileThrough(Form, "actOpen", page);
    QCOMPARE(Form->HotSpots().size(), 2);
    QCOMPARE(Form->HotSpots()[0]->geometry(), QRect(40, 100, 160, 120));
    ChooseFileThrough(Form, "actSave", at400);
    Key(Qt::Key_0);
    ChooseFileThrough(Form, "actSave", at100);
    QFile saved400(at400), saved100(at100);
    QVERIFY(saved400.open(QIODevice::ReadOnly) && saved100.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved400.readAll();
    QCOMPARE(bytes, saved100.readAll());
    QVERIFY(bytes.contains("COORDS=\"60,50,100,80\"") && bytes.contains("COORDS=\"203,101,9\""));
}

void TestZoom::bigPictureZoomsOutAtOnce()
{
    // Too big to halve in a moment: shown at once from its own pixels, smoothed when the
    // copies are made; drawing on it meanwhile leaves them alone and no trace.
    QImage checks(4096, 2048, QImage::Format_RGB32);
    for (int y = 0; y < checks.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(checks.scanLine(y));
        for (int x = 0; x < checks.width(); ++x)
            line[x] = (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    Form->Image1->SetPicture(checks);
    ZoomTo(-1);
    const QRgb first = Form->Image1->grab(QRect(10, 20, 1, 1)).toImage().pixel(0, 0);
    QVERIFY(first == qRgb(0, 0, 0) || first == qRgb(255, 255, 255));
    QTRY_COMPARE(Form->Image1->grab(QRect(10, 20, 1, 1)).toImage().pixel(0, 0), qRgb(128, 128, 128));
    QCOMPARE(Form->Image1->ReducedCopiesBytes(), checks.sizeInBytes() / 4);

    Form->Image1->SetPicture(checks);
    ZoomTo(-2);
    (void)Form->Image1->grab(); // the copies begin
    ZoomTo(0);
    const QImage before = Form->Image1->Picture().copy(0, 0, 200, 200);
    Form->DrawRubberBand({20, 20}, {120, 90}, pmNotXor);
    Form->DrawRubberBand({20, 20}, {120, 90}, pmNotXor);
    QCOMPARE(Form->Image1->Picture().copy(0, 0, 200, 200), before);
    ZoomTo(-2);
    QTRY_COMPARE(Form->Image1->grab(QRect(10, 20, 1, 1)).toImage().pixel(0, 0), qRgb(128, 128, 128));
}

QTEST_MAIN(TestZoom)
#include "tst_zoom.moc"
