// Undo and redo: the map document's history, kept as long as the dialog, its last 1,000 steps.
// The actions follow the history's own signals.
#include "editor/frmtavrel.h"

#include "editor/hintpanel.h"
#include "platform/tapplicationevents.h"

#include <QApplication>
#include <QPointer>
#include <QUndoStack>

void Tfrmtavrel::actUndoExecute()
{
    KeepingFocusOutOfFields([this] { FDocument->History()->undo(); });
}

void Tfrmtavrel::actRedoExecute()
{
    KeepingFocusOutOfFields([this] { FDocument->History()->redo(); });
}

void Tfrmtavrel::KeepingFocusOutOfFields(const std::function<void()> &step)
{
    // A step that hides the focused handle would pass the focus on to the next control in turn,
    // and from there to a field, where the next Ctrl+Z undoes the typing of that field instead
    // of the map: the scroll box takes it, as after a deletion.
    QPointer<QWidget> before = QApplication::focusWidget();
    step();
    QWidget *after = QApplication::focusWidget();
    if (after == before)
        return;
    if (!before || !before->isVisible() || qobject_cast<QLineEdit *>(after) || qobject_cast<QComboBox *>(after))
        ScrollBox1->setFocus(Qt::OtherFocusReason);
}

void Tfrmtavrel::actUndoUpdate()
{
    const QUndoStack *history = FDocument->History();
    actUndo->setEnabled(history->canUndo());
    FHints->Retell(actUndo, history->canUndo() ? tr("Undo %1").arg(history->undoText()) : tr("Undo"));
}

void Tfrmtavrel::actRedoUpdate()
{
    const QUndoStack *history = FDocument->History();
    actRedo->setEnabled(history->canRedo());
    FHints->Retell(actRedo, history->canRedo() ? tr("Redo %1").arg(history->redoText()) : tr("Redo"));
}
