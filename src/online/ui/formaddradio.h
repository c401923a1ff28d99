// formaddradio.h — the window in which the user adds an own radio station or edits one,
// with a test play of the entered stream address.
#pragma once
#include "audio/engine.h"
#include "online/radiostation.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <memory>

class StreamConnect;

// What the window needs of the radio side, filled in by the online object. Empty ones do
// nothing.
struct AddRadioPorts {
    std::function<QString(const QString &)> Translate; // empty: the English text
    // Stores the entered station: `edited` is the station being edited, or nothing for a
    // new one. False when it could not be stored (the port told the user why).
    std::function<bool(const TRadioStation &station, std::optional<int> edited)> Store;
    std::function<void(const QString &text)> Message; // empty: the plain message box
};

class TFormAddRadio : public QDialog {
    Q_OBJECT
public:
    explicit TFormAddRadio(QWidget *parent = nullptr);
    ~TFormAddRadio() override;
    AddRadioPorts Ports;

    // Set by the main window before it shows the window.
    bool EditMode = false;
    int EditStation = 0;
    TRadioStation Edited; // the station being edited, as the table holds it

    void FormShow();
    void SpeedButton1Click(); // Save
    void SpeedButton2Click(); // Cancel
    void Button3Click();      // Test; while the test still connects: cancel it
    // Ends the test play; the close itself is never refused.
    void FormCloseQuery();
    // The window's texts as one station (the number is left to the store).
    TRadioStation EnteredStation() const;
    bool TestPlaying() const { return TestChannel != 0; }
    bool TestConnecting() const;
    // The longest the test waits for the stream before it gives up.
    int TestWaitMs = 15000;

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
              *Edit7 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label7 = nullptr, *LabelNote = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QPushButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *Button3 = nullptr;
    QLabel *TestStatus = nullptr; // how the test play goes: connecting, playing, what failed

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QString Vertaal(const QString &text) const;
    void StopTest();
    void TestConnected(Audio::Handle channel);
    void EndTestWait(const QString &status);
    // The test plays on a channel of its own, so the station that plays keeps its channel,
    // its titles and the play state; the channel is freed when the window closes. It is
    // opened on a worker, so the window (and the program) never waits on the server.
    Audio::Handle TestChannel = 0;
    std::unique_ptr<StreamConnect> TestConnect;
    QTimer TestWait;
};
