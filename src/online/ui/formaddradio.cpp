/*
 * Lets the user enter or edit a radio station and try out its stream address. The constructor
 * makes the widgets and FormShow gives them their texts each time the window is shown, so
 * EditMode, Edited and Ports have to be set before that. Saving gathers the fields into a station
 * and closes only when the store port accepts it. A test goes from Button3Click through a
 * cancellable connect to TestConnected, or ends early in EndTestWait. StopTest clears up a waiting
 * connect as well as a playing channel.
 */
#include "online/ui/formaddradio.h"
#include "core/ui/named.h"

#include "core/ui/showmessage.h"
#include "online/radioplayer.h"
#include "online/streamconnect.h"
#include "audio/streamopen.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFormAddRadio::TFormAddRadio(QWidget *parent) : QDialog(parent) {
    setWindowTitle("Add Radio Stream");
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    // Label and edit are references to the member pointers, so each call fills two members. A
    // widget given as `beside` shares the line with the edit, which takes the spare width; that is
    // why Button3 is made before the rows.
    auto row = [&](QLabel *&label, QLineEdit *&edit, QWidget *beside = nullptr) {
        label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        edit = new QLineEdit(this);
        if (!beside) {
            fields->addRow(label, edit);
            return;
        }
        auto *line = new QHBoxLayout;
        line->addWidget(edit, 1);
        line->addWidget(beside);
        fields->addRow(label, line);
    };
    Button3 = Named("Button3", new QPushButton(this));
    row(Label1, Edit1);
    row(Label2, Edit2);
    row(Label3, Edit3);
    row(Label4, Edit4);
    row(Label5, Edit5);
    row(Label7, Edit7, Button3);
    layout->addLayout(fields);
    TestStatus = Named("TestStatus", new QLabel(this));
    TestStatus->setTextFormat(Qt::PlainText);
    layout->addWidget(TestStatus);
    TestConnect = std::make_unique<StreamConnect>();
    // One timeout ends one test; a repeating timer would go on setting the status.
    TestWait.setSingleShot(true);
    connect(&TestWait, &QTimer::timeout, this, [this] { EndTestWait(Vertaal("No answer from the stream in time")); });
    RadioButton1 = Named("RadioButton1", new QRadioButton(this));
    RadioButton2 = Named("RadioButton2", new QRadioButton(this));
    RadioButton1->setChecked(true);
    LabelNote = Named("LabelNote", new QLabel(this));
    LabelNote->setWordWrap(true);
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    layout->addWidget(LabelNote);
    auto *buttons = new QHBoxLayout;
    SpeedButton1 = Named("SpeedButton1", new QPushButton(this));
    SpeedButton2 = Named("SpeedButton2", new QPushButton(this));
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    layout->addLayout(buttons);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFormAddRadio::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFormAddRadio::SpeedButton2Click);
    connect(Button3, &QPushButton::clicked, this, &TFormAddRadio::Button3Click);
    FormShow();
}

// Child widgets are deleted later, by the base class, so StopTest can still set the button's text
// here.
TFormAddRadio::~TFormAddRadio() { StopTest(); }

bool TFormAddRadio::TestConnecting() const {
    return TestConnect->Pending();
}

QString TFormAddRadio::Vertaal(const QString &text) const {
    return Ports.Translate ? Ports.Translate(text) : text;
}

void TFormAddRadio::showEvent(QShowEvent *event) {
    FormShow();
    QDialog::showEvent(event);
}

// Called at the end of the constructor and again at each show. Edit mode overwrites the fields
// with the edited station; add mode leaves what is in them. A test that is still running is ended
// first.
void TFormAddRadio::FormShow() {
    StopTest();
    if (EditMode) {
        setWindowTitle(Vertaal("Edit Radio Stream"));
        Edit1->setText(Edited.Name);
        Edit2->setText(Edited.Country);
        Edit3->setText(Edited.Genre);
        Edit4->setText(Edited.Website);
        Edit5->setText(Edited.Logo);
        Edit7->setText(Edited.StreamUrl);
        // '1' means the stream titles give the title first.
        (Edited.TitleOrder == u'1' ? RadioButton2 : RadioButton1)->setChecked(true);
    } else {
        setWindowTitle(Vertaal("Add Radio Stream"));
    }
    const char *const labels[] = {"Name", "Country", "Genres", "Website", "Logo Link", "Stream URL"};
    QLabel *const labelWidgets[] = {Label1, Label2, Label3, Label4, Label5, Label7};
    // The two arrays are matched by index, so a new field needs an entry at the same place in
    // both, and a higher limit.
    for (int i = 0; i < 6; ++i)
        labelWidgets[i]->setText(Vertaal(labels[i]) + ":");
    Button3->setText(Vertaal("Test"));
    TestStatus->clear();
    RadioButton1->setText(Vertaal("Artist") + Vertaal(" - ") + Vertaal("Title"));
    RadioButton2->setText(Vertaal("Title") + Vertaal(" - ") + Vertaal("Artist"));
    SpeedButton1->setText(Vertaal("Save"));
    SpeedButton2->setText(Vertaal("Cancel"));
    LabelNote->setText(Vertaal("To show the right lyrics you must choose the right order of the ARTIST and "
                               "TITLE in the radiostream"));
}

