#include "library/ui/gridsearchpanel.h"
#include "core/ui/named.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

GridSearchPanel::GridSearchPanel(QWidget *parent) : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    Edit = Named("Edit", new QLineEdit(this));
    Previous = Named("Previous", new QToolButton(this));
    Previous->setText("<");
    Next = Named("Next", new QToolButton(this));
    Next->setText(">");
    Close = Named("Close", new QToolButton(this));
    Close->setText("X");
    Close->setStyleSheet("color: red; font-weight: bold;");
    row->addWidget(Edit, 1);
    row->addWidget(Previous);
    row->addWidget(Next);
    row->addWidget(Close);
    // Every letter is a capital the moment it is typed, so the search text always is.
    connect(Edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = Edit->cursorPosition();
        Edit->setText(upper);
        Edit->setCursorPosition(cursor);
    });
    Edit->installEventFilter(this);
    hide();
}

bool GridSearchPanel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Edit && event->type() == QEvent::KeyRelease)
        emit KeyUp();
    return QWidget::eventFilter(watched, event);
}
