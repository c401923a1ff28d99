/*
 * Translates between the remote control's text lines and the player. ParseRemoteCommand turns a
 * received text into a kind with a number or text; IsRemoteQuery then tells which way it goes.
 * Queries are answered by BuildRemoteReply, which reads the snapshot and returns lines, each with
 * the pause to keep before it; other kinds go to RunRemoteAction, which checks the arguments
 * against the snapshot before it calls the player's actions. BuildPlayPush makes the now-playing
 * lines without a command. Nothing here waits or sends: the pauses are only data for the
 * connection that writes the lines.
 */
#include "remoteprotocol.h"

#include "library/namelist.h"

#include <array>
#include <utility>

namespace {

using K = RemoteCommandKind;

struct Exact {
    const char *Text;
    K Kind;
};

// Exact texts, compared byte for byte: a trailing line end makes a text unknown.
constexpr std::array kExact{
    Exact{"VYK: Get all files", K::GetAllFiles},
    Exact{"VYK: Get playingqueue", K::GetPlayingQueue},
    Exact{"VYK: Get Artists", K::GetArtists},
    Exact{"VYK: Get Radiostations", K::GetRadioStations},
    Exact{"VYK: Help me", K::HelpMe},
    Exact{"VYK: Get Status", K::GetStatus},
    Exact{"VYK: Fullscreen", K::Fullscreen},
    Exact{"VYK: Fullscreen off", K::FullscreenOff},
    Exact{"VYK: Play", K::Play},
    Exact{"VYK: Play selected", K::PlaySelected},
    Exact{"VYK: Stop", K::Stop},
    Exact{"VYK: Next", K::Next},
    Exact{"VYK: Previous", K::Previous},
    Exact{"VYK: Reverse", K::Reverse},
    Exact{"VYK: Pauze", K::Pauze},
    Exact{"VYK: Volume up", K::VolumeUp},
    Exact{"VYK: Volume down", K::VolumeDown},
    Exact{"VYK: Radio", K::Radio},
    Exact{"VYK: Mute", K::Mute},
    Exact{"VYK: Mute off", K::MuteOff},
};

// How the rest of a text is read: whole as text, as one number, or as a number, a blank and then
// text that may itself hold blanks.
enum class Arg { Text, Number, RowAndCountry };

// ParseRemoteCommand takes the first entry that the received text starts with, so a keyword that
// begins another one has to stand after the longer one.
struct Keyword {
    const char *Text;
    K Kind;
    Arg Argument;
};

// Keywords with an argument. They are matched at the start of the text only (every real
// command begins with the prefix), and the argument starts one blank after the keyword.
constexpr std::array kKeywords{
    Keyword{"VYK: Get songs from", K::GetSongsFrom, Arg::Text},
    Keyword{"VYK: Radio station", K::RadioStation, Arg::Number},
    Keyword{"VYK: Radio preset", K::RadioPreset, Arg::Number},
    Keyword{kDirectoryKeyword, K::DirectoryPreset, Arg::RowAndCountry},
    Keyword{"VYK: Play artist", K::PlayArtist, Arg::Text},
    Keyword{"VYK: Play song", K::PlaySong, Arg::Number},
    Keyword{"VYK: Select artist", K::SelectArtist, Arg::Text},
    Keyword{"VYK: Select song", K::SelectSong, Arg::Text},
};

// A missing or unreadable number counts as 1, so a bare "VYK: Play song" means song 1. A readable
// number passes through even when it is out of range; RemoteArgumentsInRange refuses it later.
int NumberOrOne(const QString &text) {
    int value = 1;
    return ParseRemoteNumber(text, value) ? value : 1;
}

// A field of a reply line: the client reads lines, so a line break inside a tag or a
// station name would split one, and other control characters (a bell, an escape that
// starts a terminal sequence) would reach the client's screen. Each goes out as a blank;
// a tab stays, it is only space.
QByteArray Utf8(const QString &text) {
    // The pair goes first so that a CR LF becomes one blank; the loop below would make two of it.
    QString field = text;
    field.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : field) {
        const char16_t code = c.unicode();
        const bool control = (code < 0x20 && code != u'\t') || (code >= 0x7f && code <= 0x9f);
        // U+2028 and U+2029 are Unicode's line and paragraph separators, outside the control
        // ranges but still line breaks to some readers.
        if (control || code == 0x2028 || code == 0x2029)
            c = QLatin1Char(' ');
    }
    return field.toUtf8();
}
QByteArray Num(int n) {
    return QByteArray::number(n);
}

