// The action framework of a form: gives each action its picture from the image list (dynamic
// property "imageIndex") and the further shortcuts that trigger it (dynamic property
// "SecondaryShortCuts", a list of key sequences, after its "shortcut"), and runs its update handler (property "onUpdate", a slot of the form) whenever
// the event loop runs out of events, and again just before the action runs, so an action is
// never carried out on a stale enabled state.
#pragma once

#include <QIcon>
#include <QObject>
#include <QVector>

class QAction;
class QWidget;

// Pictures by index, shared by actions and their tool buttons.
using TImageList = QVector<QIcon>;

class TActionList : public QObject {
    Q_OBJECT
public:
    TActionList(QWidget *form, const TImageList &images);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QAction *Action;
        int Handler; // method index on the form
    };
    void UpdateActions();
    void RunUpdate(const Entry &entry);
    const Entry *EntryFor(QObject *trigger) const;

    QWidget *FForm;
    QVector<Entry> FEntries;
};
