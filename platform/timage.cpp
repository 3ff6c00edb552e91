#include "platform/timage.h"

#include "platform/tbusyindicator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <atomic>
#include <algorithm>
#include <cstdlib>
#include <utility>

// The largest widget is as far as an area may reach, so that any area can be shown at 100 %.
static_assert(MaxImageCoordinate == QWIDGETSIZE_MAX);

namespace {
QRgb Apply(TPenMode mode, QRgb pen, QRgb dst)
{
    constexpr QRgb opaque = 0xFF000000, rgb = 0x00FFFFFF;
    switch (mode) {
    case pmBlack: return opaque;
    case pmWhite: return opaque | rgb;
    case pmNop: return dst;
    case pmNot: return opaque | (~dst & rgb);
    case pmNotCopy: return opaque | (~pen & rgb);
    case pmXor: return opaque | ((pen ^ dst) & rgb);
    case pmNotXor: return opaque | (~(pen ^ dst) & rgb);
    case pmMerge: return opaque | ((pen | dst) & rgb);
    case pmMask: return opaque | (pen & dst & rgb);
    case pmNotMerge: return opaque | (~(pen | dst) & rgb);
    case pmNotMask: return opaque | (~(pen & dst) & rgb);
    case pmMergePenNot: return opaque | ((pen | ~dst) & rgb);
    case pmMaskPenNot: return opaque | (pen & ~dst & rgb);
    case pmMergeNotPen: return opaque | ((~pen | dst) & rgb);
    case pmMaskNotPen: return opaque | (~pen & dst & rgb);
    case pmCopy: break;
    }
    return pen;
}

// The outline of [left, right) by [top, bottom) as strips that never overlap, so that each of
// its pixels is inverted exactly once.
QVector<QRect> OutlineStrips(const QRect &r)
{
    const int left = r.left(), top = r.top(), w = r.width(), h = r.height();
    if (w <= 0 || h <= 0)
        return {};
    QVector<QRect> strips{QRect(left, top, w, 1)};
    if (h > 1)
        strips.append(QRect(left, top + h - 1, w, 1));
    if (h > 2) {
        strips.append(QRect(left, top + 1, 1, h - 2));
        if (w > 1)
            strips.append(QRect(left + w - 1, top + 1, 1, h - 2));
    }
    return strips;
}

// The picture as drawn in the component's own coordinates.
TView LocalView(TScale zoom)
{
    return {QPoint(0, 0), zoom};
}

bool IsPowerOfTwo(TScale s)
{
    return (s.Num & (s.Num - 1)) == 0 && (s.Den & (s.Den - 1)) == 0;
}

// Copies of a picture this size take a few milliseconds: made at once, the view is smooth
// from its first paint.
constexpr qint64 SmallPicturePixels = 4 * 1024 * 1024;

// How many times the picture may be halved and still have at least one pixel for each box
// pixel at `s`: the copy to sample from when zoomed out.
int HalvingsFor(TScale s)
{
    int halvings = 0;
    while (halvings < 3 && qint64(s.Num) << (halvings + 1) <= s.Den)
        ++halvings;
    return halvings;
}
} // namespace

void TCanvas::Combine(const QRect &area, TColor color)
{
    QImage &picture = FImage.FPicture; // Format_RGB32, as SetPicture makes sure
    const QRect clipped = area & picture.rect();
    if (clipped.isEmpty())
        return;
    const QRgb pen = ColorToRgb(color);
    if (FImage.FLoading) { // rows may still be written by the decoder: kept until it is done
        FImage.FCanvasSteps.append({clipped, PenMode, pen});
        FImage.update(clipped);
        return;
    }
    FImage.StopCopies(); // they read the pixels, and would not show this anyway
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            line[x] = Apply(PenMode, pen, line[x]);
    }
    FImage.update(clipped);
}

void TCanvas::Rectangle(QPoint p1, QPoint p2)
{
    const int left = std::min(p1.x(), p2.x()), right = std::max(p1.x(), p2.x());
    const int top = std::min(p1.y(), p2.y()), bottom = std::max(p1.y(), p2.y());
    if (right <= left || bottom <= top)
        return;
    const QRect inside(left + 1, top + 1, right - left - 2, bottom - top - 2);
    // A white fill in not-xor mode changes nothing: skip it, so a band costs only its outline.
    const bool fillIsNoop = BrushStyle == bsClear
        || (PenMode == pmNotXor && BrushColor == clWhite) || (PenMode == pmXor && BrushColor == clBlack)
        || PenMode == pmNop;
    if (!fillIsNoop && inside.isValid())
        Combine(inside, BrushColor);
    // Strips that never overlap, so each outline pixel is combined exactly once.
    for (const QRect &strip : OutlineStrips(QRect(left, top, right - left, bottom - top)))
        Combine(strip, PenColor);
}

