/*
 * Shows debug traces in a read-only memo. The constructor registers a sink with the debug log, and
 * each line it gets goes to AddLine, directly or through the event loop. The destructor takes the
 * sink away again.
 */
#include "core/ui/formlog.h"
#include "core/ui/named.h"

#include "core/debuglog.h"

#include <QHBoxLayout>
#include <QThread>
#include <QVBoxLayout>

TFormLog::TFormLog(QWidget *parent)
    : QDialog(parent), MemoDebugLog(Named("MemoDebugLog", new QPlainTextEdit(this))),
      CB_Log(Named("CB_Log", new QCheckBox("Log", this))),
      Button1(Named("Button1", new QPushButton("Clear", this))) {
    setWindowTitle("Debug Log");
    MemoDebugLog->setReadOnly(true);
    MemoDebugLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MemoDebugLog);
    auto *row = new QHBoxLayout;
    row->addWidget(CB_Log);
    row->addStretch(1);
    row->addWidget(Button1);
    layout->addLayout(row);
    resize(600, 400);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Lines may come from worker threads; the memo is touched on the main thread only.
    SetDebugLogSink([this](const QString &line, bool always) {
        // The queued call finds AddLine by its name at run time, so its name and parameter types
        // must match the ones given here.
        if (QThread::currentThread() == thread())
            AddLine(line, always);
        else
            QMetaObject::invokeMethod(this, "AddLine", Qt::QueuedConnection, Q_ARG(QString, line),
                                      Q_ARG(bool, always));
    });
}

TFormLog::~TFormLog() {
    // The sink holds this window's pointer; left in place, the next logged line would call into a
    // destroyed object.
    SetDebugLogSink(nullptr);
}

void TFormLog::AddLine(const QString &line, bool always) {
    // Lines that come while the box is off are dropped, not kept: ticking it later shows only what
    // follows.
    if (always || CB_Log->isChecked())
        MemoDebugLog->appendPlainText(line);
}

#include "moc_formlog.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
