// A selection handle: attaches to one control, frames it with eight grips, and lets the user
// move it by dragging inside, resize it by dragging a grip, or nudge it with the arrow keys.
// While dragging only a dotted outline follows the pointer; the control moves on release, and
// every move is reported with the bounds before and after.
#pragma once

#include "platform/graphics.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class TStretchHandle : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor PrimaryColor READ PrimaryColor WRITE SetPrimaryColor)
    Q_PROPERTY(QColor SecondaryColor READ SecondaryColor WRITE SetSecondaryColor)
    Q_PROPERTY(int GridX MEMBER GridX)
    Q_PROPERTY(int GridY MEMBER GridY)
public:
    // Which sides a grip moves; a corner moves two.
    enum Side { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8 };
    Q_DECLARE_FLAGS(Sides, Side)

    // The handle reaches this far beyond the control, and is never smaller than MinSize.
    static constexpr int Before = 2, After = 3, MinSize = 5, GripSize = 5;

    explicit TStretchHandle(QWidget *parent = nullptr);

    void Attach(QWidget *control);
    void Detach();
    bool Attached() const { return !FControl.isNull(); }
    QWidget *AttachedControl() const { return FControl.data(); }
    void SetColors(TColor color, TColor secondaryColor);
    // Frames the attached control again after something else placed it, ending a drag that
    // was under way.
    void Follow();

    QColor PrimaryColor() const { return FPrimary; }
    void SetPrimaryColor(const QColor &color);
    QColor SecondaryColor() const { return FSecondary; }
    void SetSecondaryColor(const QColor &color);

    int GridX = 1, GridY = 1;
    // Whether the handle moves the control itself before reporting the move; when not, whoever
    // hears OnMoved moves it (or not), and the handle frames the control where it then is.
    bool MovesControl = true;
    // Where a drag may take the control, in the parent's coordinates: by default the parent's
    // client area; a scrolled parent may give all it can scroll to.
    std::function<QRect()> DragArea;

    // The handle's geometry, as pure functions of what it is given.
    // The grip under `pos` in a handle of `handleSize`; None between the grips.
    static Sides GripAt(QSize handleSize, QPoint pos);
    // The handle's bounds after a drag of `delta` from `pressBounds` by `grip` (None moves it):
    // the delta snapped to the grid, the result kept inside `area`, never smaller than MinSize.
    static QRect DraggedBounds(const QRect &pressBounds, Sides grip, QPoint delta, const QRect &area, QSize grid);
    static Qt::CursorShape CursorFor(Sides grip);

signals:
    void OnMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, QPoint Pos);
    // The attached control was moved or resized (or, without MovesControl, is to be); its bounds
    // in the parent before and after.
    // ByKey tells an arrow-key nudge from the end of a drag.
    void OnMoved(QObject *Sender, const QRect &Before, const QRect &After, bool ByKey);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect DraggedTo(QPoint parentPos) const;
    void ShowOutline(const QRect &handleBounds);
    void HideOutline();
    void Place(const QRect &handleBounds, bool byKey);

    QPointer<QWidget> FControl;
    QColor FPrimary = Qt::black, FSecondary = Qt::gray;
    bool FDragging = false;
    Sides FGrip = None;
    QPoint FPressPos;   // in the parent
    QRect FPressBounds; // the handle's bounds at the press
    QRect FDragBounds;  // where the outline is now
    std::array<QWidget *, 4> FOutline{}; // thin strips, so a drag repaints only their pixels
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TStretchHandle::Sides)
