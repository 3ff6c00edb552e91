// A scroll box in the old sense: its controls sit on the client area and scrolling moves them
// all, so a control's position is always relative to what is shown. The scroll range covers
// every visible control. A widget put into the box, by a layout or by code, at any time, goes
// onto the client area.
#pragma once

#include <QAbstractScrollArea>

class TScrollBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TScrollBox(QWidget *parent = nullptr);

signals:
    // The pointer moved over the box's own empty area.
    void OnMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, QPoint Pos);

protected:
    void childEvent(QChildEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The client area's origin as scrolled, in the controls' unscrolled coordinates.
    QPoint ScrollOffset() const;
    void UpdateRange();
    bool FUpdatingRange = false;
};
