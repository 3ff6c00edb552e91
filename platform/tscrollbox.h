// A scroll box in the old sense: its controls sit on the client area and scrolling moves them
// all, so a control's position is always relative to what is shown. The scroll range covers
// every visible control. A widget put into the box, by a layout or by code, at any time, goes
// onto the client area.
#pragma once

#include <QAbstractScrollArea>

class TScrollBox : public QAbstractScrollArea {
    Q_OBJECT
    // Said in the middle of the client area while it is shown, to tell the user how to start.
    Q_PROPERTY(QString PlaceholderText READ PlaceholderText WRITE SetPlaceholderText)
public:
    explicit TScrollBox(QWidget *parent = nullptr);

    QString PlaceholderText() const { return FPlaceholderText; }
    void SetPlaceholderText(const QString &text);
    void ShowPlaceholder(bool show);
    // Scrolls the least that brings `area` (client-area coordinates, as scrolled now) into view.
    void ScrollInView(const QRect &area);

signals:
    // The pointer moved over the box's own empty area.
    void OnMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, QPoint Pos);
    // The wheel turned over the client area or a control on it (which passed it on); MousePos
    // is in the client area. A handler that sets Handled keeps the box from scrolling.
    void OnMouseWheel(QObject *Sender, Qt::KeyboardModifiers Shift, int WheelDelta, QPoint MousePos, bool &Handled);

protected:
    void childEvent(QChildEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The client area's origin as scrolled, in the controls' unscrolled coordinates.
    QPoint ScrollOffset() const;
    // A control took this place: the range grows at once to cover it.
    void Cover(const QRect &geometry);
    // A control left this place: when it reached the range's edge, the range is worked out
    // afresh once the events of the moment are through, however many controls left.
    void Uncover(const QRect &geometry);
    void Rescan();
    void ApplyRange();

    QSize FExtent;           // how far the controls reach, unscrolled
    bool FRescanPending = false;
    bool FScrolling = false; // controls move together: the extent stays
    QString FPlaceholderText;
    bool FPlaceholderShown = true;
};
