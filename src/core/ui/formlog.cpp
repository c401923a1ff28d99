#include "core/ui/formlog.h"

#include "core/debuglog.h"

#include <QThread>
#include <QVBoxLayout>

TFormLog *FormLog = nullptr;

TFormLog::TFormLog(QWidget *parent)
    : QDialog(parent), MemoDebugLog(new QPlainTextEdit(this)), CB_Log(new QCheckBox("Log", this))
{
    setWindowTitle("Debug log");
    MemoDebugLog->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CB_Log);
    layout->addWidget(MemoDebugLog);
    resize(600, 400);
    // Lines may come from worker threads; the memo is touched on the main thread only.
    SetDebugLogSink([this](const QString &line, bool always) {
        if (QThread::currentThread() == thread())
            AddLine(line, always);
        else
            QMetaObject::invokeMethod(this, "AddLine", Qt::QueuedConnection, Q_ARG(QString, line),
                                      Q_ARG(bool, always));
    });
}

TFormLog::~TFormLog() { SetDebugLogSink(nullptr); }

void TFormLog::AddLine(const QString &line, bool always)
{
    if (always || CB_Log->isChecked())
        MemoDebugLog->appendPlainText(line);
}
