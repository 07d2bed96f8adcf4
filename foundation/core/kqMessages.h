#pragma once

#include <QString>

// The user-visible texts of the in-house library. Placeholders are QString::arg's: %1, %2.

inline QString SkqSortAscending()
{
    return QStringLiteral("升序");
}
inline QString SkqSortDescending()
{
    return QStringLiteral("降序");
}
// %1 the display names of the columns.
inline QString SkqFieldValueDuplicated()
{
    return QStringLiteral("%1不能重复！");
}
// %1 the display name of the column.
inline QString SkqFieldCannotBeNull()
{
    return QStringLiteral("%1不能为空！");
}
inline QString SkqFullStopFormat()
{
    return QStringLiteral("%1。");
}
inline QString SkqFileFormatInvalid()
{
    return QStringLiteral("非法文件格式。");
}
inline QString SkqPasswordInvalid()
{
    return QStringLiteral("非法密码。");
}
// The display name of name columns.
inline QString SkqNameFieldDisplayName()
{
    return QStringLiteral("名称");
}
inline QString SkqUnnamed()
{
    return QStringLiteral("未命名");
}
inline QString SkqSelectAtLeastOneColumn()
{
    return QStringLiteral("请选择至少一个显示的字段！");
}
// %1 the display name, %2 the maximum length; text measured in bytes.
inline QString SkqFieldTooLong()
{
    return QStringLiteral("%1不能超过%2个字符！");
}
// %1 the display name, %2 the maximum length; text measured in characters.
inline QString SkqWideFieldTooLong()
{
    return QStringLiteral("%1不能超过%2个字符或汉字！");
}

// Captions of the find-condition kinds.
inline QString SkqFindContains()
{
    return QStringLiteral("包含");
}
inline QString SkqFindBefore()
{
    return QStringLiteral("早于");
}
inline QString SkqFindOnOrBefore()
{
    return QStringLiteral("早于或等于");
}
inline QString SkqFindEquals()
{
    return QStringLiteral("等于");
}
inline QString SkqFindAfter()
{
    return QStringLiteral("晚于");
}
inline QString SkqFindOnOrAfter()
{
    return QStringLiteral("晚于或等于");
}
inline QString SkqFindStartsWith()
{
    return QStringLiteral("开始于");
}
inline QString SkqFindAnyField()
{
    return QStringLiteral("[任意]");
}

// File-dialog filters: pairs of description and masks, all separated by "|".
inline QString SkqFilterAllFiles()
{
    return QStringLiteral("所有文件 (*.*)|*.*");
}
inline QString SkqFilterPictureFiles()
{
    return QStringLiteral(
        "All (*.jpg;*.jpeg;*.gif;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.gif;*.bmp;*.ico;*.emf;*.wmf|"
        "JPEG image files (*.jpg;*.jpeg)|*.jpg;*.jpeg|GIF image files (*.gif)|*.gif|Bitmaps (*.bmp)|*.bmp|"
        "Icons (*.ico)|*.ico|Metafiles (*.emf;*.wmf)|*.emf;*.wmf");
}
inline QString SkqFilterWaveFiles()
{
    return QStringLiteral("Wave files (*.wav)|*.wav");
}
inline QString SkqFilterCsvFiles()
{
    return QStringLiteral("逗号分隔文件(*.csv;*.txt)|*.csv;*.txt");
}
inline QString SkqFilterHtmlFiles()
{
    return QStringLiteral("Html文件(*.htm;*.html)|*.htm;*.html");
}

inline QString SkqNo()
{
    return QStringLiteral("否");
}
inline QString SkqTrue()
{
    return QStringLiteral("真");
}
inline QString SkqYes()
{
    return QStringLiteral("是");
}

inline QString SkqVersionCheckFailed()
{
    return QStringLiteral("从网上获取软件最新版本信息失败。可能是您还未连接到Internet或相关网络服务器暂时不能访问。");
}
inline QString SkqAlreadyLatestVersion()
{
    return QStringLiteral("您当前使用的软件已经是最新版本。");
}

// Ordinal texts, kept as texts so that a locale may spell the numbers out.
inline QString SkqOrdinal1()
{
    return QStringLiteral("1");
}
inline QString SkqOrdinal2()
{
    return QStringLiteral("2");
}
inline QString SkqOrdinal3()
{
    return QStringLiteral("3");
}
inline QString SkqOrdinal4()
{
    return QStringLiteral("4");
}
inline QString SkqOrdinal5()
{
    return QStringLiteral("5");
}
inline QString SkqOrdinal6()
{
    return QStringLiteral("6");
}
inline QString SkqOrdinal7()
{
    return QStringLiteral("7");
}
inline QString SkqOrdinal8()
{
    return QStringLiteral("8");
}
inline QString SkqOrdinal9()
{
    return QStringLiteral("9");
}
// Ordinals from 10 on; %1 the number.
inline QString SkqOrdinalNumber()
{
    return QStringLiteral("%1");
}
