#include "playback/playercore.h"

#include "audio/preload.h"
#include "core/debuglog.h"
#include "core/settings.h"
#include "library/librarystate.h"
#include "library/listrefresh.h"
#include "library/queuestate.h"
#include "playback/playbackstate.h"
#include "playback/timetext.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {
uint8_t RepeatMode() {
    return Settings ? Settings->RepeatMode : 0;
}
bool IsLibraryDeck(uint8_t stream) {
    return stream == kStreamDeckA || stream == kStreamDeckB || stream == kStreamReverse;
}
bool IsWebFile(uint8_t stream) {
    return stream == kStreamPodcast || stream == kStreamArchive;
}
// How long before a song's end the next one is opened: more than a heartbeat tick at its
// slowest, so that one tick falls inside, and enough for its first frames to be decoded.
constexpr double kPrepareSeconds = 0.5;
// How long the reverse button waits at most for the first block of the reverse stream.
constexpr uint32_t kReversePreloadMs = 250;
} // namespace

PlayerCore::PlayerCore(PlaybackState &state, QueuePort &queue, LibraryState &library, QueueState &queueData)
    : State(state), Queue(queue), Lib(library), QueueData(queueData) {}

PlayerCore::~PlayerCore() {
    DropPrepared();
}

void PlayerCore::Notify() {
    if (Changed)
        Changed();
}

void PlayerCore::SetTimer(bool on) {
    Heartbeat = on;
    if (SetHeartbeat)
        SetHeartbeat(on);
}

void PlayerCore::SetHeartbeatState(bool on) {
    SetTimer(on);
}

// The schedule guard and the recording question, asked once per user action before
// anything changes, so that a refusal has no effect at all.
bool PlayerCore::Prologue(bool fromPlayRoutine) {
    if (Ports.ScheduleGuard && !Ports.ScheduleGuard())
        return false;
    if (Ports.RecordingOn && Ports.RecordingOn() && Ports.ConfirmStopRecording &&
        !Ports.ConfirmStopRecording(fromPlayRoutine))
        return false;
    return true;
}

// A manual selection slides the old channel out when fading on manual selection is on;
// the automatic advance at the crossfade point (`automatic`) always slides. A slid-out channel frees
// itself at the end of its slide, so it never keeps decoding unheard.
void PlayerCore::FadeOrStop(Audio::Handle channel, bool automatic) {
    const int fadeTime = Settings ? Settings->FadeTime : 0;
    if (automatic || (Settings && Settings->FadeOnManual)) {
        double seconds = fadeTime;
        if (automatic) {
            // The old song reaches silence at its own end (or end trim), not a fade later.
            float tempo = 0;
            if (!Audio::ChannelGetAttribute(channel, Audio::Attribute::Tempo, &tempo))
                tempo = 0; // a reverse stream plays at its own speed
            const double position =
                std::max(0.0, Audio::ChannelBytes2Seconds(channel, Audio::ChannelGetPosition(channel)));
            seconds =
                CrossfadeSlideSeconds(CrossfadeSeconds(fadeTime, State.SongSeconds), position, EndSeconds, tempo);
        }
        Audio::ChannelSlideVolumeAndFree(channel, 0.0f, static_cast<uint32_t>(std::lround(seconds * 1000)));
    } else {
        // As the stop button does, without asking again: the caller asked once and starts
        // the next item at once (a library song then opens on deck B).
        StopNow(false);
    }
}

// The guard and the question come first, so that a refusal leaves the marker, the song
// numbers and the rating as they were.
bool PlayerCore::Play(int song) {
    if (!Lib.IsPlayableSong(song)) {
        DebugLog(QString("Play: no song number %1").arg(song));
        return false;
    }
    return Prologue(true) && StartSong(song);
}

