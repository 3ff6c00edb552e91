/*
 * Connects a picture loader to the image component, in both directions, and then shows each
 * picture it opens, whole or as it decodes.
 */
#include "editor/pictureopener.h"

#include "files/pictureloader.h"
#include "platform/timage.h"

TPictureOpener::TPictureOpener(TImage &image) : QObject(&image), FImage(image), FLoader(new TPictureLoader(this))
{
    connect(FLoader, &TPictureLoader::RowsArrived, &image, &TImage::RowsArrived);
    connect(FLoader, &TPictureLoader::Finished, &image, &TImage::LoadFinished);
    connect(FLoader, &TPictureLoader::Refused, &image, &TImage::LoadRefused);
    connect(&image, &TImage::RowsWanted, FLoader, &TPictureLoader::WantRows);
}

bool TPictureOpener::Open(const QString &path, QString *whyNot, std::function<void(const QString &)> refusedLater)
{
    std::optional<QImage> picture = FLoader->Start(path, whyNot);
    if (!picture)
        return false;
    // A finished load shows its picture outright; one still decoding shows the first picture while
    // rows are polled from the loader, which the stop callback ends.
    if (!FLoader->Busy())
        FImage.SetPicture(std::move(*picture));
    else
        FImage.ShowLoading(std::move(*picture), [loader = FLoader] { return loader->RowsReady(); },
                           [loader = FLoader] { loader->Stop(); }, std::move(refusedLater));
    return true;
}
