/*
 * Tells whether a code point belongs to the Han, Hiragana, Katakana, Hangul, Bopomofo or Yi
 * script, by Qt's script property.
 */
#include "foundation/core/kqEastAsianText.h"

#include <QChar>

bool IsEastAsianLetter(char32_t ACode)
{
    switch (QChar::script(ACode))
    {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
        return true;
    default:
        return false;
    }
}