bool PlayerCore::StartSong(int song) {
    if (!Lib.IsPlayableSong(song)) {
        DebugLog(QString("Play: no song number %1").arg(song));
        return false;
    }
    TSong &s = Lib.Songs[static_cast<size_t>(song)];
    const QString file = s.Path.Text() + s.FileName.Text();
    QueueData.songplaying = song;
    QueueData.songrowplaying = Queue.CurrentRow();
    Queue.MarkPlaying(QueueData.songrowplaying);
    DebugLog(QString("songplaying:=%1").arg(song));
    DebugLog(QString("songrowplaying:=%1").arg(QueueData.songrowplaying));
    const QFileInfo info(file);
    DebugLog(QFileInfo::exists(info.path() + "/" + info.completeBaseName() + ".cue") ? ".CUE file found"
                                                                                     : "no .CUE file found");
    DebugLog(s.TrimStart ? QString("Song should start @ %1").arg(s.StartAt)
                         : QString("NO Trimming at begin of song"));
    DebugLog(s.TrimEnd ? QString("Song should end @ %1").arg(s.EndAt)
                       : QString("NO Trimming at end of song"));

    if (State.Paused) {
        Audio::ChannelStop(State.Stream == kStreamDeckA ? State.ChannelA : State.ChannelB);
        Audio::Start();
        State.Paused = false;
    }
    const bool fromReverse = State.Stream == kStreamReverse;
    const int64_t reversePosition = fromReverse ? Audio::ChannelGetPosition(State.ChannelReverse) : -1;
    if (fromReverse) {
        Audio::ChannelStop(State.ChannelReverse);
        ReverseFile.clear();
    }
    const bool deckB = State.Stream == kStreamDeckA;
    Audio::Handle &deck = deckB ? State.ChannelB : State.ChannelA;
    Audio::ChannelStop(deck); // the other deck keeps playing or fading
    // The song opened before the end already has its tempo, effects and start trim, and
    // the engine may have started it on the frame after the end.
    const Audio::Handle prepared = fromReverse ? 0 : TakePrepared(song, file);
    if (prepared) {
        deck = prepared;
    } else {
        const Audio::Handle source = Audio::StreamCreateFile(file.toStdString(), Audio::Flag::Decode);
        deck = source ? Audio::TempoCreate(source, Audio::Flag::FreeSource | Audio::Flag::AutoFree) : 0;
        if (source && !deck)
            Audio::StreamFree(source);
    }
    State.Stream = deckB ? kStreamDeckB : kStreamDeckA;
    DeckFile[deckB ? 1 : 0] = file;
    if (!deck) {
        OpenFailed(song, file);
        return false;
    }
    if (!prepared) {
        Audio::ChannelSetAttribute(deck, Audio::Attribute::Tempo, static_cast<float>(TempoPercent));
        if (Ports.ApplyEffects)
            Ports.ApplyEffects(deck);
    }
    Audio::ChannelPlay(deck, false);
    State.SongLength = std::max<int64_t>(0, Audio::ChannelGetLength(deck));
    State.SongSeconds = std::max(0.0, Audio::ChannelBytes2Seconds(deck, State.SongLength));
    const int64_t rounded = std::llround(State.SongSeconds);
    if (fromReverse && reversePosition >= 0)
        Audio::ChannelSetPosition(deck, reversePosition);
    else
        ++s.PlayCount;
    if (!fromReverse && !prepared && s.TrimStart && s.StartAt > 0)
        Audio::ChannelSetPosition(deck, Audio::ChannelSeconds2Bytes(deck, s.StartAt));
    // The end trim counts from the rounded length, and only when it lies inside the song
    // (and after the start trim): an unset "00:00" must not end the song at once.
    const bool endTrim =
        s.TrimEnd && s.EndAt > 0 && s.EndAt < rounded && (!s.TrimStart || s.EndAt > s.StartAt);
    if (Settings)
        Settings->EndTrimSeconds = endTrim ? static_cast<int32_t>(rounded - s.EndAt) : 0;
    EndSeconds = endTrim ? static_cast<double>(s.EndAt) : State.SongSeconds;
    LastOpenFailed = false;
    FailedOpens = 0;
    ElapsedKnown = false;

    Captions.Title = s.Title.Text();
    Captions.Artist = s.Artist.Text();
    Captions.ArtistLine.clear();
    Captions.Album = s.Album.Text();
    Captions.TimeText = SecToTime(rounded);
    Captions.Trimmed = s.TrimStart || s.TrimEnd;
    Captions.Extra = ComposerCaption(s);
    State.IsPlaying = true;
    SetTimer(true);
    if (Ports.TrayNotice && Settings && Settings->ShowNotification)
        Ports.TrayNotice(TrayText());
    // The window writes the captions first: the listeners of a start (media mode, the cover
    // and lyrics searches) read them.
    Notify();
    emit State.SongStarted(song);
    if (Ports.RemoteNowPlaying)
        Ports.RemoteNowPlaying();
    return true;
}

QString PlayerCore::TrayText(const QString &onWord) const {
    QString text = Captions.Artist + " - " + Captions.Title + "  " + Captions.TimeText;
    if (!Captions.Album.isEmpty())
        text += QChar(13) + onWord + " \"" + Captions.Album + "\"";
    return text;
}

// A song that cannot be opened counts no play and starts nothing; the heartbeat skips it
// once and stops after a whole pass of the queue without a song that opened.
void PlayerCore::OpenFailed(int song, const QString &file) {
    DebugLog(QString("Play: cannot open song %1").arg(song));
    if (Ports.CannotPlay)
        Ports.CannotPlay(file);
    LastOpenFailed = true;
    ++FailedOpens;
    State.IsPlaying = true;
    State.SongLength = 0;
    State.SongSeconds = 0;
    EndSeconds = 0;
    SetTimer(true);
    Notify();
}

