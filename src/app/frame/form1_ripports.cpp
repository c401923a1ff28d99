// The frame's part of CD and DVD: builds the rip object after the settings exist, places its
// two CD pages and lets the player step through the CD grid.
#include "app/form1.h"
#include "artwork/unknowncover.h"
#include "audio/engine.h"
#include "core/corestate.h"
#include "core/framelayout.h"
#include "core/settings.h"
#include "core/ui/formconfig.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/formwizard.h"
#include "library/ui/librarywindow.h"
#include "playback/playercore.h"
#include "playback/playstate.h"
#include "playback/ui/playbackwindow.h"
#include "rip/encodecommand.h"
#include "rip/encoderjobs.h"
#include "rip/externalapps.h"
#include "rip/ui/ripwindow.h"

#include <QListWidget>
#include <QMenuBar>

#include <functional>

void TForm1::BuildRip() {
    RipPart = std::make_unique<RipWindow>(
        RipData, *Settings,
        EncoderOptionRecords{Core.LameOpties, Core.OggOpties, Core.AacOpties, Core.OpusOpties},
        [this](const QString &text) { return Vertaal(text); }, this);
    PageControl1->addTab(RipPart->TabSheetCD, "CD");
    RipPart->FormRip->Background = Image9->pixmap(); // the rip window shows a copy of it
    RipPart->FormRip->PlaceholderCover = QPixmap::fromImage(UnknownCoverImage());
    PageControl2->insertTab(kMiddleCD, RipPart->TabSheetCD2, "CD");
    RipPart->Ports.PlayCDTrack = [this](int track, const NowPlaying &captions) {
        return Playback().Player->PlayCDTrack(track, captions);
    };
    RipPart->Ports.StopCDChannel = [this] { Audio::ChannelStop(PlayState.ChannelCD); };
    RipPart->Ports.HidePanelVolume = [this] { Playback().HideVolumePanel(); };
    Playback().Player->Sources.CD = &RipPart->CDList();
    RipPart->SetFolders(Core.ConfigDir, Core.TempDir);
    RipPart->Ports.CDTrackPlaying = [this] { return PlayState.Stream == kStreamCD; };
    RipPart->Ports.StopPlaying = [this] { Playback().SB_StopClick(); };
    // Not the window itself: the rip window is its child, and its "Cancel" must stay usable.
    RipPart->Ports.EnableMainWindow = [this](bool enabled) {
        if (centralWidget())
            centralWidget()->setEnabled(enabled);
        if (menuBar())
            menuBar()->setEnabled(enabled);
    };
    RipPart->Ports.AskOverwrite = [this](const QString &fileName) {
        // Only "YES" overwrites: a box closed otherwise keeps the file.
        return FormShowMyDialog &&
               FormShowMyDialog->ShowWith(
                   Vertaal("WARNING"), fileName, Vertaal("already exists"), Vertaal("OVERWRITE ?"),
                   Btns{kModalNo, Vertaal("NO"), kModalYes, Vertaal("YES")}, false) == kModalYes;
    };
    RipPart->Ports.AddSong = [this](const TSong &song) { AddRippedSong(song); };
    RipPart->Ports.OpenOptions = [this](int, InstallHint hint) { OpenOptionsForRip(hint); };
}

void TForm1::AddRippedSong(const TSong &song) {
    Lib.AppendSong(song);
    // The artist list starts with "All"; the album list has no such item, so its first
    // album is a name like the others.
    auto learn = [](QListWidget *list, const std::function<QStringList(const QStringList &)> &withName) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        const QStringList learnt = withName(items);
        if (learnt == items)
            return;
        list->clear();
        list->addItems(learnt);
    };
    if (Library().LB_Artist1)
        learn(Library().LB_Artist1, [&](const QStringList &items) {
            return ListWithName(items, song.Artist.Text(), Vertaal("All"));
        });
    if (Library().LB_Albums1)
        learn(Library().LB_Albums1,
              [&](const QStringList &items) { return SortedWithName(items, song.Album.Text()); });
}

// The close while ripped tracks are still encoded: "WAIT" keeps the window until the last
// encoder has ended and then closes it; "STOP" stops them and removes their unfinished files;
// a box closed otherwise keeps the program. At a session's end nobody answers: they stop.
bool TForm1::EncodersAllowClose() {
    if (!RipPart || Rip().Encoders().Running() == 0)
        return true;
    int answer = kModalNo;
    if (QuestionsAllowed && FormShowMyDialog)
        answer = FormShowMyDialog->ShowWith(
            Vertaal("WARNING"), Vertaal("The ripped tracks are still being encoded."),
            Vertaal("Unfinished files are removed when the encoders stop."), Vertaal("Choose WAIT or STOP"),
            Btns{kModalYes, Vertaal("WAIT"), kModalNo, Vertaal("STOP")}, false);
    if (answer == kModalNo) {
        Rip().Encoders().StopAll();
        return true;
    }
    if (answer == kModalYes && !CloseAfterEncoders) {
        CloseAfterEncoders = true;
        connect(
            &Rip().Encoders(), &EncoderJobs::AllFinished, this,
            [this] {
                CloseAfterEncoders = false;
                close();
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    return false;
}

void TForm1::OpenOptionsForRip(int hint) {
    if (!FormConfig)
        return;
    if (hint == kLameHint)
        FormConfig->Label29Click();
    else if (hint == kFlacHint)
        FormConfig->Label32Click();
    SB_ConfigClick();
}

void TForm1::ConnectRipToCoreForms() {
    auto find = [this] { GetExternalApps(*Settings, SystemSearchPlaces(Core.ProgramDir)); };
    if (FormConfig) {
        FormConfig->ShowEncoderConfig = [this](int encoder) { RipPart->ShowEncoderConfig(encoder); };
        FormConfig->FindExternalApps = find;
    }
    if (FormWizard)
        FormWizard->FindExternalApps = find;
}
