// A stream title holding markup and an image tag, sent by a real icecast2 on 127.0.0.1,
// shows as those characters in the title, artist and stream-title labels.
#include "app/createforms.h"
#include "app/form1.h"
#include "audio/engine.h"
#include "online/radioplayer.h"
#include "online/radiostation.h"
#include "online/ui/onlinewindow.h"
#include "onlineui/connectwait.h"
#include "playback/playbackstate.h"
#include "playback/ui/playbackwindow.h"
#include "radiopump.h"
#include "support/icecastserver.h"
#include "support/qtapp.h"
#include "support/testhome.h"

#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace radiotitlemarkup_test {

using namespace IcecastFixture;

namespace {

TEST(RadioTitleMarkup, SplitTitleShowsAsItsCharacters) {
    if (!IcecastServer::Installed())
        GTEST_SKIP() << "icecast2 is not installed";
    TestHome home;
    ASSERT_TRUE(home.IsValid());
    TForm1 *Form1 = CreateForms(home.Core);
    // Any device already open is released before Init selects device 0, the silent one, so the
    // stream plays without sound hardware.
    Audio::Free();
    ASSERT_TRUE(Audio::Init(0, 44100, 0));
    QTemporaryDir icecastDir;
    IcecastServer server;
    ASSERT_EQ(server.Start(icecastDir.path()), "");
    ASSERT_EQ(server.Feed("/radio.mp3", "<b>Server</b>", 128), "");
    // The station's name and the server's name carry tags as well, because they reach labels of
    // their own. The order flag 0 puts the artist before the title.
    Form1->Radio.RadioStations[3] = TRadioStation{"3", "<i>Station</i>", "NL", "Tones", "tone.example", "",
                                     server.Url("/radio.mp3"), u'0'};
    Form1->Online().PlayRadio(3);
    // PlayRadio only begins the connect. The channel handle can be checked once the wait has
    // ended.
    ASSERT_TRUE(WaitForStreamConnect(Form1->Online()));
    ASSERT_NE(Form1->PlayState.ChannelURL, 0u);

    // The image tag names a local file, which a label showing rich text could load and draw. The
    // bare hyphen in its path must not be taken for the " - " that separates artist from title.
    const QString artist = "<b>x</b><img src=\"file:///usr/share/pixmaps/debian-logo.png\">";
    const QString title = "<a href=\"http://example.invalid/\">Song</a>";
    const QString streamTitle = artist + " - " + title;
    ASSERT_NE(server.SetTitle("/radio.mp3", streamTitle).find("200"), std::string::npos);
    ASSERT_TRUE(PumpUntil(Form1->Online(), [&] { return Form1->Online().Label18->text() == streamTitle; }, 8000))
        << Form1->Online().Label18->text().toStdString();
    struct Shown {
        QLabel *Label;
        QString Want;
    };
    for (const Shown &shown : {Shown{Form1->Playback().LB_Artiest, artist}, Shown{Form1->Playback().LB_Titel, title},
                               Shown{Form1->Online().Label18, streamTitle}, Shown{Form1->Playback().LB_CD, "<i>Station</i> (NL)"},
                               Shown{Form1->Online().LB_RadioNaam, "<i>Station</i>"},
                               Shown{Form1->Online().LabelProgram, "<b>Server</b>"}}) {
        // The format needs its own check: text() returns the string with its tags whether or not
        // the label renders them, so the comparison of the text alone would pass for a label that
        // shows bold type.
        EXPECT_EQ(shown.Label->textFormat(), Qt::PlainText) << shown.Want.toStdString();
        EXPECT_EQ(shown.Label->text(), shown.Want);
    }

    // The stream is freed while the forms still exist, and the handle is cleared so that
    // destroying them finds no channel to use.
    Audio::StreamFree(Form1->PlayState.ChannelURL);
    Form1->PlayState.ChannelURL = 0;
    Form1->PlayState.Stream = kStreamDeckA;
    server.Stop();
    DestroyForms();
}

} // namespace

} // namespace radiotitlemarkup_test
