// redirectprobe.h — finds the address a download really comes from without waiting for
// it: one GET with redirects off, broken off at the answer's headers; on 301, 302 or 307
// its Location (relative ones resolved against the address). The address itself when
// there is no usable redirect; only http and https are followed.
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

class RedirectProbe : public QObject {
    Q_OBJECT
public:
    RedirectProbe(const QString &url, int timeoutMs = 15000, QObject *parent = nullptr);
    ~RedirectProbe() override; // an unanswered probe is broken off; Finished is not emitted

signals:
    // Once, from the event loop (also for an address that is not probed at all).
    void Finished(const QString &target);

private:
    void Answered();

    QString Url;
    QNetworkAccessManager *Manager = nullptr;
    QPointer<QNetworkReply> Reply;
    bool Done = false;
};
