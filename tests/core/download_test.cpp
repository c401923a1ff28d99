// Downloads against a small HTTP server on 127.0.0.1: which answers count, and that the
// last good copy of the target survives every failure.
#include "core/download.h"
#include "support/qtapp.h"
#include "support/tempdir.h"

#include <QCoreApplication>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

namespace download_test {

namespace {
// Answers each request with the canned bytes of its path. "close" drops the connection
// without an answer, "silent" never answers.
class StubServer : public QTcpServer {
public:
    // One newConnection signal can stand for several waiting sockets, so the loop takes them all.
    StubServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
        });
        // No port is given, so the system picks a free one and test runs can't collide; Url asks
        // for it afterwards.
        listen(QHostAddress::LocalHost);
    }
    QString Url(const QString &path) const {
        return QString("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
    // Extra headers must each end in \r\n, because the blank line that closes the header block is
    // added directly behind them.
    static QByteArray Reply(int status, const QByteArray &body, const QByteArray &headers = {}) {
        return QString("HTTP/1.1 %1 X\r\nContent-Length: %2\r\nConnection: close\r\n")
                   .arg(status)
                   .arg(body.size())
                   .toUtf8() +
               headers + "\r\n" + body;
    }
    // Canned answers by path; a path without an entry gets a 404 with a body.
    QMap<QString, QByteArray> Answers;
    QMap<QString, int> Requests;

private:
    // A request may arrive in pieces, so the bytes are collected per socket until the blank line
    // that ends the headers. Only then is the request counted and answered.
    void Answer(QTcpSocket *socket) {
        QByteArray &pending = Buffers[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        // The request line reads like "GET /f HTTP/1.1", so the second word is the path.
        const QString path = QString::fromLatin1(pending.split(' ').value(1));
        ++Requests[path];
        const QByteArray answer = Answers.value(path, Reply(404, "Not found"));
        // The socket stays open without a reply, so the client has to run into its own transfer
        // timeout.
        if (answer == "silent")
            return;
        if (answer != "close")
            socket->write(answer);
        // Bytes still waiting to be written are sent before the socket closes, so a canned answer
        // arrives whole. For "close" nothing was written and the client sees a dropped connection.
        socket->disconnectFromHost();
    }
    QMap<QTcpSocket *, QByteArray> Buffers;
};

class Download : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Server.isListening());
        Target = Dir.path() + "/radio.lst";
        // Short times keep the failure cases quick; the tests pass these options to every
        // download.
        Fast.RetryPauseMs = 20;
        Fast.TransferTimeoutMs = 500;
    }
    // Compares the full file listing, so a partial download left under another name is noticed as
    // well.
    bool HasOnlyTheTarget() const {
        return QDir(Dir.path()).entryList(QDir::Files) == QStringList{"radio.lst"};
    }

    StubServer Server;
    QTemporaryDir Dir;
    QString Target;
    DownloadOptions Fast;
};

struct FileCase {
    const char *name;
    QByteArray answer;
    bool accepted;
};
class DownloadFileAnswer : public Download, public ::testing::WithParamInterface<FileCase> {};
} // namespace

