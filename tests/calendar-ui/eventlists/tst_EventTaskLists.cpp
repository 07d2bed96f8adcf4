/*
 * Tests for the event and task list pages, run against a fresh data file per test with a mock
 * clock fixed at Tuesday 10 February 2026, 09:30. File-scope helpers store events, series and
 * tasks through the domain objects. The test class opens a list page for a domain class and reads
 * rows and cells back from its data set and grid model. Tests drive the page, its filter frames,
 * grid editors and the event/task windows, then compare what the grid shows with what the file
 * stores. A scripted dialog service, an answer hook for the "which one" question and save-conflict
 * hooks stand in for the user's choices. init must run before each test and cleanup after it,
 * since each test expects an empty file and a shown main widget.
 */
#include "calendar-ui/CalendarUiRegistration.h"
#include "calendar-ui/eventedit/EditEventFrm.h"
#include "calendar-ui/eventedit/EditTaskFrm.h"
#include "calendar-ui/eventlists/EventAllFieldsFram.h"
#include "calendar-ui/eventlists/EventTaskViewEventHandlers.h"
#include "calendar-ui/eventlists/EventTaskViewFilterFrams.h"
#include "calendar-ui/eventlists/EventViewDataSet.h"
#include "calendar-ui/eventlists/EventViewFrm.h"
#include "calendar-ui/eventlists/QueryEventKindFrm.h"
#include "calendar-ui/eventlists/TaskViewFrm.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/db/kqFindIntf.h"
#include "foundation/domain/kqSaveConflict.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/ui/kqDataEditorBaseFrm.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/EventTaskUtils.h"
#include "model/events/Task.h"
#include "model/records/ImagesForm.h"
#include "platform/system/Clock.h"
#include "platform/system/DialogService.h"
#include "platform/widgets/GridView.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "KqTest.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QScopeGuard>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

// The event and task list pages on a data file, with the clock standing on Tuesday 10 February
// 2026, 09:30.
namespace
{
// Builds the domain TDateTime as date plus time of day, seconds zero; At(2026, 2, 10, 14) is
// 2026-02-10 14:00. Omitted hour and minute give midnight, which the whole-day fixtures use.
TDateTime At(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0)
{
    return EncodeDate(AYear, AMonth, ADay) + EncodeTime(AHour, AMinute, 0);
}

// The same moment as a QDateTime, the form the mock clock is set with.
QDateTime Moment(int AYear, int AMonth, int ADay, int AHour, int AMinute)
{
    return QDateTime(QDate(AYear, AMonth, ADay), QTime(AHour, AMinute));
}

// Stores a one-off event and returns the id it was saved under; the id is read only after Save.
// Priority and the whole-day flag default to normal and off.
int NewEvent(const QString &AContent, TDateTime AStart, TDateTime AEnd, int APriority = prNormal,
             bool AWholeDay = false)
{
    // The object comes from Create with MinInt and true, as every fixture builder in this file
    // does before a first Save.
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
    event->SetContent(AContent);
    event->SetStartTime(AStart);
    event->SetEndTime(AEnd);
    event->SetWholeDayFlag(AWholeDay);
    event->SetPriority(APriority);
    event->Save();
    // Callers use this id to reopen the record with Create(id, ...) and check what the file holds.
    return event->GetID();
}

// A series from ARangeStart at the start's time of day; AWeekdays for a weekly one.
int NewSeries(const QString &AContent, int APattern, TDateTime AStart, TDateTime AEnd, quint8 AWeekdays = 0,
              int ACalendarID = 1, TDateTime ARangeEnd = 0)
{
    // Start and end set here are the first occurrence; the expected rows later place each series
    // at a later occurrence without changing these stored times.
    TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(MinInt, true);
    event->SetContent(AContent);
    event->SetStartTime(AStart);
    event->SetEndTime(AEnd);
    TEventTaskRecurrence *recurrence = event->GetRecurrenceInfo();
    // Frequency 1 with the pattern gives every day, every week on the given weekdays, or every
    // year; only the sub-pattern of the chosen pattern is set.
    recurrence->SetPattern(APattern);
    recurrence->SetCalendarID(ACalendarID);
    recurrence->SetFrequency(1);
    if (APattern == rpDaily)
        recurrence->SetDailySubPattern(dspEveryNDays);
    else if (APattern == rpWeekly)
        recurrence->SetWeekdays(AWeekdays);
    else if (APattern == rpAnnually)
        recurrence->SetAnnualSubPattern(mspDayNumber);
    // The recurrence starts on the date part of AStart; its time of day comes from the stored
    // start time.
    recurrence->SetRangeStartDate(TDateUtils::DateOf(AStart));
    // A positive ARangeEnd gives a series ending on that date, as the fixture "已结束的培训" uses (10
    // January 2025); the default 0 gives a series with no end.
    if (ARangeEnd > 0)
    {
        recurrence->SetRangeType(rrtEndDate);
        recurrence->SetRangeEndDate(ARangeEnd);
    }
    else
        recurrence->SetRangeType(rrtNoEnd);
    // One Save writes the event and its recurrence settings together.
    event->Save();
    return event->GetID();
}

// Stores a task and returns its id. Passing NullDateTime for AEnd leaves both the end time and the
// whole-day flag unset, giving the task with no due time that the "没有截止" rows test.
int NewTask(const QString &AContent, TDateTime AEnd, int AState = tsNotStarted, int APriority = prNormal,
            bool AWholeDay = false)
{
    TDomainPtr<TTask> task = TTask::Create(MinInt, true);
    task->SetContent(AContent);
    if (AEnd != NullDateTime)
    {
        // The whole-day flag is set before the end time, and only together with it.
        task->SetWholeDayFlag(AWholeDay);
        task->SetEndTime(AEnd);
    }
    task->SetPriority(APriority);
    // The state is set after the priority; for a fresh task with percent 0 the stored pair is then
    // the state passed and 0.
    task->SetState(AState);
    task->Save();
    return task->GetID();
}

// A task of that state and completion percent, due on 12 February 2026.
int NewTaskAt(const QString &AContent, int AState, int APercent)
{
    // The first save gives the task a whole-day due date of 12 February 2026, inside the current
    // week and month of the clock's date.
    const int id = NewTask(AContent, At(2026, 2, 12), tsNotStarted, prNormal, true);
    // Reopened so the percent and state are written in a second save, percent first.
    // StoredStateAndPercent then reads back exactly the pair asked for, as the checks of "0|0" and
    // "3|30" in passingThroughThePercentKeepsTheState confirm.
    TDomainPtr<TTask> task = TTask::Create(id, true);
    task->SetCompletionPercent(APercent);
    task->SetState(AState);
    task->Save();
    return id;
}

// "state|percent" of the task as the file holds it.
QString StoredStateAndPercent(int AID)
{
    // Reopened with false, as the tests do when they only read the stored values.
    TDomainPtr<TTask> task = TTask::Create(AID, false);
    // Numeric state first, then percent; a waiting task at 30 reads "3|30" in the tests below.
    return QStringLiteral("%1|%2").arg(task->GetState()).arg(task->GetCompletionPercent());
}

// Formats a stored time for comparison, minutes included and seconds dropped, e.g. "2025-01-06
// 09:00".
QString Text(TDateTime AValue)
{
    return DateTimeToQDateTime(AValue).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}
} // namespace

// A navigation pane's filter as the list page sees it.
class TFrameFilterInfo : public IInfoViewFilterInfo
{
public:
    // Owned here. It must be set before the page calls any of the three methods, since each one
    // goes straight through this pointer.
    std::unique_ptr<TInfoViewFilterFrame> Frame;
    // The saved setting text and the filter condition both come from the frame, so the page sees
    // whichever kind button was last clicked.
    QString GetFilterSettingsText() override
    {
        return Frame->GetFilterSettingText();
    }
    void SetFilterSettingsText(const QString &AText) override
    {
        Frame->SetFilterSettingText(AText);
    }
    QString GetFilterCondition() override
    {
        return Frame->GetFilterText();
    }
};

