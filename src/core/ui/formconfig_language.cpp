// The options dialog's captions in the language of the moment. Each is set from its fixed
// English text, so the dialog can go from one language to another and back to English.
#include "core/firstrun.h"
#include "core/settings.h"
#include "core/ui/formconfig.h"

#include <QAbstractButton>
#include <QTabBar>

// The tab gets its translated text at once, while the English caption is kept as the tab's data.
// LoadLanguage translates from that data, never from the text on show, which may already be in
// another language.
void TFormConfig::AddTranslatedPage(QWidget *page, const QString &caption, int position)
{
    // insertTab appends for a position out of range and returns the index really used. With -1 on
    // a dialog of three pages that is 3, so the data below must go by the returned index, not by
    // position.
    const int index = PageControl1->insertTab(position, page, Tr(caption));
    PageControl1->tabBar()->setTabData(index, caption);
}

// Reads the label and button pointers of the General, Gui, Cache and Apps pages without checking
// them, so those pages must be built before the first call. It may run any number of times, as no
// caption is derived from the one before.
void TFormConfig::LoadLanguage()
{
    if (EmptyTranslationCache)
        EmptyTranslationCache();
    setWindowTitle(Tr("Configuration"));
    // Only the pages added with an English caption follow the language: the service's
    // page keeps its name.
    QTabBar *tabs = PageControl1->tabBar();
    for (int i = 0; i < PageControl1->count(); ++i)
        if (tabs->tabData(i).isValid())
            PageControl1->setTabText(i, Tr(tabs->tabData(i).toString()));

    // The look-up key has no colon; it is added after translating. "Encoder" is looked up and,
    // with no Vertaal, shown as "Encoder:".
    const std::pair<QLabel *, const char *> colonLabels[] = {
        {Label_Language, "Language"},
        {General->Label_FadeTime, "Fading time"},
        {Gui->Label_TabArtist, "Tab Artist"},
        {Gui->Label_TabPlaylist, "Tab Playing Queue"},
        {Label_Encoder, "Encoder"},
        {Label_Target, "Select target directory"},
        {Label_FormatSingle, "Format for Single Artist CD"},
        {Label_FormatCompilation, "Format for Compilation CD"},
    };
    for (const auto &[label, english] : colonLabels)
        label->setText(Tr(english) + ":");

    const std::pair<QAbstractButton *, const char *> buttons[] = {
        {General->CB_Fade, "Use crossfading between 2 songs"},
        {General->CB_FadeManual, "Fade on manual selection"},
        {General->CB_RunFromUSB, "Run from portable USB stick  (needs a restart)"},
        {Cache->CB_CacheCDImages, "Use cache for CD Cover images"},
        {Cache->CB_CacheSongtext, "Use cache for songtext"},
        {Gui->CB_Notification, "Show notification"},
        {Gui->CB_Minimized, "Only when minimized"},
        {Gui->CB_Tray, "Show tray icon"},
        {Cache->Button2, "Clear cache"},
        {Cache->Button4, "Clear cache"},
        {Cache->Button1, "Show cache"},
        {Cache->Button3, "Show cache"},
        {SpeedButton4, "Configuration"},
        {SB_Save, "Save"},
        {SB_Cancel, "Cancel"},
        {Apps->Button11, "Try to find all applications"},
    };
    for (const auto &[button, english] : buttons)
        button->setText(Tr(english));

    const std::pair<QLabel *, const char *> texts[] = {
        {General->Label_USBNote,
         "When selecting \"Run from portable USB stick\" the config, cache & radiopresets will be saved on the USB "
         "stick."},
        {Apps->Label_LameInfo, "LAME is the application that is needed to encode CD-Tracks to MP3"},
        {Apps->Label_FlacInfo, "FLAC is the application that is needed to encode CD-Tracks to FLAC"},
        {Apps->Label_MPlayerInfo, "mplayer is needed to rip DVD-Tracks"},
    };
    for (const auto &[label, english] : texts)
        label->setText(Tr(english));

    // Entry i of both combos belongs to kTabPositions[i], so the two must keep the same order.
    // Only the text is replaced: the entries and the chosen index stay. The second bound leaves a
    // combo with fewer entries alone.
    for (QComboBox *combo : {Gui->CB_TabArtist, Gui->CB_TabPlaylist})
        for (int i = 0; i < int(kTabPositions.size()) && i < combo->count(); ++i)
            combo->setItemText(i, Tr(kTabPositions[std::size_t(i)]));
    Updates->Label39->setText("Version: 2018-05-01");
    // The folders page's lists, their "Add folder" buttons and the SAMBA workaround.
    if (LoadLanguageFoldersPage)
        LoadLanguageFoldersPage();
}

void TFormConfig::CB_LanguageSelect()
{
    // Must come before LoadLanguage, so that the captions are looked up with the new language
    // already set.
    if (Settings)
        Settings->Language = LanguageOfEntry(CB_Language->currentText());
    LoadLanguage();
}
