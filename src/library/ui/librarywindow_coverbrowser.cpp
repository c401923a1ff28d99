// The cover browser's own commands: playing a thumbnail's album in place of the queue, its
// keys, mouse and size bar, copying the album to a folder, tagging it, and giving it another
// picture from a file or from the music-information service.
#include "library/ui/librarywindow.h"

#include "core/coverfiles.h"
#include "core/corestate.h"
#include "core/settings.h"
#include "core/slugs.h"
#include "core/ui/showmessage.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "library/ui/coverthumbroles.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

namespace {

// Each thumbnail carries two values, the text its song number is read from and the file of its
// picture, and the commands act on the current thumbnail. An event filter hands the view's mouse
// and keys to the handlers, so a double click and Return both end in ThumbControl1DblClick. A new
// picture is shown by storing its file in the thumbnail and running TB_ThumbSizeMouseUp, which
// draws the thumbnails again from their stored files. StyleCoverBrowser sets the size bar's value,
// which AddThumb draws at.
constexpr int kThumbSpacing = 10;

const char *const kPictureFilter =
    "All supported Graphics files (*.jpg *.jpeg *.png);;JPEG files (*.jpg *.jpeg);;PNG files (*.png)";

// The picture scaled into a square of the thumbnail size, framed in medium grey.
QIcon FramedThumb(const QString &file, int size) {
    QPixmap canvas(size, size);
    // A new pixmap holds undefined pixels. Clearing it lets the view's background show beside a
    // picture that is not square.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    const QImage picture(file);
    // Used as it stands when the file cannot be read: an empty frame round the whole square.
    // drawRect paints one pixel beyond the width and height, hence size - 1.
    QRect frame(0, 0, size - 1, size - 1);
    if (!picture.isNull()) {
        // Two pixels are kept back for the frame. With size 120, a 400 x 200 picture becomes 118 x
        // 59 and is drawn at (1, 30); its frame starts at (0, 29) and touches the picture on all
        // four sides.
        const QImage scaled = picture.scaled(size - 2, size - 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QPoint at((size - scaled.width()) / 2, (size - scaled.height()) / 2);
        painter.drawImage(at, scaled);
        frame = QRect(at - QPoint(1, 1), scaled.size() + QSize(1, 1));
    }
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(frame);
    return QIcon(canvas);
}

// Routes the view's mouse and keys to the browser's handlers.
class ThumbEvents : public QObject {
public:
    // The window is the QObject parent, so it owns the filter and deletes it.
    explicit ThumbEvents(LibraryWindow *window) : QObject(window), Window(window) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Mouse events reach the list's viewport while keys reach the list itself, so the filter
        // has to be installed on both.
        if (watched == Window->ThumbControl1->viewport()) {
            if (event->type() == QEvent::MouseButtonDblClick) {
                Window->ThumbControl1DblClick();
                return true;
            }
            // The release is passed on after the handler has run, unlike the double click, which
            // stops here.
            if (event->type() == QEvent::MouseButtonRelease) {
                auto *mouse = static_cast<QMouseEvent *>(event);
                Window->ThumbControl1MouseUp(mouse->button(), mouse->position().toPoint());
            }
            return false;
        }
        if (watched == Window->ThumbControl1 && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Window->ThumbControl1KeyPress('\r');
                return true;
            }
        }
        // The filter sees the release before the slider does. The queued call runs once the slider
        // has dealt with it, so the redraw uses the final value.
        if (watched == Window->TB_ThumbSize && event->type() == QEvent::MouseButtonRelease)
            QMetaObject::invokeMethod(Window, [w = Window] { w->TB_ThumbSizeMouseUp(); }, Qt::QueuedConnection);
        return false;
    }

private:
    LibraryWindow *Window;
};

} // namespace