// Each test starts from init's empty file at the mock time, builds its own records, opens one list
// page and checks the grid and the stored records. cleanup tears this down again.
class TestEventTaskLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> FMain;
    // Installed in init; tests read its MessageBoxes to see which message a refused edit showed.
    std::unique_ptr<TScriptedDialogService> FDialogs;
    // Created first in init, so every record, page and filter built afterwards sees 2026-02-10
    // 09:30 until a test calls Set.
    std::unique_ptr<TMockClock> FClock;
    // A navigation pane's filter outlives the page that reads it.
    std::unique_ptr<TFrameFilterInfo> FFilter;
    // Each "open" or "delete" question the event kind form would have asked, as "kind:subject", in
    // order. Cleared in init.
    QStringList FQuestions;

    // Opens the list page registered for AInfoClass inside the main widget and loads its rows.
    // Returns nullptr when no view class is registered for that class.
    TInfoViewBaseForm *ShowPage(const TDomainClass *AInfoClass, IInfoViewFilterInfo *AFilter = nullptr)
    {
        const TInfoViewClass *viewClass = TInfoViewBaseForm::FindViewClass(AInfoClass);
        if (!viewClass)
            return nullptr;
        // Created with FMain as parent and placed in its layout, so cleanup's reset of FMain also
        // deletes the page.
        TInfoViewBaseForm *page = viewClass->Create(FMain.get());
        FMain->layout()->addWidget(page);
        // Assumes AInfoClass is an info-object class; every caller passes the event or task class.
        page->SetInfoTypeID(static_cast<const TInfoObjectClass *>(AInfoClass)->GetInfoTypeID());
        // The filter is handed over before ShowAllInfos is called, so the first load can already
        // read it; nullptr means an unfiltered page.
        page->SetFilterInfo(AFilter);
        page->ShowAllInfos();
        page->show();
        return page;
    }

    // The subjects of the visible rows in the grid's order.
    static QStringList Rows(TInfoViewBaseForm *APage)
    {
        QStringList rows;
        // Reads the data set behind the grid rather than the view, by record index.
        TDataSet *dataSet = APage->GetDataSet()->GetDataSet();
        const int content = dataSet->FieldByName(QStringLiteral("C_Content"))->Index();
        for (int row = 0; row < dataSet->RecordCount(); ++row)
            rows << dataSet->ValueAt(row, content).toString();
        return rows;
    }

    // The text of a column in the row of that subject.
    static QString Cell(TInfoViewBaseForm *APage, const QString &AContent, const QString &AColumn,
                        int ARole = Qt::DisplayRole)
    {
        // The value comes from the grid's model, so it is the text or paint the grid shows, not
        // the stored field.
        const TDataSetModel *model = APage->GetGridView()->DataModel();
        TDataSet *dataSet = APage->GetDataSet()->GetDataSet();
        const int content = dataSet->FieldByName(QStringLiteral("C_Content"))->Index();
        // The first record with that subject is used; with duplicate subjects the later ones
        // cannot be reached this way.
        for (int row = 0; row < dataSet->RecordCount(); ++row)
            if (dataSet->ValueAt(row, content).toString() == AContent)
            {
                // The column is found by field name in the model, so the result follows the field
                // even after columns move.
                const QVariant value = model->data(model->index(row, model->ColumnOfField(AColumn)), ARole);
                // Colours are returned as "#rrggbb" names, with "default" when the model gives no
                // colour. This lets tests compare 0x0000FF stored against "#ff0000" shown.
                if (ARole == Qt::ForegroundRole)
                    return value.isValid() ? value.value<QColor>().name() : QStringLiteral("default");
                if (ARole == Qt::BackgroundRole)
                    return value.isValid() ? value.value<QColor>().name() : QStringLiteral("default");
                // Only the strike-out part of the font is reported, as "struck" or "plain".
                if (ARole == Qt::FontRole)
                    return value.isValid() && value.value<QFont>().strikeOut() ? QStringLiteral("struck")
                                                                               : QStringLiteral("plain");
                return value.toString();
            }
        // A marker that no expected value uses, so a missing row fails the comparison instead of
        // matching an empty cell.
        return QStringLiteral("<no row>");
    }

    // The grid row of that subject; -1 when none shows it.
    static int Row(TInfoViewBaseForm *APage, const QString &AContent)
    {
        // The index into Rows, which the tests also use as the model row.
        return int(Rows(APage).indexOf(AContent));
    }

    // Makes the first record with that subject the current one, as a click on its row would.
    // Returns false when no row shows it, which the tests wrap in QVERIFY.
    static bool Focus(TInfoViewBaseForm *APage, const QString &AContent)
    {
        TDataSet *dataSet = APage->GetDataSet()->GetDataSet();
        // Locate with options 0 matches the subject as given.
        return dataSet->Locate(QStringLiteral("C_Content"), AContent, 0);
    }

    // Eight events whose shown occurrences fall around 10 February 2026. Today: the daily series
    // at 09:00 and the one-off at 14:00. Tomorrow: the whole-day event. Friday 13 February: the
    // weekly series. 17 February: "春节", whose series is the only one given calendar 2. 20 March:
    // the high-priority review. The past: the one-off of 1 February and the daily series that
    // ended on 10 January 2025.
    void AddEventFixture()
    {
        NewEvent(QStringLiteral("今天的会"), At(2026, 2, 10, 14), At(2026, 2, 10, 15));
        // Nine days before the clock's date, so it counts as overdue.
        NewEvent(QStringLiteral("上周的会"), At(2026, 2, 1, 9), At(2026, 2, 1, 10));
        // Whole day from 11 to 12 February midnight. The grid shows 11 February as its end date,
        // the last day it covers.
        NewEvent(QStringLiteral("明天全天"), At(2026, 2, 11), At(2026, 2, 12), prNormal, true);
        NewSeries(QStringLiteral("每日晨会"), rpDaily, At(2025, 1, 6, 9), At(2025, 1, 6, 10));
        NewSeries(QStringLiteral("每周五例会"), rpWeekly, At(2025, 1, 3, 15), At(2025, 1, 3, 16), quint8(1 << 5));
        // The lunar new year: 10 February 2024, next on 17 February 2026.
        NewSeries(QStringLiteral("春节"), rpAnnually, At(2024, 2, 10, 8), At(2024, 2, 10, 9), 0, 2);
        // The only high-priority record, so the high-priority filter's expected list is this
        // subject alone.
        NewEvent(QStringLiteral("重要评审"), At(2026, 3, 20, 10), At(2026, 3, 20, 11), prHigh);
        NewSeries(QStringLiteral("已结束的培训"), rpDaily, At(2025, 1, 1, 9), At(2025, 1, 1, 10), 0, 1,
                  EncodeDate(2025, 1, 10));
    }

