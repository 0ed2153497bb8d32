#pragma once

#include <QString>

// Text helpers of the workshop's programs. Each looks at one UTF-16 code unit
// at a time; nothing depends on the locale.

// The digits 0-9 of the text, in order; "00000000000" (eleven zeros, read as
// the number 0) when it has none.
QString digitsOnly(const QString &text);

// Accented Latin-1 letters folded to their base letter, case kept; the
// apostrophe becomes a blank. Everything else passes unchanged.
QString withoutAccents(const QString &text);
