// forkwarmup.cpp — see forkwarmup.h.
#include "support/forkwarmup.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QPluginLoader>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern char **environ;

namespace forkwarmup {
namespace {

bool IsLoaded(const char *library)
{
    void *handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Loads the plugins with Qt's own loader, which keeps each plugin's parsed metadata and
// handle in its library store: the child's plugin factories find them there instead of
// reading every plugin file again and calling dlopen, whose search of some 200 loaded
// libraries faults in a page of each one in every child. The loaders stay, so the store
// keeps them. Before that, dlopen binds all their symbols here: Qt asks for lazy binding,
// which would leave the libraries they bring (libjpeg, libQt6Svg) to bind in each child.
// Like Qt, it keeps their symbols from libraries loaded later.
void LoadPlugins(const QString &folder, const QString &onlyLoaded = {})
{
    for (const QString &file : QDir(folder).entryList({"*.so"}, QDir::Files)) {
        const QString path = folder + '/' + file;
        auto *loader = new QPluginLoader(path);
        if (!onlyLoaded.isEmpty() && file != onlyLoaded)
            continue; // its metadata is kept, for the child's look for its platform
        dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        loader->load();
    }
}

// The plugins every window test loads: the platform of qtapp.h (offscreen unless the
// developer asked for a real display) and all image formats and icon engines, which Qt
// loads all to find the one for a file. A plugin folder of the test's own would make Qt
// look elsewhere: then nothing is loaded here.
void LoadQtPlugins()
{
    if (std::getenv("QT_PLUGIN_PATH") || std::getenv("QT_QPA_PLATFORM_PLUGIN_PATH"))
        return;
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    const char *platform = std::getenv("VYK_TEST_PLATFORM");
    if (!platform || !*platform)
        LoadPlugins(plugins + "/platforms", "libqoffscreen.so");
    LoadPlugins(plugins + "/imageformats");
    LoadPlugins(plugins + "/iconengines");
}

using Environment = std::vector<std::string>;

// The variables fontconfig reads besides the folders below.
bool ConcernsFontconfig(const std::string &variable)
{
    for (const char *prefix : {"FONTCONFIG_", "FC_", "LANG=", "LC_ALL=", "LC_CTYPE=", "SOURCE_DATE_EPOCH="})
        if (variable.compare(0, std::strlen(prefix), prefix) == 0)
            return true;
    return false;
}

Environment FontconfigVariables(const Environment &environment)
{
    Environment chosen;
    std::copy_if(environment.begin(), environment.end(), std::back_inserter(chosen), ConcernsFontconfig);
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

std::string Value(const Environment &environment, const std::string &name)
{
    for (const std::string &variable : environment)
        if (variable.size() > name.size() && variable.compare(0, name.size(), name) == 0 &&
            variable[name.size()] == '=')
            return variable.substr(name.size() + 1);
    return {};
}

// Whether a user's own font configuration, fonts or font caches exist where fontconfig
// looks for them (the home and XDG folders of /etc/fonts/fonts.conf): without them the
// configuration is the system's alone, the same for every home a test makes.
bool HasUserFontconfig(const Environment &environment)
{
    const std::string home = Value(environment, "HOME");
    auto xdg = [&](const char *name, const char *fallback) {
        const std::string set = Value(environment, name);
        return !set.empty() ? set : home.empty() ? std::string() : home + fallback;
    };
    std::vector<std::string> places = {xdg("XDG_CONFIG_HOME", "/.config") + "/fontconfig",
                                       xdg("XDG_DATA_HOME", "/.local/share") + "/fonts",
                                       xdg("XDG_CACHE_HOME", "/.cache") + "/fontconfig"};
    if (!home.empty())
        for (const char *place : {"/.fonts.conf", "/.fonts.conf.d", "/.fonts", "/.fontconfig"})
            places.push_back(home + place);
    return std::any_of(places.begin(), places.end(), [](const std::string &place) {
        return place.front() == '/' && access(place.c_str(), F_OK) == 0;
    });
}

Environment Current()
{
    Environment variables;
    for (char **variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    return variables;
}

void *fontconfig = nullptr;     // libfontconfig, once its configuration is read here
Environment fontconfigVariables; // the server's, when it read it

// Qt's font database starts with FcInit(), which reads the configuration only once in a
// process: read here, each child finds it read.
void ReadFontconfig()
{
    const Environment environment = Current();
    if (HasUserFontconfig(environment))
        return;
    void *library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD);
    auto init = library ? reinterpret_cast<int (*)()>(dlsym(library, "FcInit")) : nullptr;
    if (!init || !init()) {
        if (library)
            dlclose(library);
        return;
    }
    fontconfig = library;
    fontconfigVariables = FontconfigVariables(environment);
}

} // namespace

void BeforeForks()
{
    if (!IsLoaded("libQt6Widgets.so.6"))
        return;
    LoadQtPlugins();
    ReadFontconfig();
}

void InChild(const Environment &environment)
{
    if (!fontconfig)
        return;
    if (FontconfigVariables(environment) == fontconfigVariables && !HasUserFontconfig(environment))
        return;
    // FcFini forgets the configuration: the test's first FcInit reads its own.
    if (auto fini = reinterpret_cast<void (*)()>(dlsym(fontconfig, "FcFini")))
        fini();
}

} // namespace forkwarmup
