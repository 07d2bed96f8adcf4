/*
 * Tests the recurrence settings frame, mostly on the event window's recurrence tab, with the clock
 * at 8:00 on 20 April 2024 and the lunar calendar set as the spare calendar before each slot.
 * OpenRecurringEvent opens a new 9:00 to 10:00 event on 1 May with recurrence ticked, and the
 * helpers stand in for a user: Type also emits textEdited, TypeInto types key by key and presses
 * Return, and Click fails on a hidden button. The round-trip test saves, deletes the form, loads
 * the stored recurrence to compare fields, then reopens the editor to check its description and
 * unmodified state. Other slots check series stored by other means, validation that blocks leaving
 * the tab and saving, and controls that follow one another.
 */
#include "KqTest.h"
#include "TestEditWindows.h"
#include "calendar-ui/CalendarUiRegistration.h"
#include "calendar-ui/eventedit/EditEventFrm.h"
#include "calendar-ui/eventedit/EditTaskFrm.h"
#include "calendar-ui/eventedit/RecurrenceSettingFram.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/core/kqUtils.h"
#include "foundation/ui/kqDataEditorBaseFrm.h"
#include "foundation/ui/kqDateEdit.h"
#include "model/calendars/CalendarMgr.h"
#include "model/calendars/LunarCalendar.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/EventTaskUtils.h"
#include "model/events/Task.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/records/ImagesForm.h"
#include "platform/system/Clock.h"
#include "platform/system/DialogService.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/mainwindow/ShellRegistration.h"

#include <QGroupBox>
#include <QScrollArea>
#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <memory>

// The recurrence editor on the event window's recurrence tab: each pattern kind written into the
// data file and read back, and the controls that follow the range start.

namespace
{
// Midnight of the given day; times are added with EncodeTime where needed.
TDateTime Day(int AYear, int AMonth, int ADay)
{
    return EncodeDate(AYear, AMonth, ADay);
}

QString DateText(TDateTime AValue)
{
    return DateTimeToQDateTime(AValue).toString(QStringLiteral("yyyy-MM-dd"));
}

void Type(QLineEdit *AEdit, const QString &AText)
{
    AEdit->setText(AText);
    // setText alone does not emit textEdited in Qt, so it is emitted by hand for handlers that
    // listen only for edits made by a user.
    emit AEdit->textEdited(AText);
}

// Typed key by key as a user does, then Enter.
void TypeInto(QComboBox *ABox, const QString &AText)
{
    // Focus and a full selection let the typed keys replace the current text instead of adding to
    // it.
    ABox->lineEdit()->setFocus();
    ABox->lineEdit()->selectAll();
    QTest::keyClicks(ABox->lineEdit(), AText);
    // The text must have arrived key by key before Return commits it.
    QCOMPARE(ABox->currentText(), AText);
    QTest::keyClick(ABox->lineEdit(), Qt::Key_Return);
}

void Click(QAbstractButton *AButton)
{
    // The button's object name is the failure message, so a click never lands on a control the
    // user could not see.
    QVERIFY2(!AButton->isHidden(), qPrintable(AButton->objectName()));
    AButton->click();
}
} // namespace

class TestRecurrenceSettingFram : public TEditWindowTest
{
    Q_OBJECT

    // A new event on 1 May 2024 (a Wednesday) 9:00 to 10:00, its recurrence tab open and ticked.
    TEditEventForm *OpenRecurringEvent()
    {
        auto *form = qobject_cast<TEditEventForm *>(TEditInfoBaseForm::OpenNewInfoEditor(
            nullptr, Qv::TEvent::ClassInfo(),
            [](TInfoObject *AInfo) {
                auto *event = static_cast<Qv::TEvent *>(AInfo);
                event->SetContent(QStringLiteral("例会"));
                // The 9:00 start and one-hour length are what the stored recurrence is later
                // checked against: start 9:00, duration 60.
                event->SetStartTime(Day(2024, 5, 1) + EncodeTime(9, 0, 0));
                event->SetEndTime(Day(2024, 5, 1) + EncodeTime(10, 0, 0));
            },
            MinInt));
        // The recurrence tab is made current before the check box is clicked, the same order the
        // task tests use.
        form->pcMain->setCurrentWidget(form->tsRecurrence);
        form->chkRecurrence->click();
        return form;
    }

private slots:
    void init()
    {
        // The spare calendar is set before BeginTest, and the notice after it lets the calendar
        // choice offer the lunar calendar.
        TOptions::GetInstance()->SetSpareCalendarGUID(TLunarCalendar::ClassInfo().GUID);
        BeginTest(DateTimeToQDateTime(Day(2024, 4, 20) + EncodeTime(8, 0, 0)));
        TOptionsNotificationMgr::GetInstance()->NotifyOptionsChanged(ocbCalendar);
    }

