// Finding the encoders and the media player, with the PATH, the current folder, the fixed
// folders and the program's folder all inside a temporary folder, so the programs installed
// on the machine running the tests decide nothing.
#include "core/settings.h"
#include "rip/externalapps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace externalapps_test {

namespace {

// Builds a small folder tree for each case, runs the search over it and compares the six paths
// that come back. The cases write "@" for the temporary root, which is filled in at run time
// because its name differs from run to run. Settings, PATH, fixed folders and the program's folder
// are played against each other this way, and the last test sends the search through the settings
// record instead.
struct AppCase {
    const char *name;
    QStringList files; // made below the temporary root
    QString path;      // PATH, with "@" standing for the root
    ExternalAppPaths current;
    ExternalAppPaths want; // "@" stands for the root
};

ExternalAppPaths Apps(const char *lame = "", const char *flac = "", const char *ogg = "",
                      const char *aac = "", const char *opus = "", const char *mplayer = "") {
    // Filled by position, so the parameters must keep the member order of ExternalAppPaths; a swap
    // would still compile, as they are all strings.
    return {lame, flac, ogg, aac, opus, mplayer};
}

QString Rooted(const QString &text, const QString &root) {
    // Replaces in a copy, because QString::replace changes the string it is called on.
    return QString(text).replace("@", root);
}

class FindApps : public ::testing::TestWithParam<AppCase> {};

TEST_P(FindApps, PathFirstThenFixedFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    for (const QString &file : GetParam().files) {
        // QFile makes no missing folders, so the parent has to come first. The files stay empty
        // and get no execute permission, so a case that expects a hit relies on the file being
        // there, not on its being runnable.
        QDir().mkpath(QFileInfo(root + "/" + file).path());
        QFile f(root + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir().mkpath(root + "/cwd");
    // In order: the PATH text, the current folder, the root put before the fixed folders, and the
    // program's own folder.
    const AppSearchPlaces places{Rooted(GetParam().path, root), root + "/cwd", root, root + "/prog"};
    ExternalAppPaths current = GetParam().current;
    // A setting may lie below the root too, so the input needs the same replacement as the
    // expected result. Paths without "@", such as "/configured/opusenc", pass through unchanged.
    for (QString *path :
         {&current.Lame, &current.Flac, &current.Ogg, &current.Aac, &current.Opus, &current.MPlayer})
        *path = Rooted(*path, root);
    ExternalAppPaths want = GetParam().want;
    for (QString *path : {&want.Lame, &want.Flac, &want.Ogg, &want.Aac, &want.Opus, &want.MPlayer})
        *path = Rooted(*path, root);
    const ExternalAppPaths found = FindExternalApps(current, places);
    EXPECT_EQ(found.Lame, want.Lame);
    EXPECT_EQ(found.Flac, want.Flac);
    EXPECT_EQ(found.Ogg, want.Ogg);
    EXPECT_EQ(found.Aac, want.Aac);
    EXPECT_EQ(found.Opus, want.Opus);
    EXPECT_EQ(found.MPlayer, want.MPlayer);
}

// Opus follows its own rule: a setting stays although no case creates that file, and an empty one
// is not filled from PATH. For oggenc a hit on PATH replaces the setting. In " tools :@/empty" the
// blanks are trimmed and the entry is joined to the current folder, giving "@/cwd/tools/flac". A
// folder named "lame" must not pass for the program.
INSTANTIATE_TEST_SUITE_P(
    Apps, FindApps,
    ::testing::Values(
        AppCase{
            "UsrLocalWhenNotOnPath", {"usr/local/bin/lame"}, "@/empty", Apps(), Apps("@/usr/local/bin/lame")},
        AppCase{"GoneSettingBecomesEmpty", {}, "@/empty", Apps("@/old/lame"), {}},
        AppCase{"OpusSettingKeptEvenWhenOnPath",
                {"p/opusenc", "usr/bin/opusenc"},
                "@/p",
                Apps("", "", "", "", "/configured/opusenc"),
                Apps("", "", "", "", "/configured/opusenc")},
        AppCase{"EmptyOpusFromFixedFoldersOnly",
                {"p/opusenc", "opt/local/bin/opusenc"},
                "@/p",
                {},
                Apps("", "", "", "", "@/opt/local/bin/opusenc")},
        AppCase{"MPlayerHasNoUsrLocalCandidate", {"usr/local/bin/mplayer"}, "@/empty", Apps(), Apps()},
        AppCase{"CurrentFolderOnlyWhenPathNamesIt", {"cwd/lame"}, "@/empty", Apps(), Apps()},
        AppCase{"RelativePathEntryIsTakenFromTheCurrentFolder",
                {"cwd/tools/flac"},
                " tools :@/empty",
                Apps(),
                Apps("", "@/cwd/tools/flac")},
        AppCase{"FirstPathFolderWins",
                {"opt/x/lame", "usr/bin/lame"},
                "@/opt/x::@/usr/bin",
                Apps(),
                Apps("@/opt/x/lame")},
        AppCase{"PathResultOverwritesTheSetting",
                {"p/oggenc"},
                "@/p",
                Apps("", "", "/elsewhere/oggenc"),
                Apps("", "", "@/p/oggenc")},
        AppCase{"ProgramFolderBin",
                {"prog/bin/lame", "prog/bin/flac", "prog/bin/oggenc", "prog/bin/fdkaac", "prog/bin/opusenc",
                 "prog/bin/mplayer"},
                "@/empty",
                {},
                Apps("@/prog/bin/lame", "@/prog/bin/flac", "@/prog/bin/oggenc", "@/prog/bin/fdkaac",
                     "@/prog/bin/opusenc", "@/prog/bin/mplayer")},
        AppCase{"FolderOfTheProgramsNameIsNoProgram", {"usr/bin/lame/readme"}, "@/usr/bin", Apps(), Apps()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FindApps, SettingsGetEverySixPaths) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.filePath("usr/bin"));
    for (const char *name : {"lame", "mplayer"}) {
        QFile f(dir.filePath(QString("usr/bin/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TSettings settings;
    settings.FlacPath = "/gone/flac";
    settings.OpusPath = "/kept/opusenc";
    // With an empty PATH and no "prog" folder made, the two hits can only come from usr/bin below
    // the root. The flac setting is cleared because nothing was found for it, while the Opus one
    // is kept.
    GetExternalApps(settings, {"", dir.path(), dir.path(), dir.filePath("prog")});
    EXPECT_EQ(settings.LamePath, dir.filePath("usr/bin/lame"));
    EXPECT_EQ(settings.MPlayerPath, dir.filePath("usr/bin/mplayer"));
    EXPECT_TRUE(settings.FlacPath.isEmpty());
    EXPECT_EQ(settings.OpusPath, "/kept/opusenc");
}

} // namespace

} // namespace externalapps_test
