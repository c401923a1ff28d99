// formid3tagger.h — the window "Tag editor"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormID3Tagger : public QDialog {
    Q_OBJECT
public:
    explicit TFormID3Tagger(QWidget *parent = nullptr);
};

extern TFormID3Tagger *FormID3Tagger;
