// commandline.h — the command-line options: presence tests and values, and the help text.
#pragma once
#include <QString>
#include <QStringList>

// Options are case-sensitive and accepted with one dash or two; a value follows "=" or,
// for an option given by its short letter, the next parameter.
class CommandLine {
public:
    CommandLine() = default;
    // The program's own path and its arguments (without the program name).
    CommandLine(QString programPath, QStringList arguments);
    const QString &ProgramPath() const { return Program; }
    bool HasOption(const QString &name) const;
    // The value of an option given by its short letter (may be 0) or long name.
    QString OptionValue(QChar letter, const QString &name) const;
    QString OptionValue(const QString &name) const { return OptionValue(QChar(), name); }
    // The raw first and second parameters, for the "-exit" and "-cdb" forms.
    QString Parameter(int index) const { return index < Arguments.size() ? Arguments.at(index) : QString(); }
    const QStringList &Parameters() const { return Arguments; }

private:
    QString Program;
    QStringList Arguments;
};

// The options of this run; set once by the program body.
extern CommandLine Options;

QString CommandLineHelpText();
void PrintCommandLineHelp();