private slots:
    // Runs once before all tests. Registers the program's units and installs the message box the
    // data checker uses. It also routes the event kind question to a hook that records it in
    // FQuestions and answers with FAnswer.
    void initTestCase()
    {
        KqTest::RegisterProgramUnits();
        InstallDataCheckerMessageBox();
        KqTest::EnsureImagesForm();
        TQueryEventKindForm::SetAnswerHook([this](TQueryEventKindForm::TKind AKind, const QString &AName) {
            // The kind is logged as "open" for qekOpen and "delete" for anything else, followed by
            // the subject the question names.
            FQuestions << QStringLiteral("%1:%2").arg(AKind == TQueryEventKindForm::qekOpen ? "open" : "delete", AName);
            // The answer is read when the question is asked, so a test can change FAnswer between
            // calls; init resets it to 1.
            return FAnswer;
        });
    }

    void cleanupTestCase()
    {
        // An empty hook is set once all tests have run, since the lambda captures this test
        // object.
        TQueryEventKindForm::SetAnswerHook({});
    }

    void init()
    {
        // The clock is fixed before the file and the widgets are made, so all of them start from
        // the same 09:30 on 10 February.
        FClock = std::make_unique<TMockClock>(Moment(2026, 2, 10, 9, 30));
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        FQuestions.clear();
        FAnswer = 1;
        // Each test gets a new temporary file with an empty second argument, so no record carries
        // over from the previous test.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        FMain = std::make_unique<QWidget>();
        FMain->resize(900, 520);
        // The layout is given to FMain at construction; ShowPage adds each page to it.
        auto *layout = new QVBoxLayout(FMain.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Registered as the main form, presumably for windows the pages open from the grid;
        // cleanup unregisters it before the widget is destroyed.
        TUIUtils::SetMainForm(FMain.get());
        FMain->show();
    }

    void cleanup()
    {
        // Edit windows go first, while the main form and the file they were opened on still exist.
        TEditInfoFormRegistry::GetInstance()->FreeAll();
        TUIUtils::SetMainForm(nullptr);
        FMain.reset();
        // The filter is freed after the page that reads it, since the page is deleted with FMain.
        FFilter.reset();
        // The file closes only after the pages and windows that hold its records are gone; the
        // dialog service and clock are released last.
        TQvDBFileBase::GetInstance()->Close();
        FDialogs.reset();
        FClock.reset();
    }

    // Checks that a series row shows the occurrence nearest the clock, that whole-day events show
    // their time columns as "全天", and that showing a row saves nothing.
    void eventRowsShowTheOccurrenceTheyStandFor()
    {
        AddEventFixture();
        TInfoViewBaseForm *page = ShowPage(Qv::TEvent::ClassInfo());
        QVERIFY(page);
        // All eight fixture records show, one row each, including the ended series.
        QCOMPARE(Rows(page).size(), 8);
        // Sorted by the shown date: the ended series first, at the end of its recurrence.
        QCOMPARE(Rows(page).constFirst(), QStringLiteral("已结束的培训"));
        // The daily series started on 6 January 2025 but shows 10 February 2026; its time of day
        // stays 09:00, which has not passed yet at 09:30, as the "今天" days-left case confirms.
        QCOMPARE(Cell(page, "每日晨会", "C_StartTime"), QStringLiteral("2026/2/10"));
        QCOMPARE(Cell(page, "每日晨会", "StartTime_Time"), QStringLiteral("09:00"));
        // The weekly series shows Friday 13 February 2026, three days after the clock's Tuesday.
        QCOMPARE(Cell(page, "每周五例会", "C_StartTime"), QStringLiteral("2026/2/13"));
        QCOMPARE(Cell(page, "春节", "C_StartTime"), QStringLiteral("2026/2/17"));
        // A whole-day event: "全天" in both time columns, its last day as end date.
        QCOMPARE(Cell(page, "明天全天", "StartTime_Time"), QStringLiteral("全天"));
        QCOMPARE(Cell(page, "明天全天", "EndTime_Time"), QStringLiteral("全天"));
        QCOMPARE(Cell(page, "明天全天", "C_EndTime"), QStringLiteral("2026/2/11"));
        QCOMPARE(Cell(page, "今天的会", "C_EndTime"), QStringLiteral("2026/2/10"));
        QCOMPARE(Cell(page, "今天的会", "EndTime_Time"), QStringLiteral("15:00"));
        // Placing the rows wrote nothing: the series keeps its stored start.
        QVERIFY(Focus(page, QStringLiteral("每日晨会")));
        // Reopens the focused row's record straight from the file to compare its stored start with
        // the one the row shows.
        TDomainPtr<Qv::TEvent> daily = Qv::TEvent::Create(page->GetDataSet()->GetRowObject()->GetID(), true);
        QCOMPARE(Text(daily->GetStartTime()), QStringLiteral("2025-01-06 09:00"));
        // The row object is unmodified, so the shown date never passed through the object as an
        // edit.
        QVERIFY(!page->GetDataSet()->GetRowObject()->GetModified());
    }

    // Expected days-left texts. A count of days for later occurrences, "今天" and "明天" for today and
    // tomorrow, "已过期" once the last occurrence has passed. For example, 17 February minus 10
    // February gives "7", and 13 February gives "3".
    void daysLeftCountsToTheShownOccurrence_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("daysLeft");
        QTest::newRow("one-off today") << "今天的会"
                                       << "今天";
        QTest::newRow("daily since last year") << "每日晨会"
                                               << "今天";
        QTest::newRow("whole day tomorrow") << "明天全天"
                                            << "明天";
        QTest::newRow("weekly on Friday") << "每周五例会"
                                          << "3";
        QTest::newRow("lunar yearly") << "春节"
                                      << "7";
        QTest::newRow("one-off past") << "上周的会"
                                      << "已过期";
        QTest::newRow("ended series") << "已结束的培训"
                                      << "已过期";
    }
    // The same expected text is checked in the grid cell and in the details pane of the focused
    // row.
    void daysLeftCountsToTheShownOccurrence()
    {
        QFETCH(QString, content);
        QFETCH(QString, daysLeft);
        AddEventFixture();
        TInfoViewBaseForm *page = ShowPage(Qv::TEvent::ClassInfo());
        QCOMPARE(Cell(page, content, "DaysLeft"), daysLeft);
        // The details pane counts the same way.
        QVERIFY(Focus(page, content));
        // The details frame is expected to be the event all-fields frame; the cast returns nullptr
        // otherwise and the test stops.
        auto *frame = qobject_cast<TEventAllFieldsFrame *>(page->GetDetailsFrame());
        QVERIFY(frame);
        QCOMPARE(frame->grdAllFields->RowText(QStringLiteral("DaysLeft")), daysLeft);
        QVERIFY(frame->IsRowShown(QStringLiteral("C_Content")));
        // The all-fields pane shows the subject but not the end-date row.
        QVERIFY(!frame->IsRowShown(QStringLiteral("C_EndTime")));
    }

    // The expected rows per filter kind, listed in the page's order by shown date. "随后7天" takes in
    // the 13th but not the 17th, so its window ends before 17 February, seven days on. "随后30天"
    // adds 17 February but not 20 March. "未过期" and "已过期" split the eight rows between them, with
    // nothing left over.
    void eventFiltersTestTheShownOccurrence_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"已结束的培训", "上周的会",   "每日晨会", "今天的会",
                              "明天全天",     "每周五例会", "春节",     "重要评审"};
        QTest::newRow("所有") << int(TEventViewFilter::efkAll) << all;
        QTest::newRow("今天") << int(TEventViewFilter::efkToday) << QStringList{"每日晨会", "今天的会"};
        QTest::newRow("随后7天") << int(TEventViewFilter::efkLater7Days)
                                 << QStringList{"每日晨会", "今天的会", "明天全天", "每周五例会"};
        QTest::newRow("随后30天") << int(TEventViewFilter::efkLater30Days)
                                  << QStringList{"每日晨会", "今天的会", "明天全天", "每周五例会", "春节"};
        QTest::newRow("未过期") << int(TEventViewFilter::efkNotOverdue)
                                << QStringList{"每日晨会", "今天的会", "明天全天", "每周五例会", "春节", "重要评审"};
        QTest::newRow("已过期") << int(TEventViewFilter::efkOverdue) << QStringList{"已结束的培训", "上周的会"};
        QTest::newRow("高优先级") << int(TEventViewFilter::efkHighPriority) << QStringList{"重要评审"};
    }
    // Applies one filter kind through a real filter frame and checks the rows. It then checks that
    // the frame's saved setting text restores the same kind and condition in a second frame.
    void eventFiltersTestTheShownOccurrence()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        AddEventFixture();
        TInfoViewBaseForm *page = ShowPage(Qv::TEvent::ClassInfo());
        // The frame has no parent and is freed by the unique_ptr at the end of the test.
        std::unique_ptr<TInfoViewFilterFrame> frame(
            TInfoViewFilterFrame::FindFilterFrameClass(Qv::TEvent::ClassInfo())->Create(nullptr));
        auto *eventFrame = qobject_cast<TEventViewFilterFrame *>(frame.get());
        QVERIFY(eventFrame);
        QString condition;
        // The callback must be set before the click, because the condition is only received
        // through it.
        frame->SetOnFilterChanged([&](const QString &ACondition) { condition = ACondition; });
        eventFrame->KindButton(kind)->click();
        QCOMPARE(int(eventFrame->Filter()->GetFilterKind()), kind);
        // The captured condition is applied to the page directly; this page has no filter info
        // object.
        page->SetListFilter(condition);
        QCOMPARE(Rows(page), expected);
        // The kind is what the view setting keeps; read back, it checks its button.
        const QString stored = frame->GetFilterSettingText();
        std::unique_ptr<TInfoViewFilterFrame> other(
            TInfoViewFilterFrame::FindFilterFrameClass(Qv::TEvent::ClassInfo())->Create(nullptr));
        // SetFilterSettingText returns true when it accepts the text the first frame produced.
        QVERIFY(other->SetFilterSettingText(stored));
        QVERIFY(static_cast<TEventViewFilterFrame *>(other.get())->KindButton(kind)->isChecked());
        // The restored frame builds the same condition string, so a stored setting reproduces the
        // filter exactly.
        QCOMPARE(other->GetFilterText(), condition);
    }

    // Keeps a page filtered on "今天" open across midnight. Nothing changes at 23:59; at 00:01 the
    // page's reference time, the filter and the occurrences shown all move to 11 February.
    void aListLeftOpenPastMidnightMovesOn()
    {
        AddEventFixture();
        // The navigation pane's filter, set to "今天".
        FFilter = std::make_unique<TFrameFilterInfo>();
        FFilter->Frame.reset(TInfoViewFilterFrame::FindFilterFrameClass(Qv::TEvent::ClassInfo())->Create(nullptr));
        // The kind is chosen before the page is shown, so the page's first load already uses the
        // "今天" condition.
        static_cast<TEventViewFilterFrame *>(FFilter->Frame.get())->KindButton(TEventViewFilter::efkToday)->click();
        auto *page = qobject_cast<TEventViewForm *>(ShowPage(Qv::TEvent::ClassInfo(), FFilter.get()));
        QVERIFY(page);
        QCOMPARE(Rows(page), (QStringList{"每日晨会", "今天的会"}));
        FClock->Set(Moment(2026, 2, 10, 23, 59));
        // Nothing here calls CheckDateChanged on its own; the test calls it after each clock
        // change, standing in for the page's own check.
        page->CheckDateChanged();
        // At 23:59 the page is still on 10 February, so the 14:00 meeting stays "今天" even though
        // its time has passed.
        QCOMPARE(Cell(page, "今天的会", "DaysLeft"), QStringLiteral("今天"));
        FClock->Set(Moment(2026, 2, 11, 0, 1));
        page->CheckDateChanged();
        // The reference time becomes the clock's new time, 00:01, not the start of the new day.
        QCOMPARE(Text(page->GetReferenceTime()), QStringLiteral("2026-02-11 00:01"));
        // The filter's "today" and the rows' occurrences are the new day's.
        QCOMPARE(Rows(page), (QStringList{"明天全天", "每日晨会"}));
        QCOMPARE(Cell(page, "每日晨会", "C_StartTime"), QStringLiteral("2026/2/11"));
    }

    // Renaming a series in the grid, on a row that shows today's occurrence, writes the new
    // subject into the series itself. The series' stored start and end stay, and no second row
    // appears.
    void editingTheShownOccurrenceKeepsTheSeriesInPlace()
    {
        AddEventFixture();
        TInfoViewBaseForm *page = ShowPage(Qv::TEvent::ClassInfo());
        QVERIFY(Focus(page, QStringLiteral("每日晨会")));
        const int id = page->GetDataSet()->GetRowObject()->GetID();
        TDataSetModel *model = page->GetGridView()->DataModel();
        // RecNo is one-based and model rows start at zero, hence the minus one.
        const int row = page->GetDataSet()->GetDataSet()->RecNo() - 1;
        // setData on the model is the path a grid cell edit takes; it returns true when the value
        // was written.
        QVERIFY(model->setData(model->index(row, model->ColumnOfField(QStringLiteral("C_Content"))),
                               QStringLiteral("每日站会")));
        TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(id, true);
        QCOMPARE(stored->GetContent(), QStringLiteral("每日站会"));
        QCOMPARE(Text(stored->GetStartTime()), QStringLiteral("2025-01-06 09:00"));
        QCOMPARE(Text(stored->GetEndTime()), QStringLiteral("2025-01-06 10:00"));
        // The row still shows today's occurrence under the new subject.
        QCOMPARE(Cell(page, "每日站会", "C_StartTime"), QStringLiteral("2026/2/10"));
        // Exactly one row carries the new subject, so the edit did not add an occurrence row next
        // to the series row.
        QCOMPARE(Rows(page).count(QStringLiteral("每日站会")), 1);
    }

    // A row of a series that shows a changed occurrence stands for that occurrence: whoever saves
    // a note typed into it (the page, or the save of the same event elsewhere that the row must
    // settle first), the note goes into the occurrence, the row goes on showing the occurrence,
    // and the next edit in the grid still writes into the occurrence, its subject and time kept.
    void aChangedOccurrencesRowSavesIntoTheOccurrence_data()
    {
        // false: the page saves the pending edit itself. true: another object saves the same
        // event, and the pending row must be settled before that save takes effect.
        QTest::addColumn<bool>("savedElsewhere");
        QTest::newRow("saved by the page") << false;
        QTest::newRow("settled by a save elsewhere") << true;
    }

    // Stores a daily series whose 10 February occurrence was changed (new subject, place "二楼",
    // moved to 14:00–15:00), types a note into that row, saves it one of two ways, then edits the
    // place in the grid. Each step is checked against the occurrence, not the series.
    void aChangedOccurrencesRowSavesIntoTheOccurrence()
    {
        QFETCH(bool, savedElsewhere);
        const int id = NewSeries(QStringLiteral("每日晨会"), rpDaily, At(2025, 1, 6, 9), At(2025, 1, 6, 10));
        // The key of the changed occurrence is the time it would have had in the series, 09:00,
        // not the 14:00 it was moved to.
        const TDateTime today = At(2026, 2, 10, 9);
        {
            TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(id, true);
            // Creates the changed-occurrence entry for that key, or returns the one already there;
            // its fields override the series for that day.
            TEventItem *item = event->GetOrCreateSpecialItem(today);
            item->SetContent(QStringLiteral("改过的晨会"));
            item->SetPlace(QStringLiteral("二楼"));
            item->SetStartTime(At(2026, 2, 10, 14));
            item->SetEndTime(At(2026, 2, 10, 15));
            event->Save();
        }
        TInfoViewBaseForm *page = ShowPage(Qv::TEvent::ClassInfo());
        // The page shows one row for the series, under the occurrence's subject.
        QCOMPARE(Rows(page), QStringList{QStringLiteral("改过的晨会")});
        QVERIFY(Focus(page, QStringLiteral("改过的晨会")));

        // A note typed into the row's comment, as the comment pane writes it.
        TLiveDomainDataSet *rows = page->GetDataSet();
        // The data set goes into edit mode first, as the comment pane does before writing into the
        // row's comment.
        rows->GetDataSet()->Edit();
        auto *row = dynamic_cast<TInfoObject *>(rows->GetRowObject());
        // The note is written as raw HTML bytes through the row object's comment field.
        row->GetCommentField()->SetAsBytes(QByteArray("<p>带上资料</p>"));
        if (savedElsewhere)
        {
            // A second object for the same id changes only the series subject and saves; the
            // page's pending note must be written into the occurrence without losing that subject.
            TDomainPtr<Qv::TEvent> elsewhere = Qv::TEvent::Create(id, true);
            elsewhere->SetContent(QStringLiteral("晨会"));
            elsewhere->Save();
        }
        else
            rows->SaveChanges();
        // Lets queued notifications from the save reach the page before anything is checked.
        QCoreApplication::processEvents();

        // Checks both the file and the grid for the expected place. The series keeps its own
        // subject, start and comment without the note. The occurrence keeps its subject and
        // 14:00–15:00 times and holds the note. The single row shows the occurrence.
        const auto check = [&](const QString &APlace) {
            TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(id, true);
            QCOMPARE(stored->GetContent(), savedElsewhere ? QStringLiteral("晨会") : QStringLiteral("每日晨会"));
            QVERIFY(!stored->GetCommentField()->AsString().contains(QStringLiteral("带上资料")));
            QCOMPARE(Text(stored->GetStartTime()), QStringLiteral("2025-01-06 09:00"));
            TEventItem *item = stored->FindSpecialItem(today);
            QVERIFY(item != nullptr);
            QCOMPARE(item->GetContent(), QStringLiteral("改过的晨会"));
            QCOMPARE(item->GetPlace(), APlace);
            QCOMPARE(Text(item->GetStartTime()), QStringLiteral("2026-02-10 14:00"));
            QCOMPARE(Text(item->GetEndTime()), QStringLiteral("2026-02-10 15:00"));
            QVERIFY(item->GetCommentField()->AsString().contains(QStringLiteral("带上资料")));
            // The row shows the occurrence.
            QCOMPARE(Rows(page), QStringList{QStringLiteral("改过的晨会")});
            QCOMPARE(Cell(page, "改过的晨会", "StartTime_Time"), QStringLiteral("14:00"));
            QCOMPARE(Cell(page, "改过的晨会", "C_Place"), APlace);
        };
        check(QStringLiteral("二楼"));
        // A failed QCOMPARE inside the lambda returns only from the lambda, so the test stops here
        // instead of carrying on after a failure.
        QVERIFY(QTest::currentTestFailed() == false);

        // The next edit in the grid goes into the occurrence too.
        QVERIFY(Focus(page, QStringLiteral("改过的晨会")));
        TDataSetModel *model = page->GetGridView()->DataModel();
        // The model row of the focused record, found again after the save refreshed the rows.
        const int at = rows->GetDataSet()->RecNo() - 1;
        QVERIFY(
            model->setData(model->index(at, model->ColumnOfField(QStringLiteral("C_Place"))), QStringLiteral("三楼")));
        // After the place edit the stored subject, times and note are unchanged and only the place
        // reads "三楼".
        check(QStringLiteral("三楼"));
    }

    // A note pending in a row's comment pane is saved after the same event is saved elsewhere (its
    // window): the row writes only what it changed, so the subject saved there stays; a field both
    // changed asks, and 否 keeps what the other place saved. For a changed occurrence's row and
    // for a single event's.
    void aPendingRowKeepsWhatTheOtherPlaceSaved_data()
    {
        // occurrence picks a series with a changed 10 February occurrence or a single event.
        // bothNote makes the other save change the note as well as the subject, so the two saves
        // conflict on one field.
        QTest::addColumn<bool>("occurrence");
        QTest::addColumn<bool>("bothNote");
        QTest::newRow("occurrence, subject there") << true << false;
        QTest::newRow("occurrence, note in both") << true << true;
        QTest::newRow("single event, subject there") << false << false;
        QTest::newRow("single event, note in both") << false << true;
    }
    // A row holds a pending note while another object saves the same record with a new subject,
    // and perhaps a note of its own. The row's later save keeps the other subject. It raises one
    // conflict, on C_Comment, only when both changed the note; the hook answers KeepStored there.
    void aPendingRowKeepsWhatTheOtherPlaceSaved()
    {
        QFETCH(bool, occurrence);
        QFETCH(bool, bothNote);
        const TDateTime today = At(2026, 2, 10, 9);
        const int id = occurrence
                           ? NewSeries(QStringLiteral("每日晨会"), rpDaily, At(2025, 1, 6, 9), At(2025, 1, 6, 10))
                           : NewEvent(QStringLiteral("每日晨会"), At(2026, 2, 10, 9), At(2026, 2, 10, 10));
        // What the record holds where the row points: the changed occurrence, or the event.
        const auto shown = [&](Qv::TEvent *AEvent) -> IWritableEventInfo * {
            if (!occurrence)
                return AEvent;
            return AEvent->GetOrCreateSpecialItem(today);
        };
        if (occurrence)
        {
            TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(id, true);
            // Giving the occurrence its own subject is what makes it a changed occurrence; the
            // series keeps "每日晨会".
            shown(event.get())->SetContent(QStringLiteral("改过的晨会"));
            event->Save();
        }
        const QString subject = occurrence ? QStringLiteral("改过的晨会") : QStringLiteral("每日晨会");
        TInfoViewBaseForm *page = ShowPage(Qv::TEvent::ClassInfo());
        QVERIFY(Focus(page, subject));
        QStringList asked;
        TSaveConflicts::SetHook([&](const TSaveConflict &AConflict) {
            // Records the field names each conflict reports, so the test can check which fields
            // the save asked about.
            asked << AConflict.FieldNames;
            return TSaveConflictChoice::KeepStored;
        });
        // The guard clears the hook even when a comparison below ends the test early, since the
        // lambda captures locals of this function.
        const auto unhook = qScopeGuard([] { TSaveConflicts::SetHook({}); });

        TLiveDomainDataSet *rows = page->GetDataSet();
        rows->GetDataSet()->Edit();
        // The pending note is written into the row object's comment while the data set is in edit
        // mode, and is not saved here.
        dynamic_cast<TInfoObject *>(rows->GetRowObject())
            ->GetCommentField()
            ->SetAsBytes(QByteArray("<p>列表的备注</p>"));
        {
            TDomainPtr<Qv::TEvent> elsewhere = Qv::TEvent::Create(id, true);
            IWritableEventInfo *there = shown(elsewhere.get());
            there->SetContent(QStringLiteral("窗口的主题"));
            if (bothNote)
                there->GetCommentField()->SetAsBytes(QByteArray("<p>窗口的备注</p>"));
            // This save happens while the row is still being edited; the row has to settle its
            // edit around it.
            elsewhere->Save();
        }
        QCoreApplication::processEvents();

        TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(id, true);
        IWritableEventInfo *held =
            occurrence ? static_cast<IWritableEventInfo *>(stored->FindSpecialItem(today)) : stored.get();
        QVERIFY(held != nullptr);
        QCOMPARE(held->GetContent(), QStringLiteral("窗口的主题"));
        // No conflict is expected when only the subject was changed elsewhere, because the row
        // changed only the note.
        QCOMPARE(asked, bothNote ? QStringList{QStringLiteral("C_Comment")} : QStringList());
        const QString note = held->GetCommentField()->AsString();
        // With the conflict answered KeepStored, the other save's note remains; without a
        // conflict, the row's note is saved.
        QVERIFY2(note.contains(bothNote ? QStringLiteral("窗口的备注") : QStringLiteral("列表的备注")),
                 qPrintable(note));
        if (occurrence)
            QCOMPARE(stored->GetContent(), QStringLiteral("每日晨会"));
        QCOMPARE(Rows(page), QStringList{QStringLiteral("窗口的主题")});
    }

    // A row's edit whose save fails (the file refuses the write) stays the row's edit, showing what
    // was typed, and is saved when the row is left again: for a single event, a series and a
    // changed occurrence.
    void aRowWhoseSaveFailsKeepsWhatWasTyped_data()
    {
        // single: a one-off event at today 09:00. series: the daily series with no changed
        // occurrence. occurrence: the same series with its 10 February occurrence given a place,
        // so the row edits the occurrence entry.
        QTest::addColumn<QString>("kind");
        QTest::newRow("single event") << "single";
        QTest::newRow("series") << "series";
        QTest::newRow("changed occurrence") << "occurrence";
    }
    // With triggers that abort every update of the event and event-item tables, the row's post
    // throws, the stored subject stays, and the row stays in edit mode showing the typed subject.
    // Once the triggers are dropped, the next post stores it.
    void aRowWhoseSaveFailsKeepsWhatWasTyped()
    {
        QFETCH(QString, kind);
        const TDateTime today = At(2026, 2, 10, 9);
        const int id = kind == QLatin1String("single")
                           ? NewEvent(QStringLiteral("每日晨会"), today, At(2026, 2, 10, 10))
                           : NewSeries(QStringLiteral("每日晨会"), rpDaily, At(2025, 1, 6, 9), At(2025, 1, 6, 10));
        if (kind == QLatin1String("occurrence"))
        {
            TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(id, true);
            event->GetOrCreateSpecialItem(today)->SetPlace(QStringLiteral("三楼"));
            event->Save();
        }
        // Reads the subject where the row writes it: the occurrence entry in the occurrence case,
        // the event otherwise.
        const auto storedSubject = [&] {
            TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(id, false);
            if (kind == QLatin1String("occurrence"))
                return event->FindSpecialItem(today)->GetContent();
            return event->GetContent();
        };
        TInfoViewBaseForm *page = ShowPage(Qv::TEvent::ClassInfo());
        QVERIFY(Focus(page, QStringLiteral("每日晨会")));
        TkqConnectionBase *connection = TQvDBFileBase::GetInstance()->GetConnection();
        // One trigger per table, named after it, so the series row, the event row and the
        // occurrence entry's row all refuse updates.
        for (const char *table : {"T_Event", "T_EventItem"})
            connection->ExecSQL(QStringLiteral("CREATE TRIGGER Refuse%1 BEFORE UPDATE ON %1 "
                                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                    .arg(QLatin1String(table)));

        TLiveDomainDataSet *rows = page->GetDataSet();
        rows->GetDataSet()->Edit();
        // The row object is cast to the event here, and its subject is set on that object.
        dynamic_cast<Qv::TEvent *>(rows->GetRowObject())->SetContent(QStringLiteral("周一晨会"));
        // The refused update reaches the caller as an Exception thrown out of PostIfEditing.
        QVERIFY_THROWS_EXCEPTION(Exception, rows->PostIfEditing());
        QCOMPARE(storedSubject(), QStringLiteral("每日晨会"));
        // The data set is still in dsEdit after the failure, so the typed subject is not thrown
        // away.
        QCOMPARE(rows->GetDataSet()->State(), TDataSetState::dsEdit);
        // The grid still shows the typed subject while the file keeps the old one.
        QCOMPARE(Rows(page), QStringList{QStringLiteral("周一晨会")});

        for (const char *table : {"T_Event", "T_EventItem"})
            connection->ExecSQL(QStringLiteral("DROP TRIGGER Refuse%1").arg(QLatin1String(table)));
        rows->PostIfEditing();
        QCOMPARE(storedSubject(), QStringLiteral("周一晨会"));
        QCOMPARE(Rows(page), QStringList{QStringLiteral("周一晨会")});
        if (kind == QLatin1String("occurrence"))
            QCOMPARE(Qv::TEvent::Create(id, false)->GetContent(), QStringLiteral("每日晨会"));
    }

    // Opening or deleting a row of a recurring series asks which one. Answer 1 opens or deletes
    // the shown occurrence, 0 cancels, and 2 deletes the whole series, as the checks below show.
    void openingOrDeletingARecurringEventAsksWhichOne()
    {
        AddEventFixture();
        auto *page = qobject_cast<TEventViewForm *>(ShowPage(Qv::TEvent::ClassInfo()));
        QVERIFY(Focus(page, QStringLiteral("每日晨会")));
        const int id = page->GetDataSet()->GetRowObject()->GetID();
        // FAnswer is still 1 from init, so the question is answered with the occurrence.
        page->EditSelected();
        QCOMPARE(FQuestions, QStringList{"open:每日晨会"});
        // The event window edits today's occurrence alone, and opening it changed nothing.
        TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance();
        // One event window is open, for the series' id, in occurrence mode at 09:00 of 10
        // February.
        QCOMPARE(editors->Count(), 1);
        auto *editor = qobject_cast<TEditEventForm *>(editors->Item(0));
        QVERIFY(editor);
        QCOMPARE(editor->GetInfo()->GetID(), id);
        QVERIFY(editor->IsOccurrenceMode());
        QCOMPARE(Text(editor->GetOccurrenceTime()), QStringLiteral("2026-02-10 09:00"));
        // Opening the window for one occurrence leaves it unmodified.
        QVERIFY(!editor->IsModified());
        // The window is freed before the deletes, so it does not hold the record.
        editors->FreeAll();

        // Deleting this occurrence: the series skips it and the row moves to the next one.
        page->DeleteSelected();
        QCOMPARE(FQuestions.constLast(), QStringLiteral("delete:每日晨会"));
        TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(id, true);
        // The 10 February 09:00 occurrence is recorded as deleted, the series itself is not, and
        // the row moves on to 11 February.
        QVERIFY(stored->IsOccurrenceDeleted(At(2026, 2, 10, 9)));
        QVERIFY(!stored->GetDeletedFlag());
        QCOMPARE(Cell(page, "每日晨会", "C_StartTime"), QStringLiteral("2026/2/11"));

        // Cancel does nothing; the series choice deletes the series.
        FAnswer = 0;
        QVERIFY(Focus(page, QStringLiteral("每日晨会")));
        // With answer 0 the row stays and nothing is deleted.
        page->DeleteSelected();
        QVERIFY(Rows(page).contains(QStringLiteral("每日晨会")));
        FAnswer = 2;
        // Answer 2 deletes the series: the row leaves the list and the stored event has its
        // deleted flag set.
        page->DeleteSelected();
        QVERIFY(!Rows(page).contains(QStringLiteral("每日晨会")));
        QVERIFY(Qv::TEvent::Create(id, true)->GetDeletedFlag());
    }

    // A series whose range has ended is opened and deleted as a whole. No question is asked, and
    // no deleted-occurrence entry is written.
    void aSeriesWithNothingLeftIsOfferedOnlyAsAWhole()
    {
        AddEventFixture();
        auto *page = qobject_cast<TEventViewForm *>(ShowPage(Qv::TEvent::ClassInfo()));
        QList<int> opened;
        // The hook replaces the editor opening and collects the id it would open, so no window is
        // created.
        TInfoViewController::SetOpenEditorHook([&](QObject *, const TDomainClass *, int, int AID) { opened << AID; });
        QVERIFY(Focus(page, QStringLiteral("已结束的培训")));
        const int id = page->GetDataSet()->GetRowObject()->GetID();
        page->EditSelected();
        TInfoViewController::SetOpenEditorHook({});
        // Exactly one editor request, for the series' own id.
        QCOMPARE(opened, QList<int>{id});
        page->DeleteSelected();
        // Neither opening nor deleting asked the question, since FQuestions is still empty.
        QVERIFY(FQuestions.isEmpty());
        TDomainPtr<Qv::TEvent> stored = Qv::TEvent::Create(id, true);
        QVERIFY(stored->GetDeletedFlag());
        // No phantom occurrence was written.
        QCOMPARE(stored->GetDeletedItems()->GetCount(), 0);
    }

    // A stored colour paints the row's background. The value stored for "无颜色" gives the grid no
    // background colour at all.
    void eventRowsArePaintedInTheirColour()
    {
        const int id = NewEvent(QStringLiteral("红色标签"), At(2026, 2, 12, 9), At(2026, 2, 12, 10));
        {
            TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(id, true);
            event->SetColor(0x0000FF); // red in the stored blue-green-red order
            event->Save();
        }
        const int plain = NewEvent(QStringLiteral("无颜色"), At(2026, 2, 12, 11), At(2026, 2, 12, 12));
        {
            TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(plain, true);
            // The test expects no colour to be painted for this stored value.
            event->SetColor(0x20000000);
            event->Save();
        }
        TInfoViewBaseForm *page = ShowPage(Qv::TEvent::ClassInfo());
        // Stored blue-green-red 0x0000FF becomes the grid colour #ff0000.
        QCOMPARE(Cell(page, "红色标签", "C_Content", Qt::BackgroundRole), QStringLiteral("#ff0000"));
        QCOMPARE(Cell(page, "无颜色", "C_Content", Qt::BackgroundRole), QStringLiteral("default"));
    }

    // The colour column, shown through 显示字段, shows the row's colour and no stored number.
    void colourColumnShowsTheColourNotItsNumber_data()
    {
        QTest::addColumn<bool>("task");
        QTest::newRow("event list") << false;
        QTest::newRow("task list") << true;
    }
    // The colour column is checked on both list pages. Its cell text is empty for both stored
    // values, and the row's colour shows only as the cell background.
    void colourColumnShowsTheColourNotItsNumber()
    {
        QFETCH(bool, task);
        // Builds the record on whichever kind of list the row is for, then sets and saves its
        // colour in a second save.
        const auto colour = [task](const QString &AContent, int AColor) {
            if (task)
            {
                TDomainPtr<TTask> item = TTask::Create(NewTask(AContent, At(2026, 2, 12, 9)), true);
                item->SetColor(AColor);
                item->Save();
                return;
            }
            TDomainPtr<Qv::TEvent> item =
                Qv::TEvent::Create(NewEvent(AContent, At(2026, 2, 12, 9), At(2026, 2, 12, 10)), true);
            item->SetColor(AColor);
            item->Save();
        };
        colour(QStringLiteral("红色标签"), 0x0000FF);
        colour(QStringLiteral("无颜色"), 0x20000000);
        TInfoViewBaseForm *page =
            ShowPage(task ? static_cast<const TDomainClass *>(TTask::ClassInfo()) : Qv::TEvent::ClassInfo());
        QCOMPARE(Cell(page, "红色标签", "C_Color"), QString());
        QCOMPARE(Cell(page, "无颜色", "C_Color"), QString());
        QCOMPARE(Cell(page, "红色标签", "C_Color", Qt::BackgroundRole), QStringLiteral("#ff0000"));
    }

    // Six tasks around Tuesday 10 February. "昨天到期" (9 February 18:00) is the only overdue one.
    // "本周" and "本月" both cover 9 to 12 February, so the current week starts no later than Monday
    // the 9th. The completed task of 20 January is in neither "未过期" nor "已过期". The task with no
    // due time counts as not overdue and not completed.
    void taskFiltersGiveTheirRows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("所有") << int(TTaskViewFilter::tfkAll)
                              << QStringList{"没有截止", "上月完成", "昨天到期", "今天全天", "每周报告", "下月要事"};
        QTest::newRow("本周") << int(TTaskViewFilter::tfkCurrentWeek)
                              << QStringList{"昨天到期", "今天全天", "每周报告"};
        QTest::newRow("本月") << int(TTaskViewFilter::tfkCurrentMonth)
                              << QStringList{"昨天到期", "今天全天", "每周报告"};
        QTest::newRow("未过期") << int(TTaskViewFilter::tfkNotOverdue)
                                << QStringList{"没有截止", "今天全天", "每周报告", "下月要事"};
        QTest::newRow("已过期") << int(TTaskViewFilter::tfkOverdue) << QStringList{"昨天到期"};
        QTest::newRow("未完成") << int(TTaskViewFilter::tfkNotCompleted)
                                << QStringList{"没有截止", "昨天到期", "今天全天", "每周报告", "下月要事"};
        QTest::newRow("已完成") << int(TTaskViewFilter::tfkCompleted) << QStringList{"上月完成"};
        QTest::newRow("高优先级") << int(TTaskViewFilter::tfkHighPriority) << QStringList{"下月要事"};
    }
    // Applies each task filter kind through the task filter frame and compares the rows, in the
    // page's order, with the expected list.
    void taskFiltersGiveTheirRows()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        NewTask(QStringLiteral("昨天到期"), At(2026, 2, 9, 18));
        // A whole-day task due today at midnight; the expected lists count it as not overdue at
        // 09:30.
        NewTask(QStringLiteral("今天全天"), At(2026, 2, 10), tsInProgress, prNormal, true);
        NewTask(QStringLiteral("上月完成"), At(2026, 1, 20), tsCompleted);
        NewTask(QStringLiteral("没有截止"), NullDateTime);
        NewTask(QStringLiteral("下月要事"), At(2026, 3, 5, 12), tsNotStarted, prHigh);
        NewTask(QStringLiteral("每周报告"), At(2026, 2, 12, 17));
        TInfoViewBaseForm *page = ShowPage(TTask::ClassInfo());
        std::unique_ptr<TInfoViewFilterFrame> frame(
            TInfoViewFilterFrame::FindFilterFrameClass(TTask::ClassInfo())->Create(nullptr));
        QString condition;
        // The condition is captured from the frame's callback when the kind button is clicked.
        frame->SetOnFilterChanged([&](const QString &ACondition) { condition = ACondition; });
        static_cast<TTaskViewFilterFrame *>(frame.get())->KindButton(kind)->click();
        page->SetListFilter(condition);
        QCOMPARE(Rows(page), expected);
    }

    // Expected text colour and font per task. A timed task due at 08:30 is red at 09:30. A
    // whole-day task due today is not red, but one due yesterday is. A completed task is grey and
    // struck through even though its due time has passed. A task with no due time is painted by
    // default.
    void taskRowsArePaintedByTheirState_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("font");
        QTest::newRow("timed, due an hour ago") << "一小时前到期"
                                                << "#ff0000"
                                                << "plain";
        QTest::newRow("whole day, due today") << "今天全天"
                                              << "default"
                                              << "plain";
        QTest::newRow("whole day, due yesterday") << "昨天全天"
                                                  << "#ff0000"
                                                  << "plain";
        QTest::newRow("completed and past due") << "已完成"
                                                << "#808080"
                                                << "struck";
        QTest::newRow("no due time") << "没有截止"
                                     << "default"
                                     << "plain";
    }
    // Creates all five tasks in every case so each case is checked among the same rows.
    void taskRowsArePaintedByTheirState()
    {
        QFETCH(QString, content);
        QFETCH(QString, text);
        QFETCH(QString, font);
        NewTask(QStringLiteral("一小时前到期"), At(2026, 2, 10, 8, 30));
        NewTask(QStringLiteral("今天全天"), At(2026, 2, 10), tsNotStarted, prNormal, true);
        NewTask(QStringLiteral("昨天全天"), At(2026, 2, 9), tsNotStarted, prNormal, true);
        NewTask(QStringLiteral("已完成"), At(2026, 2, 1, 12), tsCompleted);
        NewTask(QStringLiteral("没有截止"), NullDateTime);
        TInfoViewBaseForm *page = ShowPage(TTask::ClassInfo());
        QCOMPARE(Cell(page, content, "C_Content", Qt::ForegroundRole), text);
        QCOMPARE(Cell(page, content, "C_Content", Qt::FontRole), font);
    }

    // A completion of 150 typed in the grid is refused with one message box. The stored and shown
    // percent stay 0, and a value of 50 inside the range is accepted.
    void aCompletionAboveHundredIsRefusedInTheGrid()
    {
        const int id = NewTask(QStringLiteral("准备报告"), At(2026, 2, 12, 17));
        TInfoViewBaseForm *page = ShowPage(TTask::ClassInfo());
        QVERIFY(Focus(page, QStringLiteral("准备报告")));
        TDataSetModel *model = page->GetGridView()->DataModel();
        const int row = page->GetDataSet()->GetDataSet()->RecNo() - 1;
        const QModelIndex percent = model->index(row, model->ColumnOfField(QStringLiteral("C_CompletionPercent")));
        // setData returns false for the refused value, so the grid keeps its editor value out of
        // the model.
        QVERIFY(!model->setData(percent, 150));
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.constFirst().Text, QStringLiteral("完成率必须是 0 到 100 之间的整数。"));
        QCOMPARE(TTask::Create(id, true)->GetCompletionPercent(), 0);
        QCOMPARE(model->data(percent).toString(), QStringLiteral("0"));
        // Within the range the cell is taken.
        QVERIFY(model->setData(percent, 50));
        QCOMPARE(TTask::Create(id, true)->GetCompletionPercent(), 50);
    }

    // Completing a weekly task in the grid stores a completed copy and moves the series on one
    // week. The list then shows both, each once.
    void aRecurringTaskCompletedInTheGridListsItsCopyOnce()
    {
        const int id = NewTask(QStringLiteral("每周报告"), At(2026, 2, 12, 17));
        {
            TDomainPtr<TTask> task = TTask::Create(id, true);
            task->SetStartTime(At(2026, 2, 12, 9));
            TEventTaskRecurrence *recurrence = task->GetRecurrenceInfo();
            recurrence->SetPattern(rpWeekly);
            // The range starts on 12 February, and the expected next due time after completion is
            // 19 February.
            recurrence->SetWeekdays(quint8(1 << 4));
            recurrence->SetFrequency(1);
            recurrence->SetRangeType(rrtNoEnd);
            recurrence->SetRangeStartDate(EncodeDate(2026, 2, 12));
            task->Save();
        }
        TInfoViewBaseForm *page = ShowPage(TTask::ClassInfo());
        QVERIFY(Focus(page, QStringLiteral("每周报告")));
        TDataSetModel *model = page->GetGridView()->DataModel();
        const int row = page->GetDataSet()->GetDataSet()->RecNo() - 1;
        // The model's last error is printed when the percent is refused, so a failure shows its
        // reason.
        QVERIFY2(model->setData(model->index(row, model->ColumnOfField(QStringLiteral("C_CompletionPercent"))), 100),
                 qPrintable(model->LastError()));
        // The completed copy joined the list once, the series moved on to its next due time.
        QCOMPARE(Rows(page).count(QStringLiteral("每周报告")), 2);
        QStringList states;
        const TDataSetModel *shown = page->GetGridView()->DataModel();
        for (int shownRow = 0; shownRow < shown->rowCount(); ++shownRow)
            states << shown->data(shown->index(shownRow, shown->ColumnOfField(QStringLiteral("C_State")))).toString();
        // Sorted so the check does not depend on which of the two rows comes first.
        states.sort();
        QCOMPARE(states, (QStringList{"已完成", "未开始"}));
        TDomainPtr<TTask> series = TTask::Create(id, true);
        QCOMPARE(series->GetState(), tsNotStarted);
        // The series is not started again and is due at 17:00 one week later: 12 February plus 7
        // days gives 19 February.
        QCOMPARE(Text(series->GetEndTime()), QStringLiteral("2026-02-19 17:00"));
    }

    // The priority and state cells are picked from their lists; the state carries the percent and
    // the completion date with it, as in the task's window.
    void taskPriorityAndStateArePickedInTheGrid()
    {
        // Opens the priority and state cells in their choice lists and picks values. The state
        // choice carries the percent and completion time with it, and the date columns are not
        // editable in the grid.
        const int id = NewTask(QStringLiteral("准备报告"), At(2026, 2, 12), tsNotStarted, prNormal, true);
        TInfoViewBaseForm *page = ShowPage(TTask::ClassInfo());
        QVERIFY(Focus(page, QStringLiteral("准备报告")));
        TGridView *grid = page->GetGridView();
        TDataSetModel *model = grid->DataModel();
        const int row = page->GetDataSet()->GetDataSet()->RecNo() - 1;
        // Opens the cell editor and finds the choice list by its object name. Returns "<no list>"
        // when the cell has none, or all choice texts joined by commas. Before returning it picks
        // AText by setting the index and emitting activated, the signal a click in the list sends.
        const auto pick = [&](const QString &AColumn, const QString &AText) {
            const QModelIndex cell = model->index(row, model->ColumnOfField(AColumn));
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            auto *choices = grid->findChild<QComboBox *>(QStringLiteral("cbCellChoice"));
            if (!choices)
                return QStringLiteral("<no list>");
            QStringList texts;
            for (int i = 0; i < choices->count(); ++i)
                texts << choices->itemText(i);
            // findText gives -1 for a text not in the list; every call here passes a listed
            // choice.
            const int index = choices->findText(AText);
            choices->setCurrentIndex(index);
            emit choices->activated(index);
            return texts.join(QLatin1Char(','));
        };
        QCOMPARE(pick(QStringLiteral("C_Priority"), QStringLiteral("高")), QStringLiteral("低,普通,高"));
        // The editor is removed after the pick, not at once, so the test waits for it to disappear
        // before opening the next cell.
        QTRY_VERIFY(!grid->findChild<QComboBox *>(QStringLiteral("cbCellChoice")));
        QCOMPARE(pick(QStringLiteral("C_State"), QStringLiteral("已完成")),
                 QStringLiteral("未开始,进行中,已完成,正在等待其他人,已推迟"));
        QTRY_VERIFY(!grid->findChild<QComboBox *>(QStringLiteral("cbCellChoice")));
        TDomainPtr<TTask> task = TTask::Create(id, true);
        QCOMPARE(task->GetPriority(), prHigh);
        QCOMPARE(task->GetState(), tsCompleted);
        QCOMPARE(task->GetCompletionPercent(), 100);
        // Completion is stamped with the clock's date at midnight, not with 09:30.
        QCOMPARE(Text(task->GetCompletionTime()), QStringLiteral("2026-02-10 00:00"));
        QCOMPARE(Cell(page, QStringLiteral("准备报告"), QStringLiteral("C_Priority")), QStringLiteral("高"));
        QCOMPARE(Cell(page, QStringLiteral("准备报告"), QStringLiteral("C_State")), QStringLiteral("已完成"));
        // The dates stay with the task's window.
        for (const char *column : {"C_EndTime", "C_StartTime", "C_CompletionTime"})
            QVERIFY2(
                !(model->flags(model->index(row, model->ColumnOfField(QLatin1String(column)))) & Qt::ItemIsEditable),
                column);
    }

    // A choice stepped to with the keys in the closed list is written on Enter, not before, and
    // Enter opens no task window; Escape keeps the stored value; a choice picked in the open list
    // is written at once.
    void aKeyChoiceInTheGridIsWrittenOnEnterOnly()
    {
        // A second task is stored so the grid has another row that an Enter moving down could land
        // on; the checks of the current row rule that out.
        const int id = NewTask(QStringLiteral("按键任务"), At(2026, 2, 12), tsNotStarted, prNormal, true);
        NewTask(QStringLiteral("下一个任务"), At(2026, 2, 13), tsNotStarted, prNormal, true);
        TInfoViewBaseForm *page = ShowPage(TTask::ClassInfo());
        QVERIFY(Focus(page, QStringLiteral("按键任务")));
        TGridView *grid = page->GetGridView();
        TDataSetModel *model = grid->DataModel();
        const int row = page->GetDataSet()->GetDataSet()->RecNo() - 1;
        // Reopened each time it is called, so it reads what the file holds at that moment.
        const auto stored = [id] { return TTask::Create(id, false); };
        // The list a cell is edited in; a closed one is hidden at once and deleted later.
        const auto shown = [grid]() -> QComboBox * {
            for (QComboBox *choices : grid->findChildren<QComboBox *>(QStringLiteral("cbCellChoice")))
                if (choices->isVisible())
                    return choices;
            return nullptr;
        };
        // Focuses the grid, puts the current cell on the column, and opens its editor with F2, as
        // a user does.
        const auto open = [&](const char *AColumn) {
            grid->setFocus();
            grid->setCurrentIndex(model->index(row, model->ColumnOfField(QLatin1String(AColumn))));
            QTest::keyClick(grid, Qt::Key_F2);
            return shown();
        };
        const auto closed = [&shown] { return shown() == nullptr; };

        QComboBox *choices = open("C_State");
        QVERIFY(choices);
        // Two steps down from "未开始" reach "已完成" in the closed list, with nothing written yet and
        // the current row unchanged.
        QTest::keyClick(choices, Qt::Key_Down);
        QTest::keyClick(choices, Qt::Key_Down);
        QVERIFY(!closed());
        QCOMPARE(choices->currentText(), QStringLiteral("已完成"));
        QCOMPARE(grid->currentIndex().row(), row);
        QCOMPARE(stored()->GetState(), tsNotStarted);
        // Return writes the choice and closes the list. The row does not move and no task window
        // opens.
        QTest::keyClick(choices, Qt::Key_Return);
        QTRY_VERIFY(closed());
        QCOMPARE(stored()->GetState(), tsCompleted);
        QCOMPARE(Cell(page, QStringLiteral("按键任务"), QStringLiteral("C_State")), QStringLiteral("已完成"));
        QCOMPARE(grid->currentIndex().row(), row);
        QCOMPARE(TEditInfoFormRegistry::GetInstance()->Count(), 0);

        choices = open("C_Priority");
        QVERIFY(choices);
        // One step up from "普通" gives "低"; Escape then closes the list and keeps the stored normal
        // priority.
        QTest::keyClick(choices, Qt::Key_Up);
        QCOMPARE(choices->currentText(), QStringLiteral("低"));
        QTest::keyClick(choices, Qt::Key_Escape);
        QTRY_VERIFY(closed());
        QCOMPARE(stored()->GetPriority(), prNormal);
        QCOMPARE(Cell(page, QStringLiteral("按键任务"), QStringLiteral("C_Priority")), QStringLiteral("普通"));

        // The open list (Alt+Down): Down moves through it, Enter picks, as a click does.
        choices = open("C_Priority");
        QVERIFY(choices);
        // Alt+Down opens the list's popup. In the popup, Down moves from "普通" to "高", and Return
        // picks it and writes it at once.
        QTest::keyClick(choices, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView *list = choices->view();
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("高"));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(closed());
        QCOMPARE(stored()->GetPriority(), prHigh);
        QCOMPARE(TEditInfoFormRegistry::GetInstance()->Count(), 0);
    }

    // The state column is narrower than its longest choice with the list's arrow: the list it is
    // edited in reaches over the cells beside it and shows every choice whole, also when the column
    // is the last one shown.
    // The columns of choices are wide enough for each choice, in the list's own font: 正在等待其他人
    // is not cut.
    void theChoiceColumnsShowEveryChoiceWhole()
    {
        // Every state and priority choice, measured in the grid's font, fits its column with 4
        // pixels to spare. "正在等待其他人" is the longest state choice.
        TInfoViewBaseForm *page = ShowPage(TTask::ClassInfo());
        TGridView *grid = page->GetGridView();
        TDataSetModel *model = grid->DataModel();
        const QFontMetrics metrics(grid->font());
        for (const QString &column : {QStringLiteral("C_State"), QStringLiteral("C_Priority")})
        {
            // The model's edit items for the column are the texts the choice list will show.
            const int width = grid->columnWidth(model->ColumnOfField(column));
            const TColumnEditItems items = model->ColumnEditItems(column);
            QVERIFY(!items.isEmpty());
            for (const TColumnEditItem &item : items)
                QVERIFY2(width >= metrics.horizontalAdvance(item.Text) + 4,
                         qPrintable(QStringLiteral("%1: %2 < %3")
                                        .arg(item.Text)
                                        .arg(width)
                                        .arg(metrics.horizontalAdvance(item.Text))));
        }
    }

    // false leaves the state column among the others. true widens the subject column until the
    // state cell ends 2 pixels short of the viewport's right edge.
    void aListOfChoicesShowsItsLongestChoiceWhole_data()
    {
        QTest::addColumn<bool>("atRightEdge");
        QTest::newRow("beside other columns") << false;
        QTest::newRow("at the list's right edge") << true;
    }
    // Opens the state list on a waiting task and checks that it is wider than its cell, at least
    // its size hint wide, covers the cell and stays inside the viewport, in both layouts.
    void aListOfChoicesShowsItsLongestChoiceWhole()
    {
        QFETCH(bool, atRightEdge);
        NewTask(QStringLiteral("等待任务"), At(2026, 2, 12), tsWaiting, prNormal, true);
        TInfoViewBaseForm *page = ShowPage(TTask::ClassInfo());
        QVERIFY(Focus(page, QStringLiteral("等待任务")));
        TGridView *grid = page->GetGridView();
        TDataSetModel *model = grid->DataModel();
        const QModelIndex cell = model->index(page->GetDataSet()->GetDataSet()->RecNo() - 1,
                                              model->ColumnOfField(QStringLiteral("C_State")));
        if (atRightEdge)
        {
            // The subject column widens until the state cell ends at the list's right edge.
            const int subject = model->ColumnOfField(QStringLiteral("C_Content"));
            QHeaderView *header = grid->horizontalHeader();
            // The subject column grows by the space left to the right of the state cell, less 2
            // pixels. With a viewport 880 wide and the cell ending at 600, it grows by 278 and the
            // cell then ends at 878.
            header->resizeSection(subject, header->sectionSize(subject) + grid->viewport()->width() -
                                               grid->visualRect(cell).right() - 2);
            QCOMPARE(grid->visualRect(cell).right(), grid->viewport()->width() - 2);
        }
        grid->setFocus();
        grid->setCurrentIndex(cell);
        QTest::keyClick(grid, Qt::Key_F2);
        auto *choices = grid->findChild<QComboBox *>(QStringLiteral("cbCellChoice"));
        QVERIFY(choices && choices->isVisible());
        QCOMPARE(choices->currentText(), QStringLiteral("正在等待其他人"));
        const QRect shown = grid->visualRect(cell);
        // Checks first that the cell alone is narrower than the list needs, so the other checks
        // test the widening and not a wide column.
        QVERIFY2(shown.width() < choices->sizeHint().width(), "the column is wide enough to show nothing");
        QVERIFY2(choices->width() >= choices->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(choices->width()).arg(choices->sizeHint().width())));
        // It covers the cell and stays inside the list.
        QVERIFY(choices->geometry().contains(shown));
        // The list may reach over neighbouring cells but starts at or after the viewport's left
        // edge and ends before its right edge.
        QVERIFY(choices->geometry().left() >= 0);
        QVERIFY(choices->geometry().right() < grid->viewport()->width());
        // Escape closes the list without writing, leaving the task waiting.
        QTest::keyClick(choices, Qt::Key_Escape);
    }

    // The advanced find offers the dates of both kinds, though their grid columns show texts of
    // their own (events) or are changed in the record's window (tasks).
    // Passing through 完成率 is no edit: the state chosen just before stays, in the file as on the
    // row. F2 and Down on 状态 pick 进行中, Tab saves it and opens 完成率, and a click on another row
    // closes that cell as it was; F2 and Enter on 完成率 without typing leave a task that waits for
    // someone else as it was.
    void passingThroughThePercentKeepsTheState()
    {
        // Two tasks due 12 February: one not started at 0, and one waiting for someone else at 30
        // (stored as state 3).
        const int fresh = NewTaskAt(QStringLiteral("未开始的任务"), tsNotStarted, 0);
        const int waiting = NewTaskAt(QStringLiteral("等人的任务"), tsWaiting, 30);
        TInfoViewBaseForm *page = ShowPage(TTask::ClassInfo());
        TGridView *grid = page->GetGridView();
        TDataSetModel *model = grid->DataModel();
        // The model index of a subject's row in a column, found through Row so it follows any
        // re-sorting after a save.
        const auto cell = [&](const QString &AContent, const char *AColumn) {
            return model->index(Row(page, AContent), model->ColumnOfField(QLatin1String(AColumn)));
        };
        // The editor open in the grid, nullptr when none is.
        const auto editor = [grid]() -> QWidget * {
            for (QWidget *child : grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (child->isVisible())
                    return child;
            return nullptr;
        };
        QCOMPARE(StoredStateAndPercent(fresh), QStringLiteral("0|0"));
        QCOMPARE(StoredStateAndPercent(waiting), QStringLiteral("3|30"));

        grid->setFocus();
        grid->setCurrentIndex(cell(QStringLiteral("未开始的任务"), "C_State"));
        QTest::keyClick(grid, Qt::Key_F2);
        auto *choices = qobject_cast<QComboBox *>(editor());
        QVERIFY(choices);
        // One step down from "未开始" gives "进行中".
        QTest::keyClick(choices, Qt::Key_Down);
        QCOMPARE(choices->currentText(), QStringLiteral("进行中"));
        // Tab saves the state, stored as "1|0" with the percent unchanged, and moves to the
        // percent cell of the same row with a plain editor open.
        QTest::keyClick(choices, Qt::Key_Tab);
        QTRY_COMPARE(StoredStateAndPercent(fresh), QStringLiteral("1|0"));
        QTRY_COMPARE(grid->currentIndex(), cell(QStringLiteral("未开始的任务"), "C_CompletionPercent"));
        QTRY_VERIFY(editor() && !qobject_cast<QComboBox *>(editor()));
        const QRect other = grid->visualRect(cell(QStringLiteral("等人的任务"), "C_Content"));
        // A click on another row's subject closes the percent editor unchanged, so the state
        // chosen before stays in the file and in the row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, other.center());
        QTRY_VERIFY(!editor());
        QCOMPARE(StoredStateAndPercent(fresh), QStringLiteral("1|0"));
        QCOMPARE(Cell(page, QStringLiteral("未开始的任务"), QStringLiteral("C_State")), QStringLiteral("进行中"));

        grid->setFocus();
        grid->setCurrentIndex(cell(QStringLiteral("等人的任务"), "C_CompletionPercent"));
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget *percent = editor();
        QVERIFY(percent);
        // Enter without typing commits the percent as it stood. The waiting state is kept at
        // "3|30" and no task window opens.
        QTest::keyClick(percent, Qt::Key_Return);
        QTRY_VERIFY(!editor());
        QCOMPARE(StoredStateAndPercent(waiting), QStringLiteral("3|30"));
        QCOMPARE(Cell(page, QStringLiteral("等人的任务"), QStringLiteral("C_State")), QStringLiteral("正在等待其他人"));
        QCOMPARE(TEditInfoFormRegistry::GetInstance()->Count(), 0);
    }

    // A completion percent typed in the grid leaves the task in the state its window leaves it in
    // for the same typing (the percent selected whole and typed over, then Enter or 保存): a percent
    // typed as it stood is no change, another one sets the state by the task's own rule.
    void aPercentTypedInTheGridSetsTheStateAsTheTaskWindowDoes_data()
    {
        // Each row gives the start state and percent, the text typed over the whole percent, and
        // the expected stored "state|percent". Retyping the same percent keeps a waiting or
        // deferred state. Any other percent sets the state from the percent: 0 gives 0, 100 gives
        // 2, and values between give 1. So waiting at 30 typed as 40 becomes "1|40".
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("waiting, typed as it was") << int(tsWaiting) << 30 << "30"
                                                  << "3|30";
        QTest::newRow("deferred, typed as it was") << int(tsDeferred) << 20 << "20"
                                                   << "4|20";
        QTest::newRow("waiting, another percent") << int(tsWaiting) << 30 << "40"
                                                  << "1|40";
        QTest::newRow("not started, a part done") << int(tsNotStarted) << 0 << "25"
                                                  << "1|25";
        QTest::newRow("in progress, back to nought") << int(tsInProgress) << 40 << "0"
                                                     << "0|0";
        QTest::newRow("waiting, all done") << int(tsWaiting) << 30 << "100"
                                           << "2|100";
        QTest::newRow("completed, half done") << int(tsCompleted) << 100 << "50"
                                              << "1|50";
    }
    // Types the same percent into the task window and into the grid, each over the whole field,
    // then checks that both tasks are stored with the same state and percent.
    void aPercentTypedInTheGridSetsTheStateAsTheTaskWindowDoes()
    {
        QFETCH(int, state);
        QFETCH(int, percent);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Two tasks start out equal, one to be edited in the window and one in the grid, so the
        // two results can be compared.
        const int inWindow = NewTaskAt(QStringLiteral("在窗口中"), state, percent);
        const int inGrid = NewTaskAt(QStringLiteral("在列表中"), state, percent);

        auto *form =
            qobject_cast<TEditTaskForm *>(TEditInfoBaseForm::OpenEditor(nullptr, TTask::ClassInfo(), MinInt, inWindow));
        QVERIFY(form);
        QLineEdit *box = form->cboCompletionPercent->lineEdit();
        box->setFocus();
        // Ctrl+A selects the whole percent so the typed text replaces it rather than joining it.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
        // ValidateAndSave returns true when the window's values pass and are stored.
        QVERIFY(form->ValidateAndSave());
        // The window is freed before the list page is shown, so it no longer holds its task.
        TEditInfoFormRegistry::GetInstance()->FreeAll();

        TInfoViewBaseForm *page = ShowPage(TTask::ClassInfo());
        TGridView *grid = page->GetGridView();
        TDataSetModel *model = grid->DataModel();
        grid->setFocus();
        grid->setCurrentIndex(model->index(Row(page, QStringLiteral("在列表中")),
                                           model->ColumnOfField(QStringLiteral("C_CompletionPercent"))));
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget *editor = nullptr;
        // The last visible direct child of the viewport is taken as the percent editor F2 opened.
        for (QWidget *child : grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                editor = child;
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);

        QCOMPARE(StoredStateAndPercent(inWindow), stored);
        // The grid's write may land after the key event returns, so this check retries until it
        // matches or times out.
        QTRY_COMPARE(StoredStateAndPercent(inGrid), stored);
    }

    // Expected "caption=fields" entries for date searches on each list. Tasks add the completion
    // date to their due and start dates.
    void findOffersTheDates_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("events") << "TEvent" << QStringList{"开始时间=C_StartTime", "结束时间=C_EndTime"};
        QTest::newRow("tasks") << "TTask"
                               << QStringList{"截止日期=C_EndTime", "开始日期=C_StartTime",
                                              "完成日期=C_CompletionTime"};
    }

    void findOffersTheDates()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, expected);
        // Tasks unless the row names "TEvent".
        const TDomainClass *infoClass = TTask::ClassInfo();
        if (className == QLatin1String("TEvent"))
            infoClass = Qv::TEvent::ClassInfo();
        TInfoViewBaseForm *page = ShowPage(infoClass);
        TFindFieldInfoDynArray infos;
        // Asks the page for its date search fields only, by passing ffkDate.
        page->GetFindFieldInfos(ffkDate, infos);
        QStringList fields;
        for (const TFindFieldInfo &info : std::as_const(infos))
            fields << info.Caption + QLatin1Char('=') + info.FieldNames.join(QLatin1Char(','));
        for (const QString &field : std::as_const(expected))
            QVERIFY2(fields.contains(field), qPrintable(fields.join(QLatin1Char(' '))));
    }

private:
    // The answer the event kind question hook returns. 1 is the occurrence, 0 cancels, 2 is the
    // series, as the tests use them. Reset to 1 in init.
    int FAnswer = 1;
};

KQ_TEST_MAIN(TestEventTaskLists)
#include "tst_EventTaskLists.moc"
