// commandline.h — the command-line options: presence tests and values, and the help text.
#pragma once
#include <QString>
#include <QStringList>

// Options follow the rules of the toolkit the player first shipped with, which users'
// scripts and desktop launchers rely on:
// - an argument that starts with "-" and has at least two characters is an option;
// - "-name" names a short or plain option; its value is the next argument unless that
//   one starts with "-" ("-name=value" is the option "name=value", which nobody asks for);
// - "--name=value" names a long option; its value is the text after "=" (empty without);
// - names are case-sensitive, and the last occurrence of an option counts.
class CommandLine {
public:
    CommandLine() = default;
    // The program's own path and its arguments (without the program name).
    CommandLine(QString programPath, QStringList arguments);
    const QString &ProgramPath() const { return Program; }
    bool HasOption(const QString &name) const;
    // Present under its short letter (may be 0) or its long name.
    bool HasOption(QChar letter, const QString &name) const;
    // The value of an option looked up by its short letter first (may be 0), then by
    // its long name; empty when absent or given without a value.
    QString OptionValue(QChar letter, const QString &name) const;
    QString OptionValue(const QString &name) const { return OptionValue(QChar(), name); }
    // The raw first and second parameters, for the "-exit" and "-cdb" forms.
    QString Parameter(int index) const { return index < Arguments.size() ? Arguments.at(index) : QString(); }
    const QStringList &Parameters() const { return Arguments; }

private:
    struct Found {
        int Index = -1; // position in Arguments, -1 when absent
        bool Long = false;
    };
    Found FindOption(const QString &name) const;
    QString ValueAt(Found found) const;

    QString Program;
    QStringList Arguments;
};

QString CommandLineHelpText();
void PrintCommandLineHelp();
