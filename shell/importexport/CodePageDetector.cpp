#include "shell/importexport/CodePageDetector.h"

#include <QStringDecoder>

#include <uchardet.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <memory>

namespace
{
// The bytes a detector reads: enough lines to judge a file by, not the whole of a large one.
constexpr qsizetype SampleSize = 256 * 1024;

bool DecodesCleanly(const QByteArray &ACodePage, QByteArrayView ABytes)
{
    QStringDecoder decoder(ACodePage.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return false;
    const QString text = decoder.decode(ABytes);
    return !decoder.hasError();
}

// UTF-16 and UTF-32 without a byte-order mark: the high bytes of their ASCII characters (the
// separators, line ends and digits every such file holds) are zero, and a text of an 8-bit code
// page holds no zero byte.
QByteArray WideUnicodeOf(QByteArrayView ABytes)
{
    const qsizetype size = ABytes.size() & ~qsizetype(3);
    if (size < 4)
        return {};
    qsizetype zeros[4] = {};
    for (qsizetype i = 0; i < size; ++i)
        if (ABytes.at(i) == 0)
            ++zeros[i % 4];
    const qsizetype characters = size / 4;
    if (zeros[3] == characters && zeros[2] * 10 >= characters * 9 && zeros[0] * 2 < characters)
        return "UTF-32LE";
    if (zeros[0] == characters && zeros[1] * 10 >= characters * 9 && zeros[3] * 2 < characters)
        return "UTF-32BE";
    const qsizetype even = zeros[0] + zeros[2];
    const qsizetype odd = zeros[1] + zeros[3];
    if (odd * 20 >= size / 2 && even * 8 <= odd)
        return "UTF-16LE";
    if (even * 20 >= size / 2 && odd * 8 <= even)
        return "UTF-16BE";
    return {};
}

// The pairs of bytes above ASCII read as a Chinese double-byte code page's lead and trail bytes.
struct TPairs
{
    qsizetype Pairs = 0;
    qsizetype HighTrails = 0;   // trail bytes above ASCII (a Western letter is followed by ASCII)
    qsizetype GbFrequent = 0;   // GB2312's punctuation and its first level of characters
    qsizetype Big5Frequent = 0; // Big5's punctuation and its frequent characters
    bool Broken = false;        // a byte that no such pair explains

    // Every high byte stands in a pair, and most pairs are all above ASCII (GB2312's always are,
    // Big5's mostly; a Western code page's accented letter stands before ASCII).
    bool AreChinese() const
    {
        return !Broken && Pairs > 0 && HighTrails * 2 >= Pairs;
    }
    // Most pairs end in ASCII: accented letters of a Western code page, not Chinese characters.
    bool AreWestern() const
    {
        return Broken || HighTrails * 5 < Pairs;
    }
};

TPairs PairsOf(QByteArrayView ABytes)
{
    TPairs pairs;
    const qsizetype size = ABytes.size();
    for (qsizetype i = 0; i < size;)
    {
        const auto lead = uchar(ABytes.at(i));
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // The sample may end inside a pair.
        if (i + 1 == size)
            break;
        const auto trail = uchar(ABytes.at(i + 1));
        if (lead == 0x80 || lead == 0xFF || trail < 0x40 || trail == 0x7F || trail == 0xFF)
        {
            // GB18030's four-byte form: a lead, a digit, a lead, a digit.
            if (lead != 0x80 && lead != 0xFF && trail >= 0x30 && trail <= 0x39 && i + 3 < size &&
                uchar(ABytes.at(i + 2)) >= 0x81 && uchar(ABytes.at(i + 3)) >= 0x30 && uchar(ABytes.at(i + 3)) <= 0x39)
            {
                i += 4;
                continue;
            }
            pairs.Broken = true;
            break;
        }
        ++pairs.Pairs;
        const bool highTrail = trail >= 0xA1 && trail <= 0xFE;
        if (highTrail)
            ++pairs.HighTrails;
        const bool punctuation = lead >= 0xA1 && lead <= 0xA3;
        if (highTrail && (punctuation || (lead >= 0xB0 && lead <= 0xD7)))
            ++pairs.GbFrequent;
        if ((highTrail || trail <= 0x7E) && (punctuation || (lead >= 0xA4 && lead <= 0xC6)))
            ++pairs.Big5Frequent;
        i += 2;
    }
    return pairs;
}

// GB18030 or Big5 for bytes of Chinese pairs: the one that reads more of them as its frequent
// characters and decodes them all, GB18030 when both read as many.
QByteArray ChineseCodePageOf(const TPairs &APairs, QByteArrayView ABytes)
{
    const bool gb = DecodesCleanly("GB18030", ABytes);
    const bool big5 = DecodesCleanly("Big5", ABytes);
    if (big5 && (!gb || APairs.Big5Frequent > APairs.GbFrequent))
        return "Big5";
    return gb ? QByteArray("GB18030") : QByteArray();
}

// The share of the bytes above ASCII that a code page of one byte per character reads as letters, in
// percent. Words of a Western language are written in letters; Chinese pairs read one byte at a time
// are mostly signs ("©m¦W" for Big5's 姓名).
int LetterShareOf(const QByteArray &ACodePage, QByteArrayView ABytes)
{
    QByteArray high(128, 0);
    for (int i = 0; i < 128; ++i)
        high[i] = char(0x80 + i);
    QStringDecoder decoder(ACodePage.constData(), QStringConverter::Flag::Stateless);
    const QString chars = decoder.decode(high);
    if (!decoder.isValid() || chars.size() != 128)
        return 100;
    qsizetype letters = 0;
    qsizetype all = 0;
    for (const char byte : ABytes)
        if (uchar(byte) >= 0x80)
        {
            ++all;
            if (chars.at(uchar(byte) - 0x80).isLetter())
                ++letters;
        }
    return all == 0 ? 100 : int(letters * 100 / all);
}

bool IsDoubleByte(const QByteArray &ACodePage)
{
    for (const char *name : {"GB18030", "Big5", "Shift_JIS", "EUC-JP", "windows-949", "EUC-TW"})
        if (ACodePage == name)
            return true;
    return ACodePage.startsWith("ISO-2022");
}

// A detector's name of a code page as ICU decodes it: the supersets of the older Chinese and Korean
// code pages, and the Windows form of an ISO-8859 page whose bytes hold its letters at 0x80-0x9F
// (always for ISO-8859-1, whose every letter stands where Windows-1252 has it).
QByteArray IcuNameOf(QByteArray AName, QByteArrayView ABytes)
{
    AName = AName.toUpper();
    if (AName.isEmpty())
        return {};
    if (AName == "ASCII")
        return "UTF-8";
    if (AName == "GB2312" || AName == "GBK" || AName == "GB18030")
        return "GB18030";
    if (AName == "BIG5")
        return "Big5";
    if (AName == "SHIFT_JIS")
        return "Shift_JIS";
    if (AName == "UHC" || AName == "EUC-KR" || AName == "CP949")
        return "windows-949";
    if (AName.startsWith("WINDOWS-"))
        return "windows-" + AName.mid(8);
    static const std::pair<const char *, const char *> windowsForms[] = {
        {"ISO-8859-1", "windows-1252"},  {"ISO-8859-15", "windows-1252"}, {"ISO-8859-2", "windows-1250"},
        {"ISO-8859-5", "windows-1251"},  {"ISO-8859-6", "windows-1256"},  {"ISO-8859-7", "windows-1253"},
        {"ISO-8859-8", "windows-1255"},  {"ISO-8859-9", "windows-1254"},  {"ISO-8859-13", "windows-1257"},
        {"ISO-8859-8-I", "windows-1255"}};
    for (const auto &[iso, windows] : windowsForms)
        if (AName == iso)
        {
            const bool controls = std::any_of(ABytes.begin(), ABytes.end(),
                                              [](char AByte) { return uchar(AByte) >= 0x80 && uchar(AByte) <= 0x9F; });
            return AName == "ISO-8859-1" || controls ? QByteArray(windows) : AName;
        }
    return AName;
}

QByteArray UchardetOf(QByteArrayView ABytes)
{
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), &uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), ABytes.data(), size_t(ABytes.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    return uchardet_get_charset(detector.get());
}

// ICU's detector's first answer that is not a wide Unicode form and decodes the bytes, with its
// confidence (0-100) in AConfidence when asked.
QByteArray IcuDetectorOf(QByteArrayView ABytes, int *AConfidence = nullptr)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status), &ucsdet_close);
    if (U_FAILURE(status))
        return {};
    ucsdet_setText(detector.get(), ABytes.data(), int32_t(ABytes.size()), &status);
    int32_t count = 0;
    const UCharsetMatch **matches = ucsdet_detectAll(detector.get(), &count, &status);
    for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i)
    {
        const QByteArray name = IcuNameOf(ucsdet_getName(matches[i], &status), ABytes);
        if (U_SUCCESS(status) && !name.startsWith("UTF") && DecodesCleanly(name, ABytes))
        {
            if (AConfidence != nullptr)
                *AConfidence = ucsdet_getConfidence(matches[i], &status);
            return name;
        }
    }
    return {};
}

