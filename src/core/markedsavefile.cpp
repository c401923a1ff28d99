#include "core/markedsavefile.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char *kMark = ".vyksave-";
// A folder entry holds at most 255 bytes: the leading dot, the mark and its six
// characters take 16 of them.
constexpr qsizetype kNameBytes = 255 - 16;

// The target's name cut at a whole character so that the temporary's name fits.
QString CutName(const QString &name) {
    QString cut = name;
    while (!cut.isEmpty() && QFile::encodeName(cut).size() > kNameBytes)
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
    return cut;
}

QString SixLettersOrDigits() {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString six;
    for (int i = 0; i < 6; ++i)
        six += QChar(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet - 1))]);
    return six;
}
} // namespace

MarkedSaveFile::MarkedSaveFile(const QString &target) : Target(target) {}

MarkedSaveFile::~MarkedSaveFile() {
    if (isOpen())
        RemoveTemporary();
}

bool MarkedSaveFile::open(OpenMode mode) {
    if (isOpen() || (mode & ReadOnly) || (mode & Append) || !(mode & WriteOnly)) {
        setErrorString("a save file is opened once, for writing only");
        return false;
    }
    const QFileInfo target(Target);
    const QString prefix = target.absolutePath() + "/." + CutName(target.fileName()) + kMark;
    for (int attempt = 0; attempt < 100; ++attempt) {
        setFileName(prefix + SixLettersOrDigits());
        // NewOnly: a name already taken is never opened, let alone overwritten.
        if (QFile::open(WriteOnly | NewOnly))
            break;
        if (!QFile::exists(fileName()))
            return false; // the folder cannot take it; errorString says why
    }
    if (!isOpen())
        return false;
    struct stat existing {};
    if (::stat(QFile::encodeName(Target).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(handle(), existing.st_mode & 07777);
    return true;
}

bool MarkedSaveFile::commit() {
    if (!isOpen()) {
        setErrorString("nothing to commit: the file is not open");
        return false;
    }
    auto fail = [this](const QString &why) {
        RemoveTemporary();
        setErrorString(why);
        return false;
    };
    if (!flush())
        return fail(errorString());
    // A full disk may show only when the blocks are placed; EINVAL is a device that keeps
    // nothing to sync.
    if (::fsync(handle()) != 0 && errno != EINVAL)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    const QString temporary = fileName();
    close();
    if (error() != NoError)
        return fail(errorString());
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(Target).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        setErrorString(why);
        return false;
    }
    return true;
}

void MarkedSaveFile::cancelWriting() {
    if (isOpen())
        RemoveTemporary();
}

void MarkedSaveFile::RemoveTemporary() {
    const QString temporary = fileName();
    close();
    QFile::remove(temporary);
}

bool IsMarkedSaveTemporaryName(const QString &fileName) {
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.vyksave-[A-Za-z0-9]{6}$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return fileName.startsWith('.') && fileName.contains(QLatin1StringView(kMark)) &&
           pattern.match(fileName).hasMatch();
}
