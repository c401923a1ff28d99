// gridsearchpanel.h — the search bar under a grid: the text field that writes capitals,
// the "<" and ">" buttons and the red "X" that hides the bar. The owner connects them.
#pragma once
#include <QWidget>

class QLineEdit;
class QToolButton;

class GridSearchPanel : public QWidget {
    Q_OBJECT
public:
    explicit GridSearchPanel(QWidget *parent = nullptr);

    QLineEdit *Edit;
    QToolButton *Previous, *Next, *Close;

signals:
    // A key was released in the text field, whatever the key.
    void KeyUp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