// A Japanese or Korean code page that ICU's detector is sure of, for double-byte text that uchardet
// left unnamed: a few lines of kanji and katakana are no Chinese, though GB18030 decodes them too.
// (ICU weighs the characters each code page reads against their frequency in its language.)
QByteArray JapaneseOrKoreanOf(QByteArrayView ABytes)
{
    int confidence = 0;
    const QByteArray name = IcuDetectorOf(ABytes, &confidence);
    const bool eastAsian = name == "Shift_JIS" || name == "EUC-JP" || name == "windows-949";
    return eastAsian && confidence >= 50 ? name : QByteArray();
}
} // namespace

QByteArray TCodePageDetector::Detect(const QByteArray &ABytes, qsizetype &AMarkSize)
{
    AMarkSize = 0;
    static const std::pair<QByteArrayView, const char *> marks[] = {{"\xEF\xBB\xBF", "UTF-8"},
                                                                    {QByteArrayView("\xFF\xFE\0\0", 4), "UTF-32LE"},
                                                                    {QByteArrayView("\0\0\xFE\xFF", 4), "UTF-32BE"},
                                                                    {"\xFF\xFE", "UTF-16LE"},
                                                                    {"\xFE\xFF", "UTF-16BE"}};
    for (const auto &[mark, name] : marks)
        if (QByteArrayView(ABytes).startsWith(mark))
        {
            AMarkSize = mark.size();
            return name;
        }
    // A sample cut at its end may end inside a character: that of an 8-bit code page is read to its
    // last line end (no byte of a line end stands inside a character of theirs), that of a wide one
    // to a whole number of code units.
    const QByteArrayView sample = QByteArrayView(ABytes).first(std::min(ABytes.size(), SampleSize));
    const bool cut = ABytes.size() > SampleSize;
    const QByteArrayView units = cut ? sample.chopped(4) : sample;
    QByteArrayView whole = units;
    if (cut)
        for (qsizetype i = sample.size() - 1; i > 0; --i)
            if (sample.at(i) == '\n')
            {
                whole = sample.first(i + 1);
                break;
            }
    if (const QByteArray wide = WideUnicodeOf(sample); !wide.isEmpty() && DecodesCleanly(wide, units))
        return wide;
    if (DecodesCleanly("UTF-8", whole))
        return "UTF-8";

    const TPairs pairs = PairsOf(sample);
    QByteArray detected = IcuNameOf(UchardetOf(sample), sample);
    if (!detected.isEmpty() && !DecodesCleanly(detected, whole))
        detected.clear();
    // Of Chinese characters a statistical detector needs more than a few lines: bytes of their
    // shape are read as Chinese unless it named a double-byte code page that reads them, or a
    // Western one that reads them as the letters of words.
    const QByteArray western = detected.isEmpty() ? QByteArray("windows-1252") : detected;
    const bool chinese =
        pairs.AreChinese() || (!pairs.Broken && pairs.Pairs > 0 && LetterShareOf(western, sample) < 80);
    if (chinese && !IsDoubleByte(detected))
    {
        if (const QByteArray other = JapaneseOrKoreanOf(whole); !other.isEmpty())
            return other;
        if (const QByteArray chinese = ChineseCodePageOf(pairs, whole); !chinese.isEmpty())
            return chinese;
    }
    // Accented letters before ASCII are no Chinese, however the detector reads them.
    if ((detected == "GB18030" || detected == "Big5") && pairs.AreWestern())
        detected.clear();
    if (detected.isEmpty())
        detected = IcuDetectorOf(whole);
    return detected.isEmpty() ? QByteArray("windows-1252") : detected;
}

bool TCodePageDetector::Decode(const QByteArray &ABytes, QString &AText, QByteArray &ACodePage)
{
    qsizetype mark = 0;
    ACodePage = Detect(ABytes, mark);
    QStringDecoder decoder(ACodePage.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return false;
    AText = decoder.decode(QByteArrayView(ABytes).sliced(mark));
    return true;
}

QString TCodePageDetector::ShownName(const QByteArray &ACodePage)
{
    if (ACodePage == "windows-949")
        return QStringLiteral("EUC-KR");
    if (ACodePage == "Shift_JIS")
        return QStringLiteral("Shift-JIS");
    if (ACodePage.startsWith("windows-"))
        return QStringLiteral("Windows-") + QString::fromLatin1(ACodePage.mid(8));
    return QString::fromLatin1(ACodePage);
}