    void cleanup()
    {
        EndTest();
    }

    void roundTripsThroughTheDataFile_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("pattern");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<int>("subPattern");
        QTest::addColumn<int>("rangeType");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("rangeStart");
        QTest::addColumn<QString>("rangeEnd");
        QTest::addColumn<bool>("lunar");
        // Start Wednesday 1 May 2024.
        QTest::newRow("every 3 days, 5 times")
            << "daily3x5" << rpDaily << 3 << dspEveryNDays << rrtTimes << 5 << "2024-05-01"
            << "2024-05-13" << false;
        // 1 to 10 May holds 8 workdays, 1 to 3 and 6 to 10, with 4 and 5 May a weekend.
        QTest::newRow("every workday, until a date")
            << "workdays" << rpDaily << 1 << dspWorkdays << rrtEndDate << 8 << "2024-05-01"
            << "2024-05-10" << false;
        // Wednesday 1 May, then two weeks on Monday 13 and Wednesday 15 May, then Monday 27 May:
        // four times, ending on 27 May.
        QTest::newRow("every 2 weeks on Monday and Wednesday")
            << "weekly" << rpWeekly << 2 << 0 << rrtTimes << 4 << "2024-05-01"
            << "2024-05-27" << false;
        // With no end, the times and range end of this row go unchecked; only the start on 29 May
        // is compared.
        QTest::newRow("monthly on the last Wednesday")
            << "lastWeekday" << rpMonthly << 1 << mspLastWeekday << rrtNoEnd << 10 << "2024-05-29"
            << "2025-02-26" << false;
        // Three yearly occurrences, 2024 to 2026, end on 1 May 2026.
        QTest::newRow("yearly on the day")
            << "annual" << rpAnnually << 1 << mspDayNumber << rrtTimes << 3 << "2024-05-01"
            << "2026-05-01" << false;
        // Two monthly occurrences in the lunar calendar end on 30 May, not on 1 June as in the
        // Gregorian one.
        QTest::newRow("monthly in the lunar calendar")
            << "lunarMonthly" << rpMonthly << 1 << mspDayNumber << rrtTimes << 2 << "2024-05-01"
            << "2024-05-30" << true;
        // A festival series has no sub pattern to check, and its empty range dates skip the date
        // checks.
        QTest::newRow("yearly on a festival") << "festival" << rpRegular << 1 << -1 << rrtNoEnd << 10 << ""
                                              << "" << false;
    }

    void roundTripsThroughTheDataFile()
    {
        QFETCH(QString, setup);
        QFETCH(int, pattern);
        QFETCH(int, frequency);
        QFETCH(int, subPattern);
        QFETCH(int, rangeType);
        QFETCH(int, times);
        QFETCH(QString, rangeStart);
        QFETCH(QString, rangeEnd);
        QFETCH(bool, lunar);
        TEditEventForm *form = OpenRecurringEvent();
        TRecurrenceSettingFrame *frame = form->FindRecurrenceFrame();
        QVERIFY(frame);
        QVERIFY(!frame->isHidden());
        // The range start follows the event's start date.
        QCOMPARE(DateText(frame->deRangeStart->GetDate()), QStringLiteral("2024-05-01"));
        if (setup == QLatin1String("daily3x5"))
        {
            Click(frame->rbDaily);
            Type(frame->edtDailyFrequency, QStringLiteral("3"));
            Click(frame->rbTimes);
            Type(frame->edtTimes, QStringLiteral("5"));
        }
        else if (setup == QLatin1String("workdays"))
        {
            Click(frame->rbDaily);
            Click(frame->rbDailyWorkdays);
            Click(frame->rbEndDate);
            frame->deRangeEnd->SetDate(Day(2024, 5, 10));
            // The times follow the end date: 1 to 10 May has 8 workdays.
            QCOMPARE(frame->edtTimes->text(), QStringLiteral("8"));
        }
        else if (setup == QLatin1String("weekly"))
        {
            Click(frame->rbWeekly);
            Type(frame->edtWeeklyFrequency, QStringLiteral("2"));
            // Property 1 is Monday; Wednesday is already ticked from the start, so the stored
            // weekdays hold bits 1 and 3.
            for (QCheckBox *box : frame->chkWeekdays)
                if (box->property("Weekday").toInt() == 1)
                    box->click();
            Click(frame->rbTimes);
            Type(frame->edtTimes, QStringLiteral("4"));
        }
        else if (setup == QLatin1String("lastWeekday"))
        {
            Click(frame->rbMonthly);
            // Choosing the last weekday moves the start to the last Wednesday of May.
            Click(frame->rbMonthlyOptions.at(mspLastWeekday));
            QCOMPARE(DateText(frame->deRangeStart->GetDate()), QStringLiteral("2024-05-29"));
            Click(frame->rbNoEnd);
        }
        else if (setup == QLatin1String("annual"))
        {
            Click(frame->rbAnnually);
            Click(frame->rbTimes);
            Type(frame->edtTimes, QStringLiteral("3"));
        }
        else if (setup == QLatin1String("lunarMonthly"))
        {
            Click(frame->rbMonthly);
            QVERIFY(!frame->cboMonthlyCalendar->isHidden());
            // The index must be above 0, so the lunar calendar is not simply the box's first
            // entry.
            const int lunarIndex = frame->cboMonthlyCalendar->findText(QStringLiteral("农历"));
            QVERIFY(lunarIndex > 0);
            frame->cboMonthlyCalendar->setCurrentIndex(lunarIndex);
            // setCurrentIndex does not emit activated in Qt, which is emitted only for a user's
            // choice, so it is emitted by hand.
            emit frame->cboMonthlyCalendar->activated(lunarIndex);
            Click(frame->rbTimes);
            Type(frame->edtTimes, QStringLiteral("2"));
        }
        else if (setup == QLatin1String("festival"))
        {
            Click(frame->rbRegular);
            QVERIFY(frame->cboFestival->count() > 0);
            Click(frame->rbNoEnd);
        }
        // The description is taken before the save, to compare with the recurrence label of the
        // reopened window.
        const QString description = frame->GetDescription();
        QVERIFY(form->ValidateAndSave());
        const int id = form->GetInfoID();
        // Deleting the form makes the reopened editor build everything again from the stored data.
        delete form;

        TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(id, false);
        const IRecurrenceInfo *stored = event->GetRecurrenceInfo();
        QCOMPARE(stored->GetPattern(), pattern);
        QCOMPARE(stored->GetFrequency(), frequency);
        QCOMPARE(stored->GetRangeType(), rangeType);
        // The stored start is the time of day of the 9:00 start, and the duration is in minutes:
        // 60 for 9:00 to 10:00.
        QCOMPARE(stored->GetStartTime(), EncodeTime(9, 0, 0));
        QCOMPARE(stored->GetDuration(), qint64(60));
        if (pattern == rpDaily)
            QCOMPARE(stored->GetDailySubPattern(), subPattern);
        if (pattern == rpMonthly)
            QCOMPARE(stored->GetMonthlySubPattern(), subPattern);
        if (pattern == rpAnnually)
            QCOMPARE(stored->GetAnnualSubPattern(), subPattern);
        if (pattern == rpWeekly)
            QCOMPARE(stored->GetWeekdays(), quint8((1 << 1) | (1 << 3)));
        if (pattern == rpRegular)
            QVERIFY(stored->GetFestivalID() != NoFestivalID);
        // Series with no end skip the times and the range end.
        if (rangeType != rrtNoEnd)
            QCOMPARE(stored->GetTimes(), times);
        if (!rangeStart.isEmpty())
        {
            QCOMPARE(DateText(stored->GetRangeStartDate()), rangeStart);
            if (rangeType != rrtNoEnd)
                QCOMPARE(DateText(stored->GetRangeEndDate()), rangeEnd);
        }
        // A series with no calendar arithmetic counts as Gregorian.
        const bool isLunar = stored->GetCalendarArithmetic() && !stored->GetCalendarArithmetic()->IsGregorian();
        QCOMPARE(isLunar, lunar);

        // Reopened, the editor shows what was stored.
        form =
            qobject_cast<TEditEventForm *>(TEditInfoBaseForm::OpenEditor(nullptr, Qv::TEvent::ClassInfo(), MinInt, id));
        QVERIFY(!form->pnlRecurrence->isHidden());
        QCOMPARE(form->lblRecurrence->text(), description);
        form->pcMain->setCurrentWidget(form->tsRecurrence);
        QVERIFY(form->chkRecurrence->isChecked());
        // Showing the stored series must not mark the window modified.
        QVERIFY(!form->IsModified());
    }

    // A series stored by other means than this window (the demo file, an import) leaves the fields
    // its pattern and range do not use empty; the editor fills them with its own defaults, which
    // is no change of the user's.
    // A weekly series may start on a day that is none of its weekdays (its first occurrence is the
    // next ticked day): it opens with its own weekdays ticked, not the start's.
    void aSeriesStoredElsewhereOpensUnchanged_data()
    {
        QTest::addColumn<bool>("task");
        // 20 April 2024 is a Saturday, so weekday 6 matches the start and 4, Thursday, does not.
        QTest::addColumn<int>("weekday"); // 1 Monday .. 7 Sunday; the range starts on a Saturday
        QTest::newRow("event") << false << 6;
        QTest::newRow("task") << true << 6;
        QTest::newRow("event, starting on another day") << false << 4;
        QTest::newRow("task, starting on another day") << true << 4;
    }
    void aSeriesStoredElsewhereOpensUnchanged()
    {
        QFETCH(bool, task);
        QFETCH(int, weekday);
        TDomainPtr<TEventTaskBase> info;
        if (task)
            info.reset(TTask::Create(MinInt, true).release());
        else
            info.reset(Qv::TEvent::Create(MinInt, true).release());
        info->SetContent(QStringLiteral("每周备份"));
        info->SetWholeDayFlag(false);
        info->SetStartTime(Day(2024, 4, 20) + EncodeTime(9, 0, 0));
        info->SetEndTime(Day(2024, 4, 20) + EncodeTime(18, 0, 0));
        TEventTaskRecurrence *recurrence = info->GetRecurrenceInfo();
        recurrence->SetPattern(rpWeekly);
        recurrence->SetFrequency(1);
        // Bit n stands for weekday n, the same numbering as the boxes' Weekday property.
        recurrence->SetWeekdays(quint8(1 << weekday));
        recurrence->SetRangeType(rrtNoEnd);
        recurrence->SetRangeStartDate(Day(2024, 4, 20));
        info->Save();
        // The cast gives both arms of the conditional the same type.
        TEditInfoBaseForm *form = TEditInfoBaseForm::OpenEditor(
            nullptr, task ? static_cast<const TDomainClass *>(TTask::ClassInfo()) : Qv::TEvent::ClassInfo(), MinInt,
            info->GetID());
        QVERIFY(form);
        // Filling unused fields with the editor's defaults must not count as a change.
        QVERIFY(!form->IsModified());
        TRecurrenceSettingFrame *frame = form->findChild<TRecurrenceSettingFrame *>();
        QVERIFY(frame);
        QList<int> ticked;
        for (QCheckBox *box : frame->chkWeekdays)
            if (box->isChecked())
                ticked << box->property("Weekday").toInt();
        QCOMPARE(ticked, QList<int>{weekday});
        // The description names the stored weekday, not the start's, e.g. Thursday for a series
        // starting on a Saturday.
        QVERIFY2(
            frame->GetDescription().startsWith(QStringLiteral("每周的%1发生").arg(TCalendarUtils::GetDayName(weekday))),
            qPrintable(frame->GetDescription()));
    }

    void anInvalidRecurrenceKeepsTheTabAndStopsTheSave_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("frequency 0") << "edtDailyFrequency"
                                     << "0";
        QTest::newRow("frequency empty") << "edtDailyFrequency"
                                         << "";
        QTest::newRow("times 0") << "edtTimes"
                                 << "0";
    }

    void anInvalidRecurrenceKeepsTheTabAndStopsTheSave()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        TEditEventForm *form = OpenRecurringEvent();
        TRecurrenceSettingFrame *frame = form->FindRecurrenceFrame();
        Click(frame->rbDaily);
        Click(frame->rbTimes);
        // The field is found by the object name from the row; setText here emits no textEdited.
        frame->findChild<QLineEdit *>(field)->setText(text);
        // Leaving the tab is refused: the recurrence tab stays current and one message is shown.
        form->pcMain->setCurrentWidget(form->sbGeneral);
        QCOMPARE(form->pcMain->currentWidget(), form->tsRecurrence);
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QVERIFY(!FDialogs->MessageBoxes.first().Text.isEmpty());
        // Saving shows the same message again, and no event row is written.
        form->actFileSave->trigger();
        QCOMPARE(FDialogs->MessageBoxes.size(), 2);
        QCOMPARE(FDialogs->MessageBoxes.last().Text, FDialogs->MessageBoxes.first().Text);
        QCOMPARE(TQvDBFileBase::GetInstance()
                     ->GetConnection()
                     ->OpenQuery(QStringLiteral("SELECT COUNT(*) FROM T_Event"), 0)
                     ->Fields(0)
                     ->AsInteger(),
                 0);
    }

    void weeklyStartMoveTicksTheNewWeekday()
    {
        TEditEventForm *form = OpenRecurringEvent();
        TRecurrenceSettingFrame *frame = form->FindRecurrenceFrame();
        Click(frame->rbWeekly);
        // Start on Monday 29 April: only Monday is ticked.
        frame->deRangeStart->SetDate(Day(2024, 4, 29));
        QList<int> ticked;
        for (QCheckBox *box : frame->chkWeekdays)
            if (box->isChecked())
                ticked << box->property("Weekday").toInt();
        QCOMPARE(ticked, QList<int>{1});
        // Moved to Wednesday: only Wednesday.
        frame->deRangeStart->SetDate(Day(2024, 5, 1));
        ticked.clear();
        for (QCheckBox *box : frame->chkWeekdays)
            if (box->isChecked())
                ticked << box->property("Weekday").toInt();
        QCOMPARE(ticked, QList<int>{3});
        // The boxes start at the first day of the week and carry the long day names.
        QCOMPARE(frame->chkWeekdays.first()->property("Weekday").toInt(), TOptions::GetInstance()->GetFirstDayOfWeek());
        QVERIFY(frame->chkWeekdays.first()->text().startsWith(QStringLiteral("星期")));
    }

    void timesAndEndDateFollowEachOther()
    {
        TEditEventForm *form = OpenRecurringEvent();
        TRecurrenceSettingFrame *frame = form->FindRecurrenceFrame();
        Click(frame->rbDaily);
        Click(frame->rbTimes);
        QVERIFY(frame->edtTimes->isEnabled());
        QVERIFY(!frame->deRangeEnd->isEnabled());
        // Five daily times from 1 May end on 5 May.
        Type(frame->edtTimes, QStringLiteral("5"));
        QCOMPARE(DateText(frame->deRangeEnd->GetDate()), QStringLiteral("2024-05-05"));
        Click(frame->rbEndDate);
        // An end on 20 May gives 20 daily times from 1 May.
        frame->deRangeEnd->SetDate(Day(2024, 5, 20));
        QCOMPARE(frame->edtTimes->text(), QStringLiteral("20"));
        // An end before the start takes the start with it.
        frame->deRangeEnd->SetDate(Day(2024, 4, 25));
        QCOMPARE(DateText(frame->deRangeStart->GetDate()), QStringLiteral("2024-04-25"));
        QCOMPARE(frame->edtTimes->text(), QStringLiteral("1"));
    }

    // A start time typed key by key stays as typed and moves the end with it, keeping the length.
    void aTypedStartTimeMovesTheEnd()
    {
        TEditEventForm *form = OpenRecurringEvent();
        TRecurrenceSettingFrame *frame = form->FindRecurrenceFrame();
        // The end moves from 10:00 to 15:30, keeping the 60-minute length.
        TypeInto(frame->cboStartTime, QStringLiteral("14:30"));
        QCOMPARE(frame->cboStartTime->currentText(), QStringLiteral("14:30"));
        QCOMPARE(frame->cboEndTime->currentText(), QStringLiteral("15:30"));
        QCOMPARE(frame->GetWorkingCopy()->GetDuration(), qint64(60));
        // An amount of 2 in the duration's unit, hours, puts the end at 16:30.
        TypeInto(frame->cboDuration, QStringLiteral("2"));
        QCOMPARE(frame->cboEndTime->currentText(), QStringLiteral("16:30"));
    }

    void anEndTimeBeforeTheStartRunsPastMidnight()
    {
        TEditEventForm *form = OpenRecurringEvent();
        TRecurrenceSettingFrame *frame = form->FindRecurrenceFrame();
        QCOMPARE(frame->cboStartTime->currentText(), QStringLiteral("09:00"));
        QCOMPARE(frame->cboEndTime->currentText(), QStringLiteral("10:00"));
        // An end of 08:00 before a 09:00 start runs into the next day: 23 hours, or 1380 minutes.
        TypeInto(frame->cboEndTime, QStringLiteral("08:00"));
        QCOMPARE(frame->GetWorkingCopy()->GetDuration(), qint64(23 * 60));
        QCOMPARE(frame->cboDuration->currentText(), QStringLiteral("23"));
        QCOMPARE(frame->cboDurationUnit->currentData().toInt(), tuHour);
        // A new unit takes its default amount.
        frame->cboDurationUnit->setCurrentIndex(frame->cboDurationUnit->findData(tuDay));
        QCOMPARE(frame->GetWorkingCopy()->GetDuration(), qint64(1440));
        QCOMPARE(frame->cboEndTime->currentText(), QStringLiteral("09:00"));
    }

    void onlyTheGregorianCalendarShowsNoCalendarChoice()
    {
        // A locale that offers no calendars beyond the default and the second one.
        const QString folder = KqTest::NewTempFileName(QStringLiteral("-bin"));
        // A temporary app folder holds the language files, with a locale that turns off the use of
        // all calendars.
        QDir().mkpath(folder + QStringLiteral("/Language/Chs"));
        QFile language(folder + QStringLiteral("/Language/Language.ini"));
        QVERIFY(language.open(QIODevice::WriteOnly));
        language.write("[General]\nLanguage=Chs\n");
        language.close();
        QFile local(folder + QStringLiteral("/Language/Chs/Local.ini"));
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write("[General]\nAllowUseAllCalendars=0\n");
        local.close();
        TAppInfo::SetAppFolder(folder);
        TLocal::FreeInstance();
        // The guard puts the program folder back and frees the TLocal instance again when the slot
        // ends, even after a failed check.
        const auto restore = qScopeGuard([] {
            TAppInfo::SetAppFolder(KqTest::ProgramFolder());
            TLocal::FreeInstance();
        });
        // With no spare calendar set, only the Gregorian one is left to offer.
        TOptions::GetInstance()->SetSpareCalendarGUID(QUuid());
        TOptionsNotificationMgr::GetInstance()->NotifyOptionsChanged(ocbCalendar);
        TEditEventForm *form = OpenRecurringEvent();
        TRecurrenceSettingFrame *frame = form->FindRecurrenceFrame();
        Click(frame->rbMonthly);
        QVERIFY(frame->cboMonthlyCalendar->isHidden());
        QVERIFY(frame->lblMonthlyCalendar->isHidden());
        // Task mode only: the on-completion button.
        QVERIFY(frame->rbOnCompletion->isHidden());
        // The event window shows the time group, which task mode hides.
        QVERIFY(!frame->gbTime->isHidden());
    }
};

KQ_TEST_MAIN(TestRecurrenceSettingFram)
#include "tst_RecurrenceSettingFram.moc"
