// stationentry.h — one station's ten lines as radio.lst and radio.prs hold them.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

inline QByteArray StationEntry(const QString &nr, const QString &name, const QString &logo, const QString &stream,
                               const QString &titleOrder = "0") {
    return QStringList{nr, name, "NL", "Pop", "", logo, "", stream, titleOrder, ""}.join('\n').toUtf8() + '\n';
}