bool PlayerCore::PlayFromFile(const QString &file, const QString &title, const QString &artist,
                              const QString &album) {
    if (!Prologue(true))
        return false;
    const bool recording = Ports.PlayingRecording && Ports.PlayingRecording();
    if (!recording && Sources.Files)
        FileListIndex = Sources.Files->CurrentRow();
    StopNow(false); // asked once above
    // A recording's title is its start time from the recordings grid.
    Captions.Title = recording ? "Recorded on " + title : title.isEmpty() ? "Unknown title" : title;
    Captions.Artist = artist.isEmpty() ? "Unknown artist" : artist;
    Captions.ArtistLine.clear();
    Captions.Album = album;
    Captions.Extra.clear();
    Captions.Trimmed = false;
    State.ChannelA = Audio::StreamCreateFile(file.toStdString(), Audio::Flag::AutoFree);
    DeckFile[0] = file;
    if (!State.ChannelA && Ports.CannotPlay)
        Ports.CannotPlay(file);
    State.Stream = kStreamFile;
    if (Settings)
        Settings->EndTrimSeconds = 0; // the previous song's trim must not cut this file
    if (Ports.ApplyEffects)
        Ports.ApplyEffects(State.ChannelA);
    Audio::ChannelPlay(State.ChannelA, false);
    State.SongLength = std::max<int64_t>(0, Audio::ChannelGetLength(State.ChannelA));
    State.SongSeconds = std::max(0.0, Audio::ChannelBytes2Seconds(State.ChannelA, State.SongLength));
    Captions.TimeText = SecToTime(std::llround(State.SongSeconds));
    ElapsedKnown = false;
    SetTimer(true);
    State.IsPlaying = true;
    Notify(); // the captions before the listeners of the start read them
    if (!recording)
        emit State.SongStarted(-1); // the cover and artist of a file outside the library
    return State.ChannelA != 0;
}

bool PlayerCore::PlayCDTrack(int track, const NowPlaying &captions) {
    // The engine frees the drive's previous stream as it makes this one: a drive reads one
    // place at a time.
    const Audio::Handle cd = Audio::CdStreamCreate(0, track, 0);
    State.ChannelCD = cd;
    if (State.Stream != kStreamCD) {
        CDTrackPlaying = 1; // as the stop button leaves it
        if (!Prologue(true)) {
            Audio::StreamFree(cd);
            State.ChannelCD = 0;
            return false;
        }
        StopNow(false);
    }
    if (State.Paused) {
        Audio::Start();
        State.Paused = false;
    }
    State.Stream = kStreamCD;
    CDTrackPlaying = track;
    Audio::ChannelPlay(cd, false);
    if (Ports.ApplyEffects)
        Ports.ApplyEffects(cd);
    Captions = captions;
    Captions.Extra.clear();
    Captions.Trimmed = false;
    State.SongLength = std::max<int64_t>(0, Audio::ChannelGetLength(cd));
    State.SongSeconds = std::max(0.0, Audio::ChannelBytes2Seconds(cd, State.SongLength));
    EndSeconds = State.SongSeconds;
    if (Settings)
        Settings->EndTrimSeconds = 0; // the previous song's trim must not cut the track
    ElapsedKnown = false;
    LastOpenFailed = false;
    FailedOpens = 0;
    State.IsPlaying = true;
    SetTimer(true);
    if (Ports.ReloadLyrics)
        Ports.ReloadLyrics();
    DebugLog("State.Stream=5  (CD/DVD State.Stream)");
    DebugLog(QString("CDTrackPlaying=%1").arg(CDTrackPlaying));
    Notify();
    emit State.CDTrackStarted(track);
    return cd != 0;
}

void PlayerCore::StopClick(bool fromReverse) {
    CDTrackPlaying = 1;
    if (!fromReverse && !Prologue())
        return;
    StopNow(fromReverse);
}

void PlayerCore::StopNow(bool fromReverse) {
    if (!HandingOver)
        DropPrepared();
    switch (State.Stream) {
    case kStreamDeckA:
    case kStreamDeckB:
        if (fromReverse) {
            // The reverse stream turns on the frame the playing deck is heard at: under
            // the deck's fade-out the sound there would double.
            const Audio::Handle playing = State.PlayingChannel();
            Audio::ChannelStopUnfaded(playing);
            Audio::ChannelStop(playing == State.ChannelA ? State.ChannelB : State.ChannelA);
            break;
        }
        Audio::ChannelStop(State.ChannelA);
        Audio::ChannelStop(State.ChannelB);
        break;
    case kStreamReverse:
        Audio::ChannelStop(State.ChannelVU); // the same stream as ChannelReverse: a second stop is harmless
        Audio::ChannelStop(State.ChannelReverse);
        Audio::ChannelStop(State.ChannelB);
        Audio::ChannelStop(State.ChannelA);
        break;
    case kStreamCD:
        Audio::ChannelStop(State.ChannelCD);
        break;
    case kStreamFile:
        Audio::ChannelStop(State.ChannelA);
        break;
    case kStreamRadio:
    case kStreamPodcast:
    case kStreamArchive:
        Audio::ChannelStop(State.ChannelURL);
        Audio::StreamFree(State.ChannelURL);
        break;
    default:
        break;
    }
    if (fromReverse)
        return;
    ++Stops;
    State.SongPosition = 0;
    State.Stream = kStreamDeckA;
    Captions = NowPlaying{};
    State.IsPlaying = false;
    SetTimer(false);
    Notify();
    emit State.PlaybackStopped();
}

void PlayerCore::ElapsedClick() {
    if (State.Stream >= kStreamRadio)
        return;
    ShowRemainingTime = !ShowRemainingTime;
    Captions.ElapsedText = ElapsedText();
    Notify();
}

