// formsearch.h — the window "Search"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormSearch : public QDialog {
    Q_OBJECT
public:
    explicit TFormSearch(QWidget *parent = nullptr);
};
