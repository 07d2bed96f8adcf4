#include "foundation/core/kqEncryption.h"

#include "foundation/core/kqUtils.h"

#include <QStringDecoder>

#include <algorithm>

namespace
{
constexpr int PrintableFirst = 32;
constexpr int PrintableCount = 95;

int Shift(int AKey, int APosition)
{
    // Positions count from 1: odd positions take twice the key. A negative key still gives a
    // shift within 0..94.
    const int raw = (APosition % 2 == 1 ? 2 * (AKey % PrintableCount) : AKey) % PrintableCount;
    return (raw + PrintableCount) % PrintableCount;
}

void RotateGroupsLeft(QString &AText)
{
    for (qsizetype p = 0; p + 2 < AText.size(); p += 3)
    {
        const QChar first = AText[p];
        AText[p] = AText[p + 1];
        AText[p + 1] = AText[p + 2];
        AText[p + 2] = first;
    }
}

void RotateGroupsRight(QString &AText)
{
    for (qsizetype p = 0; p + 2 < AText.size(); p += 3)
    {
        const QChar last = AText[p + 2];
        AText[p + 2] = AText[p + 1];
        AText[p + 1] = AText[p];
        AText[p] = last;
    }
}

// Undoes the rotation, the reversal and the shift, giving back the hex text; characters outside the
// printable range are left as they are.
QString Unshift(const QString &AText, int AKey)
{
    QString text = AText;
    RotateGroupsRight(text);
    std::reverse(text.begin(), text.end());
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        const int c = text[i].unicode();
        if (c >= PrintableFirst && c < PrintableFirst + PrintableCount)
        {
            const int k = Shift(AKey, static_cast<int>(i + 1));
            text[i] = QChar((c - PrintableFirst - k + PrintableCount) % PrintableCount + PrintableFirst);
        }
    }
    return text;
}

bool IsUpperHexDigit(QChar C)
{
    const char16_t u = C.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F');
}
} // namespace

QString TkqEncryption::Scramble(const QString &AText, int AKey)
{
    if (AText.isEmpty())
        return QString();
    QString text = TStrUtils::HexEncode(AText);
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        const int c = text[i].unicode();
        text[i] = QChar((c - PrintableFirst + Shift(AKey, static_cast<int>(i + 1))) % PrintableCount + PrintableFirst);
    }
    std::reverse(text.begin(), text.end());
    RotateGroupsLeft(text);
    return text;
}

QString TkqEncryption::Unscramble(const QString &AText, int AKey)
{
    if (AText.isEmpty() || AText.size() % 2 != 0)
        return QString();
    return TStrUtils::HexDecode(Unshift(AText, AKey));
}

bool TkqEncryption::TryUnscramble(const QString &AText, int AKey, QString &APlain)
{
    if (AText.isEmpty())
    {
        APlain.clear();
        return true;
    }
    if (AText.size() % 2 != 0 || TStrUtils::ContainsNonAsciiChar(AText))
        return false;
    const QString hex = Unshift(AText, AKey);
    if (!std::all_of(hex.begin(), hex.end(), IsUpperHexDigit))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString plain = decoder.decode(TStrUtils::HexDecodeBytes(hex));
    if (decoder.hasError())
        return false;
    APlain = plain;
    return true;
}