QString PlayerCore::ElapsedText() const {
    if (ShowRemainingTime)
        return "-" + SecToTime(std::llround(State.SongSeconds) - State.ElapsedSeconds);
    return SecToTime(State.ElapsedSeconds);
}

void PlayerCore::PauseClick() {
    if (!Prologue())
        return;
    if (State.Paused) {
        Audio::Start();
        State.Paused = false;
    } else {
        State.Paused = Audio::Pause();
    }
    Notify();
}

void PlayerCore::PlayClick() {
    if (!Prologue())
        return;
    if (State.Paused) {
        Audio::Start();
        State.Paused = false;
        Notify();
    }
    if (!HeartbeatOn()) {
        StartShownPage();
        return;
    }
    switch (State.Stream) {
    case kStreamDeckA:
    case kStreamDeckB:
        // Only repeat mode 1 restarts the playing row; otherwise Play leaves a song alone.
        if (RepeatMode() == 1 && QueueData.songrowplaying >= 1 &&
            QueueData.songrowplaying < Queue.RowCount()) {
            Queue.SetCurrentRow(QueueData.songrowplaying);
            DoubleClickRow();
        }
        break;
    case kStreamReverse:
        Audio::ChannelSetAttribute(State.ChannelReverse, Audio::Attribute::ReverseDir, 1.0f);
        break;
    case kStreamRadio:
        if (SourceListPort *list = Sources.RadioList ? Sources.RadioList() : nullptr)
            list->DblClick();
        break;
    case kStreamPodcast:
        if (Sources.Episodes && Sources.Episodes->RowCount() > Sources.Episodes->FirstRow())
            Sources.Episodes->DblClick();
        break;
    case kStreamArchive:
        if (Sources.ArchiveTracks && Sources.ArchiveTracks->RowCount() > Sources.ArchiveTracks->FirstRow())
            Sources.ArchiveTracks->DblClick();
        break;
    default:
        break;
    }
}

// Nothing plays: Play starts the source of the page shown.
void PlayerCore::StartShownPage() {
    const ShownPage page = Sources.Page ? Sources.Page() : ShownPage::Artists;
    switch (page) {
    case ShownPage::Artists:
    case ShownPage::Albums:
    case ShownPage::VirtualFS:
    case ShownPage::Playlists:
        if (Queue.RowCount() > 1)
            StartRow(Queue.CurrentRow() >= 1 && Queue.CurrentRow() < Queue.RowCount() ? Queue.CurrentRow()
                                                                                      : 1);
        else if (Sources.SongGridHasRows && Sources.SongGridHasRows() && Sources.SongGridDblClick)
            Sources.SongGridDblClick();
        break;
    case ShownPage::Radio:
        if (SourceListPort *list = Sources.RadioList ? Sources.RadioList() : nullptr)
            list->DblClick();
        break;
    case ShownPage::Podcast:
        if (Sources.StartPodcast)
            Sources.StartPodcast();
        break;
    case ShownPage::Archive:
        if (Sources.StartArchive)
            Sources.StartArchive();
        break;
    case ShownPage::CD:
        if (Sources.CD && Sources.CD->RowCount() > 1)
            Sources.CD->DblClick();
        break;
    case ShownPage::Files:
        break;
    }
}

// Starts a queue row: the playing source fades or stops first (a single file on deck A is
// reloaded by Play itself).
void PlayerCore::StartRow(int row) {
    if (row < 1 || row >= Queue.RowCount())
        return;
    Queue.SetCurrentRow(row);
    DoubleClickRow();
}

void PlayerCore::PlayRowDblClick() {
    if (Queue.CurrentRow() >= 1 && Queue.CurrentRow() < Queue.RowCount() && Prologue())
        DoubleClickRow();
}

void PlayerCore::DoubleClickRow() {
    const int row = Queue.CurrentRow();
    if (row < 1 || row >= Queue.RowCount())
        return;
    switch (State.Stream) {
    case kStreamDeckA:
        FadeOrStop(State.ChannelA, false);
        break;
    case kStreamDeckB:
        FadeOrStop(State.ChannelB, false);
        break;
    case kStreamReverse:
    case kStreamCD:
        StopNow(false); // the caller asked the guard and the question already
        break;
    case kStreamRadio:
    case kStreamPodcast:
    case kStreamArchive:
        FadeOrStop(State.ChannelURL, false);
        break;
    default:
        break;
    }
    StartSong(Queue.SongAt(row));
}

// Next and Previous step through the list the playing item came from. On the queue they
// always wrap; the repeat mode is the heartbeat's business.
void PlayerCore::Step(int direction, bool automatic, bool crossfade) {
    if (!automatic) {
        if (direction > 0 && Sources.Page && Queue.RowCount() < 2) {
            const ShownPage page = Sources.Page();
            if (page == ShownPage::Artists || page == ShownPage::Albums || page == ShownPage::VirtualFS)
                return;
        }
        if (!Prologue())
            return;
    }
    switch (State.Stream) {
    case kStreamDeckA:
    case kStreamDeckB:
    case kStreamReverse:
        StepQueue(direction, crossfade);
        break;
    case kStreamCD:
        StepCD(direction);
        break;
    case kStreamFile:
        StepSingleFile(direction);
        break;
    case kStreamRadio:
        StepList(Sources.RadioList ? Sources.RadioList() : nullptr, direction);
        break;
    case kStreamPodcast:
        StepList(Sources.Episodes, direction);
        break;
    case kStreamArchive:
        StepList(Sources.ArchiveTracks, direction);
        break;
    default:
        break; // nothing has played yet
    }
}

