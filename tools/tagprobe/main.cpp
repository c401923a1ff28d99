// vyk-tagprobe FILE                        prints the file's tag fields as one JSON object
// vyk-tagprobe --set FIELD=VALUE ... FILE  sets fields through the tag class and saves
#include "probe.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <cstdio>

// The list is created on the first call, so registrars that run during static initialization can
// append to it whatever order their files are initialized in.
QList<FormatProbe> &RegisteredProbes()
{
    static QList<FormatProbe> probes;
    return probes;
}

QJsonObject PictureSummary(const QString &mimeType, const QByteArray &bytes)
{
    return QJsonObject{{"MimeType", mimeType},
                       {"Size", static_cast<double>(bytes.size())},
                       {"SHA256", QString(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())}};
}

namespace {
// Returns the exit code, so callers can report and leave in one statement.
int Fail(const QString &message)
{
    std::fprintf(stderr, "vyk-tagprobe: %s\n", message.toUtf8().constData());
    return 1;
}

// The first match in registration order wins. The pointer refers into the shared list, so nothing
// may be appended while it is in use.
const FormatProbe *ProbeFor(const QString &path)
{
    for (const FormatProbe &probe : RegisteredProbes())
        if (probe.Accepts(path))
            return &probe;
    return nullptr;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QList<QPair<QString, QString>> sets;
    // Needing two arguments guarantees that takeFirst has an assignment to take.
    while (args.size() >= 2 && args.first() == "--set") {
        args.removeFirst();
        QString assignment = args.takeFirst();
        int equals = assignment.indexOf('=');
        // Rejects both a missing "=" (-1) and an empty name (0). Only the first "=" splits, so
        // "Title=a=b" gives the value "a=b", and "Title=" gives an empty one.
        if (equals <= 0)
            return Fail("--set needs FIELD=VALUE, got \"" + assignment + "\"");
        sets.append({assignment.left(equals), assignment.mid(equals + 1)});
    }
    if (args.size() != 1)
        return Fail("usage: vyk-tagprobe [--set FIELD=VALUE ...] FILE");
    const QString path = args.first();

    const FormatProbe *probe = ProbeFor(path);
    if (!sets.isEmpty()) {
        if (!probe)
            return Fail("no tag class writes " + path);
        // All assignments go over in one call, in the order given; an empty string back means
        // success.
        QString error = probe->Set(path, sets);
        return error.isEmpty() ? 0 : Fail(error);
    }
    QJsonObject fields;
    if (probe) {
        fields = probe->Read(path);
        // Inserted after the read, so it replaces a field of the same name.
        fields.insert("class", probe->ClassName);
    } else {
        // A file that no class accepts is still a success: it prints a null class and exits with
        // 0.
        fields.insert("class", QJsonValue::Null);
    }
    std::fputs(QJsonDocument(fields).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}