// Adds a line, folding any pause that is still owed in front of it.
void Send(RemoteReply &reply, int &owedPause, const QByteArray &text) {
    // The pause belongs in front of the line it is stored with. Clearing the debt afterwards means
    // a caller sets it anew after each line that the next one should wait for.
    reply.push_back({owedPause, text});
    owedPause = 0;
}

// Four fields split by commas: with shuffle on, repeat mode 0, row 12 playing and stream 2, the
// line is "STATUS: -1,0,12,2".
QByteArray StatusLine(const RemoteSnapshot &state) {
    return "STATUS: " + QByteArray(state.Shuffle() ? "-1" : "0") + "," + Num(state.RepeatMode()) + "," +
           Num(state.SongRowPlaying()) + "," + Num(state.Stream());
}

// The now-playing line, only when the playing song number lies in the library (an empty
// library has none).
bool PlayingLine(const RemoteSnapshot &state, QByteArray &line) {
    // The range test must come before the artist and title are asked for by this number. On false,
    // line is left as it was.
    const int song = state.SongPlaying();
    if (song < 0 || song >= state.SongCount())
        return false;
    line =
        "PLAYING: (" + Num(song) + ") " + Utf8(state.SongArtist(song)) + " - " + Utf8(state.SongTitle(song));
    return true;
}

} // namespace

// Accepts an optional sign and one to nine digits, nothing else: "+7" gives 7, while "", "-", " 7"
// and "7\n" are refused. On refusal value is untouched, which lets callers preset a default.
bool ParseRemoteNumber(const QString &text, int &value) {
    int start = 0;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-'))
        start = 1;
    // Catches the empty text and a lone sign, so text[0] can be read further down. Nine digits
    // make at most 999999999, which fits an int; leading zeros count towards the nine.
    if (start >= text.size() || text.size() - start > 9)
        return false;
    long long result = 0;
    for (int i = start; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        result = result * 10 + (c - u'0');
    }
    value = static_cast<int>(text[0] == u'-' ? -result : result);
    return true;
}

// Decides whether the dispatcher answers a command at once or leaves it to the timer. A new query
// kind needs an entry here and a case in BuildRemoteReply; without the entry it would be treated
// as an action.
bool IsRemoteQuery(RemoteCommandKind kind) {
    switch (kind) {
    case K::GetAllFiles:
    case K::GetPlayingQueue:
    case K::GetArtists:
    case K::GetRadioStations:
    case K::HelpMe:
    case K::GetStatus:
    case K::GetSongsFrom:
        return true;
    default:
        return false;
    }
}

// Looks for a whole-text match first and then for a keyword at the start. "VYK: Play song 12"
// matches no exact text, but the keyword "VYK: Play song" leaves "12", so the result is PlaySong
// with Number 12. An over-long or unknown text returns the command as it was constructed.
RemoteCommand ParseRemoteCommand(const QByteArray &received) {
    RemoteCommand command;
    if (received.size() > kMaxRemoteCommandBytes)
        return command;
    for (const Exact &exact : kExact) {
        if (received == exact.Text) {
            command.Kind = exact.Kind;
            return command;
        }
    }
    for (const Keyword &keyword : kKeywords) {
        const QByteArray key(keyword.Text);
        if (!received.startsWith(key))
            continue;
        // Skips the keyword and the one byte after it; a bare keyword gives an empty argument.
        // Nothing is trimmed, so a line end stays in a text argument and makes a number
        // unreadable, which then counts as 1.
        const QString argument = QString::fromUtf8(received.mid(key.size() + 1));
        command.Kind = keyword.Kind;
        switch (keyword.Argument) {
        case Arg::Text:
            command.Text = argument;
            break;
        case Arg::Number:
            command.Number = NumberOrOne(argument);
            break;
        case Arg::RowAndCountry: {
            // Only the first blank splits: "3 New Zealand" gives row 3 and "New Zealand". Without
            // a blank the whole argument is the row and the country stays empty.
            const qsizetype blank = argument.indexOf(u' ');
            command.Number = NumberOrOne(blank < 0 ? argument : argument.left(blank));
            command.Text = blank < 0 ? QString() : argument.mid(blank + 1);
            break;
        }
        }
        return command;
    }
    return command;
}

