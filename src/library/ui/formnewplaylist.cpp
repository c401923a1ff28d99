/*
 * Asks for one name in a frameless bar and passes it to the OnOk callback. The tick button and
 * Enter share one handler, which closes the window when the callback accepts the name; the cross
 * closes it without a call. FormShow runs at each showing to set the caption, the place and the
 * focus. It leaves the text of Edit1 alone, so a name filled in before showing stays there.
 */
#include "library/ui/formnewplaylist.h"
#include "core/ui/named.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

TFormNewPlaylist::TFormNewPlaylist(QWidget *parent) : QDialog(parent) {
    setWindowTitle("New playlist");
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(439, 54);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    // The panel fills its background with the Window colour, so the highlight colour is copied
    // into that role.
    colours.setColor(QPalette::Window, colours.color(QPalette::Highlight));
    panel->setPalette(colours);
    outer->addWidget(panel);
    auto *row = new QHBoxLayout(panel);
    Label1 = Named("Label1", new QLabel("Name:", panel));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Edit1 = Named("Edit1", new QLineEdit(panel));
    SpeedButton1 = Named("SpeedButton1", new QToolButton(panel));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    SpeedButton1->setToolTip("OK");
    SpeedButton2 = Named("SpeedButton2", new QToolButton(panel));
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    SpeedButton2->setToolTip("Cancel");
    row->addWidget(Label1);
    row->addWidget(Edit1, 1);
    row->addWidget(SpeedButton1);
    row->addWidget(SpeedButton2);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    // Enter needs its own connection, because a QToolButton cannot be a dialog's default button.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { SpeedButton1Click(); });
}

void TFormNewPlaylist::SpeedButton1Click() {
    // A refused name keeps the window open, so the user can type another.
    if (!OnOk || OnOk(Edit1->text()))
        reject(); // callers compare the playlist list, not the result
}

void TFormNewPlaylist::SpeedButton2Click() {
    reject();
}

void TFormNewPlaylist::FormShow() {
    Label1->setText(Translate ? Translate("Name") : QString("Name"));
    // Puts the middle of the window on the middle of the free screen area. With a free area of
    // 1920 by 1040 at the origin, the centres are (959, 519) and (219, 26), so the window goes to
    // (740, 493).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Edit1->setFocus();
}

void TFormNewPlaylist::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

#include "moc_formnewplaylist.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
