// The internet-archive catalogue against a local web server: first install, an update,
// no ZIP request for the same revision, failures and a zip-slip archive that leave the
// installed catalogue alone, the name match, the redirect probe and the download name.
#include "core/download.h"
#include "online/archivecatalogue.h"
#include "online/redirectprobe.h"
#include "stationlistserver.h"
#include "support/coreapp.h"
#include "support/tempdir.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace archivecatalogue_test {

namespace {
// Runs the catalogue refresh, the name lookup and the redirect probe against a local server, with
// all files in a temporary directory. Publish puts a revision text and a freshly built ZIP on the
// server, Refresh runs one refresh with DownloadFile as its transport, and the tests then compare
// the installed files and the server's request log. A second Refresh without a Publish in between
// meets the same revision. The catalogue is installed in Archive(), while the ZIPs are built one
// level above it.
struct ZipEntry {
    const char *Name;
    QByteArray Data;
};

// Writes the archive to path and returns the file's bytes, or empty bytes when opening or closing
// fails. The last argument 0 of zip_source_buffer leaves the buffers with the caller and libzip
// reads them only in zip_close, so entries must live until then.
QByteArray ZipBytes(const QString &path, const std::vector<ZipEntry> &entries) {
    int error = 0;
    // ZIP_TRUNCATE matters because Publish reuses one path: without it the second call would open
    // the earlier archive, and adding a name it already holds would fail.
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return {};
    for (const ZipEntry &entry : entries) {
        zip_source_t *source = zip_source_buffer(zip, entry.Data.constData(), zip_uint64_t(entry.Data.size()), 0);
        zip_file_add(zip, entry.Name, source, ZIP_FL_ENC_UTF_8);
    }
    if (zip_close(zip) != 0)
        return {};
    return ReadBytes(path);
}

class ArchiveCatalogue : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    StationListServer Server;
    QString Archive() const { return Dir.path() + "/archive"; }
    CatalogueRefresh Refresh() {
        return RefreshArchiveCatalogue(Server.Site(), Archive(), Dir.path(), [](const QString &url, const QString &file) {
            return DownloadFile(url, file);
        });
    }
    // The line feed added here is why the installed revision file is expected as "r5\n" and not
    // "r5".
    void Publish(const QByteArray &revision, const QByteArray &names) {
        Server.Answer("/update/vykplayer/archive.revision", {200, revision + "\n"});
        Server.Answer("/update/vykplayer/Archive.zip",
                      {200, ZipBytes(Dir.path() + "/made.zip", {{"78rpmblues.art", names}})});
    }
    // The filter is case-sensitive, so requests for "archive.revision" are not counted.
    int ZipRequests() const {
        return int(Server.RequestLines().filter("Archive.zip").size());
    }
};

TEST_F(ArchiveCatalogue, FirstStartInstallsThenUpdatesOnANewRevisionOnly) {
    Publish("r5", "Bessie\n");
    EXPECT_EQ(Refresh(), CatalogueRefresh::Installed); // no "Updates found" on the first start
    EXPECT_EQ(ReadArchiveNames(Archive(), "78rpmblues"), QStringList{"Bessie"});
    EXPECT_EQ(ReadBytes(Archive() + "/archive.revision"), "r5\n");
    EXPECT_EQ(Refresh(), CatalogueRefresh::UpToDate);
    // Two refreshes but one ZIP request: the second one ended after reading the revision.
    EXPECT_EQ(ZipRequests(), 1);
    Publish("r6", "Bessie\nMa\n");
    EXPECT_EQ(Refresh(), CatalogueRefresh::Updated);
    EXPECT_EQ(ReadArchiveNames(Archive(), "78rpmblues").size(), 2);
    EXPECT_EQ(ReadBytes(Archive() + "/archive.revision"), "r6\n");
}

