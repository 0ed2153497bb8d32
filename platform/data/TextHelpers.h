#pragma once

#include <QString>

// Text helpers of the workshop's programs. Each looks at one UTF-16 code unit
// at a time; nothing depends on the locale.

// Accented Latin-1 letters folded to their base letter, case kept; the
// apostrophe becomes a blank. Everything else passes unchanged.
QString withoutAccents(const QString &text);
