// taggerfixture.h — the tag editor's windows on a small library, without the main window:
// settings and the own message box made here, questions answered by the test.
#pragma once
#include "tageditor/taggersongs.h"
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "support/qtapp.h"
#include "tageditor/ui/formfilltagfromfile.h"
#include "tageditor/ui/formid3tagger.h"
#include "tageditor/ui/formrenamesong.h"
#include "tageditor/ui/tageditorwindow.h"

#include <QApplication>
#include <memory>

// Builds the tag editor, the mask dialog and the rename dialog around a library of four songs, so
// that tests can drive real widgets without the main window. SetUp puts the settings and message
// hooks in place before the windows are made, and LinkForms connects the windows last. Questions
// and messages land in lists, and questions are answered from Answer. Open and Select then bring
// the editor into the state a test needs.
class TaggerWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // The global Settings pointer refers to this object for the length of one test, so no
        // setting passes from one test to the next.
        OwnSettings = std::make_unique<TSettings>();
        Settings = OwnSettings.get();
        Settings->FillTagsMask = "%n - %a - %t";
        Settings->RenameFilesMask = "%a - %t";
        Dialog = new TFormShowMyDialog;
        TFormShowMyDialog::SetAnswerer([this](const QString &caption, const QStringList &lines) {
            Questions << caption + "|" + lines.join("|");
            // Read at the time of the question, so a test can change its answer between two of
            // them.
            return Answer;
        });
        SetMessageHandler([this](const QString &text) { Messages << text; });
        Library = {Song("01 - Alpha - One.mp3", "Alpha", "One", 1), Song("02 - Beta - Two.flac", "Beta", "Two", 2),
                   Song("03 - Alpha - Three.ogg", "Alpha", "Three", 3), Song("04 - Delta - Four.opus", "Delta", "Four", 4)};
        // Set before the window is constructed with it.
        SongCount = static_cast<int>(Library.size());
        Window = std::make_unique<TagEditorWindow>(Library, SongCount);
        Window->FormID3Tagger = new TFormID3Tagger;
        Window->FormFillTagFromFile = new TFormFillTagFromFile;
        Window->FormRenameSong = new TFormRenameSong;
        Window->Around.Dialog = Dialog;
        Window->LinkForms();
        Tagger = Window->FormID3Tagger;
        Masks = Window->FormFillTagFromFile;
    }
    void TearDown() override {
        // The fixture made these with new and deletes them itself, while Window still exists to
        // reach them through.
        delete Window->FormRenameSong;
        delete Window->FormFillTagFromFile;
        delete Window->FormID3Tagger;
        Window.reset();
        // Both handlers capture this fixture and must be gone before it is destroyed.
        TFormShowMyDialog::SetAnswerer(nullptr);
        SetMessageHandler(nullptr);
        delete Dialog;
        Settings = nullptr;
    }

    static TSong Song(const char *file, const char *artist, const char *title, uint8_t track) {
        return TaggerTestSong(file, artist, title, track);
    }

    // Opens the editor on the songs as the entry points do and shows it (not modally), so
    // a test can work in it; the first row's load has run.
    void Open(const std::vector<int> &songs) {
        Tagger->Model.Load(Library, songs);
        Tagger->ListBox1->clear();
        for (const TSong &copy : Tagger->Model.TaggerSongs)
            Tagger->ListBox1->addItem(copy.FileName.Text());
        // Showing queues the load of the first row; the next line lets it run.
        Tagger->show();
        QApplication::processEvents();
    }
    // Replaces the selection but does not call the click handler, so the loaded row stays the
    // same.
    void Select(const std::vector<int> &rows) {
        Tagger->ListBox1->clearSelection();
        for (int row : rows)
            Tagger->ListBox1->item(row)->setSelected(true);
    }
    // An empty log gives one empty string, not an empty list.
    QStringList Log() const { return Tagger->Memo1->toPlainText().split('\n'); }

    std::unique_ptr<TSettings> OwnSettings;
    std::vector<TSong> Library;
    int SongCount = 0;
    std::unique_ptr<TagEditorWindow> Window;
    TFormShowMyDialog *Dialog = nullptr;
    TFormID3Tagger *Tagger = nullptr;
    TFormFillTagFromFile *Masks = nullptr;
    int Answer = kModalYes;
    QStringList Questions, Messages;
};
