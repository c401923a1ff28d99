// probe.h — one entry per tag class: which files it takes, how its fields read as JSON,
// and how named fields are set and saved. Each format registers itself from its own file.
#pragma once
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

struct FormatProbe {
    QString ClassName;
    // Whether this class reads the file (by its extension, as the program decides).
    std::function<bool(const QString &path)> Accepts;
    // Every field the class reads, under its own field names; "class" is added by the caller.
    std::function<QJsonObject(const QString &path)> Read;
    // Sets each FIELD=VALUE through the class's setters and saves; empty on success,
    // else the message to show.
    std::function<QString(const QString &path, const QList<QPair<QString, QString>> &fields)> Set;
};

QList<FormatProbe> &RegisteredProbes();

struct ProbeRegistrar {
    explicit ProbeRegistrar(FormatProbe probe) { RegisteredProbes().append(std::move(probe)); }
};

// Pictures are shown as their MIME type, size and the SHA-256 of their bytes.
QJsonObject PictureSummary(const QString &mimeType, const QByteArray &bytes);
