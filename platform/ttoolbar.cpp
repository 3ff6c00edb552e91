/*
 * Keeps every tool button at one fixed size: setButtonSize resizes the buttons already present,
 * and actionEvent sizes, names and filters each button added later. The filter swallows tooltips.
 */
#include "platform/ttoolbar.h"

#include <QActionEvent>
#include <QToolButton>

TToolBar::TToolBar(QWidget *parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(32, 32));
}

void TToolBar::setButtonSize(const QSize &size)
{
    FButtonSize = size;
    for (QAction *action : actions())
        if (QWidget *button = widgetForAction(action); qobject_cast<QToolButton *>(button))
            button->setFixedSize(size);
}

void TToolBar::actionEvent(QActionEvent *event)
{
    // The base class runs first, so the action's button exists before widgetForAction asks for it.
    QToolBar::actionEvent(event);
    if (event->type() != QEvent::ActionAdded)
        return;
    if (auto *button = qobject_cast<QToolButton *>(widgetForAction(event->action()))) {
        button->setFixedSize(FButtonSize);
        button->setObjectName(QStringLiteral("btn_") + event->action()->objectName());
        button->installEventFilter(this);
    }
}

bool TToolBar::eventFilter(QObject *watched, QEvent *event)
{
    // The event is consumed, so no tooltip pop-up appears over a button.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QToolBar::eventFilter(watched, event);
}
