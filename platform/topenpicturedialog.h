// The file-open dialog for pictures, with a preview of the picture under the cursor. Always
// Qt's own widgets, never the desktop's dialog, so it behaves the same everywhere.
#pragma once

#include <QFileDialog>

class QLabel;

class TOpenPictureDialog : public QFileDialog {
    Q_OBJECT
    Q_PROPERTY(QStringList Filter READ nameFilters WRITE setNameFilters)
public:
    explicit TOpenPictureDialog(QWidget *parent = nullptr);

    // Runs the dialog modally; true when a file was chosen.
    bool Execute();
    QString FileName() const;

private:
    void ShowPreview(const QString &path);
    QLabel *FPreview;
};
