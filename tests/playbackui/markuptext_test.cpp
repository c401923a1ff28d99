// Outside texts in the window show as the characters they are: a song whose tags hold
// markup and an image tag plays with those characters in the captions, the tray tip and
// the messages, and no label of any form reads its text as markup.
#include "app/createforms.h"
#include "app/form1.h"
#include "audio/fixtures.h"
#include "core/ui/showmessage.h"
#include "library/librarystate.h"
#include "library/ui/librarywindow.h"
#include "library/ui/queueview.h"
#include "playback/playbackstate.h"
#include "playback/ui/playbackwindow.h"
#include "support/qtapp.h"
#include "support/testhome.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTimer>
#include <gtest/gtest.h>

namespace markuptext_test {

namespace {

const QString kMarkupTitle = "<b>x</b><img src=\"file:///usr/share/pixmaps/debian-logo.png\">";
const QString kMarkupArtist = "<i>Band</i> &amp; <font color=red>Co</font>";
const QString kMarkupAlbum = "<h1>Album</h1>";

class MarkupText : public Fixture::NullDeviceTest {
protected:
    // The main window CreateForms made; the forms own it.
    TForm1 *Form1 = nullptr;
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Form1 = CreateForms(Home.Core);
        // A window never shown lets its held notices go once the event loop turns.
        QCoreApplication::processEvents();
        // The window's start-up opens the configured device; the test plays on the null one.
        Audio::Free();
        Fixture::NullDeviceTest::SetUp();
    }
    void TearDown() override {
        DestroyForms();
        Fixture::NullDeviceTest::TearDown();
    }
    TestHome Home;
};

TEST_F(MarkupText, SongTagsShowAsTheirCharacters) {
    Form1->PlayState.Stream = 0;
    Fixture::Pcm pcm(size_t(44100 * 2 * 2), 1000);
    ASSERT_TRUE(Fixture::WriteWav(Path("a.wav"), 44100, 2, pcm));
    Form1->Lib.Songs.assign(3, TSong{});
    Form1->Lib.SongCount = 1;
    Form1->Lib.Songs[0].Path.Set((dir.path() + "/").toStdString());
    Form1->Lib.Songs[0].FileName.Set(std::string_view("a.wav"));
    Form1->Lib.Songs[0].Title = kMarkupTitle;
    Form1->Lib.Songs[0].Artist = kMarkupArtist;
    Form1->Lib.Songs[0].Album = kMarkupAlbum;
    Form1->QueueData.PlayQueue.Clear();
    Form1->QueueData.PlayQueue.AddAtEnd({0}, Form1->Lib.SongCount);
    Form1->Library().ShowPlayQueue();
    Form1->Library().SG_Play->SetRow(1);
    Form1->Playback().SG_PlayDblClick();
    ASSERT_EQ(Form1->PlayState.Stream, kStreamDeckA);
    struct Shown {
        QLabel *Label;
        QString Want;
    };
    for (const Shown &shown : {Shown{Form1->Playback().LB_Titel, kMarkupTitle}, Shown{Form1->Playback().LB_Artiest, kMarkupArtist},
                               Shown{Form1->Playback().LB_CD, kMarkupAlbum}}) {
        EXPECT_EQ(shown.Label->textFormat(), Qt::PlainText) << shown.Want.toStdString();
        EXPECT_EQ(shown.Label->text(), shown.Want);
    }
    Form1->Playback().SB_StopClick();
}

TEST_F(MarkupText, NoLabelOfAnyFormReadsMarkup) {
    QList<QWidget *> forms = QApplication::topLevelWidgets();
    ASSERT_TRUE(forms.contains(Form1));
    int labels = 0;
    for (QWidget *form : forms)
        for (QLabel *label : form->findChildren<QLabel *>()) {
            ++labels;
            EXPECT_EQ(label->textFormat(), Qt::PlainText)
                << form->metaObject()->className() << " " << label->objectName().toStdString() << " \""
                << label->text().toStdString() << "\"";
        }
    EXPECT_GT(labels, 20);
}

TEST_F(MarkupText, TrayTipCanFormNoTag) {
    ASSERT_NE(Form1->Playback().TrayIcon1, nullptr);
    Form1->Playback().ShowTrayNotice(kMarkupArtist + " - " + kMarkupTitle);
    const QString tip = Form1->Playback().TrayIcon1->toolTip();
    EXPECT_FALSE(tip.contains(u'<') || tip.contains(u'>')) << tip.toStdString();
    EXPECT_TRUE(tip.contains("Band")) << tip.toStdString();
    EXPECT_FALSE(Qt::mightBeRichText(tip));
}

TEST_F(MarkupText, MessageBoxShowsPlainText) {
    SetMessageHandler(nullptr); // the real box this time
    Qt::TextFormat format = Qt::RichText;
    QString text;
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            format = box->textFormat();
            text = box->text();
            box->accept();
        }
    });
    ShowMessage("Added to presets: " + kMarkupTitle);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(text, "Added to presets: " + kMarkupTitle);
}

} // namespace

} // namespace markuptext_test
