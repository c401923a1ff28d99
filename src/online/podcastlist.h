// podcastlist.h — the podcast list "podcastnew": one "name;feed address" a line in the
// delimited-text form of the grid loader (a field holding ";" or '"' is quoted, with
// '"' doubled inside).
#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

struct PodcastEntry {
    QString Name, Url;
};

// Empty lines are passed over; fields after the second are ignored.
QVector<PodcastEntry> ParsePodcastList(const QByteArray &bytes);
QByteArray PodcastListText(const QVector<PodcastEntry> &podcasts);
