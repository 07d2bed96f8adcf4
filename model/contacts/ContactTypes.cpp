/*
 * Maps each contact enumeration's integer value to a display text held in a fixed table, where the
 * value is the text's index. The Fill functions build combo-box item lists from the same tables,
 * so each item's Value equals its position. Gender text converts both ways, and the validity
 * checks test plain integer ranges.
 */
#include "model/contacts/ContactTypes.h"

#include "platform/system/SysUtils.h"

#include <QStringList>

namespace
{
const QStringList &TitleOrderTexts()
{
    // A function-local static is built once, on the first call. A text's position is its stored
    // value, so reordering the texts changes what saved values mean. The last index, 5, equals
    // MaxTitleOrder.
    static const QStringList texts{
        QStringLiteral("其他"),
        QStringLiteral("全名"),
        QStringLiteral("公司名称"),
        QStringLiteral("[全名], [公司名称]"),
        QStringLiteral("[公司名称], [全名]"),
        QStringLiteral("昵称"),
    };
    return texts;
}

const QStringList &FullNameOrderTexts()
{
    // There are eleven texts, so the last index is 10, which equals MaxFullNameOrder.
    static const QStringList texts{
        QStringLiteral("其他"),
        QStringLiteral("[名字] [中间名] [姓氏]"),
        QStringLiteral("[姓氏] [名字] [中间名]"),
        QStringLiteral("[姓氏], [名字] [中间名]"),
        QStringLiteral("[姓氏] [名字]"),
        QStringLiteral("[名字] [姓氏]"),
        QStringLiteral("[名字][中间名][姓氏]"),
        QStringLiteral("[姓氏][名字][中间名]"),
        QStringLiteral("[姓氏],[名字][中间名]"),
        QStringLiteral("[姓氏][名字]"),
        QStringLiteral("[名字][姓氏]"),
    };
    return texts;
}

const QStringList &EnterContactNameKindTexts()
{
    static const QStringList texts{QStringLiteral("分别输入姓氏和名字"), QStringLiteral("直接输入全名")};
    return texts;
}

const QStringList &EnterPartialNameOrderTexts()
{
    static const QStringList texts{QStringLiteral("先输入名字，再输入姓氏"), QStringLiteral("先输入姓氏，再输入名字")};
    return texts;
}

QString TextOf(const QStringList &ATexts, int AValue)
{
    // The caller must pass an index within the table. For example, GetTitleOrderText(3) returns
    // the fourth text, "[全名], [公司名称]".
    KQ_ASSERT(AValue >= 0 && AValue < ATexts.size());
    return ATexts.at(AValue);
}

void Fill(const QStringList &ATexts, TEnumItems &AItems)
{
    // The list is cleared first, so filling the same list twice does not duplicate its items. Each
    // item's Value is its index i.
    AItems.clear();
    for (int i = 0; i < ATexts.size(); ++i)
        AItems.append({ATexts.at(i), i});
}
} // namespace

QString TContactTypesUtils::GetTitleOrderText(int AValue)
{
    return TextOf(TitleOrderTexts(), AValue);
}

QString TContactTypesUtils::GetFullNameOrderText(int AValue)
{
    return TextOf(FullNameOrderTexts(), AValue);
}

QString TContactTypesUtils::GetEnterContactNameKindText(int AValue)
{
    return TextOf(EnterContactNameKindTexts(), AValue);
}

QString TContactTypesUtils::GetEnterPartialNameOrderText(int AValue)
{
    return TextOf(EnterPartialNameOrderTexts(), AValue);
}

void TContactTypesUtils::FillTitleOrderItems(TEnumItems &AItems)
{
    Fill(TitleOrderTexts(), AItems);
}

void TContactTypesUtils::FillFullNameOrderItems(TEnumItems &AItems)
{
    Fill(FullNameOrderTexts(), AItems);
}

void TContactTypesUtils::FillEnterContactNameKindItems(TEnumItems &AItems)
{
    Fill(EnterContactNameKindTexts(), AItems);
}

void TContactTypesUtils::FillEnterPartialNameOrderItems(TEnumItems &AItems)
{
    Fill(EnterPartialNameOrderTexts(), AItems);
}

int TContactTypesUtils::IndexOfValue(const TEnumItems &AItems, int AValue)
{
    // This is a linear search that returns the first match. It gives a combo box's row for a
    // stored value, and -1 for an empty list or an unknown value.
    for (int i = 0; i < AItems.size(); ++i)
        if (AItems.at(i).Value == AValue)
            return i;
    return -1;
}

QString TContactTypesUtils::GenderToText(int AGender)
{
    switch (AGender)
    {
    case 0:
        return QStringLiteral("男");
    case 1:
        return QStringLiteral("女");
    default:
        return QString();
    }
}

int TContactTypesUtils::TextToGender(const QString &AText)
{
    // Trimming lets " M " give 0. The case-insensitive compare lets "male" and "f" match as well.
    const QString text = AText.trimmed();
    // The literals are UTF-8 bytes, so each is converted with fromUtf8 before comparing.
    for (const char *male : {"男", "Male", "M"})
        if (text.compare(QString::fromUtf8(male), Qt::CaseInsensitive) == 0)
            return 0;
    for (const char *female : {"女", "Female", "F"})
        if (text.compare(QString::fromUtf8(female), Qt::CaseInsensitive) == 0)
            return 1;
    // An unrecognised text gives 2. IsValidGender accepts 2, while GenderToText(2) returns an
    // empty string.
    return 2;
}

bool TContactTypesUtils::IsValidGender(int AValue)
{
    return AValue >= 0 && AValue <= 2;
}

bool TContactTypesUtils::IsValidPriority(int AValue)
{
    return AValue >= 0 && AValue <= 2;
}

bool TContactTypesUtils::IsValidTaskState(int AValue)
{
    return AValue >= 0 && AValue <= 4;
}
