// podcastfeed.h — the line scan of a podcast feed (RSS with iTunes tags, one element a
// line): the channel's fields and its episodes. There is no XML parser on purpose: CDATA
// values and feeds on one line give empty fields, and entities other than "&#8211;" stay
// as they are.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

// The feed being viewed and one of its episodes. Episode fields are not reset between
// items: an element missing in one item keeps the value of the item before.
struct TPodcast {
    QString Title, Description, Link, Copyright, LastBuildDate;
    QString ItemTitle, ItemLink, ItemGuid, ItemDescription, EnclosureUrl, ItemPubDate, ItemCategory;
    int64_t EnclosureLength = 0;
    QString Subtitle, Summary, ImageUrl;
};

struct PodcastEpisodeRow {
    QString Date, Title;
};

// Scans the feed's lines into podcast. item -1 lists every episode in rows (feed order);
// item n >= 1 stops after the n-th item, so that podcast holds that episode. A feed
// without "<channel>" changes nothing.
void GetPodCast(const QStringList &lines, int item, TPodcast &podcast, QVector<PodcastEpisodeRow> *rows = nullptr);

// Whether the lines hold a feed's "<channel>" at all: without one there are no episodes.
bool FeedHasChannel(const QStringList &lines);

// The podcast directory of the product site: lines longer than one character, split at
// the first ";" into name and address (no quoting).
struct PodcastEntry;
QVector<PodcastEntry> ParsePodcastDirectory(const QStringList &lines);

// The save dialog's proposal for an episode: its title made safe as a file name, plus
// the extension of the enclosure address's path (".mp3" of ".../a.mp3?x=1").
QString EpisodeFileProposal(const QString &itemTitle, const QString &enclosureUrl);
QString UrlPathExtension(const QString &url);
