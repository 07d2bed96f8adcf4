#pragma once

#include "platform/system/SysUtils.h"

#include <QString>
#include <QVariant>

// GUID {4FDE1435-DCAE-4622-801E-A07031E4E0F4}
// Converts a source text for a column; false when it cannot.
class IImportOriginalDataParser
{
public:
    virtual ~IImportOriginalDataParser() = default;
    virtual bool ToString(const QString &AColumn, const QString &AValue, QVariant &AResult) = 0;
    virtual bool ToDateTime(const QString &AColumn, const QString &AValue, QVariant &AResult) = 0;
    virtual bool ToBoolean(const QString &AColumn, const QString &AValue, QVariant &AResult) = 0;
    virtual bool ToInteger(const QString &AColumn, const QString &AValue, QVariant &AResult) = 0;
    virtual bool ToInt64(const QString &AColumn, const QString &AValue, QVariant &AResult) = 0;
    virtual bool ToFloat(const QString &AColumn, const QString &AValue, QVariant &AResult) = 0;
    // Whether the file writes its dates of the form "a/b/year" day first ("13/01/2027"), as the
    // whole file shows (see TImportOriginalDataParser::ReadsDayFirst).
    virtual void SetDayFirst(bool)
    {
    }
};

// Texts for the columns of one table. Dates are read in the forms people and programs write them
// ("2024-3-5", "2024/3/5", "2024.3.5", "2024年3月5日", "3/5/2024", "3/5/24", "5.3.24", each with an
// optional time "9:05", "09:05:30", "下午 3:05", "3:05 PM", "午後3:05" or "14时30分"; after "日" or
// before a part of the day with no blank: "2024年3月5日14时30分", "2024/3/5下午3:05"), a time alone
// gives a time of day. A year of two digits is read as spreadsheets read it: 00-49 in this
// century, 50-99 in the last. "a/b/year" is
// month first unless the file writes its dates day first (SetDayFirst). Whole numbers of
// an enumerated column may also be given as its texts (TImportExportEnumTexts). A text keeps its
// line ends as the file has them.
class TImportOriginalDataParser : public IImportOriginalDataParser
{
public:
    explicit TImportOriginalDataParser(const QString &ATableName) : FTableName(ATableName)
    {
    }
    bool ToString(const QString &AColumn, const QString &AValue, QVariant &AResult) override;
    bool ToDateTime(const QString &AColumn, const QString &AValue, QVariant &AResult) override;
    bool ToBoolean(const QString &AColumn, const QString &AValue, QVariant &AResult) override;
    bool ToInteger(const QString &AColumn, const QString &AValue, QVariant &AResult) override;
    bool ToInt64(const QString &AColumn, const QString &AValue, QVariant &AResult) override;
    bool ToFloat(const QString &AColumn, const QString &AValue, QVariant &AResult) override;
    void SetDayFirst(bool ADayFirst) override
    {
        FDayFirst = ADayFirst;
    }

    // Also the eight digits of a date without separators ("19790118"), and day, month and year
    // between dots ("02.03.1985", "02.03.85"). ADayFirst: "a/b/year" is day a of month b. An
    // offset from UTC more than 14 hours either way is none.
    static bool TextToDateTime(const QString &AText, TDateTime &AValue, bool ADayFirst = false);
    // The same, telling which parts the text gave: a date, a time of day or both ("2024/3/5" gives
    // no time, "2024/3/5 0:00" the time 0:00).
    struct TDateTimeParts
    {
        TDateTime Value = 0;
        bool HasDate = false;
        bool HasTime = false;
    };
    static bool TextToDateTimeParts(const QString &AText, TDateTimeParts &AParts, bool ADayFirst = false);
    // Whether the dates "a/b/year" among a file's values are written day first: one of them has a
    // first number no month has (13-31) and none a second one. The whole file decides, never one
    // value: "05/01/2027" is 5 January in a file that also writes "13/01/2027".
    static bool ReadsDayFirst(const QStringList &ATexts);
    // A month and day without a year: "--11-16", "11-16", "11月16日".
    static bool IsDateWithoutYear(const QString &AText);
    // The form some programs write for no date at all ("0/0/00").
    static bool IsNoDate(const QString &AText);

private:
    QString FTableName;
    bool FDayFirst = false;
};
