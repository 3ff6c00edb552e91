// Collects the hints (status tips) of everything under the pointer in a window.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString FHint;
};
