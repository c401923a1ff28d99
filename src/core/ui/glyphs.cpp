// glyphs.cpp — see glyphs.h.
#include "core/ui/glyphs.h"

#include <QFile>
#include <QToolButton>

QIcon Glyph(const QString &name) {
    const QString own = ":/glyphs/" + name + ".svg";
    // The file is checked first because a QIcon made from a missing path isn't null; ShowGlyph
    // would then take it for a picture and hide the caption behind an empty button.
    return QIcon::fromTheme(name, QFile::exists(own) ? QIcon(own) : QIcon());
}

QIcon ProgramIcon() {
    return Glyph("vykmusicplayer");
}

void ShowGlyph(QToolButton *button, const QString &name) {
    if (!button)
        return;
    const QIcon icon = Glyph(name);
    button->setIcon(icon);
    if (icon.isNull())
        return;
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (button->toolTip().isEmpty())
        button->setToolTip(button->text());
}
