// formlog.h — the debug log window: a memo that shows traces while its check box is on.
#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>

class TFormLog : public QDialog {
    Q_OBJECT
public:
    explicit TFormLog(QWidget *parent = nullptr);
    ~TFormLog() override;
    QPlainTextEdit *MemoDebugLog;
    QCheckBox *CB_Log;

private:
    Q_INVOKABLE void AddLine(const QString &line, bool always);
};

extern TFormLog *FormLog;
