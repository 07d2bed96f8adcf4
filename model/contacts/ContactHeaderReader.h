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
// nothing known, a column whose values all have one shape (e-mail addresses, phone numbers) takes
// the next free field of that shape. A header that names an identifier (工号, 编号, 卡号, 身份证号,
// 账号 without a messenger's name, "ID", "No.") is no field of the contact's, whatever its values
// look like; so is a column of dates whose header does not say it is an anniversary. A header that
// names another person (紧急联系人, 配偶, 助理, "Assistant's Phone", "Manager") qualifies all it says:
// that person's name goes to the contact's field for them (助理, 上级, 配偶, and 家庭成员 for a parent
// or a relative: in a pupil's list of 学生姓名 and 家长姓名 the pupil is the contact) where there is
// one, and nothing else of theirs to any field. A header in Traditional characters is read as its
// Simplified form (THeaderWords); the headers of Japanese and Korean address books (氏名, 携帯電話,
// 郵便番号, 都道府県, 市区町村, 이름, 휴대폰, 우편번호, ...) by their own words; beside a column of the
// surname (성, 姓, "Surname") and none of the given name, a bare word for a name (이름, 名前, "Name")
// is the given name. A name's reading aid (フリガナ, セイ, メイ) has no field.
//
// The reader completes a mapping: the columns that have a field keep it, except where the header is
// read better than a name list can read it: "Title" in a file with a company column and no other
// job column is the job (unless it stands before the name or its values are salutations); a column
// about another person has no field of the contact's; a bare "Phone" the rules gave the same field
// as a labelled one ("Home Phone") is placed by its words.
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

    // What a header or a value's type cell ("住宅", "* Work", "单位传真", "总机") says of which field of
    // a kind it names. One reading serves the header of a column and the label beside a value.
    enum class TLabel
    {
        None,
        Home,
        Work,
        Mobile,
        Other,
        Main
    };
    static TLabel LabelOf(const QString &AText);
    // The phone fields a number goes to by the words of its header or its label, in order of
    // preference: a fax to the fax of its side, a pager to the pager, a mobile to the mobiles, else
    // the group its label names; a number of no label to the work numbers when AWorkContext, else
    // to the home numbers. A column's header reserves the later fields of the group for the main
    // and the other numbers (as the shipped rules place "总机" and "其他电话"), so that the first
    // fields stay for the direct ones; one value's label (AValue) takes the first free field of its
    // group, and "其他" beside a value names no group. Empty when AValue and the text names no
    // group: the value then goes with its column's kind.
    static QStringList PhoneFieldsOf(const QString &AText, bool AWorkContext, bool AValue = false);

    // Whether a header or a value's type cell names another person than the contact ("紧急联系人",
    // "Assistant", "配偶电话"): a value of theirs goes to none of the contact's numbers or
    // addresses.
    static bool NamesOtherPerson(const QString &AText);

    // Whether a header names a telephone extension ("分机号", "Ext"): its value belongs to the work
    // number.
    static bool IsExtension(const QString &AHeader);
    // Whether a header names the district of a Chinese address ("区县"): it leads the street line.
    static bool IsDistrict(const QString &AHeader);
    // Whether a header names the region of a Chinese address ("所在地区", "省市区"): a value of
    // province, city and district ("广东省 深圳市 南山区") fills the three.
    static bool IsRegion(const QString &AHeader);
    // The province, the city and the district a region's value names ("广东省 深圳市 南山区",
    // "广东省深圳市南山区", "北京市 朝阳区"), each "" where it names none; a value in no Chinese
    // characters is the province as written.
    struct TRegion
    {
        QString State;
        QString City;
        QString District;
    };
    static TRegion RegionOf(const QString &AValue);

    // The shapes a column's values may have. A number's shape is any run of 7-20 digits with the
    // marks numbers are written with (the value of a column whose header names a phone's label); a
    // number's form is what only a phone number looks like: a leading "+", a leading 0 with an area
    // code, or an 11-digit mobile number (1[3-9]...), with separators and an extension. A column
    // whose header says nothing known is a phone only in the form (an employee number or a bank
    // card's is a run of digits too).
    static bool IsEmailShape(const QString &AText);
    static bool IsPhoneShape(const QString &AText);
    static bool IsPhoneForm(const QString &AText);
    static bool IsDateShape(const QString &AText);

private:
    QStringList FIMCaptions;
    QStringList FFields;
};
