// The cover after the options were saved: "Show CD Cover" and "Show CD Cover above Lyrics"
// take effect on the picture already shown, not only on the next song's.
#include "artwork/ui/artworkwindow.h"

#include "artwork/coverstate.h"
#include "core/settings.h"

void ArtworkWindow::ApplyCoverOptions() {
    if (!Settings)
        return;
    if (MenuItem88) {
        const QString caption = Settings->ShowCover ? "Do not show artwork" : "Show CD artwork";
        MenuItem88->setText(Ports.Translate ? Ports.Translate(caption) : caption);
    }
    if (!Settings->ShowCover) {
        ClearCDCover();
        return;
    }
    // "x": no song picture is loaded (none found, or a station's logo is shown).
    const bool loaded = Covers.Loaded_Cover_Temp != "x";
    if (loaded && !LastLoadedCover.isNull()) {
        CoverPicture = LastLoadedCover;
        ShowOn(ImageCDCover, CoverPicture);
        ImageCDCoverPictureChanged();
    }
    if (!Settings->CoverAboveLyrics) {
        if (ImageCDCoverLyric)
            ImageCDCoverLyric->clear();
        if (Ports.PlaceSplitter4)
            Ports.PlaceSplitter4(26, false);
    } else if (loaded && !CoverPicture.isNull()) {
        CopyToLyricCover(CoverPicture);
    }
}