void LibraryWindow::StyleCoverBrowser() {
    ThumbControl1->setViewMode(QListView::IconMode);
    // Icon mode would otherwise let the user drag thumbnails out of their places.
    ThumbControl1->setMovement(QListView::Static);
    ThumbControl1->setResizeMode(QListView::Adjust);
    ThumbControl1->setWrapping(true);
    ThumbControl1->setWordWrap(true);
    ThumbControl1->setSpacing(kThumbSpacing);
    ThumbControl1->setSortingEnabled(false);
    ThumbControl1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ThumbControl1->setStyleSheet("QListWidget { background: silver; color: white; "
                                 "font-family: \"Trebuchet MS\"; font-size: 9px; }");
    TB_ThumbSize->setRange(40, 200);
    TB_ThumbSize->setValue(120);
    // Called by hand because the signal is connected only on the next line, after the starting
    // value was set.
    TB_ThumbSizeChange();
    connect(TB_ThumbSize, &QSlider::valueChanged, this, [this] { TB_ThumbSizeChange(); });
    auto *events = new ThumbEvents(this);
    ThumbControl1->installEventFilter(events);
    ThumbControl1->viewport()->installEventFilter(events);
    TB_ThumbSize->installEventFilter(events);
}

// The constructor appends the item to the list, which then owns it. The first thumbnail becomes
// the current one, so the commands have an album to work on.
QListWidgetItem *LibraryWindow::AddThumb(const QString &file, const QString &text, const QString &caption) {
    auto *item = new QListWidgetItem(FramedThumb(file, TB_ThumbSize->value()), caption, ThumbControl1);
    item->setData(kThumbTextRole, text);
    item->setData(kThumbFileRole, file);
    if (ThumbControl1->count() == 1)
        ThumbControl1->setCurrentItem(item);
    return item;
}

// Runs for each step of the slider, so it changes only the space for the icons. Going from 120 to
// 160 leaves the pictures at 120 until the release draws them again.
void LibraryWindow::TB_ThumbSizeChange() {
    const int size = TB_ThumbSize->value();
    ThumbControl1->setIconSize(QSize(size, size));
}

void LibraryWindow::TB_ThumbSizeMouseUp() {
    // The pictures are drawn again at the new size, in their order, with the same one current.
    const int current = ThumbControl1->currentRow();
    for (int i = 0; i < ThumbControl1->count(); ++i) {
        QListWidgetItem *item = ThumbControl1->item(i);
        item->setIcon(FramedThumb(item->data(kThumbFileRole).toString(), TB_ThumbSize->value()));
    }
    ThumbControl1->doItemsLayout();
    // The row is -1 when no thumbnail was current, and then none is made current.
    if (current >= 0)
        ThumbControl1->setCurrentRow(current);
}

void LibraryWindow::ThumbControl1KeyPress(QChar key) {
    if (key == '\r')
        ThumbControl1DblClick();
}

// The thumbnail under the pointer is made current before the menu opens, because the menu's
// commands read the current item. A click beside the thumbnails keeps the old one and still opens
// the menu.
void LibraryWindow::ThumbControl1MouseUp(Qt::MouseButton button, const QPoint &pos) {
    if (button != Qt::RightButton && button != Qt::XButton1)
        return;
    if (QListWidgetItem *item = ThumbControl1->itemAt(pos))
        ThumbControl1->setCurrentItem(item);
    ThumbControl1->setFocus();
    PM_CDCoverBrowser->popup(ThumbControl1->viewport()->mapToGlobal(pos));
}

void LibraryWindow::ThumbControl1DblClick() {
    if (ThumbControl1->count() == 0)
        return;
    const std::vector<int> songs = CurrentAlbumSongs();
    if (songs.empty())
        return;
    // Made on the first call and kept, so later calls go on with the same source.
    static const RandomSource random = DefaultRandomSource();
    // With shuffle on a random song of the album starts, and the reshuffle puts it first.
    const bool shuffle = Settings && Settings->Shuffle;
    // Positions in the album count from 1, so 1 is its first song.
    const int start = shuffle ? random(1, int(songs.size())) : 1;
    int toPlay = 0;
    // The edit stores the queue row to start in toPlay. If it stays 0 nothing is started and only
    // the columns are sized.
    RunQueueEdit([&] { toPlay = QueueData.PlayQueue.Fill(songs, start, Lib.SongCount, random); });
    if (toPlay > 0) {
        // The grid's row and the queue's playing row must both name the new song before
        // MenuItem55Click runs.
        SG_Play->SetRow(toPlay);
        QueueData.songrowplaying = toPlay;
        MenuItem55Click();
    }
    AutoSizePlayColumns();
}

