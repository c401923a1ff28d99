// onlinefixture.h — the online object on a plain widget, with its own radio and playback
// state, its plan window, and fakes of its neighbours that record what they were asked.
#pragma once
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "online/radiostate.h"
#include "online/ui/formplanrecording.h"
#include "online/ui/onlinewindow.h"
#include "onlineui/connectwait.h"
#include "playback/playbackstate.h"
#include "support/qtapp.h"
#include "support/testhome.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

class OnlineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Settings = new TSettings;
        Settings->RadioDir = Home.Path() + "/radio/";
        Dialog = new TFormShowMyDialog;
        Online = std::make_unique<OnlineWindow>(Radio, Playback, &Frame, Neighbours());
        Online->Dialog = Dialog;
        Online->TempDir = Home.Path();
        Online->FormPlanRecording = &Plan;
    }
    void TearDown() override {
        Online.reset();
        delete Dialog;
        delete Settings;
        Settings = nullptr;
    }

    bool ConnectEnded() { return WaitForStreamConnect(*Online); }
    // One tick of the schedule timer, with the connect of the station it starts.
    void TickAndWait() {
        Online->TimerScheduleTimer();
        EXPECT_TRUE(ConnectEnded()) << "the station's connect did not end";
    }
    void PlayRadioAndWait(int n) {
        Online->PlayRadio(n);
        EXPECT_TRUE(ConnectEnded()) << "the station's connect did not end";
    }

    OnlinePorts Neighbours() {
        OnlinePorts ports;
        ports.StopPlayback = [this] { return !KeepPlaying; };
        ports.ShowCaption = [this](const QString &artist, const QString &title) {
            Artist = artist;
            Title = title;
        };
        ports.ShowAlbumLine = [this](const QString &text) { AlbumLine = text; };
        ports.ApplyEffects = [this](Audio::Handle channel) { EffectsOn << channel; };
        ports.StartHeartbeat = [this] { ++HeartbeatStarts; };
        ports.ShowStationPicture = [this](const QPixmap &picture) { Picture = picture; };
        ports.ShowStreamPicture = [this](const QPixmap &picture) { StreamPictures << picture; };
        ports.UpdateMediaMode = [this] { ++MediaModeUpdates; };
        ports.HidePanelVolume = [this] { ++VolumePanelHides; };
        ports.BrowseTo = [this](const QString &url) { Opened << url; };
        return ports;
    }

    TestHome Home;
    QWidget Frame;
    RadioState Radio;
    PlaybackState Playback;
    TFormShowMyDialog *Dialog = nullptr;
    TFormPlanRecording Plan;
    bool KeepPlaying = false; // what the stop question answers
    QString Artist, Title, AlbumLine;
    QList<Audio::Handle> EffectsOn;
    int HeartbeatStarts = 0;
    QPixmap Picture;
    QList<QPixmap> StreamPictures; // null: the placeholder was asked for
    int MediaModeUpdates = 0, VolumePanelHides = 0;
    QStringList Opened;
    std::unique_ptr<OnlineWindow> Online;
};
