// formabout.h — the About window: the player, its shortcuts, help and translators.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);
    // Translates the texts into the language of the moment and sets the version.
    void FormShow();
    // The look-up of the window's language, handed in by the main window; English without.
    std::function<QString(const QString &)> Vertaal;
    // Opens a web address in the desktop's browser; the main window hands in its checked opener.
    std::function<void(const QString &)> BrowseTo;
    void Button1Click() { close(); }
    // The logos open the web sites of the tools the player is built with.
    void Image2Click();
    void Image3Click();
    void Image5Click();
    void Image4Click();

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4;
    QLabel *LabelVersion, *LabelPlayer, *LabelTools, *LabelThanks, *LabelVisit, *LabelHelp,
        *LabelTranslations;
    QPushButton *Image2, *Image3, *Image5, *Button1;

protected:
    void showEvent(QShowEvent *event) override;
};


// The web addresses behind the About window's logos; the program's own choice.
inline constexpr const char *kQtSiteUrl = "https://www.qt.io/";
inline constexpr const char *kFFmpegSiteUrl = "https://ffmpeg.org/";
inline constexpr const char *kLibzipSiteUrl = "https://libzip.org/";
inline constexpr const char *kPlayerSiteUrl = "https://github.com/";