QByteArray RemoteHelpText() {
    static const char *const lines[] = {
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
        "VYK: Listen live preset <Nr of preset> <Country> - Plays the station from Listen Live",
        "VYK: Get songs from <artist> - Lists all songs from <artist>",
    };
    // The commands are joined by carriage returns, with none at the end, and go out as a single
    // reply line. The text must not pass through Utf8, which would turn those separators into
    // blanks.
    QByteArray text;
    for (const char *line : lines) {
        if (!text.isEmpty())
            text += '\r';
        text += line;
    }
    return text;
}

// Builds the whole answer in one go from the snapshot. owed carries the pause in milliseconds to
// the next line: for three songs the FILE lines wait 0, 20 and 20, and FILE END waits 20 + 120 =
// 140. With an empty library FILE END is the only line and waits 120. Kinds that are no query give
// an empty reply, which RemoteConnection::Send ignores.
RemoteReply BuildRemoteReply(const RemoteCommand &command, const RemoteSnapshot &state) {
    RemoteReply reply;
    int owed = 0;
    switch (command.Kind) {
    case K::GetAllFiles:
        for (int n = 0; n < state.SongCount(); ++n) {
            Send(reply, owed,
                 "FILE: " + Num(n) + ".&." + Utf8(state.SongArtist(n)) + ".&." + Utf8(state.SongTitle(n)));
            owed = 20;
        }
        owed += 120;
        Send(reply, owed, "FILE END");
        break;
    case K::GetPlayingQueue:
        for (const RemoteSnapshot::QueueRow &row : state.QueueRows()) {
            Send(reply, owed,
                 "QUEUE: " + Utf8(row.SongNr) + ".&." + Utf8(row.Artist) + ".&." + Utf8(row.Title));
            owed = 40;
        }
        // No extra pause here: the end line waits the 40 left by the last row, or nothing when the
        // queue is empty.
        Send(reply, owed, "QUEUE END");
        break;
    case K::GetArtists:
        for (const QString &artist : state.ArtistItems()) {
            Send(reply, owed, "ARTIST: " + Utf8(artist));
            owed = 10;
        }
        owed += 120;
        Send(reply, owed, "ARTIST END");
        break;
    case K::GetRadioStations:
        // Station numbers may have gaps; an empty name marks one and is skipped.
        // RemoteArgumentsInRange uses the same bound of 2200, so keep the two equal or a listed
        // station could be refused.
        for (int n = 1; n <= 2200; ++n) {
            const QString name = state.StationName(n);
            if (name.isEmpty())
                continue;
            Send(reply, owed, "RADIO: " + Num(n) + ", " + Utf8(name));
            owed = 10;
        }
        owed += 120;
        for (const RemoteSnapshot::PresetRow &row : state.PresetRows()) {
            Send(reply, owed, "PRESET: " + Utf8(row.Nr) + ", " + Utf8(row.Name));
            owed = 10;
        }
        // Adds to what is still owed: with stations but no presets, RADIO END waits 10 + 120 + 120
        // = 250.
        owed += 120;
        Send(reply, owed, "RADIO END");
        break;
    case K::HelpMe:
        Send(reply, owed, RemoteHelpText());
        break;
    case K::GetStatus: {
        Send(reply, owed, StatusLine(state));
        QByteArray playing;
        // The status line always goes out; the playing line follows 60 ms later, but only for a
        // stream number below 5 and a song that lies in the library.
        if (state.Stream() < 5 && PlayingLine(state, playing)) {
            owed = 60;
            Send(reply, owed, playing);
        }
        break;
    }
    case K::GetSongsFrom:
        for (int n = 0; n < state.SongCount(); ++n) {
            // The artist as the list shows it matches its songs in every spelling of the name.
            if (!SameName(state.SongArtist(n), command.Text))
                continue;
            // The number sent is the song's place in the whole library, not in this selection, so
            // a client can hand it back with "VYK: Play song".
            Send(reply, owed, "SONG: " + Num(n) + ", " + Utf8(state.SongTitle(n)));
            owed = 20;
        }
        owed += 120;
        Send(reply, owed, "SONG END");
        break;
    default:
        break;
    }
    return reply;
}