void PlayerCore::StepQueue(int direction, bool crossfade) {
    const int last = Queue.RowCount() - 1;
    if (last < 1)
        return; // the queue was emptied: there is no row to go to
    const bool fromReverse = State.Stream == kStreamReverse;
    FadeOrStop(State.ChannelOfStream(State.Stream), crossfade);
    if (fromReverse)
        State.Stream = kStreamDeckA; // as after a stop, the song opens on deck B
    const int row = QueueRowAfter(direction);
    Queue.SetCurrentRow(row);
    StartSong(Queue.SongAt(row));
}

int PlayerCore::QueueRowAfter(int direction) const {
    const int last = Queue.RowCount() - 1;
    int row = QueueData.songrowplaying + direction;
    if (direction > 0 && (QueueData.songrowplaying >= last || row < 1))
        row = 1;
    if (direction < 0 && (QueueData.songrowplaying <= 1 || row > last))
        row = last;
    return row;
}

void PlayerCore::PrepareNext(const EndInput &in) {
    const Audio::Handle playing = State.ChannelOfStream(State.Stream);
    float tempo = 0;
    if (!Audio::ChannelGetAttribute(playing, Audio::Attribute::Tempo, &tempo))
        tempo = 0;
    const double left = (EndSeconds - in.Position) / std::max(0.05, 1.0 + tempo / 100.0);
    // What the heartbeat will do at the end, if nothing changes until then; a crossfade
    // overlaps the songs anyway.
    EndInput atEnd = in;
    atEnd.Stopped = true;
    const EndAction action = DecideEnd(atEnd);
    int row = -1;
    if ((State.Stream == kStreamDeckA || State.Stream == kStreamDeckB) && !(in.Crossfade && in.SongMayFade) &&
        !State.Paused && left <= kPrepareSeconds && Queue.RowCount() > 1)
        row = action == EndAction::Next ? QueueRowAfter(+1) : action == EndAction::Play ? QueueData.songrowplaying : -1;
    const int song = row >= 1 ? Queue.SongAt(row) : -1;
    if (!Lib.IsPlayableSong(song)) {
        DropPrepared();
        return;
    }
    const TSong &s = Lib.Songs[static_cast<size_t>(song)];
    const QString file = s.Path.Text() + s.FileName.Text();
    if (Prepared.Deck && Prepared.Song == song && Prepared.File == file)
        return;
    DropPrepared();
    const Audio::Handle source = Audio::StreamCreateFile(file.toStdString(), Audio::Flag::Decode);
    const Audio::Handle deck =
        source ? Audio::TempoCreate(source, Audio::Flag::FreeSource | Audio::Flag::AutoFree) : 0;
    if (!deck) {
        Audio::StreamFree(source);
        return; // the end opens it as before, and meets the failure there
    }
    Audio::ChannelSetAttribute(deck, Audio::Attribute::Tempo, static_cast<float>(TempoPercent));
    // The effects follow the song they play (its own equalizer settings included); their
    // handles are the deck's own until the hand-over, so the playing song keeps its.
    State.PreparedChannel = deck;
    State.PreparedSong = song;
    State.PreparedEffects = {};
    if (Ports.ApplyEffects) {
        State.SwapPreparedEffects();
        State.OnPreparedDeck = true;
        Ports.ApplyEffects(deck);
        State.OnPreparedDeck = false;
        State.SwapPreparedEffects();
    }
    if (s.TrimStart && s.StartAt > 0)
        Audio::ChannelSetPosition(deck, Audio::ChannelSeconds2Bytes(deck, s.StartAt));
    // An end trim ends the playing song there; otherwise it plays to its last frame.
    const int64_t end = EndSeconds < State.SongSeconds ? Audio::ChannelSeconds2Bytes(playing, EndSeconds) : -1;
    if (!Audio::ChannelPlayAfter(deck, playing, end)) {
        Audio::StreamFree(deck);
        ForgetPreparedDeck();
        return;
    }
    Prepared = PreparedDeck{deck, song, file};
}

Audio::Handle PlayerCore::TakePrepared(int song, const QString &file) {
    if (!Prepared.Deck || Prepared.Song != song || Prepared.File != file) {
        DropPrepared();
        return 0;
    }
    const Audio::Handle deck = Prepared.Deck;
    Prepared = PreparedDeck{};
    // From here the controls steer the deck's own effects.
    State.SwapPreparedEffects();
    ForgetPreparedDeck();
    return deck;
}

void PlayerCore::DropPrepared() {
    if (Prepared.Deck)
        Audio::StreamFree(Prepared.Deck);
    Prepared = PreparedDeck{};
    ForgetPreparedDeck();
}

void PlayerCore::ForgetPreparedDeck() {
    State.PreparedChannel = 0;
    State.PreparedSong = -1;
    State.PreparedEffects = {};
}

