// formlog.h — the debug log window: a memo that shows traces while its check box is on.
// The log lives only in the memo; nothing writes it to a file.
#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

class TFormLog : public QDialog {
    Q_OBJECT
public:
    explicit TFormLog(QWidget *parent = nullptr);
    ~TFormLog() override;
    // "Clear": empties the memo; logging goes on into it.
    void Button1Click() { MemoDebugLog->clear(); }

    QPlainTextEdit *MemoDebugLog;
    QCheckBox *CB_Log;
    QPushButton *Button1;

private:
    Q_INVOKABLE void AddLine(const QString &line, bool always);
};
