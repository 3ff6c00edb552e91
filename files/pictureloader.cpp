#include "files/pictureloader.h"

#include "files/picturedecoders.h"
#include "files/picturememory.h"
#include "model/exiforientation.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <limits>

struct TPictureLoader::TJob {
    quint64 Number = 0; // tells a job from any before it, though it may live where one did
    TPageBlock File;
    std::atomic_bool Stop = false;
    TJfifTarget Target;
    std::optional<TRefusal> Refusal;
    std::atomic_int Wanted = 0;
    int Reported = 0; // the decoding thread's alone
    QElapsedTimer SinceReport;
};

TPictureLoader::TPictureLoader(QObject *parent) : QObject(parent) {}

TPictureLoader::~TPictureLoader()
{
    Stop();
}

std::optional<QImage> TPictureLoader::Start(const QString &path, QString *whyNot)
{
    std::optional<TPageBlock> file = ReadPictureFile(path, whyNot);
    if (!file)
        return std::nullopt;
    const TFileBytes bytes(file->Data(), file->Size());
    const QByteArray head = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()),
                                                    qsizetype(qMin<std::size_t>(bytes.size(), 11)));
    // A file that ends early is decoded here, so that it is refused as it always was, by the
    // decoder's own words; so is every kind but JFIF, and a photo to be turned as it is shown.
    if (SniffPictureKind(head) != TPictureKind::Jfif || !JfifMarkersReachEnd(bytes) || JpegExifOrientation(bytes) != 1) {
        std::optional<QImage> picture = DecodePicture(bytes, whyNot);
        if (picture)
            Stop();
        return picture;
    }
    const std::variant<QSize, TRefusal> size = JfifSize(bytes);
    if (const TRefusal *refusal = std::get_if<TRefusal>(&size)) {
        if (whyNot)
            *whyNot = RefusalWords(*refusal);
        return std::nullopt;
    }
    QImage picture = NewPicture(std::get<QSize>(size));
    if (picture.isNull()) {
        if (whyNot)
            *whyNot = RefusalWords(TRefusal::Cap);
        return std::nullopt;
    }
    Stop(); // this file loads: an older one's decoding is no longer wanted

    auto job = std::make_shared<TJob>();
    job->File = std::move(*file);
    job->Target.Pixels = picture.bits();
    job->Target.BytesPerLine = picture.bytesPerLine();
    job->Target.Size = picture.size();
    job->Target.Stop = &job->Stop;
    job->SinceReport.start();
    job->Number = ++FJobsStarted;
    TJob *raw = job.get();
    job->Target.RowsDone = [this, raw] {
        // Each report costs the dialog a paint of the rows it brings: one each 5 ms will do
        // while they come, but the view's last row is wanted on the screen as soon as it is in.
        const int rows = raw->Target.Rows.load(std::memory_order_relaxed);
        const int wanted = raw->Wanted.load(std::memory_order_relaxed);
        const bool wantedIn = raw->Reported < wanted && rows >= wanted;
        if (!wantedIn && raw->SinceReport.elapsed() < 5 && rows < raw->Target.Size.height())
            return;
        raw->Reported = rows;
        raw->SinceReport.restart();
        QMetaObject::invokeMethod(this, [this, number = raw->Number, rows] {
            if (Current(number))
                emit RowsArrived(rows);
        }, Qt::QueuedConnection);
    };
    FJob = job;
    FThread = QThread::create([job] {
        // The picture's fresh pages are zeroed by the kernel as they are first touched; on
        // another core meanwhile, the decoder finds most of them ready. Both end here, before
        // anyone may let the pixels go.
        const TPrefaulter prefaulter(job->Target.Pixels,
                                     std::size_t(job->Target.BytesPerLine) * std::size_t(job->Target.Size.height()));
        job->Refusal = DecodeJfifInto({job->File.Data(), job->File.Size()}, job->Target);
        job->File = TPageBlock(); // the snapshot's memory goes as soon as it is read
    });
    // A job's end is heard of at the event loop, maybe after Stop or a newer Start: a job may
    // end while the next file is read, and disconnecting leaves what is on its way.
    connect(FThread, &QThread::finished, this, [this, number = job->Number] {
        if (Current(number))
            JobDone();
    });
    FThread->start();
    return picture;
}

int TPictureLoader::RowsReady() const
{
    return FJob ? FJob->Target.Rows.load(std::memory_order_acquire) : std::numeric_limits<int>::max();
}

void TPictureLoader::WantRows(int rows)
{
    if (FJob)
        FJob->Wanted.store(rows, std::memory_order_relaxed);
}

void TPictureLoader::Stop()
{
    if (!FThread)
        return;
    FJob->Stop = true;
    disconnect(FThread, nullptr, this, nullptr);
    FThread->wait();
    delete FThread;
    FThread = nullptr;
    FJob.reset();
}

void TPictureLoader::JobDone()
{
    const std::shared_ptr<TJob> job = std::exchange(FJob, nullptr);
    FThread->deleteLater();
    FThread = nullptr;
    if (job->Refusal)
        emit Refused(RefusalWords(*job->Refusal));
    else
        emit Finished();
}

bool TPictureLoader::Current(quint64 number) const
{
    return FJob && FJob->Number == number;
}