TImage::TImage(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

struct TImage::TCopiesJob {
    QImage Picture;
    TReducedCopies Copies;
    std::atomic_int Halvings = 0; // may be raised while it runs
    std::atomic_bool Stop = false;
};

TImage::~TImage()
{
    if (FStopLoading) // its thread writes into the picture
        FStopLoading();
    StopCopies();
    // Take the list first: each deletion reports back through destroyed().
    const QList<QPointer<QObject>> owned = std::exchange(FComponents, {});
    for (const QPointer<QObject> &component : owned)
        delete component.data();
}

void TImage::SetPicture(QImage picture)
{
    if (FStopLoading)
        FStopLoading();
    Show(std::move(picture), false);
}

void TImage::ShowLoading(QImage picture, std::function<int()> rowsReady, std::function<void()> stop,
                         std::function<void(const QString &)> refusedLater)
{
    if (!FBusy)
        FBusy = new TBusyIndicator(this);
    QImage before = FLoading ? FBeforeLoad : FPicture;
    Show(std::move(picture), true);
    FRowsReady = std::move(rowsReady);
    FStopLoading = std::move(stop);
    FBeforeLoad = std::move(before);
    FRefusedLater = std::move(refusedLater);
    FBusy->Begin(tr("Opening the picture..."));
    emit RowsWanted(RowsInView());
}

void TImage::Show(QImage picture, bool loading)
{
    if (!picture.isNull() && picture.format() != QImage::Format_RGB32)
        picture = std::move(picture).convertToFormat(QImage::Format_RGB32);
    StopCopies();
    FLoading = loading;
    FRowsShown = 0;
    FCanvasSteps.clear();
    if (!loading) {
        FBeforeLoad = QImage();
        FRefusedLater = nullptr;
        if (FBusy)
            FBusy->End();
    }
    FPicture = std::move(picture);
    FReduced.Clear();
    FOutlines.clear();
    FZoom = std::min(FZoom, MaxScaleFor(FPicture.size()));
    resize(PictureBoxSize(FPicture.size(), FZoom));
    update();
    emit OnChange(this);
}

int TImage::RowsInView() const
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return FPicture.height();
    const QRect shown = rect() & QRect(mapFromParent(QPoint(0, 0)), parent->size());
    return shown.isEmpty() ? 0 : std::min(ImageRowsShownIn(shown.bottom() + 1, FZoom), FPicture.height());
}

// Scrolled or zoomed while loading: the rows now in view are the ones to show soonest.
void TImage::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (FLoading)
        emit RowsWanted(RowsInView());
}

void TImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (FLoading)
        emit RowsWanted(RowsInView());
}

int TImage::RowsReady() const
{
    return FLoading && FRowsReady ? std::min(FRowsReady(), FPicture.height()) : FPicture.height();
}

void TImage::RowsArrived(int rows)
{
    if (!FLoading || rows <= FRowsShown)
        return;
    update(ImageToBox(QRect(0, FRowsShown, FPicture.width(), rows - FRowsShown), LocalView(FZoom)));
    FRowsShown = rows;
}

