/*
 * Looks options up in the argument list as it was given, without parsing it beforehand. FindOption
 * finds the position and the form of an option, and ValueAt reads the value in the way that form
 * asks for. HasOption and OptionValue are built on these two, so they agree on which occurrence
 * counts.
 */
#include "core/commandline.h"

#include <cstdio>


CommandLine::CommandLine(QString programPath, QStringList arguments)
    : Program(std::move(programPath)), Arguments(std::move(arguments)) {}

CommandLine::Found CommandLine::FindOption(const QString &name) const {
    // From the last argument backwards, so a later repetition wins.
    for (int i = Arguments.size() - 1; i >= 0; --i) {
        const QString &argument = Arguments.at(i);
        // A lone "-" is no option.
        if (argument.size() < 2 || !argument.startsWith('-'))
            continue;
        QString body = argument.mid(1);
        const bool isLong = body.startsWith('-');
        if (isLong) {
            body.remove(0, 1);
            // "--library=Jazz" is compared as "library". A plain option keeps its "=", so only the
            // long form is cut.
            const int equals = body.indexOf('=');
            if (equals >= 0)
                body.truncate(equals);
        }
        if (body == name)
            return {i, isLong};
    }
    return {};
}

QString CommandLine::ValueAt(Found found) const {
    if (found.Index < 0)
        return QString();
    // A long option takes its value from its own argument and never from the next: "--nr 5" gives
    // an empty value, "--nr=5" gives "5".
    if (found.Long) {
        const QString &argument = Arguments.at(found.Index);
        const int equals = argument.indexOf('=');
        return equals >= 0 ? argument.mid(equals + 1) : QString();
    }
    // In "-autoplay -shuffle" the next argument is an option itself, so the value is empty.
    if (found.Index + 1 < Arguments.size() && !Arguments.at(found.Index + 1).startsWith('-'))
        return Arguments.at(found.Index + 1);
    return QString();
}

bool CommandLine::HasOption(const QString &name) const {
    return FindOption(name).Index >= 0;
}

bool CommandLine::HasOption(QChar letter, const QString &name) const {
    return (!letter.isNull() && HasOption(QString(letter))) || HasOption(name);
}

QString CommandLine::OptionValue(QChar letter, const QString &name) const {
    Found found;
    if (!letter.isNull())
        found = FindOption(QString(letter));
    // The long name is tried only when the letter is absent; a letter given without a value still
    // wins and gives an empty text.
    if (found.Index < 0)
        found = FindOption(name);
    return ValueAt(found);
}

QString CommandLineHelpText() {
    // Each element becomes one line of output. Neighbouring literals without a comma between them,
    // as in the --library text, join into a single element.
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
        "  --library=\"library\": Select the library with name \"library\", when not found, the previous "
        "used "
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

void PrintCommandLineHelp() {
    std::fputs(CommandLineHelpText().toUtf8().constData(), stdout);
    // Flushed so that the text is out however the process ends afterwards.
    std::fflush(stdout);
}