// The CD grid's row of a track is its number + 1.
void PlayerCore::StepCD(int direction) {
    SourceListPort *list = Sources.CD;
    if (!list || list->RowCount() < 2)
        return;
    const int last = list->RowCount() - 1;
    int row = 0;
    if (direction > 0)
        row = CDTrackPlaying + 1 >= last ? 1 : CDTrackPlaying + 2;
    else
        row = CDTrackPlaying > 0 ? CDTrackPlaying : last;
    list->SetCurrentRow(std::clamp(row, 1, last));
    list->DblClick();
}

// One row on in a list, wrapping at both ends; a list without rows does nothing.
void PlayerCore::StepList(SourceListPort *list, int direction) {
    if (!list)
        return;
    const int first = list->FirstRow(), last = list->RowCount() - 1;
    if (last < first)
        return;
    const int current = list->CurrentRow();
    int row = current + direction;
    if (direction > 0 && (current >= last || current < first))
        row = first;
    if (direction < 0 && (current <= first || current > last))
        row = last;
    list->SetCurrentRow(row);
    list->DblClick();
}

// A single file: the recordings grid by the repeat mode, the CUE rows inside the file, or
// the file browser.
void PlayerCore::StepSingleFile(int direction) {
    if (Ports.PlayingRecording && Ports.PlayingRecording()) {
        SourceListPort *list = Sources.Recorded;
        if (!list || list->RowCount() < 2)
            return;
        const int last = list->RowCount() - 1, current = std::clamp(list->CurrentRow(), 1, last);
        int row = -1;
        if (RepeatMode() == 1)
            row = current;
        else if (direction > 0 && current < last)
            row = current + 1;
        else if (direction < 0 && current > 1)
            row = current - 1;
        else if (RepeatMode() == 2)
            row = direction > 0 ? 1 : last;
        if (row < 1)
            return;
        list->SetCurrentRow(row);
        list->DblClick();
        return;
    }
    SourceListPort *cue = Sources.Cue;
    if (cue && cue->RowCount() > 1) {
        const int last = cue->RowCount() - 1;
        CueTrack += direction;
        if (CueTrack > last) {
            Captions.ElapsedText = "00:00";
            CueTrack = 1;
            cue->SetCurrentRow(1);
            StepFile(+1, true);
        } else if (CueTrack < 1) {
            CueTrack = 1;
            StepFile(-1, false); // the previous file is selected, not started
        } else {
            cue->SetCurrentRow(CueTrack);
            cue->DblClick();
        }
        return;
    }
    StepFile(direction, true);
}

void PlayerCore::StepFile(int direction, bool start) {
    SourceListPort *files = Sources.Files;
    if (!files)
        return;
    const int first = files->FirstRow(), last = files->RowCount() - 1;
    if (last < first)
        return;
    const int current = std::clamp(files->CurrentRow(), first, last);
    int row = first;
    if (direction > 0 && FileListIndex < last)
        row = std::min(current + 1, last);
    if (direction < 0 && FileListIndex > 1)
        row = current - 1;
    files->SetCurrentRow(row);
    if (start)
        files->DblClick();
}

void PlayerCore::ReverseClick() {
    if (State.Stream == kStreamReverse) {
        Audio::ChannelSetAttribute(State.ChannelReverse, Audio::Attribute::ReverseDir, -1.0f);
        return;
    }
    if (State.Stream != kStreamDeckA && State.Stream != kStreamDeckB)
        return;
    const bool deckB = State.Stream == kStreamDeckB;
    const Audio::Handle deck = deckB ? State.ChannelB : State.ChannelA;
    const int64_t position = Audio::ChannelGetPosition(deck);
    // The file loaded on the playing deck, which is not always songplaying's.
    const QString file = DeckFile[deckB ? 1 : 0];
    const Audio::Handle source = Audio::StreamCreateFile(file.toStdString(), Audio::Flag::Decode);
    const Audio::Handle reverse =
        source ? Audio::ReverseCreate(source, 2.0f, Audio::Flag::FreeSource | Audio::Flag::AutoFree) : 0;
    if (source && !reverse)
        Audio::StreamFree(source);
    if (position > 0)
        Audio::ChannelSetPosition(reverse, position);
    Audio::ChannelSetAttribute(reverse, Audio::Attribute::ReverseDir, -1.0f);
    // Its first block is decoded while the deck still plays, so reverse play starts with
    // sound rather than with a period of silence.
    if (reverse)
        Audio::ChannelPreload(reverse, kReversePreloadMs);
    StopClick(true);
    State.ChannelReverse = reverse;
    ReverseFile = file;
    State.Stream = kStreamReverse;
    if (Ports.ApplyEffects)
        Ports.ApplyEffects(State.ChannelReverse);
    Audio::ChannelPlay(State.ChannelReverse, false);
    SetTimer(true);
    Notify();
}

