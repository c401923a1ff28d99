// translation.h — looking up the UI's English texts in the language file beside the program.
#pragma once
#include <QString>
#include <array>
#include <functional>

// The language file of a code: programDir + "/Local/VYKPlayer." + code. English has none.
QString LanguageFilePath(const QString &programDir, const QString &language);

// One entry per line, "English;translation"; the English part ends at the first ";" and
// must equal the text exactly. The last 20 lines found are kept in a ring, so repeated
// texts do not read the file again.
class TTranslation {
public:
    static constexpr int kCacheSlots = 20;

    // The translation of text, or text itself. A missing language file (or a code that is
    // not 2 or 3 letters) sets language to "EN" for the rest of the run.
    QString Translate(const QString &text, QString &language, const QString &programDir);
    // The wizard and the options dialog empty the cache when the language may have changed.
    void EmptyCache();
    // The code that fell back to "EN" because its file was missing, empty when none did: the
    // stored choice is kept, so a program folder that lacks the file for one run (a moved
    // program, an unmounted disk) does not cost the user the language.
    const QString &MissingLanguage() const { return Missing; }

    // Hears every text the language file has no line for (beside the debug log's line):
    // a translator, or a test, learns what a language file still lacks. nullptr: nobody.
    using MissListener = std::function<void(const QString &text)>;
    static void SetMissListener(MissListener listener);

    const std::array<QString, kCacheSlots> &Cache() const { return Slots; }
    int CacheIndex() const { return LastSlot; }

private:
    std::array<QString, kCacheSlots> Slots;
    int LastSlot = 0; // 1..20 once a line is stored, 0 before
    QString Missing;
};
