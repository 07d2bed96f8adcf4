/*
 * Tests single cell values against regular expressions for e-mail, phone, date, time and date-time
 * shapes. Each expression is a function-level static compiled on first use. IsPhoneForm first
 * requires IsPhone, then narrows the match to international, landline or mobile layouts. Items
 * splits a list cell into the parts that the header's AllOf checks one by one.
 */
#include "model/contacts/ValueShapes.h"

#include <QRegularExpression>

bool TValueShapes::IsEmail(const QString &AText)
{
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return shape.match(AText.trimmed()).hasMatch();
}

bool TValueShapes::IsPhone(const QString &AText)
{
    // A number with its country and area codes, blanks, dashes and brackets, and an extension
    // after "-", "转", "分机", "ext" or "x".
    static const QRegularExpression shape(
        QStringLiteral("^\\+?[\\d\\s\\-().（）]+(?:(?:转|分机|ext\\.?|x|#)\\s*\\d{1,6})?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = AText.trimmed();
    const auto digits = std::count_if(text.cbegin(), text.cend(), [](QChar AChar) { return AChar.isDigit(); });
    // The digit count must be between 7 and 20 before the regex is tried. "123-4567" has 7 digits
    // and passes the count.
    return digits >= 7 && digits <= 20 && shape.match(text).hasMatch();
}

bool TValueShapes::IsPhoneForm(const QString &AText)
{
    if (!IsPhone(AText))
        return false;
    static const QRegularExpression extension(QStringLiteral("\\s*(?:转|分机|ext\\.?|x|#)\\s*\\d{1,6}$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString text = AText.trimmed();
    // The extension is removed before counting digits. For example, "010-12345678 转 123" leaves
    // "010-12345678", which has 11 digits. Its leading 0 sends it to the landline pattern, which
    // matches it as "0"+"10", "-", "1234", "5678".
    text.remove(extension);
    QString digits;
    for (const QChar ch : std::as_const(text))
        if (ch.isDigit())
            digits += ch;
    if (text.startsWith(QLatin1Char('+')))
        return digits.size() >= 7 && digits.size() <= 15;
    // An area code and a number of 7 or 8 digits, an extension after "-" or a blank.
    static const QRegularExpression landline(
        QStringLiteral("^[(（]?0\\d{2,3}[)）]?[\\s\\-]?\\d{3,4}[\\s\\-]?\\d{4}(?:[\\s\\-]\\d{1,6})?$"));
    if (digits.startsWith(QLatin1Char('0')))
        return landline.match(text).hasMatch();
    static const QRegularExpression mobile(QStringLiteral("^1[3-9]\\d{9}$"));
    // The text needs exactly 11 digits starting with 1[3-9], and any dot rejects it. For example,
    // "138.1234.5678" gives false even though its digits fit.
    return mobile.match(digits).hasMatch() && !text.contains(QLatin1Char('.'));
}

bool TValueShapes::IsMobileNumber(const QString &AText)
{
    QString digits;
    for (const QChar ch : AText)
        if (ch.isDigit())
            digits += ch;
    // For example, "+86 138 0013 8000" gives 13 digits. Stripping the "86" leaves 11 digits that
    // start with 1.
    if (digits.startsWith(QLatin1String("86")) && digits.size() == 13)
        digits = digits.mid(2);
    return digits.size() == 11 && digits.startsWith(QLatin1Char('1'));
}

bool TValueShapes::IsDate(const QString &AText)
{
    static const QRegularExpression shape(
        QStringLiteral("^(?:\\d{4}\\s*[-/.年]\\s*\\d{1,2}\\s*[-/.月]\\s*\\d{1,2}\\s*日?|\\d{1,2}/\\d{1,2}/\\d{2,4})$"));
    return shape.match(AText.trimmed()).hasMatch();
}

bool TValueShapes::IsTime(const QString &AText)
{
    static const QRegularExpression shape(
        QStringLiteral(
            "^(?:上午|下午|中午|晚上|凌晨|早上|AM|PM)?\\s*(?:[01]?\\d|2[0-3])(?:[:：][0-5]\\d(?:[:：][0-5]\\d)?|"
            "\\s*[点时]钟?\\s*(?:半|[0-5]?\\d\\s*分?)?)\\s*(?:上午|下午|AM|PM)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return shape.match(AText.trimmed()).hasMatch();
}

bool TValueShapes::IsDateTime(const QString &AText)
{
    static const QRegularExpression shape(
        QStringLiteral("^(?:(?:\\d{4}\\s*[-/.年]\\s*\\d{1,2}\\s*[-/.月]\\s*\\d{1,2}\\s*日?|\\d{1,2}/\\d{1,2}/\\d{2,4})"
                       "(?:T|\\s+)(?:上午|下午|AM|PM)?\\s*\\d{1,2}[:：]\\d{2}(?:[:：]\\d{2})?\\s*(?:上午|下午|AM|PM)?|"
                       "\\d{8}T\\d{4}(?:\\d{2})?)(?:Z|[+-]\\d{2}:?\\d{2})?$"),
        QRegularExpression::CaseInsensitiveOption);
    return shape.match(AText.trimmed()).hasMatch();
}

QStringList TValueShapes::Items(const QString &AText)
{
    static const QRegularExpression separators(QStringLiteral("\\s*[;；,，、\\r\\n]\\s*"));
    // Separators include commas, semicolons, "、" and line breaks, with blanks around them. "a、b ;
    // c" gives {"a","b","c"}. SkipEmptyParts drops the empty item in "a;;b".
    return AText.trimmed().split(separators, Qt::SkipEmptyParts);
}
