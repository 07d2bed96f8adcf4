#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <memory>

// Abbreviations of names and titles for quick finding: the pinyin initials of Chinese text, so that
// typing ZS finds 张三. The options name the algorithm by GUID (Contact/AbbrArithmetic); the
// factory makes it.
class TAbbrArithmetic
{
public:
    virtual ~TAbbrArithmetic() = default;
    virtual QUuid GetGUID() const = 0;
    virtual QString GetAbbr(const QString &AText) const = 0;
};

// The pinyin initials of the text's characters in the GBK code page.
class TChineseAbbrArithmetic : public TAbbrArithmetic
{
public:
    static const QUuid ClassGUID; // {9FBBC9F2-6363-48AF-AFF7-D62C7B026CAB}

    QUuid GetGUID() const override;
    // GetIMCode(AText, imcUnknownAsQuestionMark | imcKeepAllSigns).
    QString GetAbbr(const QString &AText) const override;
};

class TAbbrArithmeticFactory
{
public:
    // A new algorithm for the GUID text, or nullptr when the text is empty, no GUID, or the GUID of
    // no implementation.
    static std::unique_ptr<TAbbrArithmetic> CreateAbbrArithmetic(const QString &AGUIDText);
};

// Flags of GetIMCode.
enum TIMCodeFlag
{
    imcWholeSyllable = 1,         // the whole syllable instead of its initial
    imcUnknownAsQuestionMark = 2, // a character without a reading gives "?" instead of nothing
    imcKeepAllSigns = 4           // keep every single-byte character and full-width sign, not only letters and digits
};

// The code text of a text: for each Chinese character the initial (or whole syllable) of its pinyin
// reading in upper case, letters and digits as they are. The text is taken in the GBK code page;
// characters that GBK lacks count as "?". Negative flags give an empty result.
QString GetIMCode(const QString &AText, int AFlags);
// The same over text already in GBK bytes.
QString GetGbkIMCode(const QByteArray &AGbkText, int AFlags);
// The GBK bytes of a text; characters that GBK lacks become "?".
QByteArray EncodeGbk(const QString &AText);