void PlayerCore::SetTempo(int percent) {
    TempoPercent = std::clamp(percent, -50, 100);
    if (Prepared.Deck)
        Audio::ChannelSetAttribute(Prepared.Deck, Audio::Attribute::Tempo, static_cast<float>(TempoPercent));
    if (IsLibraryDeck(State.Stream))
        Audio::ChannelSetAttribute(State.ChannelOfStream(State.Stream), Audio::Attribute::Tempo,
                                   static_cast<float>(TempoPercent));
}

void PlayerCore::ProcessEvents() {
    if (Ports.ProcessEvents)
        Ports.ProcessEvents();
}

// The engine's length of a web file is a guess from the bit rate (a year when the server
// gave no length); the bar runs over the play routine's estimate, and without one a place
// on it means nothing.
int64_t PlayerCore::SeekLength() const {
    if (State.SongLength > 0 || IsWebFile(State.Stream))
        return std::max<int64_t>(0, State.SongLength);
    const Audio::Handle channel = State.PlayingChannel();
    return channel && Seeker.Length ? Seeker.Length(channel) : 0;
}

void PlayerCore::SeekFraction(double fraction) {
    const int64_t length = SeekLength();
    if (length <= 0)
        return;
    SeekTo(static_cast<int64_t>(std::llround(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(length))));
}

// Local sources go to the byte place. A web file restarts from its kept bytes and decodes up
// to the place; radio does not seek. The events run while the web file is stopped may
// start something else: then the old channel stays stopped.
void PlayerCore::SeekTo(int64_t position) {
    const Audio::Handle channel = State.PlayingChannel();
    if (State.Stream == kStreamRadio || !channel || Seeking)
        return;
    const int64_t length = Seeker.Length(channel);
    const int64_t target = std::clamp<int64_t>(position, 0, std::max<int64_t>(0, length - 1));
    if (!IsWebFile(State.Stream)) {
        Seeker.SetPosition(channel, target, Audio::PosMode::Byte);
        return;
    }
    const uint8_t stream = State.Stream;
    Seeking = true;
    Seeker.Stop(channel);
    ProcessEvents();
    if (State.Stream == stream && State.PlayingChannel() == channel) {
        Seeker.Play(channel, true);
        Seeker.SetPosition(channel, target, Audio::PosMode::DecodeTo);
    }
    Seeking = false;
}

// The heartbeat comes back only when it ran before and nothing stopped playback meanwhile:
// the heartbeat of a stopped player would start the next song.
int PlayerCore::WheelSeek(const SeekBarValue &bar, int delta, const std::function<void(int)> &show) {
    if (delta == 0 || Seeking)
        return bar.Value;
    const bool running = HeartbeatOn();
    const int stops = Stops;
    SetTimer(false);
    const int value = WheelStepValue(bar, delta);
    if (show)
        show(value);
    const int64_t length = SeekLength();
    if (length > 0)
        SeekTo(SeekBarBytes(value, bar.Maximum, length));
    ProcessEvents();
    if (running && Stops == stops)
        SetTimer(true);
    return value;
}

// A file that ends before its header says: once decoding reaches the real end the engine
// gives the decoded length, and the song's length, its time caption and its end follow.
void PlayerCore::FollowDecodedLength() {
    if (State.Stream == kStreamReverse)
        return;
    const int64_t length = Audio::ChannelGetLength(State.ChannelVU);
    if (length <= 0 || length >= State.SongLength)
        return;
    const bool endTrim = EndSeconds < State.SongSeconds;
    State.SongLength = length;
    State.SongSeconds = std::max(0.0, Audio::ChannelBytes2Seconds(State.ChannelVU, length));
    EndSeconds = endTrim ? std::min(EndSeconds, State.SongSeconds) : State.SongSeconds;
    Captions.TimeText = SecToTime(std::llround(State.SongSeconds));
}

// The CUE sheet of a single file: once the elapsed time passes the next track's start,
// the captions follow, also past the first hour (the starts are compared as seconds).
void PlayerCore::FollowCue() {
    SourceListPort *cue = Sources.Cue;
    if (!cue || !ElapsedKnown)
        return;
    const int last = cue->RowCount() - 1;
    if (last < 1 || CueTrack >= last)
        return;
    const auto start = [&](int row) { return TimeToSec(cue->Cell(3, row)); };
    if (!(State.ElapsedSeconds > start(CueTrack + 1)))
        return;
    ++CueTrack;
    while (CueTrack < last && start(CueTrack + 1) <= State.ElapsedSeconds)
        ++CueTrack;
    cue->SetCurrentRow(CueTrack);
    Captions.Album = cue->Cell(4, CueTrack);
    Captions.Title = cue->Cell(2, CueTrack);
    Captions.Artist = cue->Cell(1, CueTrack);
    Captions.ArtistLine.clear();
    if (Ports.ReloadLyrics)
        Ports.ReloadLyrics();
}

// The podcast captions take turns by the elapsed seconds of the previous tick.
void PlayerCore::RotatePodcastCaptions() {
    if (!Ports.PodcastCaptions)
        return;
    const std::array<QString, 3> texts = Ports.PodcastCaptions();
    if (State.ElapsedSeconds % 36 == 0)
        Captions.Artist = texts[0];
    else if (State.ElapsedSeconds % 23 == 0 && texts[1].size() > 1)
        Captions.Artist = texts[1];
    else if (State.ElapsedSeconds % 11 == 0 && texts[2].size() > 1)
        Captions.Artist = texts[2];
}

