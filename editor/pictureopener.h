// Open Image's loading: a picture file into the picture component, a big JPEG shown at its full
// size at once and filled in from the top as a thread decodes it.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class TImage;
class TPictureLoader;

class TPictureOpener : public QObject {
    Q_OBJECT
public:
    // Lives as long as `image`, whose pixels its decoding writes.
    explicit TPictureOpener(TImage &image);

    // False, with why, when the file is refused (the picture stays). A newer picture ends an
    // older one's decoding; should a decoding refuse its file after all, the picture before it
    // comes back and `refusedLater` is told why.
    bool Open(const QString &path, QString *whyNot, std::function<void(const QString &)> refusedLater = {});

private:
    TImage &FImage;
    TPictureLoader *FLoader;
};
