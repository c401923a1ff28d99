/*
 * Turns the raw text a radio server sends into label texts and masks stream addresses for the log.
 * The functions keep no state between calls. A metadata text goes through StreamTitleFromMeta,
 * then IsNewStreamTitle against the title on show, and only a new title goes on to
 * SplitStreamTitle.
 */
#include "online/streamtitle.h"

#include <QUrl>
#include <QUrlQuery>

namespace {
constexpr int kMaxLabelChars = 80;
}

IcyLabels IcyLabelsFromHeaders(const std::vector<std::string> &headers) {
    IcyLabels labels;
    for (const std::string &raw : headers) {
        const QString line = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
        // Matches only at the line's start and in lower case; 9 and 7 are the prefix lengths. A
        // later line of the same kind overwrites an earlier one.
        if (line.startsWith(u"icy-name:"))
            labels.Program = line.mid(9, kMaxLabelChars);
        else if (line.startsWith(u"icy-br:"))
            labels.Bitrate = "bitrate: " + line.mid(7, kMaxLabelChars);
    }
    return labels;
}

std::optional<QString> StreamTitleFromMeta(const QString &meta) {
    static const QString key = QStringLiteral("StreamTitle=");
    const qsizetype at = meta.indexOf(key);
    if (at < 0)
        return std::nullopt;
    qsizetype start = at + key.size();
    if (start < meta.size() && meta[start] == u'\'')
        ++start;
    // In StreamTitle='A;B';StreamUrl='' the value starts at 13 and the first "';" after it stands
    // at 16, which gives A;B.
    qsizetype end = meta.indexOf(u"';", start);
    if (end < 0) {
        end = meta.size();
        if (end > start && meta[end - 1] == u'\'')
            --end; // a value closed by its quote at the very end of the text
    }
    return meta.mid(start, end - start);
}

bool IsNewStreamTitle(const QString &title, const QString &shown) {
    if (title == shown)
        return false;
    // Each string starts with the empty string, so without the isEmpty test a first title would be
    // turned down.
    return shown.isEmpty() || !title.startsWith(shown);
}

std::optional<ArtistAndTitle> SplitStreamTitle(const QString &title, QChar order) {
    if (title.size() <= 3)
        return std::nullopt;
    const qsizetype dash = title.indexOf(u" -", 1);
    if (dash < 0)
        return std::nullopt;
    const QString first = title.left(dash);
    const qsizetype second = title.indexOf(u"- ");
    // "Artist -Title" has no "- ": the text after " -" is the second part.
    const QString rest = second >= 0 ? title.mid(second + 2) : title.mid(dash + 2).trimmed();
    // "Song - Band" with order '1' has first "Song" and rest "Band", so the artist is Band.
    if (order == u'1')
        return ArtistAndTitle{rest, first};
    return ArtistAndTitle{first, rest};
}

QString MaskedUrlForLog(const QString &url) {
    QUrl parsed(url);
    if (!parsed.isValid())
        return QStringLiteral("(unreadable address)");
    if (!parsed.userInfo().isEmpty())
        parsed.setUserInfo(QStringLiteral("***"));
    QUrlQuery query(parsed);
    bool changed = false;
    // queryItems returns a copy, so query may change inside the loop. The same key given twice
    // ends as one masked entry.
    for (const auto &item : query.queryItems()) {
        const QString key = item.first.toLower();
        if (key == u"api_key" || key == u"api_sig" || key == u"token" || key == u"password" ||
            key == u"pass") {
            query.removeAllQueryItems(item.first);
            query.addQueryItem(item.first, QStringLiteral("***"));
            changed = true;
        }
    }
    if (changed)
        parsed.setQuery(query);
    return parsed.toString();
}
