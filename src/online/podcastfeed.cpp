#include "online/podcastfeed.h"

#include "online/podcastlist.h"
#include "online/scheduleplan.h"

#include <QFileInfo>
#include <algorithm>
#include <QUrl>

namespace {
struct TagAndValue {
    QString Tag, Value;
};

// tag: between the first "<" and the next ">"; value: after the first ">" up to the next "<".
TagAndValue SplitLine(const QString &line) {
    TagAndValue parts;
    const qsizetype open = line.indexOf(u'<');
    if (open >= 0) {
        const qsizetype close = line.indexOf(u'>', open + 1);
        if (close >= 0)
            parts.Tag = line.mid(open + 1, close - open - 1);
    }
    const qsizetype gt = line.indexOf(u'>');
    if (gt >= 0) {
        const qsizetype next = line.indexOf(u'<', gt + 1);
        parts.Value = next < 0 ? line.mid(gt + 1) : line.mid(gt + 1, next - gt - 1);
    }
    return parts;
}

QString ImageUrlOfLine(const QString &line) {
    const qsizetype ref = line.indexOf("ref=\"");
    QString url = ref < 0 ? line : line.mid(ref + 5);
    url.remove("\"/>", Qt::CaseInsensitive);
    url.remove("\" />", Qt::CaseInsensitive);
    return url.trimmed();
}

void ReadChannelLine(const QString &line, TPodcast &podcast) {
    if (line.contains("<itunes:image")) {
        podcast.ImageUrl = ImageUrlOfLine(line);
        return;
    }
    const TagAndValue p = SplitLine(line);
    if (p.Tag == u"title")
        podcast.Title = p.Value;
    else if (p.Tag == u"link")
        podcast.Link = p.Value.startsWith("http://http://") ? p.Value.mid(7) : p.Value;
    else if (p.Tag == u"copyright")
        podcast.Copyright = p.Value;
    else if (p.Tag == u"description")
        podcast.Description = p.Value;
    else if (p.Tag == u"lastBuildDate")
        podcast.LastBuildDate = p.Value;
    else if (p.Tag == u"itunes:subtitle")
        podcast.Subtitle = p.Value;
    else if (p.Tag == u"itunes:summary")
        podcast.Summary = p.Value;
}

void ReadEnclosure(const QString &line, TPodcast &podcast) {
    const qsizetype url = line.indexOf("url=\"");
    if (url >= 0) {
        const qsizetype end = line.indexOf("\" ", url + 5);
        podcast.EnclosureUrl = end < 0 ? line.mid(url + 5) : line.mid(url + 5, end - url - 5);
    }
    const qsizetype length = line.indexOf("gth=\"");
    bool number = false;
    int64_t value = 0;
    if (length >= 0) {
        const qsizetype end = line.indexOf(u'"', length + 5);
        value = (end < 0 ? line.mid(length + 5) : line.mid(length + 5, end - length - 5)).toLongLong(&number);
    }
    podcast.EnclosureLength = number ? value : 8;
}

void ReadItemLine(const QString &line, TPodcast &podcast) {
    if (line.contains("<enclosure")) {
        ReadEnclosure(line, podcast);
        return;
    }
    TagAndValue p = SplitLine(line);
    p.Value.replace("&#8211;", "-", Qt::CaseInsensitive);
    if (p.Tag == u"title")
        podcast.ItemTitle = p.Value;
    else if (p.Tag == u"link")
        podcast.ItemLink = p.Value;
    else if (p.Tag == u"guid")
        podcast.ItemGuid = p.Value;
    else if (p.Tag == u"description")
        podcast.ItemDescription = p.Value;
    else if (p.Tag == u"category")
        podcast.ItemCategory = p.Value;
    else if (p.Tag == u"pubDate")
        podcast.ItemPubDate = p.Value.left(std::max<qsizetype>(0, p.Value.size() - 6));
}
} // namespace

void GetPodCast(const QStringList &lines, int item, TPodcast &podcast, QVector<PodcastEpisodeRow> *rows) {
    qsizetype i = 0;
    while (i < lines.size() && !lines.at(i).contains("<channel>"))
        ++i;
    if (i >= lines.size())
        return;
    for (++i; i < lines.size() && !lines.at(i).contains("<item>"); ++i)
        if (!lines.at(i).isEmpty())
            ReadChannelLine(lines.at(i), podcast);
    if (rows && item == -1)
        rows->clear();
    for (int k = 1; i < lines.size(); ++k) {
        QString closer;
        for (++i; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            if (!line.isEmpty())
                ReadItemLine(line, podcast);
            if (line.contains("<item>")) {
                closer = line;
                break;
            }
        }
        if (item == -1 && rows)
            rows->append({podcast.ItemPubDate, podcast.ItemTitle});
        if (item == k || closer.contains("</channel>"))
            return;
    }
}

QVector<PodcastEntry> ParsePodcastDirectory(const QStringList &lines) {
    QVector<PodcastEntry> entries;
    for (const QString &line : lines) {
        if (line.size() <= 1)
            continue;
        const qsizetype semicolon = line.indexOf(u';');
        entries.append(semicolon < 0 ? PodcastEntry{line, QString()}
                                     : PodcastEntry{line.left(semicolon), line.mid(semicolon + 1)});
    }
    return entries;
}

QString UrlPathExtension(const QString &url) {
    const QString suffix = QFileInfo(QUrl(url).path()).suffix();
    if (suffix.isEmpty())
        return {};
    return "." + SafeFileNamePart(suffix);
}

QString EpisodeFileProposal(const QString &itemTitle, const QString &enclosureUrl) {
    QString name = SafeFileNamePart(itemTitle);
    name.replace(u'\\', u'-');
    return name + UrlPathExtension(enclosureUrl);
}

bool FeedHasChannel(const QStringList &lines) {
    for (const QString &line : lines)
        if (line.contains("<channel>"))
            return true;
    return false;
}