void LibraryWindow::MenuItem122Click() {
    if (ThumbControl1->count() == 0)
        return;
    const QString folder = Ports.ChooseFolder ? Ports.ChooseFolder()
                                              : QFileDialog::getExistingDirectory(ThumbControl1->window());
    if (folder.isEmpty())
        return;
    std::vector<std::pair<QString, QString>> copies;
    for (int k : CurrentAlbumSongs()) {
        // The numbers index Lib.Songs unchecked here, so CurrentAlbumSongs must return valid ones.
        const TSong &song = Lib.Songs[size_t(k)];
        copies.emplace_back(song.Path.Text() + song.FileName.Text(), folder);
    }
    if (Ports.QueueCopies && !copies.empty())
        Ports.QueueCopies(copies);
}

void LibraryWindow::MI_TagCDFromCoverClick() {
    QListWidgetItem *thumb = ThumbControl1->currentItem();
    if (!thumb || !Ports.TagCD)
        return;
    // A text without a song number is passed on as 0.
    Ports.TagCD(SongNumberFromText(thumb->data(kThumbTextRole).toString()).value_or(0));
}

void LibraryWindow::MenuItem90Click() {
    QListWidgetItem *thumb = ThumbControl1->currentItem();
    if (!thumb)
        return;
    const std::optional<int> k = Lib.LibrarySong(SongNumberFromText(thumb->data(kThumbTextRole).toString()));
    if (!k)
        return; // "No Album" has no album to give a picture
    const TSong &song = Lib.Songs[size_t(*k)];
    // Either way of choosing starts in the folder of the album's song, and an empty answer ends
    // the command.
    const QString chosen = Ports.ChoosePictureFile
                               ? Ports.ChoosePictureFile(song.Path.Text())
                               : QFileDialog::getOpenFileName(ThumbControl1->window(), QString(), song.Path.Text(),
                                                              kPictureFilter);
    if (chosen.isEmpty())
        return;
    const QString cacheDir = Settings ? Settings->CoverCacheDir : Core.ConfigDir + "/cache";
    // The cover is stored under artist and album, joined by a hyphen after conversion, not under
    // the song's file name.
    const QString key = ConvertArtist(song.Artist.Text(), true) + "-" + ConvertAlbum(song.Album.Text());
    // An empty result means no cover was stored; the thumbnail then keeps its old picture.
    const QString cached = ReplaceCachedCover(cacheDir, key, chosen);
    if (cached.isEmpty())
        return;
    // The file must be stored before the redraw, which reads it back from the item.
    thumb->setData(kThumbFileRole, cached);
    TB_ThumbSizeMouseUp();
}

void LibraryWindow::MenuItem129Click() {
    QListWidgetItem *thumb = ThumbControl1->currentItem();
    if (!thumb)
        return;
    const std::optional<int> k = Lib.LibrarySong(SongNumberFromText(thumb->data(kThumbTextRole).toString()));
    // "x" stands for no cover. A thumbnail without a library song, or a service that is not set,
    // takes the same path to the message as a failed search.
    const QString found = k && Ports.CoverFromService ? Ports.CoverFromService(*k) : QString("x");
    if (found == "x" || found.isEmpty()) {
        ShowMessage(Vertaal("No CD Cover found !"));
        return;
    }
    thumb->setData(kThumbFileRole, found);
    TB_ThumbSizeMouseUp();
}
