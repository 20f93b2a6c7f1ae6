#include "DisplayFont.h"

#include <QStringList>

QFont DisplayFont::font()
{
    QFont font;
    // Seven segments for the digits; the fourteen-segment face adds "*"; "#" has no segment
    // shape in either, so it comes from a plain monospaced face.
    font.setFamilies({QStringLiteral("DSEG7 Classic"), QStringLiteral("DSEG14 Classic"), QStringLiteral("DejaVu Sans Mono")});
    font.setPointSizeF(48.0);
    font.setBold(true);
    return font;
}
