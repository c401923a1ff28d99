// webservices.h — the options dialog's talks with the product's update site and the
// music-information service: the version check and the token and session requests of the
// service login. The answers are judged here; the requests run on the event loop.
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class QNetworkAccessManager;
class QObject;

// The version this program is; the update site publishes the current one.
inline const QString kProgramVersion = "2018-05-01";

enum class UpdateAnswer { NoUpdate, UpdateAvailable, NetworkProblem };
// The version file's address on the update site ("https://host[:port]"); empty when the
// site is no http or https address, and then nothing is asked.
QString UpdateFileAddress(const QString &updateSite);
// What a version-file answer means. A failed request, an answer other than 2xx, one of
// fewer than 3 bytes and an HTML page are a network problem; else the first line decides.
UpdateAnswer JudgeUpdateAnswer(bool answered, int status, const QByteArray &body);

// The service's addresses; empty when the service address is no http or https address.
// Values are percent-encoded.
QString LastFMTokenAddress(const QString &api, const QString &apiKey);
QString LastFMSessionAddress(const QString &api, const QString &apiKey, const QString &token,
                             const QString &signingText);
// The request signature: the lower-case hex MD5 of the parameters' names and values in
// the order of their names, followed by the signing text.
QString LastFMSessionSignature(const QString &apiKey, const QString &token, const QString &signingText);
// The value of an answer's third line: its first 7 characters (the opening tag) go, then
// 20 characters from its first "<" (the closing tag).
QString ThirdLineValue(const QByteArray &answer);

// One GET on the event loop; done gets whether an HTTP answer came, its status and body.
// It is not called once the context object is gone.
void WebGet(QNetworkAccessManager &network, const QString &url, int timeoutMs, QObject *context,
            std::function<void(bool answered, int status, const QByteArray &body)> done);
