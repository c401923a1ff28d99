/*
 * Builds the queue window: a list above a row of three buttons. It neither fills the list nor
 * connects the buttons to their handlers.
 */
#include "core/ui/formdownloadoverview.h"
#include "core/ui/named.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TFormDownLoadOverView::TFormDownLoadOverView(QWidget *parent)
    : QDialog(parent), ListBox1(Named("ListBox1", new QListWidget(this))),
      SpeedButton1(Named("SpeedButton1", new QPushButton("UP", this))),
      SpeedButton2(Named("SpeedButton2", new QPushButton("DOWN", this))),
      SpeedButton3(Named("SpeedButton3", new QPushButton("REMOVE", this))) {
    setWindowTitle("Downloads & File Operations");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    auto *row = new QHBoxLayout;
    for (QPushButton *button : {SpeedButton1, SpeedButton2, SpeedButton3}) {
        // Disabled from the start, as the handlers behind them are empty.
        button->setEnabled(false);
        row->addWidget(button);
    }
    // The outer layout takes over the row, which was made without a parent.
    layout->addLayout(row);
    resize(500, 300);
}

#include "moc_formdownloadoverview.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
