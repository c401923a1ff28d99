/*
 * Turns the bytes of a podcast feed into a PodcastFeed and hands its fields to the viewer.
 * ReadPodcastFeed runs Read, which walks to the first channel element; ReadChannel and ReadItem
 * then pull one element after another, matched by the name ElementKey gives. GetPodCast copies
 * from the finished feed, with dates and titles passed through ShownPubDate and EpisodeTitle, so
 * the feed itself keeps them as published. The remaining functions split the podcast directory and
 * propose file names.
 */
#include "online/podcastfeed.h"

#include "online/podcastlist.h"
#include "online/scheduleplan.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>

namespace {
// Feeds are often written by hand or by web tools that use HTML's names in XML text.
class HtmlEntities : public QXmlStreamEntityResolver {
public:
    // A name outside the table gives a null string, which the reader reports as an undeclared
    // entity, and the feed then fails as malformed.
    QString resolveUndeclaredEntity(const QString &name) override {
        static const QHash<QString, QString> known = {
            {"nbsp", QString(QChar(0xa0))},  {"copy", QString(QChar(0xa9))},   {"reg", QString(QChar(0xae))},
            {"trade", QString(QChar(0x2122))}, {"hellip", QString(QChar(0x2026))}, {"ndash", QString(QChar(0x2013))},
            {"mdash", QString(QChar(0x2014))}, {"lsquo", QString(QChar(0x2018))}, {"rsquo", QString(QChar(0x2019))},
            {"ldquo", QString(QChar(0x201c))}, {"rdquo", QString(QChar(0x201d))}, {"laquo", QString(QChar(0xab))},
            {"raquo", QString(QChar(0xbb))},  {"eacute", QString(QChar(0xe9))},  {"egrave", QString(QChar(0xe8))},
            {"euml", QString(QChar(0xeb))},   {"auml", QString(QChar(0xe4))},    {"ouml", QString(QChar(0xf6))},
            {"uuml", QString(QChar(0xfc))},   {"szlig", QString(QChar(0xdf))},   {"bull", QString(QChar(0x2022))},
        };
        return known.value(name);
    }
};

// The name an element is known by: RSS's own without prefix, iTunes's as "itunes:<name>"
// whatever prefix the feed gave that namespace, anything else by its written name.
QString ElementKey(const QXmlStreamReader &reader, bool namespaces) {
    // Without namespace processing a prefix is just part of the name, so the iTunes elements match
    // only when the feed wrote exactly "itunes:".
    if (!namespaces)
        return reader.qualifiedName().toString();
    if (reader.namespaceUri().toString().contains("itunes.com/dtds/podcast-1.0.dtd", Qt::CaseInsensitive))
        return "itunes:" + reader.name().toString();
    if (reader.prefix().isEmpty())
        return reader.name().toString();
    // Keeping the prefix stops an element such as "media:title" from overwriting the item's own
    // title.
    return reader.qualifiedName().toString();
}

QString Text(QXmlStreamReader &reader) {
    // Markup inside the element adds its text instead of raising an error. The reader is left on
    // the element's end tag, which the readNextStartElement loops rely on.
    return reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
}

// The dash the old feeds wrote as "&#8211;" is listed as a plain "-".
QString ItemText(QXmlStreamReader &reader) {
    return Text(reader).replace(QChar(0x2013), u'-');
}

void ReadEnclosure(QXmlStreamReader &reader, PodcastItem &item) {
    const QXmlStreamAttributes attributes = reader.attributes();
    item.HasEnclosure = true;
    item.EnclosureUrl = attributes.value("url").toString().trimmed();
    bool number = false;
    const int64_t length = attributes.value("length").toString().trimmed().toLongLong(&number);
    // A missing or non-numeric length is stored as 8; a written 0 stays 0.
    item.EnclosureLength = number ? length : 8;
    // Moves to the end tag; otherwise the caller's next readNextStartElement would take that tag
    // for the end of the item.
    reader.skipCurrentElement();
}

PodcastItem ReadItem(QXmlStreamReader &reader, bool namespaces) {
    PodcastItem item;
    while (reader.readNextStartElement()) {
        const QString key = ElementKey(reader, namespaces);
        // The first enclosure wins: a second one fails this test and is skipped by the last
        // branch. For the text fields below the last one wins.
        if (key == u"enclosure" && !item.HasEnclosure)
            ReadEnclosure(reader, item);
        else if (key == u"title")
            item.Title = ItemText(reader);
        else if (key == u"link")
            item.Link = ItemText(reader);
        else if (key == u"guid")
            item.Guid = ItemText(reader);
        else if (key == u"description")
            item.Description = ItemText(reader);
        else if (key == u"category")
            item.Category = ItemText(reader);
        else if (key == u"pubDate")
            item.PubDate = ItemText(reader);
        else
            reader.skipCurrentElement();
    }
    return item;
}

// The channel's own elements and its items; true when it was read to its end.
bool ReadChannel(QXmlStreamReader &reader, bool namespaces, PodcastFeed &feed) {
    TPodcast &channel = feed.Channel;
    while (reader.readNextStartElement()) {
        const QString key = ElementKey(reader, namespaces);
        if (key == u"item") {
            feed.Items.append(ReadItem(reader, namespaces));
        } else if (key == u"itunes:image") {
            channel.ImageUrl = reader.attributes().value("href").toString().trimmed();
            reader.skipCurrentElement();
        } else if (key == u"title") {
            channel.Title = Text(reader);
        } else if (key == u"link") {
            const QString link = Text(reader);
            channel.Link = link.startsWith("http://http://") ? link.mid(7) : link;
        } else if (key == u"copyright") {
            channel.Copyright = Text(reader);
        } else if (key == u"description") {
            channel.Description = Text(reader);
        } else if (key == u"lastBuildDate") {
            channel.LastBuildDate = Text(reader);
        } else if (key == u"itunes:subtitle") {
            channel.Subtitle = Text(reader);
        } else if (key == u"itunes:summary") {
            channel.Summary = Text(reader);
        } else {
            reader.skipCurrentElement();
        }
    }
    // The loop ends both at the channel's end tag and on an XML error, such as a feed cut off
    // midway; only hasError tells them apart.
    return !reader.hasError();
}

PodcastFeed Read(const QByteArray &bytes, bool namespaces) {
    PodcastFeed feed;
    HtmlEntities entities;
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(namespaces);
    reader.setEntityResolver(&entities);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || ElementKey(reader, namespaces) != u"channel")
            continue;
        feed.HasChannel = true;
        feed.Readable = ReadChannel(reader, namespaces, feed);
        // Nothing after the first channel is parsed, so damage there cannot set an error.
        break;
    }
    // Here the whole document was read, so well-formed XML of another kind counts as readable but
    // has no channel.
    if (!feed.HasChannel)
        feed.Readable = !reader.hasError();
    if (!feed.Readable)
        feed.Error = QString("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
    return feed;
}
} // namespace

