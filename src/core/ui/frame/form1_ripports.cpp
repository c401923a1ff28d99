// The frame's part of CD and DVD: builds the rip object after the settings exist, places its
// two CD pages and lets the player step through the CD grid.
#include "audio/engine.h"
#include "core/corestate.h"
#include "core/settings.h"
#include "core/ui/form1.h"
#include "playback/playercore.h"
#include "playback/ui/playbackwindow.h"
#include "rip/ui/ripwindow.h"

void TForm1::BuildRip() {
    RipPart = std::make_unique<RipWindow>(
        RipData, *Settings,
        EncoderOptionRecords{Core.LameOpties, Core.OggOpties, Core.AacOpties, Core.OpusOpties},
        [this](const QString &text) { return Vertaal(text); }, this);
    PageControl1->addTab(RipPart->TabSheetCD, "CD");
    PageControl2->addTab(RipPart->TabSheetCD2, "CD");
    RipPart->Ports.PlayCDTrack = [this](int track, const NowPlaying &captions) {
        return Playback().Player->PlayCDTrack(track, captions);
    };
    RipPart->Ports.StopCDChannel = [this] { Audio::ChannelStop(PlayState.ChannelCD); };
    RipPart->Ports.HidePanelVolume = [this] { Playback().HideVolumePanel(); };
    Playback().Player->Sources.CD = &RipPart->CDList();
}