TRadioStation TFormAddRadio::EnteredStation() const {
    TRadioStation station;
    station.Name = Edit1->text();
    station.Country = Edit2->text();
    station.Genre = Edit3->text();
    station.Website = Edit4->text();
    station.Logo = Edit5->text();
    station.StreamUrl = Edit7->text();
    station.TitleOrder = RadioButton2->isChecked() ? u'1' : u'0';
    return station;
}

// Only the name and the stream address are required. When the store port refuses, the window stays
// open with the texts intact; an empty port counts as accepted.
void TFormAddRadio::SpeedButton1Click() {
    if (Edit1->text().isEmpty() || Edit7->text().isEmpty()) {
        const QString text = Vertaal("Please fill all the required fields");
        Ports.Message ? Ports.Message(text) : ShowMessage(text);
        return;
    }
    if (Ports.Store && !Ports.Store(EnteredStation(), EditMode ? std::optional<int>(EditStation) : std::nullopt))
        return;
    // FormShow fills the fields from Edited, so without this a second show would bring back the
    // old values.
    if (EditMode)
        Edited = EnteredStation();
    close();
}

void TFormAddRadio::SpeedButton2Click() {
    // FormShow does not empty the fields in add mode, so they are cleared here; otherwise the
    // cancelled texts would be back at the next show.
    for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit7})
        edit->clear();
    close();
}

void TFormAddRadio::Button3Click() {
    if (TestConnecting()) {
        EndTestWait(Vertaal("Test cancelled"));
        return;
    }
    // An earlier test may still be playing. Freeing its channel first keeps TestChannel from being
    // overwritten while it is in use.
    StopTest();
    // Only web streams are opened; anything else is not tried at all.
    const QString url = Edit7->text().trimmed();
    if (!IsPlayableStreamUrl(url)) {
        TestStatus->setText(Vertaal("Not a web stream address"));
        return;
    }
    TestStatus->setText(Vertaal("Connecting") + " ...");
    Button3->setText(Vertaal("Cancel test"));
    TestWait.start(TestWaitMs);
    // The connect gets its own copy of the address, because the user can go on typing in the field
    // while it runs.
    const std::string address = url.toStdString();
    TestConnect->Start(
        [address](const Audio::ConnectCancel &cancel) {
            return Audio::StreamCreateURLCancellable(address, 0, Audio::Flag::Status, {}, cancel);
        },
        [this](Audio::Handle channel) { TestConnected(channel); });
}

// Ends the waiting part of a test. A handle of 0 means there is no stream, and a stream that won't
// play is treated the same way.
void TFormAddRadio::TestConnected(Audio::Handle channel) {
    // Left running, the timer would later replace the result with the message that no answer came.
    TestWait.stop();
    Button3->setText(Vertaal("Test"));
    TestChannel = channel;
    if (TestChannel && Audio::ChannelPlay(TestChannel, false)) {
        TestStatus->setText(Vertaal("The stream plays"));
        return;
    }
    // Frees a channel that was opened but could not be played.
    StopTest();
    TestStatus->setText(Vertaal("The stream could not be played"));
}

// The waiting connect is broken off; its stream is freed whenever it comes.
void TFormAddRadio::EndTestWait(const QString &status) {
    TestWait.stop();
    TestConnect->Cancel();
    Button3->setText(Vertaal("Test"));
    TestStatus->setText(status);
}

void TFormAddRadio::FormCloseQuery() { StopTest(); }

// QDialog sends accept, reject and the closing of a visible window through done, so the test ends
// whichever way the window goes.
void TFormAddRadio::done(int result) {
    FormCloseQuery();
    QDialog::done(result);
}

// Can be called at any time, also with no test going on. The handle is set back to 0 so that a
// second call doesn't free the same channel again.
void TFormAddRadio::StopTest() {
    if (TestConnect && TestConnect->Pending()) {
        TestWait.stop();
        TestConnect->Cancel();
        Button3->setText(Vertaal("Test"));
    }
    if (!TestChannel)
        return;
    Audio::StreamFree(TestChannel);
    TestChannel = 0;
}

#include "moc_formaddradio.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
