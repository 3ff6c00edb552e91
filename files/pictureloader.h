// Opens a picture without waiting for all of it. A JFIF JPEG is checked as far as its header
// and markers go, handed back at once at its full size, and decoded on a thread of its own
// into that picture, from the top down; the rows finished so far can be shown meanwhile. Other
// kinds are decoded at once. What is refused, and the words for it, are LoadPictureFile's.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QThread;

class TPictureLoader : public QObject {
    Q_OBJECT
public:
    explicit TPictureLoader(QObject *parent = nullptr);
    // Stops the decoding and waits for its thread: the thread runs our code.
    ~TPictureLoader() override;

    // The picture, or nothing when the file is refused (a decoding under way then goes on). A
    // picture that comes back while Busy() fills in row by row: its memory must outlive the
    // decoding, and nothing may write to it until Finished, Refused or Stop.
    std::optional<QImage> Start(const QString &path, QString *whyNot = nullptr);
    bool Busy() const { return FJob != nullptr; }
    // The rows from the top that are finished: every row when not Busy().
    int RowsReady() const;
    // The rows from the top that are on the screen: RowsArrived comes as soon as they are all
    // finished, not at the next 5 ms.
    void WantRows(int rows);
    // Ends the decoding, waiting for it; the picture keeps the rows it got.
    void Stop();

signals:
    // More rows are finished; every 5 ms at most, but at once for those wanted.
    void RowsArrived(int rows);
    void Finished();
    // The decoding refused the file after all (damage past the markers), in LoadPictureFile's words.
    void Refused(const QString &why);

private:
    struct TJob;
    void JobDone();
    // Whether the job numbered `number` is the one under way.
    bool Current(quint64 number) const;
    std::shared_ptr<TJob> FJob;
    QThread *FThread = nullptr;
    quint64 FJobsStarted = 0;
};