void TImage::LoadFinished()
{
    FLoading = false;
    FBeforeLoad = QImage();
    FRefusedLater = nullptr;
    FBusy->End();
    // What the canvas drew meanwhile goes into the pixels, in order, as if drawn on them.
    for (const TCanvasStep &step : std::exchange(FCanvasSteps, {}))
        for (int y = step.Area.top(); y <= step.Area.bottom(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(FPicture.scanLine(y));
            for (int x = step.Area.left(); x <= step.Area.right(); ++x)
                line[x] = Apply(step.Mode, step.Pen, line[x]);
        }
    FReduced.Clear();
    update();
    emit OnLoaded(this);
}

void TImage::LoadRefused(const QString &why)
{
    const std::function<void(const QString &)> tell = std::move(FRefusedLater);
    Show(std::exchange(FBeforeLoad, QImage()), false);
    if (tell)
        tell(why);
}

void TImage::StartCopies(int halvings)
{
    if (FCopiesJob) { // zoomed out further while it runs: it goes on down
        if (FCopiesJob->Halvings < halvings)
            FCopiesJob->Halvings = halvings;
        return;
    }
    auto job = std::make_shared<TCopiesJob>();
    job->Picture = FPicture; // shared, not copied: nothing writes to it while the job runs
    job->Copies = FReduced;
    job->Halvings = halvings;
    FCopiesJob = job;
    FCopiesThread = QThread::create([job] {
        for (int k = job->Copies.Made() + 1; k <= job->Halvings.load() && !job->Stop; ++k)
            job->Copies.Halved(job->Picture, k);
    });
    connect(FCopiesThread, &QThread::finished, this, [this, job] {
        FCopiesThread->deleteLater();
        FCopiesThread = nullptr;
        FCopiesJob.reset();
        if (job->Stop)
            return;
        FReduced = std::move(job->Copies);
        update();
    });
    FCopiesThread->start();
}

void TImage::StopCopies()
{
    if (!FCopiesThread)
        return;
    FCopiesJob->Stop = true;
    disconnect(FCopiesThread, nullptr, this, nullptr);
    FCopiesThread->wait();
    delete FCopiesThread;
    FCopiesThread = nullptr;
    FCopiesJob.reset(); // the picture is ours alone again
}

void TImage::SetZoom(TScale zoom)
{
    zoom = std::clamp(zoom, MinFitScale, MaxScaleFor(FPicture.size()));
    if (zoom == FZoom)
        return;
    FZoom = zoom;
    resize(PictureBoxSize(FPicture.size(), FZoom));
    update();
}

void TImage::InvertOutline(QPoint p1, QPoint p2)
{
    const QRect r(QPoint(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y())),
                  QSize(std::abs(p2.x() - p1.x()), std::abs(p2.y() - p1.y())));
    if (r.width() <= 0 || r.height() <= 0)
        return;
    if (!FOutlines.removeOne(r))
        FOutlines.append(r);
    UpdateOutline(r);
}

void TImage::UpdateOutline(const QRect &imageRect)
{
    for (const QRect &strip : OutlineStrips(ImageToBox(imageRect, LocalView(FZoom))))
        update(strip);
}

void TImage::InsertComponent(QObject *component, int before)
{
    if (FGaps > FComponents.size() / 2) {
        FComponents.removeIf([](const QPointer<QObject> &c) { return c.isNull(); });
        FGaps = 0;
    }
    qsizetype at = FComponents.size();
    for (qsizetype i = 0, live = 0; before >= 0 && i < FComponents.size(); ++i) {
        if (FComponents[i] && live++ == before) {
            at = i;
            break;
        }
    }
    FComponents.insert(at, component);
    connect(component, &QObject::destroyed, this, [this] { ++FGaps; });
}

QList<QObject *> TImage::Components() const
{
    QList<QObject *> live;
    for (const QPointer<QObject> &component : FComponents)
        if (component)
            live.append(component.data());
    return live;
}

void TImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (FLoading) {
        for (const QRect &r : event->region()) {
            painter.setClipRect(r);
            PaintLoading(painter, r);
        }
        painter.setClipping(false);
    } else if (FZoom == TScale{}) {
        const QRect area = event->rect();
        painter.fillRect(area, palette().window());
        if (!FPicture.isNull())
            painter.drawImage(area.topLeft(), FPicture, area);
    } else {
        PaintZoomed(painter, event->region());
    }
    if (!FOutlines.isEmpty()) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        for (const QRect &outline : std::as_const(FOutlines))
            for (const QRect &strip : OutlineStrips(ImageToBox(outline, LocalView(FZoom))))
                painter.fillRect(strip, Qt::white);
    }
}

// Only the exposed rectangles, each from the picture pixels under it: a band or a handle's
// move costs its few strips, however large the picture is shown. Each is drawn clipped to
// itself, as a clip of one rectangle keeps Qt on its fast paths where the region would not.
void TImage::PaintZoomed(QPainter &painter, const QRegion &region)
{
    const TView local = LocalView(FZoom);
    if (FPicture.isNull()) {
        for (const QRect &r : region)
            painter.fillRect(r, palette().window());
        return;
    }
    // At a power of two, zoomed out, a reduced copy is exactly the size shown; zoomed in, the
    // nearest pixel, no smoothing: each picture pixel a square of whole screen pixels. Between
    // them, each screen pixel shows the pixel the conversions say, from the nearest larger copy.
    // A copy not made yet of a big picture is made on a thread; meanwhile each screen pixel is
    // looked up in the nearest larger copy there is, as between powers of two.
    int halvings = HalvingsFor(FZoom);
    bool exact = IsPowerOfTwo(FZoom);
    if (halvings > FReduced.Made()) {
        if (qint64(FPicture.width()) * FPicture.height() <= SmallPicturePixels) {
            (void)FReduced.Halved(FPicture, halvings);
        } else {
            StartCopies(halvings);
            halvings = FReduced.Made();
            exact = false;
        }
    }
    const QImage &shown = halvings > 0 ? FReduced.Halved(FPicture, halvings) : FPicture;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const QRect &r : region) {
        painter.setClipRect(r);
        if (!exact) {
            PaintSampled(painter, r, shown, halvings);
        } else if (FZoom.ZoomedOut()) {
            painter.drawImage(r.topLeft(), shown, r);
        } else {
            const QRect source = QRect(BoxToImage(r.topLeft(), local), BoxToImage(r.bottomRight(), local)) & shown.rect();
            if (!source.isEmpty())
                painter.drawImage(ImageToBox(source, local), shown, source);
        }
    }
    painter.setClipping(false);
}

