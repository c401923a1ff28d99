// formfillincd.h — the window "Fill in CD"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormFillInCD : public QDialog {
    Q_OBJECT
public:
    explicit TFormFillInCD(QWidget *parent = nullptr);
};