// The target exists beforehand in each case, so a refused answer must leave the old bytes and an
// accepted one must replace them.
TEST_P(DownloadFileAnswer, ReplacesTheTargetOnlyWhenGood) {
    ASSERT_TRUE(WriteBytes(Target, "old good list\n"));
    Server.Answers["/f"] = GetParam().answer;
    EXPECT_EQ(DownloadFile(Server.Url("/f"), Target, Fast), GetParam().accepted);
    if (GetParam().accepted)
        EXPECT_NE(ReadBytes(Target), "old good list\n");
    else
        EXPECT_EQ(ReadBytes(Target), "old good list\n");
    EXPECT_TRUE(HasOnlyTheTarget()) << "no temporary file is left";
}
// Three bytes are the least that is accepted. A doctype counts as an error page only at the start
// of the body: on the second line, or with plain <html>, the answer passes.
INSTANTIATE_TEST_SUITE_P(
    Download, DownloadFileAnswer,
    ::testing::Values(FileCase{"ThreeBytes", StubServer::Reply(200, "abc"), true},
                      FileCase{"TwoBytes", StubServer::Reply(200, "ab"), false},
                      FileCase{"Doctype", StubServer::Reply(200, "<!DOCTYPE html>\n<html></html>"), false},
                      FileCase{"HtmlWithoutDoctype", StubServer::Reply(200, "<html>\n<p>x</p></html>"), true},
                      FileCase{"DoctypeOnSecondLine", StubServer::Reply(200, "list\n<!DOCTYPE"), true},
                      FileCase{"NotFoundWithBody", StubServer::Reply(404, "Not found"), false},
                      FileCase{"ServerError", StubServer::Reply(500, "Internal trouble"), false},
                      FileCase{"DroppedConnection", "close", false}, FileCase{"Timeout", "silent", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Download, FileFollowsARedirectToTheRealList) {
    // The redirect carries an absolute address, built at run time because the port is only known
    // then.
    Server.Answers["/old"] = StubServer::Reply(302, "", "Location: " + Server.Url("/new").toUtf8() + "\r\n");
    Server.Answers["/new"] = StubServer::Reply(200, "station;url\n");
    EXPECT_TRUE(DownloadFile(Server.Url("/old"), Target, Fast));
    EXPECT_EQ(ReadBytes(Target), "station;url\n");
}

TEST_F(Download, FileRefusesShortUrlsAndOtherSchemes) {
    // The file really exists, so the refusal below is due to the file scheme and not to a missing
    // source.
    ASSERT_TRUE(WriteBytes(Dir.path() + "/secret", "local data"));
    for (const QString &url :
         {QString(), QString("x"), "file://" + Dir.path() + "/secret", QString("data:,abcdef")})
        EXPECT_FALSE(DownloadFile(url, Target, Fast)) << url.toStdString();
    EXPECT_FALSE(QFile::exists(Target));
}

TEST_F(Download, FileWithTheServerGoneKeepsTheOldFile) {
    ASSERT_TRUE(WriteBytes(Target, "old good list\n"));
    // Built before the server closes, since a closed server no longer reports its port.
    const QString url = Server.Url("/f");
    Server.close();
    EXPECT_FALSE(DownloadFile(url, Target, Fast));
    EXPECT_EQ(ReadBytes(Target), "old good list\n");
}

TEST_F(Download, HttpErrorCodeIsAskedOnceAndWritesNothing) {
    // A 404 is an answer, so it ends the attempts; only a request without any answer is repeated.
    EXPECT_FALSE(DownloadHTTP(Server.Url("/missing"), Target, Fast));
    EXPECT_EQ(Server.Requests.value("/missing"), 1);
    EXPECT_FALSE(QFile::exists(Target));
}

TEST_F(Download, HttpWithoutAnAnswerTriesFourTimes) {
    Server.Answers["/silent"] = "silent";
    // The timeout is waited out on each of the four attempts, so it is cut from 500 to 100 ms,
    // about 0.4 seconds in all instead of 2.
    Fast.TransferTimeoutMs = 100;
    EXPECT_FALSE(DownloadHTTP(Server.Url("/silent"), Target, Fast));
    EXPECT_EQ(Server.Requests.value("/silent"), 4);
    EXPECT_FALSE(QFile::exists(Target));
    // A dropped connection is no answer either (the network layer may resend once itself).
    Server.Answers["/gone"] = "close";
    EXPECT_FALSE(DownloadHTTP(Server.Url("/gone"), Target, Fast));
    EXPECT_GE(Server.Requests.value("/gone"), 4);
}

// DownloadHTTP judges by the status code alone. An empty body and one with a doctype are both
// written, where DownloadFile has its checks on length and first line.
TEST_F(Download, HttpSuccessCodesWriteTheBodyAsItCame) {
    Server.Answers["/empty"] = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
    EXPECT_TRUE(DownloadHTTP(Server.Url("/empty"), Target, Fast));
    EXPECT_EQ(ReadBytes(Target), "");
    // The length is given because the body starts with a zero byte, at which a plain C string
    // would end: 2 bytes, 10 for the tag, 1 line feed and 2 letters make 15.
    const QByteArray body("\x00\x01<!DOCTYPE>\nxy", 15);
    Server.Answers["/feed"] = StubServer::Reply(200, body);
    EXPECT_TRUE(DownloadHTTP(Server.Url("/feed"), Target, Fast));
    EXPECT_EQ(ReadBytes(Target), body);
}

TEST_F(Download, HttpWorksOnAWorkerThread) {
    Server.Answers["/cover"] = StubServer::Reply(200, "jpeg bytes");
    bool ok = false;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { ok = DownloadHTTP(Server.Url("/cover"), Target, Fast); }));
    worker->start();
    // Waiting without a limit would deadlock: the worker needs an answer that this thread's event
    // loop has to send. So it waits 5 ms at a time and handles events in between. Once wait
    // returns true the thread has ended and ok can be read.
    while (!worker->wait(5))
        QCoreApplication::processEvents(); // the server lives on this thread
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadBytes(Target), "jpeg bytes");
}

TEST(BrowseTo, OnlyWebAddressesReachTheBrowser) {
    EXPECT_TRUE(IsBrowsableUrl("https://h/p"));
    EXPECT_TRUE(IsBrowsableUrl("http://example.org/a?b=c"));
    for (const char *url : {"file:///x", "-x", "--help", "javascript:alert(1)", "https://", "", "h/p"})
        EXPECT_FALSE(IsBrowsableUrl(url)) << url;
}

} // namespace download_test
