#include "shell/importexport/ImportValueShape.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace
{
bool IsEmailColumn(const QString &AColumn)
{
    return AColumn.startsWith(QLatin1String("C_Email"));
}

bool IsPhoneColumn(const QString &AColumn)
{
    for (const char *kind : {"Phone", "Fax", "Mobile", "Pager"})
        if (AColumn.contains(QLatin1String(kind)))
            return true;
    return AColumn == QLatin1String("C_PAS");
}

// A number a spreadsheet showed in scientific notation ("1.38001E+10"): the digits after the
// first few are gone.
bool IsScientificNumber(const QString &AText)
{
    static const QRegularExpression shape(QStringLiteral("^\\s*[+-]?\\d+([.,]\\d+)?[eE]\\+\\d{1,3}\\s*$"));
    return shape.match(AText).hasMatch();
}

bool IsSeparator(QChar ACh)
{
    return QStringLiteral(",;\t|，；").contains(ACh);
}

// The pieces of a text between separators, those in quotes or in an address's angle brackets
// ("Name" <a@b.c>) not counted.
QStringList PiecesOf(const QString &AText)
{
    QStringList pieces;
    QString piece;
    bool quoted = false;
    int angle = 0;
    const auto push = [&] {
        if (!piece.trimmed().isEmpty())
            pieces << piece.trimmed();
        piece.clear();
    };
    for (const QChar ch : AText)
    {
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && ch == QLatin1Char('<'))
            ++angle;
        else if (!quoted && ch == QLatin1Char('>'))
            angle = std::max(0, angle - 1);
        else if (!quoted && angle == 0 && IsSeparator(ch))
        {
            push();
            continue;
        }
        piece += ch;
    }
    push();
    return pieces;
}
} // namespace

QString TImportValueShape::Refusal(const QString &AColumn, const QString &AText)
{
    if ((IsPhoneColumn(AColumn) || AColumn.startsWith(QLatin1String("C_IM"))) && IsScientificNumber(AText))
        return QStringLiteral("是表格软件以科学记数法显示的数字，后面的几位数字已经丢失，无法还原"
                              "（请在表格软件中把该列设为文本格式，再重新导出）");
    // (Every value of the file's phone and e-mail columns comes here: one of a single piece, as
    // nearly all are, is let through without being taken apart.)
    if (std::none_of(AText.cbegin(), AText.cend(), IsSeparator))
        return QString();
    const bool email = IsEmailColumn(AColumn);
    if (!email && !IsPhoneColumn(AColumn))
        return QString();
    const QStringList pieces = PiecesOf(AText);
    // Several addresses, or several numbers, are one value of their kind; an address or a number
    // among other values (a name, a city) is a line of several columns. A text of no such value is
    // a note kept in the field as written.
    const auto hasAddress = [](const QString &APiece) { return APiece.contains(QLatin1Char('@')); };
    if (email && pieces.size() >= 2 && std::any_of(pieces.cbegin(), pieces.cend(), hasAddress) &&
        !std::all_of(pieces.cbegin(), pieces.cend(), hasAddress))
        return QStringLiteral("含有以分隔符隔开的几个值，不是电子邮件地址（可能是文件的一整行被读成了一个值）");
    const auto digits = [](const QString &APiece) {
        return std::count_if(APiece.cbegin(), APiece.cend(), [](QChar ACh) { return ACh.isDigit(); });
    };
    const auto notNumber = [&](const QString &APiece) { return hasAddress(APiece) || digits(APiece) == 0; };
    if (!email && pieces.size() >= 3 &&
        std::any_of(pieces.cbegin(), pieces.cend(), [&](const QString &APiece) { return digits(APiece) >= 7; }) &&
        std::any_of(pieces.cbegin(), pieces.cend(), notNumber))
        return QStringLiteral("含有以分隔符隔开的几个值，不是电话号码（可能是文件的一整行被读成了一个值）");
    return QString();
}
