// artworkfixture.h — pictures, tagged files and the shown colour for the cover tests.
#pragma once
#include "artwork/ui/artworkwindow.h"
#include "artwork/unknowncover.h"
#include "support/fixturecache.h"
#include "tags/coverextract.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace artworktest {

// A one-colour PNG at `path` (its folder is made).
inline QString Picture(const QString &path, Qt::GlobalColor colour) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

inline bool HaveEncoders() {
    return !QStandardPaths::findExecutable("lame").isEmpty() && !QStandardPaths::findExecutable("sox").isEmpty();
}

// A short tone as WAV, made with sox.
inline bool Tone(const QString &wav) {
    return fixturecache::Run("sox", {"-n", "-r", "44100", "-c", "1", wav, "synth", "0.2", "sine", "440"},
                             wav);
}

// An MP3 whose ID3v2 tag holds a one-colour PNG picture; `work` holds the files it is made from.
inline bool TaggedMp3(const QString &work, const QString &path, Qt::GlobalColor colour) {
    const QString art = Picture(work + "/art.png", colour);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString wav = work + "/tone.wav";
    return Tone(wav) && fixturecache::Run("lame", {"--quiet", "--ti", art, wav, path}, path);
}

// Every file left in the extractor's private folder, sub-folders included.
inline QStringList LeftInTempDir() {
    QStringList left;
    QDirIterator it(TCoverExtractor::TempDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        left << it.next();
    return left;
}

// The colour in the middle of the cover picture, as #rrggbb ("none" without a picture).
inline std::string Shown(const ArtworkWindow &artwork) {
    const QImage image = artwork.ImageCDCover->pixmap().toImage();
    return image.isNull() ? "none" : image.pixelColor(image.width() / 2, image.height() / 2).name().toStdString();
}

// Whether the cover picture is the placeholder for "no picture".
inline bool ShowsPlaceholder(const ArtworkWindow &artwork) {
    return artwork.ImageCDCover->pixmap().toImage().convertToFormat(QImage::Format_RGB32) == UnknownCoverImage();
}

inline std::string Name(Qt::GlobalColor colour) {
    return QColor(colour).name().toStdString();
}

} // namespace artworktest
