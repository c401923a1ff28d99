// formlameconfig.h — the window "Encoder configuration"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormLameConfig : public QDialog {
    Q_OBJECT
public:
    explicit TFormLameConfig(QWidget *parent = nullptr);
};

extern TFormLameConfig *FormLameConfig;
