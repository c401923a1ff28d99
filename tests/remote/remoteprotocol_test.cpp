// The remote-control protocol without sockets: which texts are which commands, the reply
// lines with the pauses before them, and the action each command runs.
#include "fakeplayer.h"
#include "remote/remotedispatcher.h"
#include "remote/remoteprotocol.h"
#include "support/casename.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace remoteprotocol_test {

namespace {

// Checks the way from received bytes to their effect at three levels. Action texts go through
// ParseRemoteCommand and RunRemoteAction and are judged by the calls RecordingActions kept;
// queries go through ParseRemoteCommand and BuildRemoteReply and are judged by the returned pairs
// of pause and text. The pauses are plain data there, so nothing waits. The last group feeds
// RemoteDispatcher, which joins both paths and holds actions back for a timer; its tests call the
// tick by hand, except the one that measures time in an event loop.
struct ActionCase {
    const char *Text;
    const char *Calls; // the recorded calls joined by "|", empty for none
};

class RemoteActionTable : public ::testing::TestWithParam<ActionCase> {};

// The limits the action table leans on: songs 0 to 9, stations 12 and 2200 with a gap between
// them, and two presets, which commands count from 1. Changing a number here changes which rows of
// the table may run.
FakeState TenSongs() {
    FakeState state;
    for (int i = 0; i < 10; ++i)
        state.Songs.push_back({"A", QString("T%1").arg(i)});
    state.Stations = {{12, "Twelve"}, {2200, "Last own"}};
    state.Presets = {{"12", "Twelve"}, {"2200", "Last own"}};
    state.StreamValue = 10;
    return state;
}

// Each row gets a fresh state and recorder, so no row sees the calls of another. A text that runs
// nothing leaves Calls empty, and joining an empty list gives the empty string the row expects.
TEST_P(RemoteActionTable, RunsTheActionOfTheText) {
    const FakeState state = TenSongs();
    RecordingActions actions;
    RunRemoteAction(ParseRemoteCommand(GetParam().Text), state, actions);
    EXPECT_EQ(actions.Calls.join("|"), GetParam().Calls) << GetParam().Text;
}

// Two kinds of bad number end differently. One that can't be read as an int falls back to 1: "x",
// "0x10" and the overflowing 99999999999999 all play song 1. One that reads well but lies outside
// the data runs nothing: song 10 or 999 of ten songs, song -1, station 13, preset 0 or 3 of two. A
// directory row has just its lower limit checked here, so 4 is passed on and 0 is not.
INSTANTIATE_TEST_SUITE_P(
    Commands, RemoteActionTable,
    ::testing::Values(
        ActionCase{"VYK: Play", "Play"}, ActionCase{"VYK: Play selected", "Play selected"},
        ActionCase{"VYK: Stop", "Stop"}, ActionCase{"VYK: Next", "Next"},
        ActionCase{"VYK: Previous", "Previous"}, ActionCase{"VYK: Reverse", "Reverse"},
        ActionCase{"VYK: Pauze", "Pauze"}, ActionCase{"VYK: Volume up", "Volume up"},
        ActionCase{"VYK: Volume down", "Volume down"}, ActionCase{"VYK: Radio", "Radio page"},
        ActionCase{"VYK: Fullscreen", "Toggle fullscreen"},
        ActionCase{"VYK: Fullscreen off", ""}, // not in full screen: nothing to leave
        ActionCase{"VYK: Mute", ""}, ActionCase{"VYK: Mute off", ""},
        // Trailing characters, other case or a leading character make a text unknown.
        ActionCase{"VYK: Stop\n", ""}, ActionCase{"VYK: Play\r\n", ""}, ActionCase{"vyk: stop", ""},
        ActionCase{"xVYK: Play song 5", ""}, ActionCase{"", ""}, ActionCase{"garbage \x01\xff", ""},
        ActionCase{"VYK: Play song 3", "Play song 3"}, ActionCase{"VYK: Play song 0", "Play song 0"},
        ActionCase{"VYK: Play song x", "Play song 1"}, ActionCase{"VYK: Play song 0x10", "Play song 1"},
        ActionCase{"VYK: Play song +9", "Play song 9"}, ActionCase{"VYK: Play song 999", ""},
        ActionCase{"VYK: Play song 10", ""}, ActionCase{"VYK: Play song -1", ""},
        ActionCase{"VYK: Play song 99999999999999", "Play song 1"},
        ActionCase{"VYK: Radio station 12", "Radio station 12"}, ActionCase{"VYK: Radio station 13", ""},
        ActionCase{"VYK: Radio station -12", ""}, ActionCase{"VYK: Radio station 2200", "Radio station 2200"},
        ActionCase{"VYK: Radio preset 2", "Radio preset 2"}, ActionCase{"VYK: Radio preset 3", ""},
        ActionCase{"VYK: Radio preset 0", ""}, ActionCase{"VYK: Radio preset z", "Radio preset 1"},
        ActionCase{"VYK: Listen live preset 3 United Kingdom", "Directory 3 [United Kingdom]"},
        // The row is the grid's after the country was chosen: the action checks it there.
        ActionCase{"VYK: Listen live preset 4 Belgium", "Directory 4 [Belgium]"},
        ActionCase{"VYK: Listen live preset 0 Belgium", ""},
        ActionCase{"VYK: Play artist Abba", "Play artist [Abba]"},
        ActionCase{"VYK: Select artist The Cure", "Select artist [The Cure]"},
        ActionCase{"VYK: Select song Fernando", "Select song [Fernando]"},
        ActionCase{"VYK: Get songs from Abba", ""}),
    [](const ::testing::TestParamInfo<ActionCase> &info) { return CaseName(info.index, info.param.Text); });

// The limit itself still counts as a command. The prefix is 17 bytes, so the full text is 17 bytes
// over the limit and unknown, while its first kMaxRemoteCommandBytes bytes parse as a song
// selection.
TEST(RemoteCommand, OverlongReceiveIsUnknown) {
    QByteArray text("VYK: Select song ");
    text += QByteArray(kMaxRemoteCommandBytes, 'x');
    EXPECT_EQ(ParseRemoteCommand(text).Kind, RemoteCommandKind::Unknown);
    EXPECT_EQ(ParseRemoteCommand(text.left(kMaxRemoteCommandBytes)).Kind, RemoteCommandKind::SelectSong);
}

TEST(RemoteCommand, FullscreenOffLeavesFullScreen) {
    const FakeState state;
    RecordingActions actions;
    // Full starts true so that there is a full screen to leave, unlike in the table. The recorder
    // flips it on each toggle, so a second toggle would show as a second entry and as Full being
    // true again.
    actions.Full = true;
    RunRemoteAction(ParseRemoteCommand("VYK: Fullscreen"), state, actions);
    RunRemoteAction(ParseRemoteCommand("VYK: Fullscreen off"), state, actions);
    EXPECT_EQ(actions.Calls, QStringList{"Toggle fullscreen"});
    EXPECT_FALSE(actions.Full);
}

// The query half of the protocol in one step; each pause in the result is the wait in milliseconds
// before its line.
RemoteReply ReplyTo(const char *text, const FakeState &state) {
    return BuildRemoteReply(ParseRemoteCommand(text), state);
}

TEST(RemoteReply, AllFilesIncludeEverySongWithPauses) {
    FakeState state;
    state.Songs = {{"A", "T"}, {"B", "U"}}; // the second may be a deleted song: it is listed
    // The first line goes at once and each further one after 20. The end line waits 120 longer
    // than a row would: 20 + 120 = 140.
    EXPECT_EQ(ReplyTo("VYK: Get all files", state),
              (RemoteReply{{0, "FILE: 0.&.A.&.T"}, {20, "FILE: 1.&.B.&.U"}, {140, "FILE END"}}));
}

TEST(RemoteReply, QueueAndArtists) {
    FakeState state;
    // An empty queue is still answered, with the end line alone and no pause, so a client is not
    // left waiting.
    EXPECT_EQ(ReplyTo("VYK: Get playingqueue", state), (RemoteReply{{0, "QUEUE END"}}));
    // The first field is the row's own text, here 7 and 3, and not its position in the queue. The
    // end line keeps the row pause of 40, without the extra 120 of the song and artist lists.
    state.Queue = {{"7", "A", "T"}, {"3", "Björk", "Jóga"}};
    EXPECT_EQ(ReplyTo("VYK: Get playingqueue", state),
              (RemoteReply{{0, "QUEUE: 7.&.A.&.T"},
                           {40, QString("QUEUE: 3.&.Björk.&.Jóga").toUtf8()},
                           {40, "QUEUE END"}}));
    state.Artists = {"All", "Abba"};
    EXPECT_EQ(ReplyTo("VYK: Get Artists", state),
              (RemoteReply{{0, "ARTIST: All"}, {10, "ARTIST: Abba"}, {130, "ARTIST END"}}));
}

TEST(RemoteReply, RadioStationsAndPresets) {
    FakeState state;
    // Two blocks, stations and presets, each close with a pause of 120. With both empty the pauses
    // add up before the one line left: 120 + 120 = 240.
    EXPECT_EQ(ReplyTo("VYK: Get Radiostations", state), (RemoteReply{{240, "RADIO END"}}));
    state.Stations = {{5, "Five"}, {2001, "Mine"}};
    state.Presets = {{"5", "Five"}};
    // The preset waits for the station pause and the end of the station block, 10 + 120 = 130, and
    // the end line likewise after the preset. Station 2001 follows 5 directly, so the unused
    // numbers between them cost no lines or pauses.
    EXPECT_EQ(
        ReplyTo("VYK: Get Radiostations", state),
        (RemoteReply{
            {0, "RADIO: 5, Five"}, {10, "RADIO: 2001, Mine"}, {130, "PRESET: 5, Five"}, {130, "RADIO END"}}));
}

TEST(RemoteReply, StatusAndNowPlaying) {
    FakeState state;
    state.Songs = {{"A", "T"}, {"B", "U"}};
    state.Playing = 1;
    state.Row = 1;
    state.StreamValue = 1; // after a stop
    // With stream 1 the status is followed by the song's name 60 later.
    EXPECT_EQ(ReplyTo("VYK: Get Status", state),
              (RemoteReply{{0, "STATUS: 0,0,1,1"}, {60, "PLAYING: (1) B - U"}}));
    state.ShuffleOn = true;
    state.Repeat = 2;
    state.StreamValue = 10;
    // Shuffle is sent as -1 when on and 0 when off. With stream 10 the query leaves the song line
    // out.
    EXPECT_EQ(ReplyTo("VYK: Get Status", state), (RemoteReply{{0, "STATUS: -1,2,1,10"}}));
    // The push names the song whatever the stream, here 10, and sends it before the status, the
    // reverse of the query's order.
    EXPECT_EQ(BuildPlayPush(state), (RemoteReply{{0, "PLAYING: (1) B - U"}, {60, "STATUS: -1,2,1,10"}}));
    // An empty library has no song to name.
    const FakeState empty;
    // Playing is 0 and Row is 1 in a state left as built, so the third number comes from Row.
    // Playing then points at no song, and the PLAYING line is dropped although the stream is 1.
    EXPECT_EQ(ReplyTo("VYK: Get Status", empty), (RemoteReply{{0, "STATUS: 0,0,1,1"}}));
}

// A client reads the replies line by line: a line break inside a field goes out as a
// blank, whatever the field and whichever break.
struct LineBreakCase {
    const char *Query;
    const char *Want;
};
class RemoteFieldLineBreak : public ::testing::TestWithParam<LineBreakCase> {};

// One state holds breaks in every list, and the query picks the list to look at. A "\r\n" pair
// becomes one blank, while a lone "\n", a lone "\r" and the Unicode line separator become one
// each.
TEST_P(RemoteFieldLineBreak, GoesOutAsABlank) {
    FakeState state;
    state.Songs = {{"Two\r\nLines", "A\nB\rC\u2028D"}};
    state.Queue = {{"0", "Two\r\nLines", "A\nB\rC\u2028D"}};
    state.Artists = {"Two\r\nLines"};
    state.Stations = {{3, "Radio\nOne"}};
    state.Presets = {{"3", "Radio\nOne"}};
    state.Playing = 0;
    const RemoteReply reply = ReplyTo(GetParam().Query, state);
    // Stops here on an empty reply, since the next line reads its first element.
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(QString::fromUtf8(reply[0].Text), QString::fromUtf8(GetParam().Want));
}

// The last row has the break in the query too: the artist is matched by the name as stored, break
// included, and just the reply is cleaned.
INSTANTIATE_TEST_SUITE_P(
    Fields, RemoteFieldLineBreak,
    ::testing::Values(LineBreakCase{"VYK: Get all files", "FILE: 0.&.Two Lines.&.A B C D"},
                      LineBreakCase{"VYK: Get playingqueue", "QUEUE: 0.&.Two Lines.&.A B C D"},
                      LineBreakCase{"VYK: Get Artists", "ARTIST: Two Lines"},
                      LineBreakCase{"VYK: Get Radiostations", "RADIO: 3, Radio One"},
                      LineBreakCase{"VYK: Get songs from Two\r\nLines", "SONG: 0, A B C D"}),
    CaseNamer([](const auto &c) { return c.Query; }));

// Row stays 1 while Playing is 0, so the (0) shows that the number and the song both come from
// Playing.
TEST(RemoteReply, NowPlayingFieldsKeepToOneLine) {
    FakeState state;
    state.Songs = {{"Two\r\nLines", "A\nB"}};
    state.Playing = 0;
    EXPECT_EQ(BuildPlayPush(state).front().Text, "PLAYING: (0) Two Lines - A B");
}

TEST(RemoteReply, ControlCharactersOtherThanTabGoOutAsBlanks) {
    FakeState state;
    // The zero character is appended separately because fromUtf8 reads a plain literal up to its
    // first zero and would lose the rest. U+0085 lies above ASCII but is a control character as
    // well.
    state.Songs = {{"Bell\aEsc\x1b[31mDel\x7f", QString::fromUtf8("Nel\u0085Tab\tNul") + QChar(0) + "!"}};
    EXPECT_EQ(ReplyTo("VYK: Get all files", state).front().Text,
              "FILE: 0.&.Bell Esc [31mDel .&.Nel Tab\tNul !");
}

// The artist as the list shows it (one entry for every spelling) gives the songs of every
// spelling, in any alphabet.
TEST(RemoteReply, SongsFromMatchTheArtistInAnyCase) {
    FakeState state;
    state.Songs = {{"Abba", "Fernando"}, {"ABBA", "SOS"}, {"Abbas", "Other"}, {"Élodie", "Un"}, {"élodie", "Deux"}};
    // The whole name has to match, so "Abbas" is left out. The numbers are positions in the
    // library, not in the reply.
    EXPECT_EQ(ReplyTo("VYK: Get songs from Abba", state),
              (RemoteReply{{0, "SONG: 0, Fernando"}, {20, "SONG: 1, SOS"}, {140, "SONG END"}}));
    // Case folding reaches past ASCII: É and é count as one letter, and the songs keep their
    // library numbers 3 and 4.
    EXPECT_EQ(ReplyTo("VYK: Get songs from ÉLODIE", state),
              (RemoteReply{{0, "SONG: 3, Un"}, {20, "SONG: 4, Deux"}, {140, "SONG END"}}));
}

TEST(RemoteReply, HelpIsOneSendOfCarriageReturnLines) {
    const RemoteReply reply = ReplyTo("VYK: Help me", FakeState());
    ASSERT_EQ(reply.size(), 1u);
    const QByteArray help = reply[0].Text;
    // The returns stand between lines and none follows the last, so 22 lines give 21 of them.
    EXPECT_EQ(help.count('\r'), 21);
    EXPECT_FALSE(help.endsWith('\r'));
    EXPECT_FALSE(help.contains('\n'));
    EXPECT_TRUE(help.startsWith("You can use the following commands:\rVYK: Play - To start playing\r"));
    EXPECT_TRUE(help.contains("\rVYK: Volme down - To decrease the music\r"));
    EXPECT_TRUE(help.endsWith("\rVYK: Get songs from <artist> - Lists all songs from <artist>"));
}

// A client shows the help as it comes: every line counts, typos included, since clients
// may match them.
TEST(RemoteReply, HelpHasEveryLineInOrder) {
    const QList<QByteArray> want{
        "You can use the following commands:",
        "VYK: Play - To start playing",
        "VYK: Play selected - Starts playing the selected song",
        "VYK: Stop - To stop the music",
        "VYK: Next - To play the next song",
        "VYK: Previous - To play the previous song",
        "VYK: Reverse - To start playing backwards",
        "VYK: Pauze - To pauze to music",
        "VYK: Volume up - To increase the volume",
        "VYK: Volme down - To decrease the music",
        "VYK: Play artist <artist> - To select <Artist> and start playing",
        "VYK: Play song <song nr> - To select and play the song at <song nr>",
        "VYK: Select artist <artist> - To select <artist>",
        "VYK: Select song <song title> - To select <song title>",
        "VYK: Get Status - Status Shuffle, Repeat, Song Number Playing, Stream, Name Song Playing",
        "VYK: Fullscreen - Puts VykMusicPlayer in fullscreen",
        "VYK: Fullscreen off - Exits VykMusicPlayer fullscreen mode",
        "VYK: Radio - Show the Radio Tab",
        "VYK: Radio station <Nr of RadioStation> - Plays the selected RadiosStation",
        "VYK: Radio preset <Nr of preset> - Plays the RadioStation at preset",
        QByteArray(kDirectoryKeyword) + " <Nr of preset> <Country> - Plays the station from Listen Live",
        "VYK: Get songs from <artist> - Lists all songs from <artist>",
    };
    const QList<QByteArray> got = RemoteHelpText().split('\r');
    // The loop indexes both lists by the size of want, so a shorter help text has to stop the test
    // here.
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    // The directory line names the command a client sends: its keyword parses as that command.
    EXPECT_EQ(ParseRemoteCommand(QByteArray(kDirectoryKeyword) + " 2 Belgium").Kind,
              RemoteCommandKind::DirectoryPreset);
}

// The command timer: one action per tick, the latest text wins, a query drops the action.
class Dispatcher : public ::testing::Test {
protected:
    FakeState State = TenSongs();
    RecordingActions Actions;
    std::vector<RemoteReply> Replies;
    // D is declared last because members are built in order and destroyed in reverse: the state,
    // the recorder and the list its callback fills exist before it and outlive it.
    RemoteDispatcher D{State, Actions, [this](const RemoteReply &r) { Replies.push_back(r); }};
};

TEST_F(Dispatcher, LatestActionRunsOnTheTick) {
    D.TCPReceived("VYK: Next");
    EXPECT_TRUE(D.TimerTCP.isActive());
    EXPECT_TRUE(Actions.Calls.isEmpty()) << "actions wait for the timer";
    D.TCPReceived("VYK: Stop");
    // Runs the tick directly, as no event loop is there to fire the timer. The tick runs the kept
    // action, stops the timer and leaves nothing pending.
    D.TimerTCPTimer();
    EXPECT_EQ(Actions.Calls, QStringList{"Stop"});
    EXPECT_FALSE(D.TimerTCP.isActive());
    EXPECT_FALSE(D.CommandPending());
}

TEST_F(Dispatcher, QueryIsAnsweredAndDropsThePendingAction) {
    D.TCPReceived("VYK: Next");
    D.TCPReceived("VYK: Get Status");
    // The reply is there before any tick: queries are answered inside TCPReceived.
    EXPECT_EQ(Replies.size(), 1u);
    D.TimerTCPTimer();
    EXPECT_TRUE(Actions.Calls.isEmpty());
}

TEST_F(Dispatcher, UnknownTextRepliesNothingAndRunsNothing) {
    D.TCPReceived("VYK: Stop\n");
    // A tick by hand shows that the text left no action behind to run later.
    D.TimerTCPTimer();
    EXPECT_TRUE(Replies.empty());
    EXPECT_TRUE(Actions.Calls.isEmpty());
}

TEST_F(Dispatcher, NewTextDoesNotPushTheTimerBack) {
    int argc = 0;
    // Timer events need an application and its event loop. QCoreApplication keeps a reference to
    // argc, so argc is a variable that outlives it.
    QCoreApplication app(argc, nullptr);
    QElapsedTimer clock;
    clock.start();
    D.TCPReceived("VYK: Next");
    qint64 ranAt = -1;
    QTimer::singleShot(300, [this] { D.TCPReceived("VYK: Stop"); });
    QObject::connect(&D.TimerTCP, &QTimer::timeout, [&] { ranAt = clock.elapsed(); });
    // Gives up after 1500 ms; ranAt is then still -1 and the lower limit below fails.
    while (clock.elapsed() < 1500 && ranAt < 0)
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(Actions.Calls, QStringList{"Stop"});
    // The limits tell the two behaviours apart: a timer left alone fires near 600 ms, one
    // restarted by the text at 300 ms would fire near 900.
    EXPECT_GE(ranAt, 550);
    EXPECT_LT(ranAt, 850) << "the tick came 600 ms after the first text, not after the second";
}

} // namespace

} // namespace remoteprotocol_test
