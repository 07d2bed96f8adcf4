#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>

// The shapes a value of a column may have, for a column whose header says nothing known (or says
// too little): an e-mail address, a phone number, a date, a time. A reader of a file tries a
// column's values against them.
class TValueShapes
{
public:
    static bool IsEmail(const QString &AText);
    // A number's shape: any run of 7-20 digits with the marks numbers are written with, and an
    // extension after "-", "转", "分机", "ext" or "x".
    static bool IsPhone(const QString &AText);
    // What only a phone number looks like: a leading "+", a leading 0 with an area code, or an
    // 11-digit mobile number (1[3-9]...), with separators and an extension.
    static bool IsPhoneForm(const QString &AText);
    // An 11-digit mobile number, with or without the country code 86.
    static bool IsMobileNumber(const QString &AText);
    // "2020-05-01", "2020/5/1", "2020年5月1日", "5/1/2020".
    static bool IsDate(const QString &AText);
    // "14:00", "9:30:15", "2:00 PM", "下午 3:05", "14时30分", "14点半", "9点".
    static bool IsTime(const QString &AText);
    // A date and a time of day in one cell: "2026/12/28 14:00", "12/28/2026 2:00 PM",
    // "2026-12-28T14:00:00+08:00", and iCalendar's "20261228T140000Z".
    static bool IsDateTime(const QString &AText);

    // The items of a cell that may hold a list ("a、b", "a;b").
    static QStringList Items(const QString &AText);
    // Whether every value given (at least one, blanks aside) has the shape, each item of a list.
    template <class TTest> static bool AllOf(const QStringList &AValues, const TTest &ATest)
    {
        bool any = false;
        for (const QString &value : AValues)
        {
            if (value.trimmed().isEmpty())
                continue;
            any = true;
            const QStringList items = Items(value);
            if (!std::all_of(items.cbegin(), items.cend(), ATest))
                return false;
        }
        return any;
    }
};
