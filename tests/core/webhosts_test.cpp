// The web-host file: what is written comes back, unusable addresses are never asked, and
// the file that holds the service's secret is the user's alone.
#include "core/webhosts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace webhosts_test {

TEST(WebHosts, SavedHostsReadBackAndTheFileIsTheUsersOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("webhosts.ini");
    WebHosts hosts;
    hosts.ProductSite = "http://127.0.0.1:8080";
    hosts.MusicInfoSite = "https://info.example/api";
    // Quotes, a backslash and, in the secret below, the characters ; = [ ] have a meaning of their
    // own in INI files. They must come back unchanged.
    hosts.MusicInfoApiKey = "key with \"quotes\" and \\ slash";
    hosts.MusicInfoSecret = "s3cret;=[x]";
    hosts.EncyclopediaSite = "https://en.example.org";
    hosts.EncyclopediaDomain = "example.org";
    hosts.MediaPlayerSite = "https://player.example";
    hosts.DriveOffsetSite = "https://drives.example/offsets";
    ASSERT_TRUE(SaveWebHosts(path, hosts));
    EXPECT_EQ(LoadWebHosts(path), hosts);
    // Masks out the read rights of the group and of others; both must be absent.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST(WebHosts, MissingFileLeavesEveryServiceUnconfigured)
{
    QTemporaryDir dir;
    EXPECT_EQ(LoadWebHosts(dir.filePath("none.ini")), WebHosts{});
    // Saving does not create missing folders: it reports false.
    EXPECT_FALSE(SaveWebHosts(dir.filePath("no/such/folder/webhosts.ini"), WebHosts{}));
}

TEST(WebHosts, AddressesAreCleanedOrDropped)
{
    const std::pair<const char *, const char *> cases[] = {
        {"  http://host:81/  ", "http://host:81"},
        {"https://host/path//", "https://host/path"},
        {"file:///etc/passwd", ""},
        {"ftp://host", ""},
        {"host-without-scheme", ""},
        {"", ""},
    };
    for (const auto &[typed, kept] : cases)
        EXPECT_EQ(CleanWebHost(typed), QString(kept)) << typed;
}

} // namespace webhosts_test
