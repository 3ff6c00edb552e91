// Collects the hints (status tips) of everything under the pointer in a window, and tells when
// the window's event loop has nothing more to do.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

class TApplicationEvents : public QObject {
    Q_OBJECT
public:
    explicit TApplicationEvents(QWidget *window);
    QString Hint() const { return FHint; }

signals:
    void OnHint();
    // The event loop ran out of events while the window is shown.
    void OnIdle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *FWindow;
    QString FHint;
};
