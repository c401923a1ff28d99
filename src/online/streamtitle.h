// streamtitle.h — the text a radio server sends about what plays: the station name and
// bit rate of its answer headers, and the stream title of its metadata, split into
// artist and title in the order the station writes them.
#pragma once
#include <QChar>
#include <QString>
#include <optional>
#include <string>
#include <vector>

struct IcyLabels {
    QString Program; // the server's station name, at most 80 characters
    QString Bitrate; // "bitrate: " and the server's figure, or empty
};
// Reads "icy-name:" and "icy-br:" lines of the answer headers (as the server spaced them).
IcyLabels IcyLabelsFromHeaders(const std::vector<std::string> &headers);

// The value of StreamTitle='…' in a metadata text. It ends at the quote that closes the
// value (the "';" after the opening quote), so ";" inside a title and StreamUrl before
// the title are read right; without a closing quote it runs to the end of the text.
std::optional<QString> StreamTitleFromMeta(const QString &meta);

// Whether a title read from the stream replaces the one shown: not when it is the same,
// nor when the shown one stands at its start. An empty caption never counts as such.
bool IsNewStreamTitle(const QString &title, const QString &shown);

struct ArtistAndTitle {
    QString Artist, Title;
};
// Splits "first - second" at the first " -"; order '1' means the station sends the
// title first, anything else the artist first. Nothing for titles of 3 characters or
// fewer, or without " -" after the first character.
std::optional<ArtistAndTitle> SplitStreamTitle(const QString &title, QChar order);

// A stream address fit for the debug log: user-info and secret query values masked.
QString MaskedUrlForLog(const QString &url);
