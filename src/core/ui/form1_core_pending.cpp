// Main-window methods of the application core whose work is not built yet. Each says so
// in the debug log; none pretends to have done its work.
#include "core/debuglog.h"
#include "core/ui/form1.h"

QString TForm1::Vertaal(const QString &text) const { return text; } // English needs no translation
void TForm1::VertaalForm1() { NotBuiltYet("VertaalForm1"); }
void TForm1::ReadConfig() { NotBuiltYet("ReadConfig"); }
bool TForm1::WriteConfig()
{
    NotBuiltYet("WriteConfig");
    return false;
}

