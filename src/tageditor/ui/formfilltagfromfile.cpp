#include "tageditor/ui/formfilltagfromfile.h"

#include <QVBoxLayout>

TFormFillTagFromFile *FormFillTagFromFile = nullptr;

TFormFillTagFromFile::TFormFillTagFromFile(QWidget *parent)
    : QDialog(parent), ListBox1(new QListWidget(this)) {
    setWindowTitle("Fill tags from file names");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
}
