/*
 * Translates a text by trying the cached lines first and then reading the language file from the
 * top until a line matches. A line found in the file enters the cache; a miss does not, so a text
 * without a translation costs a full read each time. The cache belongs to the object, whereas the
 * miss listener is shared by all objects.
 */
#include "core/translation.h"

#include "core/configfile.h"
#include "core/debuglog.h"
#include "core/textlines.h"

#include <QFile>
#include <optional>


namespace {
TTranslation::MissListener missListener;

// The translation when the line's English part is exactly the text.
std::optional<QString> Match(const QString &line, const QString &text) {
    // The first semicolon must stand right after the text: for "Play" at index 4, so
    // "Playlist;..." with its semicolon at 8 fails. Without a semicolon the index is -1, which
    // equals no length.
    int semicolon = line.indexOf(';');
    if (semicolon != text.size() || !line.startsWith(text))
        return std::nullopt;
    return line.mid(semicolon + 1);
}
} // namespace

QString LanguageFilePath(const QString &programDir, const QString &language) {
    return programDir + "/Local/VYKPlayer." + language;
}

QString TTranslation::Translate(const QString &text, QString &language, const QString &programDir) {
    if (CheckedLanguageCode(language) != language || !QFile::exists(LanguageFilePath(programDir, language))) {
        // Remembers the code before it is overwritten, but only a well-formed one.
        if (language != "EN" && CheckedLanguageCode(language) == language)
            Missing = language;
        language = "EN";
        return text;
    }
    if (text.size() < 2)
        return text;
    // Empty slots hold no semicolon and so match nothing.
    for (const QString &line : Slots)
        if (auto found = Match(line, text))
            return *found;

    QFile file(LanguageFilePath(programDir, language));
    if (file.open(QIODevice::ReadOnly)) {
        const QStringList lines = SplitTextLines(file.readAll());
        for (const QString &line : lines) {
            if (auto found = Match(line, text)) {
                // LastSlot counts from 1: after 20 it returns to 1 and the oldest line is
                // overwritten.
                LastSlot = LastSlot >= kCacheSlots ? 1 : LastSlot + 1;
                Slots[LastSlot - 1] = line;
                return *found;
            }
        }
    }
    DebugLog(QString("VERTAAL: \"%1\" niet gevonden").arg(text));
    if (missListener)
        missListener(text);
    return text;
}

void TTranslation::SetMissListener(MissListener listener) {
    missListener = std::move(listener);
}

void TTranslation::EmptyCache() {
    // LastSlot stays, so the ring goes on from where it was.
    for (QString &slot : Slots)
        slot.clear();
}