// The cases share one installed catalogue. None of them may change it, so each starts from
// revision r5 again.
TEST_F(ArchiveCatalogue, FailuresAndRefusedArchivesKeepTheInstalledCatalogue) {
    Publish("r5", "Bessie\n");
    ASSERT_EQ(Refresh(), CatalogueRefresh::Installed);
    struct Case {
        const char *Name;
        // Where the ZIP is the part to be refused, the revision is r6: with r5 the refresh would
        // report UpToDate and never ask for the ZIP.
        CannedAnswer Revision, Zip;
    } cases[] = {
        {"revision 404", {404, "<!DOCTYPE html>\n"}, {200, "x"}},
        {"zip 404", {200, "r6\n"}, {404, "<!DOCTYPE html>\n"}},
        {"zip-slip", {200, "r6\n"}, {200, ZipBytes(Dir.path() + "/evil.zip", {{"../evil.art", "x"}, {"78rpmblues.art", "Evil\n"}})}},
        {"absolute", {200, "r6\n"}, {200, ZipBytes(Dir.path() + "/abs.zip", {{"/tmp/abs.art", "x"}})}},
        // A small ZIP of one listing of zeros far larger than a catalogue ever is.
        {"unpacks too large", {200, "r6\n"},
         {200, ZipBytes(Dir.path() + "/bomb.zip", {{"78rpmblues.int", QByteArray(kCatalogueEntryBytes + 1, '\0')},
                                                   {"78rpmblues.art", "Bomb\n"}})}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Server.Answer("/update/vykplayer/archive.revision", c.Revision);
        Server.Answer("/update/vykplayer/Archive.zip", c.Zip);
        EXPECT_EQ(Refresh(), CatalogueRefresh::Failed);
        // The "zip-slip" and "unpacks too large" archives also hold a well-formed listing, so this
        // shows that an archive is refused whole and not entry by entry.
        EXPECT_EQ(ReadArchiveNames(Archive(), "78rpmblues"), QStringList{"Bessie"});
        EXPECT_EQ(ReadBytes(Archive() + "/archive.revision"), "r5\n");
        // Archive() is one level below Dir, so "../evil.art" taken relative to it would land here.
        EXPECT_FALSE(QFile::exists(Dir.path() + "/evil.art"));
    }
}

TEST_F(ArchiveCatalogue, NameMatchesEveryContainingArtistLineWithoutACap) {
    // A record is six lines, the first three being artist, title and address. Only the artist line
    // of the last record lacks "Bessie", so 300 of 301 must be found, in file order.
    QByteArray records;
    for (int i = 0; i < 300; ++i)
        records += "Bessie Smith " + QByteArray::number(i) + "\nT" + QByteArray::number(i) + "\nhttp://a/" +
                   QByteArray::number(i) + ".ogg\n1925\nBlues\nAbout\n";
    records += "Other\nX\nhttp://a/x.ogg\n1930\nJazz\nAbout\n";
    ASSERT_TRUE(WriteBytes(Archive() + "/78rpmblues.int", records));
    const QVector<ArchiveRecord> found = FindArchiveRecords(Archive(), "78rpmblues", "Bessie");
    ASSERT_EQ(found.size(), 300);
    EXPECT_EQ(found.first().Title, "T0");
    EXPECT_EQ(found.last().Url, "http://a/299.ogg");
    EXPECT_TRUE(FindArchiveRecords(Archive(), "modernrock", "Bessie").isEmpty());
    EXPECT_TRUE(ReadArchiveNames(Archive(), "modernrock").isEmpty());
}

TEST_F(ArchiveCatalogue, ProbeFollowsOneRedirectWithoutReadingTheBody) {
    Server.Answer("/track", {302, "", false, "Location: " + Server.Site().toUtf8() + "/files/file.ogg\r\n"});
    Server.Answer("/relative", {301, "", false, "location: /files/x.mp3\r\n"});
    Server.Answer("/elsewhere", {302, "", false, "Location: file:///etc/passwd\r\n"});
    Server.Answer("/big", {200, QByteArray(50 << 20, 'b')});
    // The wait runs the event loop for up to ten seconds. The probe has to report through that
    // loop even for an address it does not ask, since a signal sent inside its constructor would
    // come before the spy is connected.
    const auto probe = [](const QString &url) {
        RedirectProbe probe(url);
        QSignalSpy finished(&probe, &RedirectProbe::Finished);
        if (!finished.wait(10000))
            return QString("no answer");
        return finished.first().first().toString();
    };
    EXPECT_EQ(probe(Server.Site() + "/track"), Server.Site() + "/files/file.ogg");
    EXPECT_EQ(probe(Server.Site() + "/relative"), Server.Site() + "/files/x.mp3");
    // A redirect to something other than a web address is not followed; the address asked about
    // comes back.
    EXPECT_EQ(probe(Server.Site() + "/elsewhere"), Server.Site() + "/elsewhere");
    EXPECT_EQ(probe("file:///etc/passwd"), "file:///etc/passwd") << "only web addresses are asked";
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(probe(Server.Site() + "/big"), Server.Site() + "/big");
    // The body is 50 << 20, or 52428800 bytes; the time limit is to catch a probe that waits for
    // all of it.
    EXPECT_LT(clock.elapsed(), 5000);
}

// The slash in "a/b" becomes a dash and the extension comes from the address's path without
// "?dl=1". An artist of ".." stays one file name because " - " follows it, and an address without
// an extension adds none.
TEST(ArchiveDownloadName, StaysInsideTheChosenFolder) {
    EXPECT_EQ(ArchiveDownloadTarget("/music", "Bessie", "a/b", "http://x/files/file.ogg?dl=1"),
              "/music/Bessie - a-b.ogg");
    EXPECT_EQ(ArchiveDownloadTarget("/music", "..", "", "http://x/f"), "/music/.. - ");
}
} // namespace

} // namespace archivecatalogue_test
