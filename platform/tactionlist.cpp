/*
 * Sets up each action that the form directly owns from its dynamic properties: an icon from the
 * image list, extra shortcuts, and an update handler that is a slot of the form, looked up by
 * name. Actions with a handler are recorded with the form's method index and watched, along with
 * every tool button whose default action has a handler. Handlers run whenever the event dispatcher
 * is about to block while the form is visible. They also run just before a shortcut or a mouse
 * press or release reaches a watched object, and that event is dropped if the action ends up
 * disabled.
 */
#include "platform/tactionlist.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QEvent>
#include <QMetaMethod>
#include <QToolButton>
#include <QWidget>

TActionList::TActionList(QWidget *form, const TImageList &images) : QObject(form), FForm(form)
{
    const QList<QAction *> actions = form->findChildren<QAction *>(Qt::FindDirectChildrenOnly);
    for (QAction *action : actions) {
        const QVariant image = action->property("imageIndex");
        if (image.isValid())
            action->setIcon(images.value(image.toInt()));
        const QStringList secondary = action->property("SecondaryShortCuts").toStringList();
        if (!secondary.isEmpty()) {
            // The existing shortcut goes first, so it stays the action's primary one.
            QList<QKeySequence> keys{action->shortcut()};
            for (const QString &key : secondary)
                keys.append(QKeySequence(key, QKeySequence::PortableText));
            action->setShortcuts(keys);
        }
        const QByteArray name = action->property("onUpdate").toByteArray();
        if (name.isEmpty())
            continue;
        // The handler must take no arguments: a property "UpdateSave" is looked up as
        // "UpdateSave()".
        const int index = form->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(name + "()"));
        if (index < 0) { // worded like Qt's own, so a misspelt handler fails the tests
            qWarning("QObject::connect: No such slot %s::%s() for %s", form->metaObject()->className(),
                     name.constData(), qPrintable(action->objectName()));
            continue;
        }
        FEntries.append({action, index});
        action->installEventFilter(this);
    }
    // Buttons are searched at any depth, not only among direct children.
    for (QToolButton *button : form->findChildren<QToolButton *>())
        if (EntryFor(button))
            button->installEventFilter(this);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        if (FForm->isVisible())
            UpdateActions();
    });
}

void TActionList::UpdateActions()
{
    for (const Entry &entry : std::as_const(FEntries))
        RunUpdate(entry);
}

void TActionList::RunUpdate(const Entry &entry)
{
    // A direct call, so the handler has set the enabled state before the event filter reads it.
    FForm->metaObject()->method(entry.Handler).invoke(FForm, Qt::DirectConnection);
}

const TActionList::Entry *TActionList::EntryFor(QObject *trigger) const
{
    QAction *action = qobject_cast<QAction *>(trigger);
    // A tool button stands for its default action; a button without one matches no entry.
    if (auto *button = qobject_cast<QToolButton *>(trigger))
        action = button->defaultAction();
    for (const Entry &entry : FEntries)
        if (entry.Action == action)
            return &entry;
    return nullptr;
}

bool TActionList::eventFilter(QObject *watched, QEvent *event)
{
    // Brought up to date before a button or shortcut acts on it: a disabled action swallows
    // the shortcut, and a disabled button drops the press or release.
    const bool buttonEvent = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
    const bool triggers = (event->type() == QEvent::Shortcut && qobject_cast<QAction *>(watched))
        || (buttonEvent && qobject_cast<QToolButton *>(watched));
    if (triggers) {
        // A watched button whose action has no handler passes its event through unchanged.
        if (const Entry *entry = EntryFor(watched)) {
            RunUpdate(*entry);
            if (!entry->Action->isEnabled())
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
