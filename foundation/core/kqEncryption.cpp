#include "foundation/core/kqEncryption.h"

#include "foundation/core/kqUtils.h"

#include <QStringDecoder>
#include <QVarLengthArray>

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
    const qsizetype size = AText.size();
    if (size == 0)
    {
        APlain.clear();
        return true;
    }
    if (size % 2 != 0)
        return false;
    // Unshift's steps over a plain buffer, each character checked as it is unshifted and its hex
    // digit put straight into its byte: a list unscrambles tens of thousands of these at once.
    QVarLengthArray<char16_t, 512> text(size);
    std::copy_n(AText.utf16(), size, text.data());
    for (qsizetype p = 0; p + 2 < size; p += 3)
    {
        const char16_t last = text[p + 2];
        text[p + 2] = text[p + 1];
        text[p + 1] = text[p];
        text[p] = last;
    }
    std::reverse(text.begin(), text.end());
    // Positions count from 1: the even indexes take the shift of the odd positions.
    const int shifts[2] = {Shift(AKey, 1), Shift(AKey, 2)};
    QByteArray bytes(size / 2, Qt::Uninitialized);
    char *out = bytes.data();
    bool ascii = true;
    for (qsizetype i = 0; i < size; ++i)
    {
        const int c = text[i];
        // Outside the printable range Unshift leaves a character as it is, and it is no hex digit.
        if (c < PrintableFirst || c >= PrintableFirst + PrintableCount)
            return false;
        const int digit = (c - PrintableFirst - shifts[i % 2] + PrintableCount) % PrintableCount + PrintableFirst;
        int nibble;
        if (digit >= '0' && digit <= '9')
            nibble = digit - '0';
        else if (digit >= 'A' && digit <= 'F')
            nibble = digit - 'A' + 10;
        else
            return false;
        // The low nibble first, as HexEncodeBytes writes it.
        if (i % 2 == 0)
            out[i / 2] = char(nibble);
        else
        {
            const int byte = out[i / 2] | (nibble << 4);
            out[i / 2] = char(byte);
            ascii = ascii && byte < 0x80;
        }
    }
    if (ascii)
    {
        APlain = QString::fromLatin1(bytes);
        return true;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString plain = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    APlain = plain;
    return true;
}
