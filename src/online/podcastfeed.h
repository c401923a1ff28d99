// podcastfeed.h — a podcast feed (RSS with iTunes tags) read with an XML reader: the
// channel's fields and its episodes, as publishers write them (attributes in any order
// and quoting, CDATA, entities, namespaced elements, items with attributes, a whole feed
// on one line).
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

// The feed being viewed and one of its episodes.
struct TPodcast {
    QString Title, Description, Link, Copyright, LastBuildDate;
    QString ItemTitle, ItemLink, ItemGuid, ItemDescription, EnclosureUrl, ItemPubDate, ItemCategory;
    int64_t EnclosureLength = 0;
    QString Subtitle, Summary, ImageUrl;
};

// One item of a feed. Every item starts empty: nothing of the item before carries over.
struct PodcastItem {
    QString Title, Link, Guid, Description, EnclosureUrl, PubDate, Category;
    int64_t EnclosureLength = 0;
    bool HasEnclosure = false;
};

struct PodcastFeed {
    bool Readable = false;   // well-formed as far as the channel goes
    bool HasChannel = false; // a channel element was found
    QString Error;           // why it could not be read
    TPodcast Channel;        // the channel fields only
    QVector<PodcastItem> Items;
};

struct PodcastEpisodeRow {
    QString Date, Title;
    bool Playable = true; // the item has an enclosure to play and download
};

// Reads a whole feed. An XML error after the channel has ended is ignored; one before
// makes the feed unreadable.
PodcastFeed ReadPodcastFeed(const QByteArray &bytes);

// The channel's fields and item `item` (from 1) into podcast; -1 lists every episode in
// rows (feed order) and leaves the item fields empty. A feed without a channel changes nothing.
void GetPodCast(const PodcastFeed &feed, int item, TPodcast &podcast, QVector<PodcastEpisodeRow> *rows = nullptr);

// A pubDate as the episode list shows it: its parts without the time-zone part, whatever
// form that has ("+0000", "-05:00", "GMT", "EST", "Z").
QString ShownPubDate(const QString &pubDate);

// The title an episode is listed and saved under: its own, or the file name of its
// enclosure when it has none.
QString EpisodeTitle(const PodcastItem &item);

// The podcast directory of the product site: lines longer than one character, split at
// the first ";" into name and address (no quoting).
struct PodcastEntry;
QVector<PodcastEntry> ParsePodcastDirectory(const QStringList &lines);

// The save dialog's proposal for an episode: its title made safe as a file name, plus
// the extension of the enclosure address's path (".mp3" of ".../a.mp3?x=1").
QString EpisodeFileProposal(const QString &itemTitle, const QString &enclosureUrl);
QString UrlPathExtension(const QString &url);
