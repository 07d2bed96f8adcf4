#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How the header of a file of contacts names its columns, whatever program wrote it. A header is
// read as a kind of field (电话, 邮箱, 地址, QQ, 网站, ...) and a label that says which field of the
// kind (住宅, 单位, 手机, 其他, Home, Work, ...), in either order and in any wrapping ("电话（手机）",
// "手机-电话", "Phone (Mobile)", "Home Phone"); a number in it ("电话2", "Alternate Email 1") takes
// the next field of the kind that no column holds yet. The other fields are read by their usual
// words (company, job, department, nickname, manager, office, the name parts, the birthday). A
// Chinese address in parts (省份, 城市, 区县, 详细地址, 邮编) fills one address. Where a header says
// nothing known, a column whose values all have one shape (e-mail addresses, phone numbers, dates)
// takes the next free field of that shape.
//
// The reader completes a mapping: the columns that have a field keep it, except the one case where
// the header is read better than a name list can read it ("Title" beside a company column, with no
// other job column, is the job).
class TContactHeaderReader
{
public:
    struct TColumn
    {
        QString Header;
        // The field the rules gave the column ("" when none).
        QString Field;
        // A field the user chose or taught: kept whatever the header says.
        bool Fixed = false;
        // Some of the column's values, for the shape of a column whose header says nothing known.
        QStringList Values;
    };

    // AIMCaptions: the captions of the four instant-messenger fields, in order (a header that names
    // one, "QQ号", goes to it first); AFields: the fields that may be given, empty for all.
    TContactHeaderReader(const QStringList &AIMCaptions, const QStringList &AFields);

    // The field of each column, "" for none.
    QStringList Read(const QList<TColumn> &AColumns) const;

    // Whether a header names a telephone extension ("分机号", "Ext"): its value belongs to the work
    // number.
    static bool IsExtension(const QString &AHeader);
    // Whether a header names the district of a Chinese address ("区县"): it leads the street line.
    static bool IsDistrict(const QString &AHeader);

    // The shapes a column's values may have.
    static bool IsEmailShape(const QString &AText);
    static bool IsPhoneShape(const QString &AText);
    static bool IsDateShape(const QString &AText);

private:
    QStringList FIMCaptions;
    QStringList FFields;
};
