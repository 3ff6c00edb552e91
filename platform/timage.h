// The picture component: shows one picture at its own size or zoomed, reports pointer events
// in the picture's coordinates whatever the zoom, and owns the components created for it (the
// hotspots).
#pragma once

#include "model/coords.h"
#include "platform/graphics.h"
#include "platform/reducedcopies.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QThread;
class TBusyIndicator;
class TImage;

// Paints straight into the picture's pixels and repaints only what it touched. Zoomed out, the
// picture is shown from reduced copies, which do not follow the canvas: draw on it at 100 %.
class TCanvas {
public:
    explicit TCanvas(TImage &image) : FImage(image) {}

    TPenMode PenMode = pmCopy;
    TColor PenColor = clBlack;
    TColor BrushColor = clWhite;
    TBrushStyle BrushStyle = bsSolid;
    QPoint PenPos;

    void MoveTo(int x, int y) { PenPos = {x, y}; }
    // Outline and fill of [min x, max x) by [min y, max y), the far edges excluded.
    void Rectangle(QPoint p1, QPoint p2);

private:
    void Combine(const QRect &area, TColor color);
    TImage &FImage;
};

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);
    ~TImage() override;

    const QImage &Picture() const { return FPicture; }
    // Takes the picture over and sizes itself to it at the zoom shown, lowered if the picture
    // would be too large for it. The canvas works on 32-bit pixels: a picture in that format
    // is taken as it is, with no copy; any other is converted.
    void SetPicture(QImage picture);
    // Shows `picture` while a decoding still writes its rows, from the top down: `rowsReady`
    // tells how many are in, and `stop` ends the decoding, waiting for it, before anything else
    // writes to the pixels or replaces them. Coordinates, zoom and the canvas work meanwhile.
    // The decoding reports through RowsArrived, LoadFinished and LoadRefused; refused after
    // all, the picture before it comes back and `refusedLater` is told why.
    void ShowLoading(QImage picture, std::function<int()> rowsReady, std::function<void()> stop,
                     std::function<void(const QString &)> refusedLater = {});
    void RowsArrived(int rows);
    void LoadFinished();
    void LoadRefused(const QString &why);
    // Whether rows of the picture are still to come.
    bool Loading() const { return FLoading; }
    // The rows from the top that are in: all of them when not Loading().
    int RowsReady() const;
    TCanvas &Canvas() { return FCanvas; }

    // Zoomed in, picture pixels are shown as crisp blocks; zoomed out, smoothed. The zoom is
    // kept within MinFitScale and MaxScaleFor the picture.
    TScale Zoom() const { return FZoom; }
    void SetZoom(TScale zoom);
    // How the picture is shown in its parent, the scroll box's client area.
    TView View() const { return {pos(), FZoom}; }
    // Inverts the outline of [p1, p2) (picture pixels, corners in any order) on the screen,
    // not in the picture, one screen pixel wide at any zoom; the same call again takes it away.
    void InvertOutline(QPoint p1, QPoint p2);
    // Memory taken by the reduced copies the picture is shown from when zoomed out.
    qint64 ReducedCopiesBytes() const { return FReduced.Bytes(); }

    // Owned components in creation order; a destroyed one leaves the list by itself.
    // `before`: the place in that order the component takes; by default, the end.
    void InsertComponent(QObject *component, int before = -1);
    QList<QObject *> Components() const;

signals:
    // The picture was replaced.
    void OnChange(QObject *Sender);
    // The picture ShowLoading began is whole.
    void OnLoaded(QObject *Sender);
    // While loading: the rows from the top the view now shows part of.
    void RowsWanted(int rows);

    void OnMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint Pos);
    void OnMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, QPoint Pos);
    void OnMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint Pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class TCanvas;
    QPoint ToImage(QPointF local) const;
    void PaintZoomed(QPainter &painter, const QRegion &region);
    // The exposed rectangle `r` drawn pixel by pixel from `shown`, which is the picture halved
    // `halvings` times: for scales that are not powers of two.
    void PaintSampled(QPainter &painter, const QRect &r, const QImage &shown, int halvings);
    void UpdateOutline(const QRect &imageRect);
    void Show(QImage picture, bool loading);
    // The rows from the top with a pixel in what the parent shows of the component.
    int RowsInView() const;
    // The reduced copies down to `halvings`, made on a thread of their own; the view is drawn
    // from the picture itself meanwhile. Stopped before the picture is written or replaced.
    void StartCopies(int halvings);
    void StopCopies();
    // While loading: the rows decoded, the rest in the background colour, and at 100 % what the
    // canvas drew, kept aside until the picture is whole.
    void PaintLoading(QPainter &painter, const QRect &r);
    QImage FPicture;
    TCanvas FCanvas{*this};
    TScale FZoom;
    TReducedCopies FReduced;
    QList<QRect> FOutlines; // inverted on the screen, in picture pixels
    // Destroyed ones leave gaps, closed up now and then: removing each at once would make
    // deleting many components cost the square of their number.
    QList<QPointer<QObject>> FComponents;
    qsizetype FGaps = 0;
    std::function<int()> FRowsReady;
    std::function<void()> FStopLoading;
    TBusyIndicator *FBusy = nullptr;
    bool FLoading = false;
    int FRowsShown = 0;
    QImage FBeforeLoad; // shown again should the decoding refuse the file
    std::function<void(const QString &)> FRefusedLater;
    struct TCanvasStep {
        QRect Area;
        TPenMode Mode;
        QRgb Pen;
    };
    QVector<TCanvasStep> FCanvasSteps; // drawn while loading, in order
    struct TCopiesJob;
    std::shared_ptr<TCopiesJob> FCopiesJob;
    QThread *FCopiesThread = nullptr;
};
