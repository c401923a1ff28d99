// The program's folders as the environment fixes them.
#include "core/folders.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace folders_test {

namespace {
// Sets (or with nullptr unsets) environment variables for one test and restores them.
class ScopedEnv {
public:
    // The old state is read before each change, since qputenv and qunsetenv would destroy it. Each
    // variable may stand only once in the list: the destructor restores in the same order, so a
    // second entry for one name would put back the value the first entry had set.
    ScopedEnv(std::initializer_list<std::pair<const char *, const char *>> values)
    {
        for (auto [name, value] : values) {
            // qgetenv gives an empty array both for an unset and for an empty variable, so the
            // separate flag is what lets the destructor tell them apart.
            Saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        for (const auto &[name, value, wasSet] : Saved) {
            if (wasSet)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }

private:
    struct Entry {
        // Not owned: the text must outlive the object, which the string literals used as names do.
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Entry> Saved;
};
} // namespace

TEST(Folders, ConfigDirIsNamedAfterTheProgramUnderXdgConfigHome)
{
    // Both values end in a slash that must not reach the results: "/x/config/" gives
    // "/x/config/vykmusicplayer" and "/home/u/" gives "/home/u".
    ScopedEnv env{{"XDG_CONFIG_HOME", "/x/config/"}, {"HOME", "/home/u/"}};
    ProgramFolders f = FixFolders("/opt/vyk/bin/vykmusicplayer");
    EXPECT_EQ(f.ConfigDir, "/x/config/vykmusicplayer");
    EXPECT_EQ(f.HomeDir, "/home/u");
    EXPECT_EQ(f.ProgramDir, "/opt/vyk/bin");
}

TEST(Folders, ConfigDirFallsBackToDotConfigInHome)
{
    // XDG_CONFIG_HOME has to be unset here, or a value from the session running the tests would
    // hide the fallback to HOME.
    ScopedEnv env{{"XDG_CONFIG_HOME", nullptr}, {"HOME", "/home/u"}};
    EXPECT_EQ(FixFolders("/usr/bin/vykmusicplayer").ConfigDir, "/home/u/.config/vykmusicplayer");
}

// The first three are values for the environment, with nullptr for an unset variable; want is the
// expected TempDir and also feeds the name of the case.
struct TempCase {
    const char *temp, *tmp, *tmpdir, *want;
};
class TempDirOrder : public ::testing::TestWithParam<TempCase> {};
TEST_P(TempDirOrder, FirstSetVariableWins)
{
    const TempCase &c = GetParam();
    // All three variables are fixed in every case, because one inherited from outside could
    // otherwise decide the result.
    ScopedEnv env{{"TEMP", c.temp}, {"TMP", c.tmp}, {"TMPDIR", c.tmpdir}};
    EXPECT_EQ(FixFolders("/usr/bin/vykmusicplayer").TempDir, c.want);
}
// Each row unsets one variable more, which shows the order TEMP, TMP, TMPDIR and at last "/tmp".
// The second row also shows that a closing slash is dropped: "/b/" gives "/b".
INSTANTIATE_TEST_SUITE_P(Folders, TempDirOrder,
                         ::testing::Values(TempCase{"/a", "/b", "/c", "/a"},
                                           TempCase{nullptr, "/b/", "/c", "/b"},
                                           TempCase{nullptr, nullptr, "/c", "/c"},
                                           TempCase{nullptr, nullptr, nullptr, "/tmp"}),
                         CaseNamer([](const auto &c) { return std::string("wins_") + c.want; }));

TEST(Folders, PluginDirPrefersConfigThenSystemThenProgramFolder)
{
    QTemporaryDir root;
    QString config = root.path() + "/config";
    QString system = root.path() + "/system-plugins";
    // The byte arrays behind constData() are temporaries that live until the end of this
    // declaration, so they last through the constructor, which is the only place that reads the
    // values.
    ScopedEnv env{{"XDG_CONFIG_HOME", config.toUtf8().constData()}, {"HOME", root.path().toUtf8().constData()}};
    const QString program = root.path() + "/bin/vykmusicplayer";

    // The folders are made from the lowest rank up and stay in place, so each later check shows a
    // higher one winning over those below it. At this point none exists, and the folder beside the
    // program is given although it is not there.
    EXPECT_EQ(FixFolders(program, system).PluginDir, root.path() + "/bin/plugins");
    QDir().mkpath(system);
    EXPECT_EQ(FixFolders(program, system).PluginDir, system);
    QDir().mkpath(config + "/vykmusicplayer/plugins");
    EXPECT_EQ(FixFolders(program, system).PluginDir, config + "/vykmusicplayer/plugins");
}

// An installed program lies in bin/ with its data in share/vykmusicplayer; a build or an
// unpacked folder keeps the data beside the program, which then wins.
struct DataCase {
    const char *name;
    std::vector<const char *> folders; // made under the root before the folders are fixed
    const char *wantProgramDir;         // under the root
};
class ProgramDataFolder : public ::testing::TestWithParam<DataCase> {};
TEST_P(ProgramDataFolder, IsBesideTheProgramOrInShareFromIt)
{
    const DataCase &c = GetParam();
    QTemporaryDir root;
    ScopedEnv env{{"XDG_CONFIG_HOME", (root.path() + "/config").toUtf8().constData()}};
    for (const char *folder : c.folders)
        ASSERT_TRUE(QDir().mkpath(root.path() + "/" + folder));
    // The system plugin folder "none" is not made, nor is one under the config folder, so
    // PluginDir has to follow from ProgramDir.
    const ProgramFolders f = FixFolders(root.path() + "/usr/bin/vykmusicplayer", root.path() + "/none");
    EXPECT_EQ(f.ProgramDir, root.path() + "/" + c.wantProgramDir);
    EXPECT_EQ(f.PluginDir, root.path() + "/" + c.wantProgramDir + "/plugins");
    EXPECT_EQ(f.ConfigDir, root.path() + "/config/vykmusicplayer");
}
// With neither "Local" nor "plugins" in usr/bin, the share folder is taken; either of the two
// beside the program is enough to keep usr/bin. In the last row share holds only "other", which
// does not count, so usr/bin remains.
INSTANTIATE_TEST_SUITE_P(
    Folders, ProgramDataFolder,
    ::testing::Values(DataCase{"installed", {"usr/bin", "usr/share/vykmusicplayer"}, "usr/share/vykmusicplayer"},
                      DataCase{"languagesBeside", {"usr/bin/Local", "usr/share/vykmusicplayer"}, "usr/bin"},
                      DataCase{"pluginsBeside", {"usr/bin/plugins", "usr/share/vykmusicplayer"}, "usr/bin"},
                      DataCase{"noDataAnywhere", {"usr/bin", "usr/share/other"}, "usr/bin"}),
    [](const ::testing::TestParamInfo<DataCase> &info) { return std::string(info.param.name); });

TEST(Folders, CreatesEverySubFolderWithMissingParents)
{
    QTemporaryDir root;
    // None of the folders on this path exists yet, so the parents "deep" and "er" must be made as
    // well.
    QString config = root.path() + "/deep/er/vykmusicplayer";
    CreateConfigFolders(config);
    for (const char *name : {"archive", "artist", "cache", "radio", "songtext", "recorded", "playlist"})
        EXPECT_TRUE(QDir(config + "/" + name).exists()) << name;
    CreateConfigFolders(config); // an existing folder is no error
}

// Started through PATH, the program's name comes as a bare word; its folder is still the
// folder of the program file, wherever the working folder is.
TEST(Folders, BareProgramNameGivesTheExecutablesFolderNotTheWorkingFolder)
{
    QTemporaryDir elsewhere;
    ScopedEnv env{{"XDG_CONFIG_HOME", "/x/config"}};
    // The working folder belongs to the whole process, so it is put back before the checks: a
    // failing one then cannot leave later tests in a folder that is about to be deleted.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    ProgramFolders f = FixFolders(OwnProgramPath("vykmusicplayer"));
    QDir::setCurrent(before);
    EXPECT_NE(f.ProgramDir, elsewhere.path());
    // The running program is the test itself, so its own file, found through the link in /proc, is
    // what must lie in ProgramDir.
    const QString ownName = QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).fileName();
    EXPECT_TRUE(QFileInfo::exists(f.ProgramDir + "/" + ownName)) << f.ProgramDir.toStdString();
    EXPECT_EQ(f.ConfigDir, "/x/config/vykmusicplayer") << "the configuration keeps the name it was started by";
    EXPECT_FALSE(f.PluginDir.startsWith(elsewhere.path()));
}

TEST(Folders, PluginDirNeverFallsBackToTheWorkingFolder)
{
    QTemporaryDir root;
    ScopedEnv env{{"XDG_CONFIG_HOME", (root.path() + "/config").toUtf8().constData()}};
    // The bare word goes in without OwnProgramPath, so there is no program folder to derive from.
    // The result must be empty, as a relative "plugins" would be looked up in the working folder.
    EXPECT_TRUE(FixFolders("vykmusicplayer", root.path() + "/none").PluginDir.isEmpty());
}

} // namespace folders_test
