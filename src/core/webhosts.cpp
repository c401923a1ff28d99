// webhosts.cpp — the keyed web-host file.
#include "core/webhosts.h"
#include "core/markedsavefile.h"
#include "core/debuglog.h"
#include "core/safefile.h"

#include <QFile>
#include <QSettings>
#include <QUrl>

namespace {

// Ties a key in the file to the WebHosts member it fills. Loading and saving both walk the table
// of these, so they agree on the names.
struct HostKey {
    const char *Key;
    QString WebHosts::*Field;
    bool IsAddress; // keys and secrets are kept as typed, addresses are cleaned
};

// A WebHosts member without a row here is neither read nor written, and renaming a key loses the
// value saved under the old name. EncyclopediaDomain is no address here because CleanWebHost would
// empty a host without a scheme.
const HostKey kKeys[] = {
    {"ProductSite", &WebHosts::ProductSite, true},
    {"UpdateSite", &WebHosts::UpdateSite, true},
    {"CoverSite", &WebHosts::CoverSite, true},
    {"MusicInfoSite", &WebHosts::MusicInfoSite, true},
    {"MusicInfoApiKey", &WebHosts::MusicInfoApiKey, false},
    {"MusicInfoSecret", &WebHosts::MusicInfoSecret, false},
    {"EncyclopediaSite", &WebHosts::EncyclopediaSite, true},
    {"EncyclopediaDomain", &WebHosts::EncyclopediaDomain, false},
    {"ArchiveSite", &WebHosts::ArchiveSite, true},
    {"RadioDirectorySite", &WebHosts::RadioDirectorySite, true},
    {"MediaPlayerSite", &WebHosts::MediaPlayerSite, true},
    {"DriveOffsetSite", &WebHosts::DriveOffsetSite, true},
};

} // namespace

QString CleanWebHost(const QString &address)
{
    QString text = address.trimmed();
    while (text.endsWith('/'))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != "http" && scheme != "https")
        return {};
    return text;
}

WebHosts LoadWebHosts(const QString &path)
{
    WebHosts hosts;
    if (!QFile::exists(path))
        return hosts;
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup("Hosts");
    for (const HostKey &key : kKeys) {
        const QString value = file.value(key.Key).toString();
        hosts.*key.Field = key.IsAddress ? CleanWebHost(value) : value.trimmed();
    }
    return hosts;
}

bool SaveWebHosts(const QString &path, const WebHosts &hosts)
{
    // Written by hand rather than through QSettings so that the file is replaced in one
    // step and never exists, even for a moment, with wider permissions than the user's.
    QByteArray text = "[Hosts]\n";
    for (const HostKey &key : kKeys) {
        QString value = hosts.*key.Field;
        // Backslashes are doubled first; the other way round, the one put before a quote would be
        // doubled too. The surrounding quotes keep a comma or semicolon inside the value when
        // QSettings reads it back.
        value.replace('\\', "\\\\").replace('"', "\\\"");
        text += QByteArray(key.Key) + "=\"" + value.toUtf8() + "\"\n";
    }
    MarkedSaveFile file(path);
    QString why;
    // The chain stops at the first failure, so nothing is written unless the permissions were set.
    // The reason stays empty when the commit was not reached, and the log then takes the file's
    // own error.
    const bool written = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(text) == text.size() && CommitSaveFile(file, &why);
    if (!written)
        DebugLog(QString("Could not write the web hosts to %1: %2").arg(path, why.isEmpty() ? file.errorString() : why));
    return written;
}

// For example "a/b & c" becomes "a%2Fb%20%26%20c". The encoded bytes are plain ASCII, so Latin-1
// loses nothing.
QString EncodeQueryValue(const QString &value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}