PodcastFeed ReadPodcastFeed(const QByteArray &bytes) {
    PodcastFeed feed = Read(bytes, true);
    // A feed that uses the iTunes prefix without declaring it is still meant as one.
    if (!feed.Readable) {
        // The second pass starts again from the first byte. If it fails too, the first pass's
        // result is returned, with its error and whatever was read before it.
        PodcastFeed plain = Read(bytes, false);
        if (plain.Readable)
            return plain;
    }
    return feed;
}

QString ShownPubDate(const QString &pubDate) {
    static const QRegularExpression iso(
        R"(^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2}(?::\d{2})?)(?:\.\d+)?(?:Z|[+-]\d{2}:?\d{2})?$)");
    static const QRegularExpression zone(R"(^(?:[+-]\d{2}:?\d{2}|[A-Za-z]{1,5}|(?:GMT|UTC|UT)[+-]\d{1,2}(?::?\d{2})?)$)");
    const QString text = pubDate.simplified();
    // The zone is cut, not converted: a time of 07:30:15.5+02:00 is shown as 07:30:15.
    if (const QRegularExpressionMatch m = iso.match(text); m.hasMatch())
        return m.captured(1) + " " + m.captured(2);
    // "Mon 07:30 EST" loses "EST" because the part before it holds a colon; "1 May" keeps "May",
    // although that looks like a zone name.
    QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    // The zone follows the time of day; a date without a time has no zone to cut.
    if (parts.size() >= 2 && parts.at(parts.size() - 2).contains(u':') && zone.match(parts.last()).hasMatch())
        parts.removeLast();
    return parts.join(u' ');
}

QString EpisodeTitle(const PodcastItem &item) {
    if (!item.Title.isEmpty())
        return item.Title;
    // Only the path is used, so a query adds nothing, and just the last extension goes:
    // "/a/show.1.mp3" gives "show.1".
    return QFileInfo(QUrl(item.EnclosureUrl).path()).completeBaseName();
}

void GetPodCast(const PodcastFeed &feed, int item, TPodcast &podcast, QVector<PodcastEpisodeRow> *rows) {
    if (!feed.HasChannel)
        return;
    // Replaces the whole struct, which also clears the item fields of an episode viewed before,
    // since a feed's Channel never has them filled.
    podcast = feed.Channel;
    if (item == -1) {
        if (!rows)
            return;
        rows->clear();
        for (const PodcastItem &episode : feed.Items)
            rows->append({ShownPubDate(episode.PubDate), EpisodeTitle(episode), episode.HasEnclosure});
        return;
    }
    // Item 0 or a number past the end leaves the channel's fields set and the item fields empty.
    if (item < 1 || item > feed.Items.size())
        return;
    // Items count from 1 in feed order, so the row at index 2 of the episode list is item 3.
    const PodcastItem &episode = feed.Items.at(item - 1);
    podcast.ItemTitle = EpisodeTitle(episode);
    podcast.ItemLink = episode.Link;
    podcast.ItemGuid = episode.Guid;
    podcast.ItemDescription = episode.Description;
    podcast.EnclosureUrl = episode.EnclosureUrl;
    podcast.ItemPubDate = ShownPubDate(episode.PubDate);
    podcast.ItemCategory = episode.Category;
    podcast.EnclosureLength = episode.EnclosureLength;
}

QVector<PodcastEntry> ParsePodcastDirectory(const QStringList &lines) {
    QVector<PodcastEntry> entries;
    for (const QString &line : lines) {
        if (line.size() <= 1)
            continue;
        const qsizetype semicolon = line.indexOf(u';');
        // A line without ";" becomes a name with an empty address; "A;b;c" gives the name "A" and
        // the address "b;c".
        entries.append(semicolon < 0 ? PodcastEntry{line, QString()}
                                     : PodcastEntry{line.left(semicolon), line.mid(semicolon + 1)});
    }
    return entries;
}

QString UrlPathExtension(const QString &url) {
    const QString suffix = QFileInfo(QUrl(url).path()).suffix();
    if (suffix.isEmpty())
        return {};
    // The suffix comes from the feed's address, so it is cleaned like the title before it goes
    // into a file name.
    return "." + SafeFileNamePart(suffix);
}

QString EpisodeFileProposal(const QString &itemTitle, const QString &enclosureUrl) {
    QString name = SafeFileNamePart(itemTitle);
    name.replace(u'\\', u'-');
    return name + UrlPathExtension(enclosureUrl);
}
