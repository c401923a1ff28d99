// formdetails.h — the window "Song details"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormDetails : public QDialog {
    Q_OBJECT
public:
    explicit TFormDetails(QWidget *parent = nullptr);
};
