#pragma once

class QLineEdit;

enum class LetterCase { Upper, Lower };

// Letters typed into (or set on) the field are turned to the given case as
// they arrive; the field's maximum length still applies.
void setLetterCase(QLineEdit *edit, LetterCase letterCase);
