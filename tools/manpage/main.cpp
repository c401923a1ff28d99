// vyk-manpage VERSION DATE: writes the player's manual page (roff, section 1) to standard
// output. Its options are the help text the program prints for --help, line for line, so
// the page never says other than the program does.
#include "core/commandline.h"

#include <QString>
#include <QStringList>
#include <cstdio>

namespace {
// roff takes a backslash as an escape and a line starting with "." or "'" as a request;
// "-" must be a minus to be copied and searched as the option's dash.
QString Escaped(QString line) {
    line.replace('\\', "\\e").replace('-', "\\-");
    if (line.startsWith('.') || line.startsWith('\''))
        line.prepend("\\&");
    return line;
}
} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fputs("usage: vyk-manpage VERSION DATE\n", stderr);
        return 2;
    }
    const QString version = QString::fromUtf8(argv[1]), date = QString::fromUtf8(argv[2]);
    QStringList page{
        QString(".TH VYKMUSICPLAYER 1 \"%1\" \"vykmusicplayer %2\" \"User Commands\"").arg(date, version),
        ".SH NAME",
        "vykmusicplayer \\- music player for a local collection, internet radio and podcasts",
        ".SH SYNOPSIS",
        ".B vykmusicplayer",
        "[\\fIoptions\\fR]",
        ".SH DESCRIPTION",
        "Vyk Music Player keeps its own database of the songs in your music folders and plays them",
        "through a play queue with crossfading, shuffle, repeat, an equalizer and effects. It also",
        "plays and records internet radio, plays podcasts, rips audio CDs, edits tags and shows",
        "cover art and lyrics.",
        ".SH OPTIONS",
        "The text printed by",
        ".BR \"vykmusicplayer \\-\\-help\" :",
        ".PP",
        ".nf",
    };
    QStringList help = CommandLineHelpText().split('\n');
    while (!help.isEmpty() && help.first().isEmpty())
        help.removeFirst();
    while (!help.isEmpty() && help.last().isEmpty())
        help.removeLast();
    for (const QString &line : help)
        page << Escaped(line);
    page << ".fi"
         << ".SH FILES"
         << ".TP"
         << ".I $XDG_CONFIG_HOME/vykmusicplayer"
         << "The settings, the music database, the playlists and the radio files (else"
         << ".IR ~/.config/vykmusicplayer )."
         << ".TP"
         << ".I /usr/share/vykmusicplayer/Local"
         << "The language files, one per language: VYKPlayer.NL holds the Dutch texts.";
    std::fputs((page.join('\n') + '\n').toUtf8().constData(), stdout);
    return 0;
}
