// markedsavefile.h — writing a file through a temporary whose name carries the program's
// mark, so that what a crash leaves can be told from every file of the user's.
#pragma once
#include <QFile>
#include <QString>

// Writes like QSaveFile: into a temporary beside the target that replaces the target in one
// rename at commit(), so no reader ever sees it half written. The temporary is hidden and
// named ".NAME.vyksave-XXXXXX" (NAME cut to fit a folder entry); a user's own file beside
// it ("music.db.backup", "Mix.vyk.before") never has such a name, so the sweep of the next
// start can remove exactly these.
class MarkedSaveFile : public QFile {
public:
    explicit MarkedSaveFile(const QString &target);
    ~MarkedSaveFile() override; // a temporary not committed is removed
    MarkedSaveFile(const MarkedSaveFile &) = delete;
    MarkedSaveFile &operator=(const MarkedSaveFile &) = delete;

    // Creates the temporary (write-only modes); a replaced file's permissions carry over.
    bool open(OpenMode mode) override;
    // Every byte written and on the disk, then the temporary renamed over the target. On any
    // failure the target is untouched, the temporary gone, and errorString says why.
    bool commit();
    // Drops what was written: the temporary goes, the target stays as it was.
    void cancelWriting();
    QString TargetName() const { return Target; }

private:
    void RemoveTemporary();
    QString Target;
};

// Whether a file name is that of such a temporary (or of a tag save's, which has the same form).
bool IsMarkedSaveTemporaryName(const QString &fileName);
