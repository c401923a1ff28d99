// libraryfixture.h — the library object alone with fakes of its neighbours, for the window
// tests of the library; and the real main window started and closed on a private home, for
// the tests that need the whole window: the start-up loads a library, the close writes it.
#pragma once
#include "app/createforms.h"
#include "app/form1.h"
#include "core/commandline.h"
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "library/detailsedits.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "library/ui/formnewplaylist.h"
#include "library/ui/librarywindow.h"
#include "playback/playbackstate.h"
#include "support/qtapp.h"
#include "support/testhome.h"

#include <QApplication>
#include <QTest>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class MainWindowLibrary : public ::testing::Test {
public:
    // The main window CreateForms made; the forms own it.
    TForm1 *Form1 = nullptr;
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Config = Home.Path() + "/config/vykmusicplayer";
    }
    void TearDown() override { DestroyForms(); }
    // Starts the window as the program would with `arguments` and lets its start-up run.
    void Start(const QStringList &arguments = {"--library=Check out"}) {
        Home.Core.Options = CommandLine(Home.Path() + "/bin/vykmusicplayer", arguments);
        Form1 = CreateForms(Home.Core);
        Form1->show();
        // The start-up's notices are shown once the window is active, as a user's is.
        Form1->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form1, 5000));
        for (int waited = 0; MessagesHeld() && waited < 5000; waited += 10)
            QTest::qWait(10);
    }
    // Closes the window the way the user does, so the close writes what it writes.
    void Close() {
        Form1->close();
        QApplication::processEvents();
        DestroyForms();
    }

    TestHome Home; // before anything that starts the window
    QTemporaryDir &Root = Home.Root;
    QString Config;
};

// The library object alone on a plain widget, with its own library, queue and playback
// state, the message box and the name dialog, and fakes of its neighbours that record what
// they were asked. Its pages sit in two page controls as the frame places them.
class LibraryObject : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Home.Core.ConfigDir = Home.Path();
        Settings = new TSettings;
        Window = std::make_unique<LibraryWindow>(Lib, QueueData, Playback, Home.Core, &Frame, Neighbours());
        Window->FormShowMyDialog = &Dialog;
        Window->FormNewPlaylist = &NameDialog;
        Window->CreateGridSelections();
        auto *artists = new QWidget(&Left);
        auto *lists = new QVBoxLayout(artists);
        for (QWidget *list : {Window->LB_Artist1, Window->LB_Albums1, Window->LB_Albums2, Window->LB_Artists2})
            lists->addWidget(list);
        Left.addTab(artists, "Artists");
        Left.addTab(Window->TabSheetPlaylists, "Playlists");
        Right.addTab(Window->TabSheetBrowser, "Browser");
        Right.addTab(Window->SG_Play, "Playing Queue");
        Right.addTab(Window->TabSheetCovers, "Cover Browser");
    }
    void TearDown() override {
        Window.reset();
        delete Settings;
        Settings = nullptr;
    }

    // The player as the queue sees it: it plays the current row and marks it.
    LibraryPorts Neighbours() {
        LibraryPorts ports;
        ports.StopPlayback = [this] {
            ++Stops;
            Playback.IsPlaying = false;
        };
        ports.PlayQueueRow = [this] {
            const int row = Window->SG_Play->Row();
            PlayedRows << row;
            if (row < 1 || row > QueueData.PlayQueue.Count())
                return;
            QueueData.PlayQueue.SetPlayingRow(row);
            QueueData.songrowplaying = row;
            QueueData.songplaying = QueueData.PlayQueue.SongAt(row);
            Window->ShowPlayQueue();
        };
        ports.PlayFile = [this](const QString &file) { PlayedFiles << file; };
        ports.ShowFileName = [this](const QString &file, int source) {
            FileCaption = file;
            FileCaptionSource = source;
        };
        ports.FileNameSource = [this] { return FileCaptionSource; };
        ports.ShowSongCaptions = [this](const TSong &song) { CaptionSongs << song.Title.Text(); };
        ports.SaveSongDetails = [this](int song, const TDetailsEdits &edits, bool writeTags) {
            DetailsSaves.push_back({song, edits.Title, writeTags});
        };
        ports.SetFade = [this](const LibraryPorts::RowNumbers &numbers) { Faded.push_back(numbers); };
        ports.TagSongs = [this](const LibraryPorts::RowNumbers &numbers) { Tagged.push_back(numbers); };
        ports.TagQueueSongs = ports.TagSongs;
        return ports;
    }

    TestHome Home;
    QTemporaryDir &Root = Home.Root;
    QWidget Frame;
    QTabWidget Left, Right;
    LibraryState Lib;
    QueueState QueueData;
    PlaybackState Playback;
    TFormShowMyDialog Dialog;
    TFormNewPlaylist NameDialog;
    int Stops = 0, FileCaptionSource = 0;
    QList<int> PlayedRows;
    QStringList PlayedFiles;
    QString FileCaption;
    QStringList CaptionSongs; // the titles of the songs the now-playing captions were written from
    struct DetailsSave {
        int Song;
        QString Title;
        bool WriteTags;
    };
    std::vector<DetailsSave> DetailsSaves;
    std::vector<LibraryPorts::RowNumbers> Faded, Tagged;
    std::unique_ptr<LibraryWindow> Window;
};
