// The action framework of the form: gives each action its tool picture (dynamic property
// "imageIndex") and runs its update handler (property "onUpdate", a slot of the form) whenever
// the event loop runs out of events, and again just before the action runs, so an action is
// never carried out on a stale enabled state.
#pragma once

#include <QObject>
#include <QVector>

class QAction;
class QWidget;

class TActionList : public QObject {
    Q_OBJECT
public:
    explicit TActionList(QWidget *form);

    void UpdateActions();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QAction *Action;
        int Handler; // method index on the form
    };
    void RunUpdate(const Entry &entry);
    const Entry *EntryFor(QObject *trigger) const;

    QWidget *FForm;
    QVector<Entry> FEntries;
};
