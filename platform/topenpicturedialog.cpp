/*
 * Adds a fixed-size preview label to the file dialog's grid layout and refreshes it whenever the
 * current file changes. ShowPreview asks OpenForPreview to open the file, checks the picture's
 * size from the reader before decoding, and asks for a picture scaled to fit 160 by 160 where the
 * reader can scale while reading. Execute clears the label first, so a picture from an earlier run
 * is not shown.
 */
#include "platform/topenpicturedialog.h"

#include <QFile>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>

namespace {
constexpr QSize PreviewSize(160, 160);
}

TOpenPictureDialog::TOpenPictureDialog(QWidget *parent) : TFileDialog(parent)
{
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(tr("Open"));
    resize(760, 460); // room for the list's columns beside the preview

    FPreview = new QLabel(this);
    FPreview->setObjectName(QStringLiteral("Preview"));
    FPreview->setFixedSize(PreviewSize);
    FPreview->setAlignment(Qt::AlignCenter);
    FPreview->setFrameShape(QFrame::StyledPanel);
    // The label takes a new column after the existing ones, spanning two rows from row 1; if the
    // layout is not a grid, the label is put in no layout.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(FPreview, 1, grid->columnCount(), 2, 1, Qt::AlignTop);
    connect(this, &QFileDialog::currentChanged, this, &TOpenPictureDialog::ShowPreview);
}

bool TOpenPictureDialog::Execute()
{
    FPreview->clear();
    return TFileDialog::Execute();
}

void TOpenPictureDialog::ShowPreview(const QString &path)
{
    QFile file;
    // An empty path, or no OpenForPreview set, gives nullopt, which clears the label.
    const std::optional<bool> loads = path.isEmpty() || !OpenForPreview ? std::nullopt : OpenForPreview(path, file);
    if (!loads) {
        FPreview->clear();
        return;
    }
    if (!*loads) {
        FPreview->setText(tr("(does not open)"));
        return;
    }
    QImageReader reader(&file);
    const QSize size = reader.size();
    // Decode only a preview-sized picture where the reader can, and nothing absurd.
    if (!size.isValid() || qint64(size.width()) * size.height() > 64LL * 1024 * 1024) {
        FPreview->setText(tr("(no preview)"));
        return;
    }
    // For example, 640 by 320 is asked for as 160 by 80.
    if (size.width() > PreviewSize.width() || size.height() > PreviewSize.height())
        reader.setScaledSize(size.scaled(PreviewSize, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull()) {
        FPreview->setText(tr("(no preview)"));
        return;
    }
    // A reader that ignores setScaledSize returns the full size, so a picture still too big is
    // scaled here.
    FPreview->setPixmap(QPixmap::fromImage(image.size().boundedTo(PreviewSize) == image.size()
                                               ? image
                                               : image.scaled(PreviewSize, Qt::KeepAspectRatio)));
}
