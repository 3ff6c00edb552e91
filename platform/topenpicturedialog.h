// The file-open dialog for pictures, with a preview of the picture under the cursor. Always
// Qt's own widgets, never the desktop's dialog, so it behaves the same everywhere.
#pragma once

#include "platform/tfiledialog.h"

class QLabel;

class TOpenPictureDialog : public TFileDialog {
    Q_OBJECT
    Q_PROPERTY(QStringList Filter READ nameFilters WRITE setNameFilters)
public:
    explicit TOpenPictureDialog(QWidget *parent = nullptr);

    bool Execute();

private:
    void ShowPreview(const QString &path);
    QLabel *FPreview;
};
