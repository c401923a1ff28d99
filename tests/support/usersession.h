// usersession.h — the whole program as a user meets it: the real program body (the forms,
// the shown main window and its start-up) in a private home with real files, and real mouse,
// key and wheel events sent to the widgets a user would touch, found by their object names.
// Window tests use it where a user's path is what they check.
#pragma once
#include "app/form1.h"
#include "app/programbody.h"
#include "core/commandline.h"
#include "core/ui/formwizard.h"
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"
#include "support/fixturecache.h"
#include "support/outsidetools.h"
#include "support/qtapp.h"
#include "support/testhome.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

// A click on the tab with that caption (its mnemonic mark left out) of a shown tab widget;
// true when that tab is shown after it.
inline bool ClickTabOf(QTabWidget *tabs, const QString &caption) {
    if (!tabs || !tabs->isVisible())
        return false;
    QTabBar *bar = tabs->tabBar();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i).remove('&') == caption && bar->tabRect(i).isValid()) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            return tabs->currentIndex() == i;
        }
    return false;
}

// Readable texts in test failures.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList &texts, std::ostream *out) { *out << '{' << texts.join(", ").toStdString() << '}'; }

class UserSession {
public:
    // Nothing is started yet: the test lays out files first, then calls Start. The program
    // sees `arguments` as its command line.
    explicit UserSession(QStringList arguments = {}) : Arguments(std::move(arguments)) {
        QDir().mkpath(MusicFolder());
        QDir().mkpath(ConfigFolder());
        // Sound goes to SDL's silent device: the program plays as it would, heard by no one.
        if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
            qputenv("SDL_AUDIODRIVER", "dummy");
        SaveWizardWithMusicFolder();
    }
    ~UserSession() { End(); }
    UserSession(const UserSession &) = delete;
    UserSession &operator=(const UserSession &) = delete;

    // The private home, its music folder and the player's configuration folder.
    QString HomeFolder() const { return Home.Path(); }
    QString MusicFolder() const { return Home.Path() + "/music"; }
    QString ConfigFolder() const { return Home.Path() + "/config/vykmusicplayer"; }
    // Collected notices ("ShowMessage") and the answerer of the own message box.
    QStringList &Messages() { return Home.Messages; }

    // The wizard of a first start: the user adds the music folder to the local folders and
    // saves (the default). Tests of a closed wizard or other answers install their own runner.
    void SaveWizardWithMusicFolder()
    {
        TFormWizard::SetRunner([this](TFormWizard &wizard) {
            wizard.ChooseFolder = [this] { return MusicFolder(); };
            wizard.AddFolderClick(0);
            wizard.SB_SaveClick();
            return wizard.result() == QDialog::Accepted;
        });
    }

    // A short tagged tone in the music folder, encoded by ffmpeg (the extension picks the
    // format); relativePath may name sub-folders.
    bool MakeSong(const QString &relativePath, const QString &artist, const QString &title,
                  const QString &album = QString(), double seconds = 2.0)
    {
        QList<std::pair<QString, QString>> tags;
        for (const auto &[key, value] : {std::pair{"artist", artist}, {"title", title}, {"album", album}})
            if (!value.isEmpty())
                tags.append({key, value});
        return MakeTaggedSong(relativePath, tags, seconds);
    }

    // The same with any tags ffmpeg writes ({"genre", "Rock"}, {"track", "7"}, {"date", "1999"}).
    bool MakeTaggedSong(const QString &relativePath, const QList<std::pair<QString, QString>> &tags,
                        double seconds = 2.0)
    {
        const QString path = MusicFolder() + "/" + relativePath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (MakeTaggedMp3WithLame(path, tags, seconds))
            return true;
        QStringList arguments{"-v", "error", "-y", "-f", "lavfi", "-i",
                              QString("sine=frequency=440:duration=%1").arg(seconds)};
        for (const auto &[key, value] : tags)
            arguments << "-metadata" << key + "=" + value;
        arguments << path;
        return fixturecache::Run("ffmpeg", arguments, path, 30000);
    }

