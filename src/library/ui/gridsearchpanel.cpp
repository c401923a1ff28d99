#include "library/ui/gridsearchpanel.h"
#include "core/ui/named.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <array>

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
    // Every letter is a capital the moment it is typed, so the search text always is. Each
    // letter becomes its own capital ("ß" stays one letter), so the text is still what the
    // user typed once the search folds its case.
    connect(Edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        QString upper;
        upper.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text.at(i).unicode();
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                ++i;
            }
            upper += QString::fromUcs4(std::array<char32_t, 1>{QChar::toUpper(c)}.data(), 1);
        }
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

#include "moc_gridsearchpanel.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
