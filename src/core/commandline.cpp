#include "core/commandline.h"

#include <cstdio>

CommandLine Options;

CommandLine::CommandLine(QString programPath, QStringList arguments)
    : Program(std::move(programPath)), Arguments(std::move(arguments))
{
}

namespace {
// Splits "-name=value" or "--name=value" into its name and value; false for a non-option.
bool SplitOption(const QString &argument, QString &name, QString &value, bool &hasValue)
{
    if (!argument.startsWith('-') || argument == "-" || argument == "--")
        return false;
    QString body = argument.mid(argument.startsWith("--") ? 2 : 1);
    int equals = body.indexOf('=');
    hasValue = equals >= 0;
    name = hasValue ? body.left(equals) : body;
    value = hasValue ? body.mid(equals + 1) : QString();
    return true;
}
} // namespace

bool CommandLine::HasOption(const QString &wanted) const
{
    for (const QString &argument : Arguments) {
        QString name, value;
        bool hasValue;
        if (SplitOption(argument, name, value, hasValue) && name == wanted)
            return true;
    }
    return false;
}

QString CommandLine::OptionValue(QChar letter, const QString &wanted) const
{
    for (int i = 0; i < Arguments.size(); ++i) {
        QString name, value;
        bool hasValue;
        if (!SplitOption(Arguments.at(i), name, value, hasValue))
            continue;
        bool byName = name == wanted;
        bool byLetter = !letter.isNull() && name == QString(letter);
        if (!byName && !byLetter)
            continue;
        if (hasValue)
            return value;
        if (byLetter && i + 1 < Arguments.size() && !Arguments.at(i + 1).startsWith('-'))
            return Arguments.at(i + 1);
        return QString();
    }
    return QString();
}

QString CommandLineHelpText()
{
    static const char *const lines[] = {
        "",
        "Usage:",
        "",
        "VykMusicPlayer [options]",
        "",
        "Possible options/parameters are:",
        "",
        "-h: Shows this help message",
        "-startwizard: Starts VykMusicPlayer as it was the first time.  The start wizard is shown",
        "-cdb: The audiobuffer specified in the settings menu is used",
        "-minimized: Minimize VykMusicPlayer after loading",
        "-fullscreen: Start the player fullscreen",
        "-shuffle: Select Random order",
        "-noshuffle: Don't use random order",
        "-iminahurry: Load files only from DB.  Do not save DB at close",
        "",
        "-autoplay [options]: Starts to play music from the previous used library",
        "  --artist=\"artist\": Stars playing the artist specified",
        "  --playlist=\"playlist\": Select the songs from \"playlist\"",
        "  --mediamode: Select the fullscreen Mediamode (not yet for streams)",
        "  --library=\"library\": Select the library with name \"library\", when not found, the previous used "
        "library is used",
        "",
        "-autoplay=radio [options]: Starts to play Radiostream",
        "  --nr=xx: Select station xx from the list",
        "  --preset=xx:  Play the station at the chosen preset",
        "",
    };
    QString text;
    for (const char *line : lines)
        text += QString::fromUtf8(line) + "\n";
    return text;
}

void PrintCommandLineHelp()
{
    std::fputs(CommandLineHelpText().toUtf8().constData(), stdout);
    std::fflush(stdout);
}
