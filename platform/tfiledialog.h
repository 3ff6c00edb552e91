// A file dialog of Qt's own widgets that leaves nothing behind: accepted with Enter, its name
// field's completion list can stay on screen after it closes and swallow the next click.
#pragma once

#include <QFileDialog>

class TFileDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TFileDialog(QWidget *parent = nullptr, const QString &caption = {});

    // Runs the dialog modally; true when a file was chosen.
    bool Execute();
    QString FileName() const;
};
