#include "shell/widgets/EventTaskWidgets.h"
#include "model/calendars/CalendarArithmetic.h"
#include "model/calendars/CalendarMapper.h"
#include "model/calendars/CalendarMgr.h"
#include "model/calendars/CalendarRegistry.h"
#include "model/calendars/LunarCalendar.h"
#include "model/datafile/DataFileRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/options/Options.h"
#include "foundation/ui/kqDBColorImageComboBox.h"
#include "foundation/ui/kqDateEdit.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/core/kqUtils.h"
#include "KqTest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>

// The combo boxes and date edits of events and tasks: fixed value lists, the calendars and festivals
// of a locale that allows every calendar, and the label lists of a new data file.
namespace
{
QStringList Texts(const QComboBox &ACombo)
{
    QStringList texts;
    for (int i = 0; i < ACombo.count(); ++i)
        texts.append(ACombo.itemText(i));
    return texts;
}

QVariantList Values(const QComboBox &ACombo, int ARole = Qt::UserRole)
{
    QVariantList values;
    for (int i = 0; i < ACombo.count(); ++i)
        values.append(ACombo.itemData(i, ARole));
    return values;
}

TDateTime At(int AYear, int AMonth, int ADay)
{
    return EncodeDate(AYear, AMonth, ADay);
}
} // namespace

class TestEventTaskWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KqTest::OpenCalendarDataFile();
    }
    void cleanupTestCase()
    {
        KqTest::CloseCalendarDataFile();
    }

    void fixedValueLists()
    {
        QComboBox combo;
        TEventTaskWidgets::FillTimeUnitItems(&combo);
        QCOMPARE(Texts(combo), QString("分钟 小时 天 周").split(' '));
        QCOMPARE(Values(combo), (QVariantList{0, 1, 2, 3}));
        TEventTaskWidgets::FillPeriodUnitItems(&combo);
        QCOMPARE(Texts(combo), QString("天 周 月 年").split(' '));
        QCOMPARE(Values(combo), (QVariantList{2, 3, 4, 5}));
        TEventTaskWidgets::FillPriorityItems(&combo);
        QCOMPARE(Texts(combo), QString("低 普通 高").split(' '));
        QCOMPARE(Values(combo, TEventTaskWidgets::ImageIndexRole), (QVariantList{66, -1, 65}));
        TEventTaskWidgets::FillTaskStateItems(&combo);
        QCOMPARE(Texts(combo), QString("未开始 进行中 已完成 正在等待其他人 已推迟").split(' '));
        QCOMPARE(Values(combo).last(), QVariant(4));
        TEventTaskWidgets::FillTaskRemindTypeItems(&combo);
        QCOMPARE(Texts(combo), QString("开始前 到期前").split(' '));
        QCOMPARE(Values(combo), (QVariantList{1, 2}));
    }

    void dateEditValueWithinTheCalendarsRange()
    {
        TLunarCalendar lunar;
        const TDateTime fallback = At(2000, 1, 1);
        int errors = 0;
        auto report = [&errors] { ++errors; };
        TkqDateEdit edit;
        edit.ClearDate();
        QCOMPARE(TEventTaskWidgets::GetDateEditValue(&edit, true, report, &lunar, fallback), fallback);
        QCOMPARE(errors, 1);
        edit.SetDate(At(2024, 3, 5));
        QCOMPARE(TEventTaskWidgets::GetDateEditValue(&edit, true, report, &lunar, fallback), At(2024, 3, 5));
        edit.SetDate(At(1800, 3, 5)); // before the lunar calendar's first year
        QCOMPARE(TEventTaskWidgets::GetDateEditValue(&edit, false, report, &lunar, fallback), fallback);
        QCOMPARE(errors, 1);

        QDateEdit plain;
        plain.setDate(QDate(2024, 3, 5));
        QCOMPARE(TEventTaskWidgets::GetDateEditValue(&plain, true, report, &lunar, fallback), At(2024, 3, 5));
        QCOMPARE(TEventTaskWidgets::GetDateEditValue(&plain, true, report, nullptr, fallback), At(2024, 3, 5));
    }

    void calendarAndFestivalItemsOfTheOpenFile()
    {
        TCalendarMgr *mgr = TCalendarMgr::GetInstance();
        QComboBox combo;
        TEventTaskWidgets::FillCalendarItems(&combo, false);
        QCOMPARE(Texts(combo), QString("公历 农历").split(' '));
        QCOMPARE(Values(combo), (QVariantList{1, 2}));
        TEventTaskWidgets::FillCalendarItems(&combo, true);
        QCOMPARE(Texts(combo), QStringList{"公历"});
        TEventTaskWidgets::FillCalendarNames(&combo, false);
        QCOMPARE(Texts(combo), QStringList{"农历"});
        QCOMPARE(Values(combo), QVariantList{2});

        TEventTaskWidgets::FillFestivalItems(mgr->FindByID(1), &combo);
        QCOMPARE(combo.count(), 25);
        QCOMPARE(combo.itemText(0), QStringLiteral("复活节"));
        QCOMPARE(TEventTaskUtils::VariantToFestivalKey(combo.itemData(0)), TEventTaskUtils::MakeFestivalKey(1, 1));
        QCOMPARE(combo.itemText(1), QStringLiteral("小寒"));
        QCOMPARE(TEventTaskUtils::VariantToFestivalKey(combo.itemData(24)), TEventTaskUtils::MakeFestivalKey(24, 2));
        // Every lunar festival has a Gregorian date: the lunar calendar offers none of its own.
        TEventTaskWidgets::FillFestivalItems(mgr->FindByID(2), &combo);
        QCOMPARE(combo.count(), 0);
    }

    void labelItemsShowTheFilesLabels()
    {
        TkqDBColorImageComboBox combo;
        combo.AddColorItem(QStringLiteral("旧"), 0, 0, 99);
        TEventTaskWidgets::FillEventLabelItems(&combo);
        QCOMPARE(combo.count(), 11);
        QCOMPARE(combo.Properties().Images.size(), 11);
        QCOMPARE(combo.itemText(1), QStringLiteral("重要"));
        QCOMPARE(combo.itemData(1), QVariant(2));
        QCOMPARE(combo.itemData(6, TkqDBColorImageComboBox::TagRole), QVariant(6));
        TEventTaskWidgets::FillTaskLabelItems(&combo);
        QCOMPARE(combo.itemText(1), QStringLiteral("自定义1"));

        GetDataFileConnection()->ExecSQL(QStringLiteral("UPDATE T_TaskLabel SET C_Name = '加急' WHERE C_ID = 2"));
        combo.removeItem(0);
        TEventTaskWidgets::UpdateTaskLabelItems(&combo);
        QCOMPARE(combo.count(), 10);
        QCOMPARE(combo.itemText(0), QStringLiteral("加急"));
        QCOMPARE(combo.itemText(1), QStringLiteral("自定义2"));
    }
};

KQ_TEST_MAIN(TestEventTaskWidgets)
#include "tst_EventTaskWidgets.moc"
