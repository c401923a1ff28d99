/*
 * Looks for the lyrics of one song in the cache file and then on the sites, one request at a time,
 * until one gives a usable text. Start may finish at once; otherwise TryNextSite sends a request
 * and SiteAnswered either delivers the result or moves on to the next site. Each search that runs
 * to its end goes through Finish, which emits Found or NoLyrics. Generation ties the callbacks to
 * their search, so that answers to a stopped one are ignored.
 */
#include "online/lyricssearch.h"

#include "core/debuglog.h"
#include "core/safefile.h"
#include "core/slugs.h"
#include "library/songdetails.h"
#include "online/fetchlyrics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <optional>

namespace {
constexpr int kNoLyricsListLimit = 100;
constexpr qsizetype kNameLimit = 255; // bytes of a file name on the usual file systems

// Drops control characters and cuts the name (at a character boundary) to what a file
// name may hold, the extension kept.
QString SafeFileName(const QString &base, const QString &extension) {
    QString name;
    for (QChar c : base)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            name += c;
    // The limit is in UTF-8 bytes and includes the extension: 200 letters "é" with ".lrc" are cut
    // to 125, which makes 254 bytes. If half of a surrogate pair is left at the end, it goes too.
    while (!name.isEmpty() && (name + extension).toUtf8().size() > kNameLimit) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name + extension;
}

std::optional<QStringList> ReadCacheFile(const QString &file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = QString::fromUtf8(in.read(int64_t(4) << 20));
    text.replace("\r\n", "\n");
    QStringList lines = text.split('\n');
    // The file is written with a line end after its last line; without this each reading would add
    // an empty line.
    if (text.endsWith('\n'))
        lines.removeLast();
    return lines;
}
} // namespace

QString LyricsCacheFile(const QString &songtextDir, const QString &artist, const QString &title) {
    return songtextDir + "/" + SafeFileName(ConvertArtist(artist, false) + "-" + ConvertTitle(title), ".lrc");
}

// Gives an empty text for an unknown format, a reader that is not set, or a path that is not a
// regular file.
QString LyricsTagOfFile(const QString &path) {
    const TagReaders readers = BuiltInTagReaders();
    const TagReadFunction *reader = nullptr;
    switch (TagFormatOf(path)) {
    case TagFormat::OggOpus: reader = &readers.OggOpus; break;
    case TagFormat::Ape: reader = &readers.Ape; break;
    case TagFormat::Mp4: reader = &readers.Mp4; break;
    case TagFormat::Id3v2: reader = &readers.Id3v2; break;
    case TagFormat::Flac: reader = &readers.Flac; break;
    default: break;
    }
    if (!reader || !*reader || !QFileInfo(path).isFile())
        return {};
    return (*reader)(path).Get("LYRICS");
}

LyricsSearch::LyricsSearch(QStringList &noLyricsList, QObject *parent)
    : QObject(parent), NoLyricsList(noLyricsList), Network(new QNetworkAccessManager(this)) {}

LyricsSearch::~LyricsSearch() { Stop(); }

void LyricsSearch::Stop() {
    ++Generation;
    Running = false;
    if (Reply) {
        // Disconnecting comes first because abort() emits finished, which would otherwise call
        // back into this object.
        Reply->disconnect(this);
        Reply->abort();
        Reply->deleteLater();
    }
    Reply = nullptr;
}

// Found or NoLyrics can be emitted before this returns, so receivers have to be connected
// beforehand.
void LyricsSearch::Start(const LyricsQuery &query) {
    Stop();
    Query = query;
    Running = true;
    for (qsizetype i = NoLyricsList.size() - 1; i >= 0; --i)
        if (NoLyricsList.at(i) == Query.CacheFile) {
            Finish(nullptr);
            return;
        }
    // The list is emptied as a whole once it has passed the limit, so songs noted earlier are
    // asked for again.
    if (NoLyricsList.size() > kNoLyricsListLimit)
        NoLyricsList.clear();
    if (Query.CacheSongtext && Query.SiteIndex == 0 && QFileInfo(Query.CacheFile).isFile())
        if (std::optional<QStringList> lines = ReadCacheFile(Query.CacheFile)) {
            DebugLog("Lyric found in cache: " + Query.CacheFile);
            LyricsResult result{*lines, kLyricsCacheSource, QString(), true};
            Finish(&result);
            return;
        }
    NextSite = Query.SiteIndex > 0 ? Query.SiteIndex : 0;
    // A SiteIndex above 0 asks that site alone: 2 of 4 sites gives the range 2..2. An index of 7
    // gives 7..3, an empty range, and ends without lyrics. With 0 all sites are tried.
    LastSite = Query.SiteIndex > 0 ? std::min<int>(Query.SiteIndex, Query.Sites.size() - 1) : Query.Sites.size() - 1;
    TryNextSite();
}

void LyricsSearch::TryNextSite() {
    while (NextSite <= LastSite) {
        // Starts from empty fields, since a plug-in without an optional section would otherwise
        // keep the values of the site before.
        Site = TLyrics();
        Site.LoadPlugin(Query.Sites.at(NextSite++));
        Site.BuildURL(Query.Artist, Query.Title);
        if (!Site.IsFetchableURL())
            continue; // a foreign plug-in, or one whose address is not a web address
        QNetworkRequest request{QUrl(Site.URL)};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(TransferTimeoutMs);
        Page.clear();
        PageTooBig = false;
        Reply = Network->get(request);
        const uint64_t generation = Generation;
        connect(Reply, &QNetworkReply::readyRead, this, [this, generation] {
            if (generation != Generation || !Reply)
                return;
            Page += Reply->readAll();
            if (Page.size() > MaxPageBytes) {
                // Nothing may follow the abort: it emits finished, so SiteAnswered runs inside
                // this call and may already have put the next site's request into Reply.
                PageTooBig = true;
                Reply->abort();
            }
        });
        connect(Reply, &QNetworkReply::finished, this, [this, generation] { SiteAnswered(generation); });
        return;
    }
    // Reached when no site in the range gave lyrics; the next Start for this cache file then ends
    // at once.
    NoLyricsList.append(Query.CacheFile);
    Finish(nullptr);
}

void LyricsSearch::SiteAnswered(uint64_t generation) {
    if (generation != Generation || !Reply)
        return;
    QNetworkReply *reply = Reply;
    // Cleared before TryNextSite sets it anew. The old reply is deleted later because this runs
    // inside its own signal.
    Reply = nullptr;
    reply->deleteLater();
    Page += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || PageTooBig || status < 200 || status > 299) {
        DebugLog(QString("Lyrics site %1: %2").arg(Site.BaseURL, reply->errorString()));
        TryNextSite();
        return;
    }
    // A true return may still come with lines that were cleared, so two lines or fewer count as no
    // lyrics.
    if (!Site.FetchLyrics(Page) || Site.Lines.size() <= 2) {
        TryNextSite();
        return;
    }
    // Line breaks inside a line are split up first, so a fresh result has the same lines as one
    // read back from the cache.
    LyricsResult result{LyricsTextLines(Site.Lines), Site.BaseURL, Site.URL, false};
    QDir().mkpath(QFileInfo(Query.CacheFile).absolutePath());
    WriteFileSafely(Query.CacheFile, (result.Lines.join('\n') + '\n').toUtf8());
    Finish(&result);
}

void LyricsSearch::Finish(const LyricsResult *result) {
    // Reset before the signal, so that a receiver may start the next search from its slot. Callers
    // do nothing after Finish for the same reason.
    Running = false;
    if (result)
        emit Found(*result);
    else
        emit NoLyrics();
}

#include "moc_lyricssearch.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