void TImage::PaintSampled(QPainter &painter, const QRect &r, const QImage &shown, int halvings)
{
    const TView local = LocalView(FZoom);
    const QRect area = r & rect();
    if (area.isEmpty())
        return;
    // The source column of each exposed column, and row of each row, worked out once.
    QVector<int> columns(area.width());
    for (int x = 0; x < area.width(); ++x)
        columns[x] = std::min(BoxToImage(QPoint(area.left() + x, 0), local).x() >> halvings, shown.width() - 1);
    QImage tile(area.size(), QImage::Format_RGB32);
    int lastRow = -1;
    for (int y = 0; y < area.height(); ++y) {
        const int row = std::min(BoxToImage(QPoint(0, area.top() + y), local).y() >> halvings, shown.height() - 1);
        auto *out = reinterpret_cast<QRgb *>(tile.scanLine(y));
        if (row == lastRow) { // zoomed in, rows repeat
            std::copy_n(reinterpret_cast<const QRgb *>(tile.constScanLine(y - 1)), area.width(), out);
            continue;
        }
        lastRow = row;
        const auto *in = reinterpret_cast<const QRgb *>(shown.constScanLine(row));
        for (int x = 0; x < area.width(); ++x)
            out[x] = in[columns[x]];
    }
    painter.drawImage(area.topLeft(), tile);
}

void TImage::PaintLoading(QPainter &painter, const QRect &r)
{
    const TView local = LocalView(FZoom);
    const QRect area = r & rect();
    if (area.isEmpty())
        return;
    const int ready = RowsReady();
    const QRgb background = palette().window().color().rgb();
    if (FZoom == TScale{} && FCanvasSteps.isEmpty()) { // the common case, without a copy
        const QRect in = area & QRect(0, 0, FPicture.width(), ready);
        if (!in.isEmpty())
            painter.drawImage(in.topLeft(), FPicture, in);
        for (const QRect &rest : QRegion(area).subtracted(in))
            painter.fillRect(rest, QColor::fromRgb(background));
        return;
    }
    QVector<int> columns(area.width());
    for (int x = 0; x < area.width(); ++x)
        columns[x] = std::min(BoxToImage(QPoint(area.left() + x, 0), local).x(), FPicture.width() - 1);
    QImage tile(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        const int row = std::min(BoxToImage(QPoint(0, area.top() + y), local).y(), FPicture.height() - 1);
        auto *out = reinterpret_cast<QRgb *>(tile.scanLine(y));
        if (row >= ready) {
            std::fill_n(out, area.width(), background);
            continue;
        }
        const auto *in = reinterpret_cast<const QRgb *>(FPicture.constScanLine(row));
        for (int x = 0; x < area.width(); ++x)
            out[x] = in[columns[x]];
    }
    // At 100 % the box is the picture: the canvas's steps go on the tile as they will go on
    // the picture.
    if (FZoom == TScale{})
        for (const TCanvasStep &step : std::as_const(FCanvasSteps)) {
            const QRect on = step.Area & area;
            for (int y = on.top(); y <= on.bottom(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(tile.scanLine(y - area.top()));
                for (int x = on.left(); x <= on.right(); ++x)
                    line[x - area.left()] = Apply(step.Mode, step.Pen, line[x - area.left()]);
            }
        }
    painter.drawImage(area.topLeft(), tile);
}

QPoint TImage::ToImage(QPointF local) const
{
    return BoxToImage(local.toPoint(), LocalView(FZoom));
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    emit OnMouseDown(this, event->button(), event->modifiers(), ToImage(event->position()));
}

void TImage::mouseMoveEvent(QMouseEvent *event)
{
    emit OnMouseMove(this, event->modifiers(), ToImage(event->position()));
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    emit OnMouseUp(this, event->button(), event->modifiers(), ToImage(event->position()));
}
