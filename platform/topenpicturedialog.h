// The file-open dialog for pictures, with a preview of the picture under the cursor. Always
// Qt's own widgets, never the desktop's dialog, so it behaves the same everywhere.
#pragma once

#include "platform/tfiledialog.h"

#include <functional>
#include <optional>

class QFile;
class QLabel;

class TOpenPictureDialog : public TFileDialog {
    Q_OBJECT
    Q_PROPERTY(QStringList Filter READ nameFilters WRITE setNameFilters)
public:
    explicit TOpenPictureDialog(QWidget *parent = nullptr);

    bool Execute();

    // Opens `path` into `file` for the preview: nothing when it is no file to preview, false
    // when it is one that would not load. Set by whoever knows which pictures load; without
    // it, nothing is previewed.
    std::function<std::optional<bool>(const QString &path, QFile &file)> OpenForPreview;

private:
    void ShowPreview(const QString &path);
    QLabel *FPreview;
};