    // An MP3 with only text frames in its ID3v2 tag, made by lame from sox's tone: the same
    // kind of file as ffmpeg's (one ID3v2 tag, a LAME/Xing header, the same mono tone at the
    // same level and length) for a start that costs a tenth of ffmpeg's, which loads some 200
    // libraries. False (so that ffmpeg makes it) for other formats and tags.
    bool MakeTaggedMp3WithLame(const QString &path, const QList<std::pair<QString, QString>> &tags,
                               double seconds) {
        static const QList<std::pair<QString, QString>> kLameOptions{
            {"artist", "--ta"}, {"title", "--tt"}, {"album", "--tl"}};
        QStringList options;
        for (const auto &[key, value] : tags) {
            const auto option = std::find_if(kLameOptions.begin(), kLameOptions.end(),
                                             [&key = key](const auto &known) { return known.first == key; });
            if (option == kLameOptions.end() || value.startsWith('-'))
                return false;
            options << option->second << value;
        }
        if (QFileInfo(path).suffix().toLower() != "mp3" || !HaveTool("sox") || !HaveTool("lame"))
            return false;
        const QTemporaryDir toneFolder; // not in the home, where a test may count what is there
        const QString wav = toneFolder.filePath(QString("tone-%1s.wav").arg(seconds));
        if (!fixturecache::Run("sox",
                               {"-n", "-r", "44100", "-c", "1", "-b", "16", wav, "synth",
                                QString::number(seconds), "sine", "440", "vol", "0.125"},
                               wav, 30000))
            return false;
        return fixturecache::Run("lame",
                                 QStringList{"--quiet", "--id3v2-only", "--id3v2-utf16"} + options +
                                     QStringList{wav, path},
                                 path, 30000);
    }

    // Starts the program body as main.cpp does and waits until the main window is shown and
    // active, so that events reach it as they reach a user's window.
    bool Start(int timeoutMs = 20000) {
        Home.Core.Options = CommandLine(Home.Path() + "/bin/vykmusicplayer", Arguments);
        Ended = false;
        Body = std::make_unique<ProgramBody>(Home.Core, [this] { Ended = true; });
        Body->MainWindow().activateWindow();
        if (!QTest::qWaitForWindowActive(&Body->MainWindow(), timeoutMs))
            return false;
        // The start-up's notices come once the window is active; they are part of the start.
        return WaitUntil([] { return !MessagesHeld(); }, timeoutMs);
    }
    bool Started() const { return Body != nullptr; }
    TForm1 &Window() const { return Body->MainWindow(); }

    // The program's close as the user's click on the window's close box runs it; true when
    // the close went ahead (the program would end its event loop). The forms stay until End.
    bool Close(int timeoutMs = 10000) {
        if (!Body)
            return false;
        Window().close();
        return WaitUntil([this] { return Ended; }, timeoutMs);
    }
    bool Closed() const { return Ended; }
    // The end of the run: the forms destroyed, as after the event loop.
    void End() { Body.reset(); }

    // A widget of any of the program's windows by its object name; the shown one first when
    // several share the name, and of those the one in the window in front: a modal window
    // takes the user's clicks, then the active window. Other windows come in no set order.
    template <typename Widget = QWidget> Widget *Find(const QString &name) const {
        QWidgetList tops = QApplication::topLevelWidgets();
        for (QWidget *front : {QApplication::activeWindow(), QApplication::activeModalWidget()})
            if (front && tops.removeOne(front))
                tops.prepend(front);
        Widget *hidden = nullptr;
        for (QWidget *top : tops) {
            QList<Widget *> found = top->findChildren<Widget *>(name);
            if (top->objectName() == name)
                if (auto *self = qobject_cast<Widget *>(top))
                    found.prepend(self);
            for (Widget *widget : found) {
                if (widget->isVisible())
                    return widget;
                if (!hidden)
                    hidden = widget;
            }
        }
        return hidden;
    }

    // Events, as a user sends them. Each returns false when the widget is missing or hidden.
    bool Click(const QString &name, Qt::KeyboardModifiers modifiers = {}) {
        return Mouse(Middle(name), false, modifiers);
    }
    bool DoubleClick(const QString &name) { return Mouse(Middle(name), true, {}); }
    // A click on the tab of the tab widget `name` that carries `caption`; true when it is shown.
    bool ClickTab(const QString &name, const QString &caption) { return ClickTabOf(Find<QTabWidget>(name), caption); }
    // A grid cell by the grid's row (the title row is row 0) and column; a list row by row.
    bool ClickCell(const QString &name, int row, int col = 0, Qt::KeyboardModifiers modifiers = {}) {
        return Mouse(CellCenter(name, row, col), false, modifiers);
    }
    bool DoubleClickCell(const QString &name, int row, int col = 0) {
        return Mouse(CellCenter(name, row, col), true, {});
    }
    // A key to the named widget, or to the widget that has the focus (the main window when
    // none has); shortcuts are looked up as for a typed key.
    bool Key(int key, Qt::KeyboardModifiers modifiers = {}, const QString &name = QString()) {
        QWidget *target = name.isEmpty() ? QApplication::focusWidget() : Find(name);
        if (!target)
            target = &Window();
        if (!target->isVisible())
            return false;
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        return true;
    }
    bool Type(const QString &name, const QString &text) {
        QWidget *target = Find(name);
        if (!target || !target->isVisible())
            return false;
        target->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(target, text);
        return true;
    }
    // Wheel steps (one notch each, positive away from the user) over the widget's middle.
    bool Wheel(const QString &name, int steps) {
        QWidget *target = Find(name);
        if (!target || !target->isVisible())
            return false;
        if (auto *view = qobject_cast<QAbstractItemView *>(target))
            target = view->viewport();
        const QPointF at = QPointF(target->rect().center());
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
        return true;
    }

