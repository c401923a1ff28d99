// ripwindowfixture.h — the rip subsystem's window object on a plain parent, reading a BIN/CUE
// image made once per suite (three tracks with CD-Text). No CD database answers, every text
// stays untranslated and messages are collected instead of shown.
#pragma once
#include "audio/engine.h"
#include "core/settings.h"
#include "core/ui/showmessage.h"
#include "rip/ripfixture.h"
#include "rip/ripstate.h"
#include "rip/ui/ripwindow.h"
#include "support/qtapp.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

inline void PressKey(QWidget *widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

class RipWindowFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        images = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(images->isValid());
        cue = RipFixture::MakeImage(*images, "disc", RipFixture::TextDisc());
    }
    static void TearDownTestSuite() { images.reset(); }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(cue.isEmpty());
        settings.OpticalDevice = cue; // drive 0 is the configured device
        ASSERT_TRUE(Audio::CdSetCddbServer("127.0.0.1:1")); // nothing listens: no entries
        ASSERT_TRUE(Audio::CdSetCddbTimeout(2000));
        window = std::make_unique<RipWindow>(
            state, settings, EncoderOptionRecords{lame, ogg, aac, opus},
            [](const QString &text) { return text; }, &frame);
        SetMessageHandler([this](const QString &text) { messages.append(text); });
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        window.reset();
    }
    // The CD read with its CD-Text: three tracks, artists "Artist One", "Artist One", "Artist Three".
    void ReadDisc() {
        window->SB_ReadCDClick();
        window->SB_CDTextClick();
    }

    inline static std::unique_ptr<QTemporaryDir> images;
    inline static QString cue;
    QTemporaryDir dir;
    QWidget frame;
    TSettings settings;
    RipState state;
    TLameOpties lame;
    TOggOpties ogg;
    TAacOpties aac;
    TOpusOpties opus;
    std::unique_ptr<RipWindow> window;
    QStringList messages;
};
