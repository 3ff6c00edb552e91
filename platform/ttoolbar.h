// A flat tool bar of fixed-size picture buttons whose hints go to the status bar, not to
// pop-ups.
#pragma once

#include <QToolBar>

class TToolBar : public QToolBar {
    Q_OBJECT
    Q_PROPERTY(QSize buttonSize READ buttonSize WRITE setButtonSize)
public:
    explicit TToolBar(QWidget *parent = nullptr);

    QSize buttonSize() const { return FButtonSize; }
    void setButtonSize(const QSize &size);

protected:
    void actionEvent(QActionEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSize FButtonSize{39, 38};
};
