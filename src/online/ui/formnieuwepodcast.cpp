/*
 * Asks for the address of a podcast in a small modal window. The edit field itself carries the
 * answer: the Cancel button and Escape empty it before closing, while OK and Return leave it as
 * typed, and AskUrl reads it afterwards.
 */
#include "online/ui/formnieuwepodcast.h"
#include "core/ui/named.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TFormnieuwepodcast::TFormnieuwepodcast(QWidget *parent)
    : QDialog(parent), Edit1(Named("Edit1", new QLineEdit(this))),
      SpeedButton1(Named("SpeedButton1", new QToolButton(this))),
      SpeedButton2(Named("SpeedButton2", new QToolButton(this))) {
    setWindowTitle("New Podcast");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Podcast URL:", this));
    layout->addWidget(Edit1);
    auto *row = new QHBoxLayout;
    SpeedButton1->setText("Cancel");
    SpeedButton2->setText("OK");
    row->addStretch(1);
    row->addWidget(SpeedButton1);
    row->addWidget(SpeedButton2);
    layout->addLayout(row);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormnieuwepodcast::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormnieuwepodcast::SpeedButton2Click);
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit1KeyPress(Qt::Key_Return); });
    resize(420, 100);
}

// The result of exec is not used, only the text left in the field. Blanks around the address are
// cut off, so an entry of only blanks also comes back empty.
QString TFormnieuwepodcast::AskUrl() {
    Edit1->clear();
    exec();
    return Edit1->text().trimmed();
}

void TFormnieuwepodcast::SpeedButton1Click() {
    Edit1->clear();
    close();
}

void TFormnieuwepodcast::SpeedButton2Click() {
    close();
}

void TFormnieuwepodcast::Edit1KeyPress(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        SpeedButton2Click();
}

// Escape closes like the window's cross: the address stays as typed only on accept.
void TFormnieuwepodcast::keyPressEvent(QKeyEvent *event) {
    // Caught before QDialog sees the key, because its own handling would close the window without
    // emptying the field.
    if (event->key() == Qt::Key_Escape) {
        SpeedButton1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

#include "moc_formnieuwepodcast.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
