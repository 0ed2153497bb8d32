#include "platform/data/TextHelpers.h"

namespace
{

// Folding of U+00C0 to U+00FF; a blank entry keeps the code unit.
constexpr char16_t latin1Fold[64 + 1]
    = u"AAAAA\0\0CEEEEIIII\0NOOOOO\0\0UUUU\0\0\0aaaaa\0\0ceeeeiiii\0nooooo\0\0uuuu\0\0\0";

} // namespace

QString withoutAccents(const QString &text)
{
    QString result = text;
    for (QChar &unit : result) {
        const char16_t code = unit.unicode();
        if (code == u'\'')
            unit = QLatin1Char(' ');
        else if (code >= 0xC0 && code <= 0xFF && latin1Fold[code - 0xC0] != 0)
            unit = QChar(latin1Fold[code - 0xC0]);
    }
    return result;
}