    // The item of a pop-up menu (found by its object name) the user picks, by the captions
    // on the way down ({"Show", "Same Genre"}); false when a caption is missing or disabled.
    bool ChooseMenuItem(const QString &menuName, const QStringList &captions) {
        QMenu *menu = Find<QMenu>(menuName);
        for (int i = 0; menu && i < captions.size(); ++i) {
            QAction *found = nullptr;
            for (QAction *action : menu->actions())
                if (action->text() == captions[i])
                    found = action;
            if (!found || !found->isEnabled())
                return false;
            if (i + 1 == captions.size()) {
                found->trigger();
                return true;
            }
            menu = found->menu();
        }
        return false;
    }

    // What a user reads.
    bool IsVisible(const QString &name) const {
        QWidget *widget = Find(name);
        return widget && widget->isVisible();
    }
    QString VisibleText(const QString &name) const {
        QWidget *widget = Find(name);
        if (!widget || !widget->isVisible())
            return QString();
        if (auto *label = qobject_cast<QLabel *>(widget))
            return label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return button->text();
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            return edit->text();
        if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
            return memo->toPlainText();
        return widget->windowTitle();
    }
    QStringList ListRows(const QString &name) const {
        QStringList rows;
        if (auto *list = Find<QListWidget>(name))
            for (int row = 0; row < list->count(); ++row)
                if (!list->item(row)->isHidden())
                    rows << list->item(row)->text();
        return rows;
    }
    // A grid's cell as shown; row 0 is the title row.
    QString CellText(const QString &name, int row, int col) const {
        auto *grid = Find<QAbstractItemView>(name);
        if (!grid || !grid->model())
            return QString();
        if (row == 0)
            return grid->model()->headerData(col, Qt::Horizontal).toString();
        return grid->model()->index(row - 1, col).data().toString();
    }
    int GridRows(const QString &name) const {
        auto *grid = Find<QAbstractItemView>(name);
        return grid && grid->model() ? grid->model()->rowCount() + 1 : 0;
    }

    // Lets the event loop run until `done` holds or the time is up.
    static bool WaitUntil(const std::function<bool()> &done, int timeoutMs = 5000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(10);
        }
        return true;
    }
    // Waits for a signal that `emitter` sends after this call.
    template <typename Signal>
    static bool WaitForSignal(const typename QtPrivate::FunctionPointer<Signal>::Object *emitter,
                              Signal signal, const std::function<void()> &action = {}, int timeoutMs = 5000) {
        QSignalSpy spy(emitter, signal);
        if (action)
            action();
        return spy.count() > 0 || spy.wait(timeoutMs);
    }
    // Lets queued work (the start-up options, a list refill) run.
    static void Settle(int ms = 50) { QTest::qWait(ms); }

private:
    // Where a click lands: the widget that takes the mouse (a view's viewport, the header
    // for a grid's title row) and the point in it; no widget when it is not shown.
    struct Spot {
        QWidget *Widget = nullptr;
        QPoint At;
    };
    Spot Middle(const QString &name) const {
        QWidget *widget = Find(name);
        return widget ? Spot{widget, widget->rect().center()} : Spot{};
    }
    Spot CellCenter(const QString &name, int row, int col) const {
        auto *view = Find<QAbstractItemView>(name);
        if (!view || !view->model())
            return {};
        auto *table = qobject_cast<QTableView *>(view);
        if (table && row == 0) {
            QHeaderView *header = table->horizontalHeader();
            if (!header->isVisible())
                return {};
            const int x = header->sectionViewportPosition(col) + header->sectionSize(col) / 2;
            return Spot{header->viewport(), QPoint(x, header->height() / 2)};
        }
        const QModelIndex index = table ? view->model()->index(row - 1, col) : view->model()->index(row, 0);
        if (!index.isValid())
            return {};
        view->scrollTo(index);
        const QRect cell = view->visualRect(index);
        if (cell.isEmpty())
            return {};
        return Spot{view->viewport(), cell.center()};
    }
    static bool Mouse(const Spot &spot, bool twice, Qt::KeyboardModifiers modifiers) {
        if (!spot.Widget || !spot.Widget->isVisible())
            return false;
        QTest::mouseClick(spot.Widget, Qt::LeftButton, modifiers, spot.At);
        if (twice) {
            // A user's double-click arrives as press, release, double-click, release.
            QTest::mouseDClick(spot.Widget, Qt::LeftButton, modifiers, spot.At);
            QTest::mouseRelease(spot.Widget, Qt::LeftButton, modifiers, spot.At);
        }
        return true;
    }

    TestHome Home; // before the program body: its forms read the private home
    QStringList Arguments;
    std::unique_ptr<ProgramBody> Body;
    bool Ended = false;
};
