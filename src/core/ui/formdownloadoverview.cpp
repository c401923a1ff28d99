#include "core/ui/formdownloadoverview.h"

TFormDownLoadOverView *FormDownLoadOverView = nullptr;

TFormDownLoadOverView::TFormDownLoadOverView(QWidget *parent) : QDialog(parent) { setWindowTitle("Downloads"); }