void PlayerCore::Tick() {
    if (InTick || Seeking)
        return; // a question opened from inside the heartbeat must not run it again, nor a seek's events
    InTick = true;
    if (State.Stream >= kStreamRadio)
        ShowRemainingTime = false; // streams show the time they have played
    // Per source, with the elapsed time of the previous tick.
    State.ChannelVU = State.ChannelOfStream(State.Stream);
    const bool stopped = Audio::ChannelIsActive(State.ChannelVU) == Audio::ActiveState::Stopped;
    switch (State.Stream) {
    case kStreamCD:
        if (stopped) {
            if (Sources.CD && Sources.CD->CurrentRow() < Sources.CD->RowCount() - 1)
                Step(+1, true, false);
            else
                StopNow(false);
        }
        break;
    case kStreamFile:
        if (stopped)
            Step(+1, true, false);
        else
            FollowCue();
        break;
    case kStreamPodcast:
        RotatePodcastCaptions(); // an episode has no end test
        break;
    case kStreamArchive:
        if (stopped)
            Step(+1, true, false);
        break;
    default:
        break; // radio: the window's radio heartbeat reads the title and reconnects
    }
    if (State.Stream == kStreamCD || State.Stream == kStreamFile || State.Stream == kStreamArchive || State.Stream == kStreamPodcast)
        State.ChannelVU = State.ChannelOfStream(State.Stream); // the step may have started another item

    const uint32_t level = Audio::ChannelGetLevel(State.ChannelVU);
    State.VuLevelLeft = level & 0xFFFF;
    State.VuLevelRight = level >> 16;
    State.SongPosition = std::max<int64_t>(0, Audio::ChannelGetPosition(State.ChannelVU));
    const double seconds = std::max(0.0, Audio::ChannelBytes2Seconds(State.ChannelVU, State.SongPosition));
    State.ElapsedSeconds = static_cast<int32_t>(std::nearbyint(seconds));
    ElapsedKnown = true;
    Captions.ElapsedText = ElapsedText();

    if (IsLibraryDeck(State.Stream)) {
        const int last = Queue.RowCount() - 1;
        if (LastOpenFailed) {
            // Skip an unopenable song once; stop after a whole pass without one that opened.
            if (FailedOpens >= std::max(1, last) || (RepeatMode() == 0 && QueueData.songrowplaying >= last)) {
                DebugLogAlways(
                    QString("Playback stopped: %1 songs in a row could not be opened").arg(FailedOpens));
                FailedOpens = 0;
                LastOpenFailed = false;
                StopNow(false);
            } else if (!(Settings && Settings->NoQueueAdvance)) {
                Step(+1, true, false);
            } else {
                StopNow(false);
            }
        } else {
            FollowDecodedLength();
            EndInput in;
            in.SongSeconds = State.SongSeconds;
            in.Position = seconds;
            in.EndTrim = std::max(0.0, State.SongSeconds - EndSeconds);
            in.FadeTime = Settings ? Settings->FadeTime : 0;
            in.Crossfade = Settings && Settings->Crossfade;
            in.SongMayFade = QueueData.songplaying >= 0 &&
                             QueueData.songplaying < static_cast<int>(Lib.Songs.size()) &&
                             Lib.Songs[static_cast<size_t>(QueueData.songplaying)].Fade != 0;
            in.NoQueueAdvance = Settings && Settings->NoQueueAdvance;
            in.RepeatMode = RepeatMode();
            in.Stopped = Audio::ChannelIsActive(State.ChannelVU) == Audio::ActiveState::Stopped;
            in.LastRow = QueueData.songrowplaying >= last;
            float dir = 1;
            in.Backwards = State.Stream == kStreamReverse &&
                           Audio::ChannelGetAttribute(State.ChannelReverse, Audio::Attribute::ReverseDir, &dir) &&
                           dir < 0;
            const bool crossfadePoint = in.Crossfade && in.SongMayFade && !in.Stopped;
            const EndAction action = DecideEnd(in);
            HandingOver = action == EndAction::Next || action == EndAction::Play;
            switch (action) {
            case EndAction::Next:
                Step(+1, true, crossfadePoint);
                break;
            case EndAction::Stop:
                StopNow(false);
                break;
            case EndAction::Play:
                // The same row restarts from its start on the other deck; a reverse
                // stream that reached the start is replaced by a forward deck.
                if (State.Stream == kStreamReverse) {
                    StopNow(true);
                    State.Stream = kStreamDeckA;
                } else {
                    FadeOrStop(State.ChannelOfStream(State.Stream), crossfadePoint);
                }
                Queue.SetCurrentRow(QueueData.songrowplaying);
                StartSong(Queue.SongAt(QueueData.songrowplaying));
                break;
            case EndAction::None:
                PrepareNext(in);
                break;
            }
            // A prepared song the step did not take (the queue changed at the last moment)
            // must not play on, unowned.
            if (HandingOver)
                DropPrepared();
            HandingOver = false;
        }
    }
    Notify();
    InTick = false;
}
