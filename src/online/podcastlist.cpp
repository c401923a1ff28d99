/*
 * Reads and writes the podcast list. SplitDelimited and DelimitedField are counterparts: what one
 * quotes, the other must restore, so change them together.
 */
#include "online/podcastlist.h"

#include "online/radiofileio.h"

#include <QStringList>
#include <algorithm>

namespace {
QStringList SplitDelimited(const QString &line) {
    QStringList fields;
    QString field;
    bool quoted = false, fieldStart = true;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one: "a ""b""" is read as a "b".
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && fieldStart) {
            // A quote opens a quoted field only as its first character, so 5" disc keeps its
            // quote.
            quoted = true;
            fieldStart = false;
        } else if (c == u';') {
            fields << field;
            field.clear();
            fieldStart = true;
        } else {
            field += c;
            fieldStart = false;
        }
    }
    fields << field;
    return fields;
}

QString DelimitedField(const QString &text) {
    QString field = text;
    // A record is one line, so a line break in a name would split it in two.
    field.replace(u'\r', u' ').replace(u'\n', u' ');
    const bool plain = std::none_of(field.cbegin(), field.cend(), [](QChar c) {
        return c == u';' || c == u'"' || c == u' ' || c.unicode() < 0x20;
    });
    if (plain)
        return field;
    field.replace("\"", "\"\"");
    return u'"' + field + u'"';
}
} // namespace

QVector<PodcastEntry> ParsePodcastList(const QByteArray &bytes) {
    QVector<PodcastEntry> podcasts;
    for (const QString &line : SplitTextLines(bytes)) {
        if (line.isEmpty())
            continue;
        const QStringList fields = SplitDelimited(line);
        // value() gives an empty string for a missing field, so a line without ";" becomes an
        // entry without an address.
        podcasts.append({fields.value(0), fields.value(1)});
    }
    return podcasts;
}

QByteArray PodcastListText(const QVector<PodcastEntry> &podcasts) {
    QString text;
    for (const PodcastEntry &podcast : podcasts)
        text += DelimitedField(podcast.Name) + u';' + DelimitedField(podcast.Url) + u'\n';
    return text.toUtf8();
}
