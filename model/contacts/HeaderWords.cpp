/*
 * Reads a column header in three forms, all built once in the constructor: the normalised text,
 * its Latin words padded by blanks, and a bare text stripped of wrappings. Has, Find, Is and
 * HasApart test tables of words against these forms. Each picks a form by whether a word's first
 * character is ASCII. Number reads a trailing count from the text.
 */
#include "model/contacts/HeaderWords.h"

#include "model/contacts/ChineseScript.h"

#include <QRegularExpression>

THeaderWords::THeaderWords(const QString &AHeader) : FText(Normalized(AHeader))
{
    // Every run of characters outside a-z collapses to one blank, and digits drop out as well. For
    // example, "Phone (Mobile)2" gives " phone mobile ".
    FWords = QStringLiteral(" ");
    for (const QChar ch : std::as_const(FText))
    {
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            FWords += ch;
        else if (!FWords.endsWith(QLatin1Char(' ')))
            FWords += QLatin1Char(' ');
    }
    if (!FWords.endsWith(QLatin1Char(' ')))
        FWords += QLatin1Char(' ');
    // The static regex compiles once. FBare loses blanks, brackets and separators, so "所在城市："
    // becomes "城市".
    static const QRegularExpression wrapping(QStringLiteral("[\\s()（）\\[\\]【】<>《》\\-_:：/、,，.·]+"));
    FBare = FText;
    FBare.remove(wrapping);
    FBare.remove(QStringLiteral("所在"));
}

QString THeaderWords::Normalized(const QString &AHeader)
{
    QString text = AHeader;
    text.remove(QChar(0xFEFF));
    // Full-width letters, digits and marks ("ＱＱ", "电话２") as their ASCII forms; the ideographic
    // blank as a blank.
    for (QChar &ch : text)
    {
        const char16_t code = ch.unicode();
        // The full-width range U+FF01–U+FF5E lies 0xFEE0 above ASCII. For example, U+FF31 'Ｑ'
        // becomes U+0051 'Q', which is then lowercased.
        if (code >= 0xFF01 && code <= 0xFF5E)
            ch = QChar(char16_t(code - 0xFEE0));
        else if (code == 0x3000)
            ch = QLatin1Char(' ');
    }
    // A header in Traditional characters ("電話號碼") is read as its Simplified form.
    return TChineseScript::ToSimplified(text.trimmed().toLower());
}

bool THeaderWords::Has(TWords AWords) const
{
    return Find(AWords) != nullptr;
}

const char *THeaderWords::Find(TWords AWords) const
{
    for (const char *word : AWords)
    {
        const QString text = QString::fromUtf8(word);
        // FWords holds only a-z and blanks, so a Latin word matches only as whole letter words
        // separated by single blanks.
        if (text.at(0).unicode() < 0x80 ? FWords.contains(QLatin1Char(' ') + text + QLatin1Char(' '))
                                        : FText.contains(text))
            return word;
    }
    return nullptr;
}

bool THeaderWords::Is(TWords AWords) const
{
    QString bare = FBare;
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    // Digits are removed, so "电话2" is compared as "电话".
    bare.remove(digits);
    for (const char *word : AWords)
    {
        const QString text = QString::fromUtf8(word);
        if (text.at(0).unicode() < 0x80 ? FWords == QLatin1Char(' ') + text + QLatin1Char(' ') : bare == text)
            return true;
    }
    return false;
}

bool THeaderWords::HasApart(const char *AWord, TWords ALonger) const
{
    QString text = FText;
    // Each longer word is removed first. For example, "国家电话" minus "国家" leaves "电话", which holds
    // no "家".
    for (const char *word : ALonger)
        text.remove(QString::fromUtf8(word));
    return text.contains(QString::fromUtf8(AWord));
}

int THeaderWords::Number() const
{
    // This captures the last run of digits that has only non-digits after it. "phone (3)" gives 3,
    // and "电话12a" gives 12. A number too large for int fails toInt and gives -1.
    static const QRegularExpression number(QStringLiteral("(\\d+)\\D*$"));
    const QRegularExpressionMatch match = number.match(FText);
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const int value = match.captured(1).toInt(&ok);
    return ok ? value : -1;
}
