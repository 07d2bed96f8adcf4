#include "model/contacts/AbbrArithmetic.h"

#include "model/contacts/PinyinTable.h"

#include <QByteArrayView>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <iconv.h>

#include <algorithm>

const QUuid TChineseAbbrArithmetic::ClassGUID(QStringLiteral("{9FBBC9F2-6363-48AF-AFF7-D62C7B026CAB}"));

QUuid TChineseAbbrArithmetic::GetGUID() const
{
    return ClassGUID;
}

QString TChineseAbbrArithmetic::GetAbbr(const QString &AText) const
{
    // An empty part of a name has no initials (and needs no encoder).
    if (AText.isEmpty())
        return QString();
    return GetIMCode(AText, imcUnknownAsQuestionMark | imcKeepAllSigns);
}

std::unique_ptr<TAbbrArithmetic> TAbbrArithmeticFactory::CreateAbbrArithmetic(const QString &AGUIDText)
{
    const QUuid guid = QUuid::fromString(AGUIDText.trimmed());
    if (guid.isNull())
        return nullptr;
    if (guid == TChineseAbbrArithmetic::ClassGUID)
        return std::make_unique<TChineseAbbrArithmetic>();
    return nullptr;
}

namespace
{
// Without a GBK codec in Qt (a build without ICU) glibc converts, one character at a time so that
// a character GBK lacks becomes "?" as it does in Qt.
QByteArray EncodeGbkWithIconv(const QString &AText)
{
    QByteArray result;
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return AText.toLatin1();
    const QList<uint> codePoints = AText.toUcs4();
    for (const uint codePoint : codePoints)
    {
        QByteArray in = QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoint), 1).toUtf8();
        char out[8];
        char *inPtr = in.data();
        size_t inLeft = static_cast<size_t>(in.size());
        char *outPtr = out;
        size_t outLeft = sizeof(out);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
            result += '?';
        else
            result.append(out, static_cast<qsizetype>(sizeof(out) - outLeft));
    }
    iconv_close(cd);
    return result;
}

QString DecodeGbk(const QByteArray &ABytes)
{
    // Opening the codec costs more than converting a name: each thread keeps one open.
    thread_local QStringDecoder decoder("GBK");
    if (decoder.isValid())
    {
        decoder.resetState();
        return decoder.decode(ABytes);
    }
    return QString::fromLatin1(ABytes);
}

bool IsAsciiLetterOrDigit(uchar AByte)
{
    return (AByte >= '0' && AByte <= '9') || (AByte >= 'A' && AByte <= 'Z') || (AByte >= 'a' && AByte <= 'z');
}

char UpperAscii(uchar AByte)
{
    return static_cast<char>(AByte >= 'a' && AByte <= 'z' ? AByte - 'a' + 'A' : AByte);
}

// Row 0xA2: the numbered signs (small roman numerals, numbers with a full stop, parenthesised
// numbers, circled numbers, parenthesised ideographic numbers, roman numerals) give their number.
QByteArray NumberedSignText(uchar ATrail)
{
    struct TRange
    {
        uchar First, Last;
    };
    static const TRange ranges[] = {{0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8}, {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}};
    for (const TRange &range : ranges)
        if (ATrail >= range.First && ATrail <= range.Last)
            return QByteArray::number(ATrail - range.First + 1);
    return QByteArray();
}

// Row 0xA6: Greek capitals at 0xA1..0xB8 and small letters at 0xC1..0xD8, in alphabet order.
const char *const GreekTexts[24] = {"A", "B", "G", "D", "E", "Z", "E", "TH", "I",  "K",  "L",  "M",
                                    "N", "X", "O", "P", "R", "S", "T", "U",  "PH", "KH", "PS", "O"};
} // namespace

QByteArray EncodeGbk(const QString &AText)
{
    // As DecodeGbk: one codec open for each thread.
    thread_local QStringEncoder encoder("GBK");
    if (encoder.isValid())
    {
        encoder.resetState();
        return encoder.encode(AText);
    }
    return EncodeGbkWithIconv(AText);
}

QString GetIMCode(const QString &AText, int AFlags)
{
    return GetGbkIMCode(EncodeGbk(AText), AFlags);
}

QString GetGbkIMCode(const QByteArray &AGbkText, int AFlags)
{
    if (AFlags < 0)
        return QString();
    const bool wholeSyllable = AFlags & imcWholeSyllable;
    const bool markUnknown = AFlags & imcUnknownAsQuestionMark;
    const bool keepAll = AFlags & imcKeepAllSigns;
    const qsizetype length = AGbkText.size();
    QByteArray result;
    auto withoutReading = [&]() {
        if (markUnknown)
            result += '?';
    };
    qsizetype i = 0;
    while (i < length)
    {
        const uchar lead = static_cast<uchar>(AGbkText.at(i));
        const uchar trail = i + 1 < length ? static_cast<uchar>(AGbkText.at(i + 1)) : 0;
        if (lead < 0x81 || trail < 0x40)
        {
            if (keepAll || IsAsciiLetterOrDigit(lead))
                result += UpperAscii(lead);
            ++i;
            continue;
        }
        if (lead == 0xA2)
        {
            if (trail > 0xA0)
                result += NumberedSignText(trail);
            else
                withoutReading();
        }
        else if (lead == 0xA3)
        {
            if (trail >= 0xA1 && trail <= 0xFE)
            {
                const uchar ascii = trail - 0x80;
                if (keepAll || IsAsciiLetterOrDigit(ascii))
                    result += static_cast<char>(ascii);
            }
            else
                withoutReading();
        }
        else if (lead == 0xA6)
        {
            if (trail >= 0xA1 && trail <= 0xB8)
                result += GreekTexts[trail - 0xA1];
            else if (trail >= 0xC1 && trail <= 0xD8)
                result += GreekTexts[trail - 0xC1];
            else
                withoutReading();
        }
        else
        {
            // A trail byte of 0xFF is no GBK character; it must not reach into the next row of the table.
            const int number =
                trail <= 0xFE
                    ? PinyinCharTable[(lead - PinyinFirstLead) * PinyinTrailCount + (trail - PinyinFirstTrail)]
                    : 0;
            if (number <= 0 || number > PinyinSyllableCount)
                withoutReading();
            else
            {
                // The syllable's letters in capitals, or its initial alone (no copy of the
                // syllable per character).
                for (const char *letter = PinyinSyllables[number]; *letter; ++letter)
                {
                    result += UpperAscii(static_cast<uchar>(*letter));
                    if (!wholeSyllable)
                        break;
                }
            }
        }
        i += 2;
    }
    result.truncate(3 * length);
    qsizetype start = 0;
    qsizetype end = result.size();
    while (start < end && static_cast<uchar>(result.at(start)) <= 0x20)
        ++start;
    while (end > start && static_cast<uchar>(result.at(end - 1)) <= 0x20)
        --end;
    // Letters and signs of ASCII read the same in GBK: the codec is needed only for the others.
    const QByteArrayView kept = QByteArrayView(result).sliced(start, end - start);
    if (std::all_of(kept.begin(), kept.end(), [](char AByte) { return static_cast<uchar>(AByte) < 0x80; }))
        return QString::fromLatin1(kept);
    return DecodeGbk(kept.toByteArray());
}
