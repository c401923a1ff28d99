// bench_startup — the real program started on a generated library of 100 000 songs, as a
// user would start it, with nothing to scan: the time from starting the process to a
// window whose artist list shows that library, and the process's resident memory then,
// beside the size of its music.db. The artist list is asked for over the remote control,
// which the configuration switches on, so the program needs no hook of its own.
// Prints `name value unit` lines on stdout; progress goes to stderr.
#include "core/configfile.h"
#include "library/musicdatabase.h"
#include "support/benchtools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kSongs = 100000;
constexpr int kArtists = 5000;
constexpr quint16 kRemotePort = 50200;
constexpr int kRuns = 3;
constexpr int kGiveUpMs = 30000;

void Note(const QString &text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

TSong GeneratedSong(const QString &music, int i) {
    TSong song;
    const int artist = i % kArtists;
    const int album = i / 10;
    song.SetFullPath(QString("%1/Artist %2/Album %3/%4 - Title %5.mp3")
                         .arg(music)
                         .arg(artist)
                         .arg(album)
                         .arg(i % 10 + 1, 2, 10, QChar('0'))
                         .arg(i));
    song.Artist = QString("Artist %1").arg(artist);
    song.Title = QString("Title %1").arg(i);
    song.Album = QString("Album %1").arg(album);
    song.Year = QString::number(1960 + i % 60);
    song.Genre = i % 3 ? "Rock" : "Jazz";
    song.Track = static_cast<uint8_t>(i % 10 + 1);
    song.Fade = 255;
    return song;
}

// A configured default library: the options (remote control on, no first-run wizard),
// its folder set and its database. Returns the database's size in bytes, 0 on failure.
qint64 WriteHome(const QString &home) {
    const QString config = home + "/config/vykmusicplayer";
    const QString music = home + "/Music";
    QDir().mkpath(config);
    QDir().mkpath(music);
    ConfigData data;
    data.Settings.NetworkControl = true;
    data.Settings.LamePath = "lame";
    QFile ini(config + "/" + kConfigFileName);
    if (!ini.open(QIODevice::WriteOnly) || ini.write(FormatConfig(data)) < 0)
        return 0;
    ini.close();
    QFile folders(config + "/default.dir");
    if (!folders.open(QIODevice::WriteOnly) || folders.write(("[Local]\n-1;" + music + "/\n").toUtf8()) < 0)
        return 0;
    folders.close();

    std::vector<TSong> songs;
    songs.reserve(kSongs);
    for (int i = 0; i < kSongs; ++i)
        songs.push_back(GeneratedSong(music, i));
    DatabaseSetup setup;
    setup.ConfigDir = config;
    setup.SaveDbOnExternal = false;
    if (!WriteMusicDatabases(setup, songs, kSongs).Ok)
        return 0;
    return QFileInfo(config + "/music.db").size();
}

qint64 ResidentBytes(qint64 pid) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Whether something listens on the remote control's port. Asked before connecting: the
// port lies in the range the system hands out to outgoing connections, so a connect while
// nothing listens there can be given that very port and reach itself, and a socket left
// on it keeps the player from listening.
bool RemoteListening() {
    const QByteArray port = QByteArray::number(kRemotePort, 16).toUpper().rightJustified(4, '0');
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // sl local_address rem_address st ...; 0A is LISTEN.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 3 && fields[1].endsWith(":" + port) && fields[3] == "0A")
                return true;
        }
    }
    return false;
}

// Whether the running program's artist list holds more than its "All" entry; the list is
// filled in one go, so its second entry means the library is in it. The remote control
// paces its answer at an entry every few milliseconds: the first two are enough.
bool LibraryShown() {
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", kRemotePort);
    if (!socket.waitForConnected(50))
        return false;
    socket.write("VYK: Get Artists");
    QByteArray answer;
    QElapsedTimer wait;
    wait.start();
    while (answer.count("ARTIST: ") < 2 && !answer.contains("ARTIST END") && wait.elapsed() < 2000) {
        if (socket.waitForReadyRead(100))
            answer += socket.readAll();
    }
    return answer.count("ARTIST: ") >= 2;
}

struct StartFigures {
    double Seconds = -1;
    qint64 Resident = 0;
};

StartFigures StartOnce(const QString &home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("SDL_AUDIODRIVER", "dummy");
    QProcess player;
    player.setProcessEnvironment(environment);
    player.setStandardOutputFile(QProcess::nullDevice());
    player.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    // In a hurry the database is the library: nothing is scanned.
    player.start(VYK_PLAYER_PROGRAM, {"--iminahurry"});
    StartFigures figures;
    if (!player.waitForStarted(5000)) {
        Note("the player did not start");
        return figures;
    }
    while (timer.elapsed() < kGiveUpMs && player.state() == QProcess::Running) {
        if (RemoteListening() && LibraryShown()) {
            figures.Seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
            figures.Resident = ResidentBytes(player.processId());
            break;
        }
        QThread::msleep(5);
    }
    if (figures.Seconds < 0)
        Note("the artist list never showed the library");
    player.kill();
    player.waitForFinished(5000);
    return figures;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const qint64 database = WriteHome(home.path());
    if (database <= 0) {
        Note("could not write the library");
        return 1;
    }
    StartFigures best;
    for (int run = 0; run < kRuns; ++run) {
        const StartFigures figures = StartOnce(home.path());
        if (figures.Seconds < 0)
            return 1;
        if (best.Seconds < 0 || figures.Seconds < best.Seconds)
            best = figures;
    }
    Figure("library.startup_100k_s", best.Seconds, "s");
    Figure("library.rss_100k_bytes", static_cast<double>(best.Resident), "bytes");
    Figure("library.db_100k_bytes", static_cast<double>(database), "bytes");
    Figure("library.rss_100k_vs_db", static_cast<double>(best.Resident) / static_cast<double>(database), "ratio");
    return 0;
}
