#include "shell/TextHelpers.h"

#include <algorithm>

QString SoNumeros(const QString &Texto)
{
    // Mostly the text is a number already: it is handed back as it is.
    const auto isDigit = [](QChar unit) { return unit >= QLatin1Char('0') && unit <= QLatin1Char('9'); };
    if (!Texto.isEmpty() && std::all_of(Texto.begin(), Texto.end(), isDigit))
        return Texto;
    QString digits;
    digits.reserve(Texto.size());
    for (const QChar unit : Texto) {
        if (isDigit(unit))
            digits.append(unit);
    }
    return digits.isEmpty() ? QStringLiteral("00000000000") : digits;
}

QString TrocaVirgula(const QString &str)
{
    QString result = str;
    result.replace(QLatin1Char(','), QLatin1Char('.'));
    return result;
}

namespace
{

// Folding of U+00C0 to U+00FF; a blank entry keeps the code unit.
constexpr char16_t latin1Fold[64 + 1]
    = u"AAAAA\0\0CEEEEIIII\0NOOOOO\0\0UUUU\0\0\0aaaaa\0\0ceeeeiiii\0nooooo\0\0uuuu\0\0\0";

} // namespace

QString RetiraAcentuacao(const QString &str)
{
    QString result = str;
    for (QChar &unit : result) {
        const char16_t code = unit.unicode();
        if (code == u'\'')
            unit = QLatin1Char(' ');
        else if (code >= 0xC0 && code <= 0xFF && latin1Fold[code - 0xC0] != 0)
            unit = QChar(latin1Fold[code - 0xC0]);
    }
    return result;
}
