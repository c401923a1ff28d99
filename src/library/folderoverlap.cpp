/*
 * Decides whether a newly chosen folder collides with the folders already listed, and words the
 * refusal. FindFolderOverlap cleans both paths and tests them in both directions with
 * IsSameOrBelow; its result is what FolderOverlapMessage takes.
 */
#include "library/folderoverlap.h"

#include <QDir>

namespace {
QString Cleaned(const QString &path) {
    return QDir::cleanPath(path);
}

// Whether `inner` is `outer` or lies below it.
bool IsSameOrBelow(const QString &inner, const QString &outer) {
    if (inner == outer)
        return true;
    // The closing slash makes the comparison end at a whole folder name: "/music2" does not start
    // with "/music/". The root "/" already has it and must not get a second.
    const QString prefix = outer.endsWith('/') ? outer : outer + '/';
    return inner.startsWith(prefix);
}
} // namespace

FolderOverlap FindFolderOverlap(const QString &folder, const QStringList &listed) {
    const QString chosen = Cleaned(folder);
    // Each listed folder in turn, the first overlap decides, as the user reads the list.
    for (const QString &entry : listed) {
        const QString known = Cleaned(entry);
        // An empty entry would get the prefix "/" and so seem to contain every absolute path.
        if (known.isEmpty())
            continue;
        // Asked first, so a folder equal to a listed one counts as inside it.
        if (IsSameOrBelow(chosen, known))
            return FolderOverlap::InsideListed;
        if (IsSameOrBelow(known, chosen))
            return FolderOverlap::ContainsListed;
    }
    return FolderOverlap::None;
}

QString FolderOverlapMessage(FolderOverlap overlap, const QString &folder, bool external) {
    const QString setting = external ? "\"Include External Folders\"" : "\"Include Locale Folders\"";
    switch (overlap) {
    case FolderOverlap::None:
        return {};
    case FolderOverlap::InsideListed:
        return folder + " is already a part of the folders being used. See " + setting + " setting";
    case FolderOverlap::ContainsListed:
        return "a subfolder of " + folder + " is already a part of the folders being used." + " " +
               "Please remove subfolder first before adding the chosen folder." + (external ? "  " : " ") +
               "See " + setting + " setting";
    }
    return {};
}
