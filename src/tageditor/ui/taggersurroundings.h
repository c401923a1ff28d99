// taggersurroundings.h — what the tag editor's windows are handed by the program around them.
#pragma once
#include <QString>

#include <functional>

class TFormShowMyDialog;

// What the tag editor's windows need of the program around them: its translation, its
// folders and its message box. The frame fills it; left empty, texts stay untranslated.
struct TaggerSurroundings {
    std::function<QString(const QString &)> Vertaal;
    QString ConfigDir, HomeDir;
    TFormShowMyDialog *Dialog = nullptr;
    // The lyrics store file of a song (the lyrics cache); unset: the editor has no store.
    std::function<QString(const QString &artist, const QString &title)> LyricsStoreFile;
    // The product's web address, named in the sheets the editor writes.
    std::function<QString()> ProductSite;
    QString Tr(const QString &text) const { return Vertaal ? Vertaal(text) : text; }
};