// The reverse order of the GetStatus answer: the playing line comes first and the status follows
// after 60 ms, or at once when no library song is playing. The stream number plays no part here.
RemoteReply BuildPlayPush(const RemoteSnapshot &state) {
    RemoteReply reply;
    int owed = 0;
    QByteArray playing;
    if (PlayingLine(state, playing)) {
        Send(reply, owed, playing);
        owed = 60;
    }
    Send(reply, owed, StatusLine(state));
    return reply;
}

// Checks numbers only; text arguments are left to the actions. Songs count from 0, while stations,
// presets and directory rows count from 1, so 0 is valid for PlaySong alone. Negative numbers get
// through the parser and are stopped here.
bool RemoteArgumentsInRange(const RemoteCommand &command, const RemoteSnapshot &state) {
    const int n = command.Number;
    switch (command.Kind) {
    case K::PlaySong:
        return n >= 0 && n < state.SongCount();
    case K::RadioStation:
        // The bounds are tested first, so StationName is asked only for numbers from 1 to 2200.
        return n >= 1 && n <= 2200 && !state.StationName(n).isEmpty();
    case K::RadioPreset:
        return n >= 1 && n <= static_cast<int>(state.PresetRows().size());
    case K::DirectoryPreset:
        // The command first chooses its country, which fills the grid anew: the row is
        // checked against that grid by the action itself.
        return n >= 1;
    default:
        return true;
    }
}

// Maps each action kind to one call on the player. True means the command was accepted, not that
// anything changed: a second Fullscreen returns true and does nothing. The range check has to stay
// in front, since the calls below pass the number on unchecked.
bool RunRemoteAction(const RemoteCommand &command, const RemoteSnapshot &state, RemoteActions &actions) {
    if (!RemoteArgumentsInRange(command, state))
        return false;
    switch (command.Kind) {
    case K::Fullscreen:
        // The interface offers only a toggle, so the present state is tested first; otherwise
        // repeating the command would leave fullscreen again.
        if (!actions.IsFullscreen())
            actions.ToggleFullscreen();
        return true;
    case K::FullscreenOff:
        if (actions.IsFullscreen())
            actions.ToggleFullscreen();
        return true;
    case K::Play:
        actions.Play();
        return true;
    case K::PlaySelected:
        actions.PlaySelected();
        return true;
    case K::Stop:
        actions.Stop();
        return true;
    case K::Next:
        actions.Next();
        return true;
    case K::Previous:
        actions.Previous();
        return true;
    case K::Reverse:
        actions.Reverse();
        return true;
    case K::Pauze:
        actions.Pauze();
        return true;
    case K::VolumeUp:
        actions.VolumeUp();
        return true;
    case K::VolumeDown:
        actions.VolumeDown();
        return true;
    case K::Radio:
        actions.ShowRadioPage();
        return true;
    case K::Mute:
    case K::MuteOff:
        return true; // accepted; the player has no remote mute
    case K::RadioStation:
        actions.PlayRadioStation(command.Number);
        return true;
    case K::RadioPreset:
        actions.PlayRadioPreset(command.Number);
        return true;
    case K::DirectoryPreset:
        actions.PlayDirectoryRow(command.Number, command.Text);
        return true;
    case K::PlayArtist:
        actions.PlayArtist(command.Text);
        return true;
    case K::PlaySong:
        actions.PlaySong(command.Number);
        return true;
    case K::SelectArtist:
        actions.SelectArtist(command.Text);
        return true;
    case K::SelectSong:
        actions.SelectSong(command.Text);
        return true;
    // Queries and unknown texts end here. The dispatcher leaves GetSongsFrom pending after
    // answering it, so that kind arrives on the next tick and runs nothing.
    default:
        return false;
    }
}
