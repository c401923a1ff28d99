// webfetch.h — one GET of a web address into a file without waiting for it: the body goes
// to "<file>.part" as it arrives, the caller hears Finished once, and the window keeps
// taking input meanwhile. Each kind of download has its byte cap, so an endless or huge
// answer is broken off instead of filling memory or disk.
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

class QNetworkAccessManager;
class QNetworkReply;
class QFile;

// The caps of the kinds of download: text lists and pages, pictures, the archive
// catalogue, and a file of unknown length (an episode or track without announced length).
constexpr int64_t kTextDownloadBytes = int64_t(8) << 20;
constexpr int64_t kPictureDownloadBytes = int64_t(8) << 20;
constexpr int64_t kCatalogueDownloadBytes = int64_t(16) << 20;
constexpr int64_t kMediaDownloadBytes = int64_t(2) << 30;

// How a transfer ended when it did not end well, and its words for the user.
enum class TransferEnd {
    Complete,
    NoAnswer,      // no connection or no answer in time
    Refused,       // an answer, but not a 2xx one
    Cut,           // the answer ended before its announced length, or the connection broke
    TooLarge,      // over the kind's cap
    NoRoom,        // the disk has no room for what arrives
    TooSlow,       // less than the floor rate for a whole measuring window
    CannotWrite,   // the file could not be written
    NotUsable,     // an error page or an answer too short to be one
    NotWebAddress, // nothing to fetch
};
// "no answer", "refused (HTTP 404)", "cut off", ... (English; the caller translates).
QString TransferEndText(TransferEnd end, int httpStatus = 0);

// A transfer slower than this many bytes a second over a whole window of this many
// milliseconds is given up: a server that drips its answer would hold it for ever, since
// each byte restarts the network layer's own time-out.
struct SlowTransferRule {
    int WindowMs = 20000;
    int64_t FloorBytesPerSecond = 512;
};
// The rule every transfer follows (tests shorten it).
SlowTransferRule &SlowTransfers();

class WebFetch : public QObject {
    Q_OBJECT
public:
    enum class Judge {
        Usable, // a 2xx answer of at least 3 bytes whose first line holds no "!DOCTYPE"
        Status, // any 2xx answer, also an empty one
    };
    // Starts at once. The target is replaced only by a complete, good answer; on any
    // failure it is left as it was and the ".part" is removed.
    WebFetch(const QString &url, const QString &file, Judge judge, int64_t maxBytes,
             QObject *parent = nullptr);
    ~WebFetch() override; // an unfinished fetch is broken off silently, its ".part" removed

    // Breaks the fetch off; Finished is not emitted.
    void Cancel();
    bool Running() const { return !Done; }
    bool CapBroken() const { return OverCap; }
    TransferEnd End() const { return Ending; }
    int HttpStatus() const { return Status; }
    QString EndText() const { return TransferEndText(Ending, Status); }
    int64_t Received() const { return Size; }
    const QString &Target() const { return File; }

signals:
    void Finished(bool ok);
    void Progress(qint64 received);

private:
    void Read();
    void Ended();
    void CheckPace();
    void Fail(bool announce, TransferEnd why);

    QString File, Part;
    Judge Rule;
    int64_t MaxBytes;
    int64_t Size = 0;
    QByteArray FirstLine;
    bool FirstLineDone = false;
    bool OverCap = false;
    bool WriteFailed = false;
    bool Done = false;
    TransferEnd Ending = TransferEnd::Complete;
    int Status = 0;
    int64_t SizeAtLastCheck = 0;
    QNetworkAccessManager *Manager = nullptr;
    QPointer<QNetworkReply> Reply;
    QFile *Out = nullptr;
};

// Replaces `to` by `from` in one step (rename over it); false when that failed.
bool ReplaceByRename(const QString &from, const QString &to);

// The bytes free on the disk that holds path (its folder when it does not exist yet).
int64_t FreeBytesFor(const QString &path);
