/*
 * Builds and runs the recurrence editor shared by the event and task windows: a time group for
 * events, a pattern group with one page per pattern, and a range group. SetMode must run once
 * before LoadFrom. LoadFrom copies the series into a working copy FInfo and a baseline FLoaded,
 * then fills the controls with their handlers silenced. Each reaction first writes the controls
 * into FInfo through WriteControls, adjusts FInfo, then refills the controls under TSuspend, so
 * the refill fires no handlers. Range end and count are kept in step through the pattern factory's
 * occurrence arithmetic. SaveTo, Validate, IsModified and GetDescription all read the controls
 * afresh the same way.
 */
#include "calendar-ui/eventedit/RecurrenceSettingFram.h"

#include "calendar-ui/eventedit/EventTaskEditParts.h"

#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/ui/kqDateEdit.h"
#include "model/calendars/CalendarMgr.h"
#include "model/events/EventTaskUtils.h"
#include "model/recurrence/RecurrencePatternFactory.h"
#include "model/recurrence/TaskRecurrenceInfo.h"
#include "platform/system/Clock.h"
#include "shell/widgets/EventTaskWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{
// What the number boxes accept: one to five digits (the checks then say which values count).
QValidator *DigitsValidator(QObject *AParent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,5}")), AParent);
}

QLabel *NewLabel(const QString &ACaption, QWidget *AParent, const QString &AName = QString())
{
    auto *label = new QLabel(ACaption, AParent);
    if (!AName.isEmpty())
        label->setObjectName(AName);
    return label;
}

QRadioButton *NewRadio(const QString &ACaption, QWidget *AParent, const QString &AName)
{
    auto *button = new QRadioButton(ACaption, AParent);
    button->setObjectName(AName);
    return button;
}

TDateTime Today()
{
    return QDateToDateTime(TClock::Today());
}

bool IsPlainNumber(const QString &AText, int &AValue)
{
    // True only when the trimmed text converts to an int: " 12 " gives 12, while "1a" or an empty
    // text gives false.
    bool ok = false;
    AValue = AText.trimmed().toInt(&ok);
    return ok;
}

void CheckFrequency(int AValue)
{
    TRecurrenceInfo::CheckFrequency(AValue);
}

void CheckTimes(int AValue)
{
    TRecurrenceInfo::CheckTimes(AValue);
}

void CheckDuration(int AValue)
{
    TRecurrenceInfo::CheckDuration(AValue);
}

void SetComboText(QComboBox *ACombo, const QString &AText)
{
    // Selecting the matching item first keeps currentIndex and currentData in step. The text is
    // then set anyway, so a value that is not among the items, such as a typed 45 in an editable
    // box, still shows.
    const int index = ACombo->findText(AText);
    if (index >= 0)
        ACombo->setCurrentIndex(index);
    ACombo->setCurrentText(AText);
}

void SelectData(QComboBox *ACombo, const QVariant &AValue)
{
    const int index = ACombo->findData(AValue);
    // An unknown value falls back to the first item, or to no selection when the combo is empty.
    ACombo->setCurrentIndex(index >= 0 ? index : (ACombo->count() > 0 ? 0 : -1));
}

// The weekday of the date is the last one of that weekday in its month of the calendar.
bool IsLastWeekdayOfMonth(const TCalendarArithmetic &AArithmetic, TDateTime ADate)
{
    // A week later is the same weekday. The 25th of a 31-day month plus 7 lands on the 1st of the
    // next month, so the 25th is the last such weekday. A date whose next week lies past the
    // calendar's range also counts as last.
    const TDateTime next = ADate + 7;
    if (!AArithmetic.IsDateInRange(next))
        return true;
    return !AArithmetic.IsSameMonth(ADate, next);
}
} // namespace

// Silences the handlers of every option control while the frame sets controls itself.
class TRecurrenceSettingFrame::TSuspend
{
public:
    // Scoped: the events come back when the guard leaves its block, even when an exception passes
    // through. This is why every refill below is wrapped in one.
    explicit TSuspend(TOnChangedEventManager &AManager) : FManager(AManager)
    {
        FManager.DisableEvents();
    }
    ~TSuspend()
    {
        FManager.EnableEvents();
    }

private:
    TOnChangedEventManager &FManager;
};

TRecurrenceSettingFrame::TRecurrenceSettingFrame(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("RecurrenceSettingFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The groups are made before the editor list below, which needs every control pointer set.
    CreateTimeGroup();
    CreatePatternGroup();
    CreateRangeGroup();
    layout->addWidget(gbTime);
    layout->addWidget(gbPattern);
    layout->addWidget(gbRange);
    layout->addStretch(1);

    QList<QObject *> editors{cboStartTime,
                             cboEndTime,
                             cboDuration,
                             cboDurationUnit,
                             edtDailyFrequency,
                             edtWeeklyFrequency,
                             edtMonthlyFrequency,
                             cboMonthlyCalendar,
                             edtAnnualFrequency,
                             cboAnnualCalendar,
                             edtRegularFrequency,
                             cboRegularCalendar,
                             cboFestival,
                             edtOnCompletionFrequency,
                             cboOnCompletionUnit,
                             cboOnCompletionCalendar,
                             deRangeStart,
                             deRangeEnd,
                             edtTimes};
    for (QCheckBox *box : chkWeekdays)
        editors << box;
    // These controls and the button groups added next are what FChangeEvents switches off and on
    // for TSuspend.
    FChangeEvents.SetEditProperties(editors);
    for (QButtonGroup *group : {grpPattern, grpDaily, grpMonthly, grpAnnual, grpRange})
        FChangeEvents.AddObjectEvent(group, "idClicked");
    // Connected last, once every control exists and is registered.
    ConnectHandlers();
}

TRecurrenceSettingFrame::~TRecurrenceSettingFrame() = default;

QLineEdit *TRecurrenceSettingFrame::CreateFrequencyEdit(QWidget *AParent, const QString &AName)
{
    auto *edit = new QLineEdit(AParent);
    edit->setObjectName(AName);
    edit->setValidator(DigitsValidator(edit));
    edit->setMaximumWidth(60);
    // Every number box starts at 1 until LoadPattern or LoadRange fills it.
    edit->setText(QStringLiteral("1"));
    return edit;
}

QComboBox *TRecurrenceSettingFrame::CreateCalendarCombo(QWidget *AParent, const QString &AName)
{
    auto *combo = new QComboBox(AParent);
    combo->setObjectName(AName);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

void TRecurrenceSettingFrame::CreateTimeGroup()
{
    gbTime = new QGroupBox(QStringLiteral("约会时间"), this);
    gbTime->setObjectName(QStringLiteral("gbTime"));
    QStringList times;
    TEventTaskUtils::FillHalfHourTimes(times);
    const auto timeCombo = [this, &times](const QString &AName) {
        auto *combo = new QComboBox(gbTime);
        combo->setObjectName(AName);
        // Editable so any time can be typed; NoInsert keeps typed times out of the half-hour list.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(times);
        return combo;
    };
    cboStartTime = timeCombo(QStringLiteral("cboStartTime"));
    cboEndTime = timeCombo(QStringLiteral("cboEndTime"));
    cboDuration = new QComboBox(gbTime);
    cboDuration->setObjectName(QStringLiteral("cboDuration"));
    cboDuration->setEditable(true);
    cboDuration->setInsertPolicy(QComboBox::NoInsert);
    // Digits only, at most five; whether the amount is in range is decided in WriteControls.
    cboDuration->setValidator(DigitsValidator(cboDuration));
    TEventTaskWidgets::KeepTypedNumbers(cboDuration);
    cboDurationUnit = new QComboBox(gbTime);
    cboDurationUnit->setObjectName(QStringLiteral("cboDurationUnit"));
    TEventTaskWidgets::FillTimeUnitItems(cboDurationUnit);

    auto *row = new QHBoxLayout(gbTime);
    row->addWidget(NewLabel(QStringLiteral("开始:"), gbTime));
    row->addWidget(cboStartTime);
    row->addSpacing(8);
    row->addWidget(NewLabel(QStringLiteral("结束:"), gbTime));
    row->addWidget(cboEndTime);
    row->addSpacing(8);
    row->addWidget(NewLabel(QStringLiteral("持续时间:"), gbTime));
    row->addWidget(cboDuration);
    row->addWidget(cboDurationUnit);
    row->addStretch(1);
}

void TRecurrenceSettingFrame::CreatePatternGroup()
{
    gbPattern = new QGroupBox(QStringLiteral("定期模式"), this);
    gbPattern->setObjectName(QStringLiteral("gbPattern"));
    auto *layout = new QHBoxLayout(gbPattern);

    pnlPatternButtons = new QWidget(gbPattern);
    pnlPatternButtons->setObjectName(QStringLiteral("pnlPatternButtons"));
    auto *buttons = new QVBoxLayout(pnlPatternButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    grpPattern = new QButtonGroup(this);
    rbDaily = NewRadio(QStringLiteral("按天"), pnlPatternButtons, QStringLiteral("rbDaily"));
    rbWeekly = NewRadio(QStringLiteral("按周"), pnlPatternButtons, QStringLiteral("rbWeekly"));
    rbMonthly = NewRadio(QStringLiteral("按月"), pnlPatternButtons, QStringLiteral("rbMonthly"));
    rbAnnually = NewRadio(QStringLiteral("按年"), pnlPatternButtons, QStringLiteral("rbAnnually"));
    rbRegular = NewRadio(QStringLiteral("定期"), pnlPatternButtons, QStringLiteral("rbRegular"));
    rbOnCompletion = NewRadio(QStringLiteral("按任务完成日期"), pnlPatternButtons, QStringLiteral("rbOnCompletion"));
    // The ids 0 to 5 given here are the values GetPatternButton returns and WriteControls switches
    // on. ShowPatternPanel also uses them as pcPattern page indexes, which holds because the pages
    // are added below in the same order as these buttons.
    int id = 0;
    // Spread evenly over the panel's height.
    for (QRadioButton *button : {rbDaily, rbWeekly, rbMonthly, rbAnnually, rbRegular, rbOnCompletion})
    {
        grpPattern->addButton(button, id++);
        buttons->addWidget(button, 1);
    }
    layout->addWidget(pnlPatternButtons);
    auto *line = new QFrame(gbPattern);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    pcPattern = new QStackedWidget(gbPattern);
    pcPattern->setObjectName(QStringLiteral("pcPattern"));
    layout->addWidget(pcPattern, 1);

    // by day
    {
        auto *page = new QWidget(pcPattern);
        page->setObjectName(QStringLiteral("tsDaily"));
        auto *grid = new QGridLayout(page);
        grpDaily = new QButtonGroup(this);
        rbDailyEveryNDays = NewRadio(QStringLiteral("每"), page, QStringLiteral("rbDailyEveryNDays"));
        edtDailyFrequency = CreateFrequencyEdit(page, QStringLiteral("edtDailyFrequency"));
        rbDailyWorkdays = NewRadio(QStringLiteral("每个工作日"), page, QStringLiteral("rbDailyWorkdays"));
        rbDailyRestDays = NewRadio(QStringLiteral("每个休息日"), page, QStringLiteral("rbDailyRestDays"));
        // These ids are what WriteControls stores as the daily sub-pattern.
        grpDaily->addButton(rbDailyEveryNDays, dspEveryNDays);
        grpDaily->addButton(rbDailyWorkdays, dspWorkdays);
        grpDaily->addButton(rbDailyRestDays, dspRestDays);
        auto *first = new QHBoxLayout();
        first->addWidget(rbDailyEveryNDays);
        first->addWidget(edtDailyFrequency);
        first->addWidget(NewLabel(QStringLiteral("天"), page));
        first->addStretch(1);
        grid->addLayout(first, 0, 0);
        grid->addWidget(rbDailyWorkdays, 1, 0);
        grid->addWidget(rbDailyRestDays, 2, 0);
        grid->setRowStretch(3, 1);
        pcPattern->addWidget(page);
    }
    // by week
    {
        auto *page = new QWidget(pcPattern);
        page->setObjectName(QStringLiteral("tsWeekly"));
        auto *layoutWeek = new QVBoxLayout(page);
        auto *first = new QHBoxLayout();
        edtWeeklyFrequency = CreateFrequencyEdit(page, QStringLiteral("edtWeeklyFrequency"));
        first->addWidget(NewLabel(QStringLiteral("每"), page));
        first->addWidget(edtWeeklyFrequency);
        first->addWidget(NewLabel(QStringLiteral("周后的:"), page));
        first->addStretch(1);
        layoutWeek->addLayout(first);
        auto *days = new QGridLayout();
        // Seven boxes in two rows of four. The weekday each stands for, and its caption, are set
        // per record in LoadWeekdayBoxes, from the series' first day of the week.
        for (int i = 0; i < 7; ++i)
        {
            auto *box = new QCheckBox(page);
            box->setObjectName(QStringLiteral("chkWeekday%1").arg(i + 1));
            chkWeekdays << box;
            days->addWidget(box, i / 4, i % 4);
        }
        layoutWeek->addLayout(days);
        layoutWeek->addStretch(1);
        pcPattern->addWidget(page);
    }
    // by month and by year
    const QStringList monthlyCaptions{QStringLiteral("第几天"),       QStringLiteral("倒数第几天"),
                                      QStringLiteral("第几个工作日"), QStringLiteral("倒数第几个工作日"),
                                      QStringLiteral("第几个休息日"), QStringLiteral("倒数第几个休息日"),
                                      QStringLiteral("第几个星期几"), QStringLiteral("最后一个星期几")};
    const QStringList annualCaptions{QStringLiteral("几月第几天"),       QStringLiteral("几月倒数第几天"),
                                     QStringLiteral("几月第几个工作日"), QStringLiteral("几月倒数第几个工作日"),
                                     QStringLiteral("几月第几个休息日"), QStringLiteral("几月倒数第几个休息日"),
                                     QStringLiteral("几月第几个星期几"), QStringLiteral("几月最后一个星期几")};
    const auto periodPage = [this](const QString &APageName, const QString &APrefix, const QString &AUnitText,
                                   const QStringList &ACaptions, QLineEdit *&AFrequency, QButtonGroup *&AGroup,
                                   QList<QRadioButton *> &AOptions, QLabel *&ACalendarLabel, QComboBox *&ACalendar) {
        auto *page = new QWidget(pcPattern);
        page->setObjectName(APageName);
        auto *layoutPage = new QVBoxLayout(page);
        auto *first = new QHBoxLayout();
        AFrequency = CreateFrequencyEdit(page, QStringLiteral("edt%1Frequency").arg(APrefix));
        first->addWidget(NewLabel(QStringLiteral("每"), page));
        first->addWidget(AFrequency);
        first->addWidget(NewLabel(AUnitText, page));
        first->addStretch(1);
        ACalendarLabel = NewLabel(QStringLiteral("历法:"), page, QStringLiteral("lbl%1Calendar").arg(APrefix));
        ACalendar = CreateCalendarCombo(page, QStringLiteral("cbo%1Calendar").arg(APrefix));
        ACalendarLabel->setBuddy(ACalendar);
        first->addWidget(ACalendarLabel);
        first->addWidget(ACalendar);
        layoutPage->addLayout(first);
        AGroup = new QButtonGroup(this);
        auto *options = new QGridLayout();
        for (int i = 0; i < ACaptions.size(); ++i)
        {
            QRadioButton *option = NewRadio(ACaptions.at(i), page, QStringLiteral("rb%1Option%2").arg(APrefix).arg(i));
            // Button id i is the stored sub-pattern, so LoadPattern finds the option again with
            // rbMonthlyOptions.at or rbAnnualOptions.at of the stored value.
            AGroup->addButton(option, i);
            AOptions << option;
            options->addWidget(option, i / 2, i % 2);
        }
        layoutPage->addLayout(options);
        layoutPage->addStretch(1);
        pcPattern->addWidget(page);
    };
    periodPage(QStringLiteral("tsMonthly"), QStringLiteral("Monthly"), QStringLiteral("个月的"), monthlyCaptions,
               edtMonthlyFrequency, grpMonthly, rbMonthlyOptions, lblMonthlyCalendar, cboMonthlyCalendar);
    periodPage(QStringLiteral("tsAnnual"), QStringLiteral("Annual"), QStringLiteral("年的"), annualCaptions,
               edtAnnualFrequency, grpAnnual, rbAnnualOptions, lblAnnualCalendar, cboAnnualCalendar);
    // on a festival
    {
        auto *page = new QWidget(pcPattern);
        page->setObjectName(QStringLiteral("tsRegular"));
        auto *layoutPage = new QVBoxLayout(page);
        auto *first = new QHBoxLayout();
        edtRegularFrequency = CreateFrequencyEdit(page, QStringLiteral("edtRegularFrequency"));
        first->addWidget(NewLabel(QStringLiteral("每"), page));
        first->addWidget(edtRegularFrequency);
        first->addWidget(NewLabel(QStringLiteral("年的"), page));
        first->addStretch(1);
        layoutPage->addLayout(first);
        auto *second = new QHBoxLayout();
        lblRegularCalendar = NewLabel(QStringLiteral("历法:"), page, QStringLiteral("lblRegularCalendar"));
        cboRegularCalendar = CreateCalendarCombo(page, QStringLiteral("cboRegularCalendar"));
        cboFestival = new QComboBox(page);
        cboFestival->setObjectName(QStringLiteral("cboFestival"));
        cboFestival->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // Empty until UpdateFestivalOffset writes the start's distance from the festival.
        lblFestivalOffset = NewLabel(QString(), page, QStringLiteral("lblFestivalOffset"));
        second->addWidget(lblRegularCalendar);
        second->addWidget(cboRegularCalendar);
        second->addWidget(cboFestival);
        second->addWidget(lblFestivalOffset);
        second->addStretch(1);
        layoutPage->addLayout(second);
        layoutPage->addStretch(1);
        pcPattern->addWidget(page);
    }
    // on completion
    {
        auto *page = new QWidget(pcPattern);
        page->setObjectName(QStringLiteral("tsOnCompletion"));
        auto *layoutPage = new QVBoxLayout(page);
        auto *first = new QHBoxLayout();
        edtOnCompletionFrequency = CreateFrequencyEdit(page, QStringLiteral("edtOnCompletionFrequency"));
        cboOnCompletionUnit = new QComboBox(page);
        cboOnCompletionUnit->setObjectName(QStringLiteral("cboOnCompletionUnit"));
        TEventTaskWidgets::FillPeriodUnitItems(cboOnCompletionUnit);
        first->addWidget(NewLabel(QStringLiteral("每当任务完成后第"), page));
        first->addWidget(edtOnCompletionFrequency);
        first->addWidget(cboOnCompletionUnit);
        first->addWidget(NewLabel(QStringLiteral("重新生成新任务。"), page));
        first->addStretch(1);
        layoutPage->addLayout(first);
        auto *second = new QHBoxLayout();
        lblOnCompletionCalendar = NewLabel(QStringLiteral("历法:"), page, QStringLiteral("lblOnCompletionCalendar"));
        cboOnCompletionCalendar = CreateCalendarCombo(page, QStringLiteral("cboOnCompletionCalendar"));
        second->addWidget(lblOnCompletionCalendar);
        second->addWidget(cboOnCompletionCalendar);
        second->addStretch(1);
        layoutPage->addLayout(second);
        layoutPage->addStretch(1);
        pcPattern->addWidget(page);
    }
}

void TRecurrenceSettingFrame::CreateRangeGroup()
{
    gbRange = new QGroupBox(QStringLiteral("重复范围"), this);
    gbRange->setObjectName(QStringLiteral("gbRange"));
    auto *grid = new QGridLayout(gbRange);
    deRangeStart = new TkqDateEdit(gbRange);
    deRangeStart->setObjectName(QStringLiteral("deRangeStart"));
    deRangeStart->SetDateButtons(int(TkqDateButton::dbToday));
    grpRange = new QButtonGroup(this);
    rbNoEnd = NewRadio(QStringLiteral("无结束日期"), gbRange, QStringLiteral("rbNoEnd"));
    rbTimes = NewRadio(QStringLiteral("重复"), gbRange, QStringLiteral("rbTimes"));
    edtTimes = CreateFrequencyEdit(gbRange, QStringLiteral("edtTimes"));
    rbEndDate = NewRadio(QStringLiteral("结束于:"), gbRange, QStringLiteral("rbEndDate"));
    deRangeEnd = new TkqDateEdit(gbRange);
    deRangeEnd->setObjectName(QStringLiteral("deRangeEnd"));
    deRangeEnd->SetDateButtons(int(TkqDateButton::dbToday));
    // These ids are the values SetRangeType stores and LoadRange looks up.
    grpRange->addButton(rbNoEnd, rrtNoEnd);
    grpRange->addButton(rbEndDate, rrtEndDate);
    grpRange->addButton(rbTimes, rrtTimes);

    grid->addWidget(NewLabel(QStringLiteral("开始于:"), gbRange), 0, 0);
    grid->addWidget(deRangeStart, 0, 1);
    grid->addWidget(rbNoEnd, 0, 2, 1, 2);
    auto *times = new QHBoxLayout();
    times->addWidget(rbTimes);
    times->addWidget(edtTimes);
    times->addWidget(NewLabel(QStringLiteral("次后结束"), gbRange));
    times->addStretch(1);
    grid->addLayout(times, 1, 2, 1, 2);
    grid->addWidget(rbEndDate, 2, 2);
    grid->addWidget(deRangeEnd, 2, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void TRecurrenceSettingFrame::ConnectHandlers()
{
    ConnectCommand(grpPattern, &QButtonGroup::idClicked, this, [this](int AID) { PatternButtonClicked(AID); });
    // Each date box is read in the series' current calendar, with Today() passed as the fallback
    // value.
    ConnectCommand(deRangeStart, &TkqDateEditBase::OnDateChanged, this, [this] {
        StartDateChanged(
            TEventTaskWidgets::GetDateEditValue(deRangeStart, false, {}, FInfo->GetEffectiveArithmetic(), Today()));
    });
    ConnectCommand(deRangeEnd, &TkqDateEditBase::OnDateChanged, this, [this] {
        EndDateChanged(
            TEventTaskWidgets::GetDateEditValue(deRangeEnd, false, {}, FInfo->GetEffectiveArithmetic(), Today()));
    });
    // A typed count moves the end date to the occurrence it names.
    ConnectCommand(edtTimes, &QLineEdit::textEdited, this, [this] { TimesChanged(); });
    ConnectCommand(grpRange, &QButtonGroup::idClicked, this, [this] { RangeTypeClicked(); });
    // Typed times and amounts are taken when the user leaves the box or presses Enter: taken at
    // every keystroke, the box would be rewritten under the typing.
    TEventTaskEditParts::ConnectCommit(cboStartTime, this, [this] { StartTimeChanged(); });
    TEventTaskEditParts::ConnectCommit(cboEndTime, this, [this] { EndTimeChanged(); });
    TEventTaskEditParts::ConnectCommit(cboDuration, this, [this] { DurationChanged(); });
    // A new duration unit swaps the amount presets and then moves the end time.
    ConnectCommand(cboDurationUnit, &QComboBox::currentIndexChanged, this, [this] { DurationUnitChanged(); });
    // The options whose choice moves the start to the first date that fits.
    ConnectCommand(grpDaily, &QButtonGroup::idClicked, this, [this](int AID) {
        // Workdays and rest days only fit certain dates, so the start is moved onto the first one.
        if (AID != dspEveryNDays)
            MoveStartToFirstOccurrence();
    });
    ConnectCommand(grpMonthly, &QButtonGroup::idClicked, this, [this](int AID) {
        if (AID == mspLastWeekday)
            MoveStartToFirstOccurrence();
    });
    ConnectCommand(grpAnnual, &QButtonGroup::idClicked, this, [this](int AID) {
        if (AID == mspLastWeekday)
            MoveStartToFirstOccurrence();
    });
    for (QComboBox *combo : {cboMonthlyCalendar, cboAnnualCalendar, cboRegularCalendar, cboOnCompletionCalendar})
        ConnectCommand(combo, &QComboBox::activated, this, [this, combo] { CalendarChanged(combo); });
    ConnectCommand(cboFestival, &QComboBox::activated, this, [this] { FestivalChanged(); });
    ConnectCommand(cboOnCompletionUnit, &QComboBox::activated, this, [this] {
        // The on-completion calendar counts only for units of a month and longer. It is shown only
        // when more than one calendar can be chosen.
        const bool byCalendar = cboOnCompletionUnit->currentData().toInt() >= tuMonth;
        lblOnCompletionCalendar->setVisible(byCalendar && cboOnCompletionCalendar->count() > 1);
        cboOnCompletionCalendar->setVisible(byCalendar && cboOnCompletionCalendar->count() > 1);
        RecomputeRangeEnd();
    });
    for (QLineEdit *edit : {edtDailyFrequency, edtWeeklyFrequency, edtMonthlyFrequency, edtAnnualFrequency,
                            edtRegularFrequency, edtOnCompletionFrequency})
        ConnectCommand(edit, &QLineEdit::textEdited, this, [this] { RecomputeRangeEnd(); });
    for (QCheckBox *box : chkWeekdays)
        ConnectCommand(box, &QCheckBox::clicked, this, [this] { RecomputeRangeEnd(); });
}

// ---------------------------------------------------------------------------------------------
// mode, loading and saving

void TRecurrenceSettingFrame::SetMode(int AMode)
{
    // Called once, before LoadFrom. The mode decides which group and which patterns are offered
    // for the frame's whole life.
    KQ_ASSERT(FMode == rsmUnset && (AMode == rsmEvent || AMode == rsmTask));
    FMode = AMode;
    gbTime->setVisible(FMode == rsmEvent);
    rbOnCompletion->setVisible(FMode == rsmTask);
    TCalendarMgr *mgr = TCalendarMgr::GetInstance(false);
    // The festival pattern is offered only when a calendar manager exists and has festival
    // calendars.
    rbRegular->setVisible(mgr && mgr->HasFestivalCalendars());
}

ITaskRecurrenceInfo *TRecurrenceSettingFrame::TaskInfo() const
{
    // Null in event mode, where FInfo is a plain TRecurrenceInfo, and before any load.
    return dynamic_cast<TTaskRecurrenceInfo *>(FInfo.get());
}

IWritableTaskRecurrenceInfo *TRecurrenceSettingFrame::WritableTaskInfo() const
{
    return dynamic_cast<TTaskRecurrenceInfo *>(FInfo.get());
}

void TRecurrenceSettingFrame::LoadFrom(const IRecurrenceInfo *AInfo, const ITaskRecurrenceInfo *ATaskInfo)
{
    KQ_ASSERT(FMode != rsmUnset && AInfo != nullptr);
    if (FMode == rsmEvent)
    {
        KQ_ASSERT(ATaskInfo == nullptr);
        // Two copies: the controls edit FInfo, and FLoaded is the baseline IsModified compares
        // with. ResetModified below replaces that baseline.
        FInfo = std::make_unique<TRecurrenceInfo>(AInfo);
        FLoaded = std::make_unique<TRecurrenceInfo>(AInfo);
    }
    else
    {
        KQ_ASSERT(ATaskInfo != nullptr);
        FInfo = std::make_unique<TTaskRecurrenceInfo>(AInfo, ATaskInfo);
        FLoaded = std::make_unique<TTaskRecurrenceInfo>(AInfo, ATaskInfo);
    }
    // Handlers stay silent while the controls are filled, so loading writes nothing back into
    // FInfo.
    TSuspend suspend(FChangeEvents);
    if (FMode == rsmEvent)
        LoadTimeGroup();
    LoadPattern();
    LoadRange();
    // What the controls make of the loaded values is the state to compare with: a field the
    // pattern or range does not use, left empty by whoever stored the series, is filled with the
    // controls' default, and that is no change of the user's.
    ResetModified();
}

void TRecurrenceSettingFrame::SaveTo(IWritableRecurrenceInfo *ATarget, IWritableTaskRecurrenceInfo *ATaskTarget)
{
    KQ_ASSERT(ATarget != nullptr && FInfo);
    // The start is first moved onto the pattern's first occurrence, so the written start is a date
    // the series falls on, when one can be found.
    MoveStartToFirstOccurrence();
    WriteControls(false);
    // Copied only when different, so an unchanged series leaves the target untouched.
    if (!FInfo->SameAsInfo(ATarget))
        TRecurrenceInfo::CopyRecurrenceInfo(*FInfo, *ATarget);
    if (FMode == rsmTask)
    {
        KQ_ASSERT(ATaskTarget != nullptr);
        // The on-completion flag sits outside the common info, so it is compared and copied on its
        // own.
        const bool flag = TaskInfo()->GetRecurrenceOnCompletionTime();
        if (ATaskTarget->GetRecurrenceOnCompletionTime() != flag)
            ATaskTarget->SetRecurrenceOnCompletionTime(flag);
    }
}

bool TRecurrenceSettingFrame::Validate()
{
    try
    {
        // In raising mode, bad numbers throw from ReadNumber's checks and FInfo->Validate checks
        // the whole series. The first error's message is shown, and false keeps the user on the
        // page.
        WriteControls(true);
        FInfo->Validate();
    }
    catch (const Exception &error)
    {
        TMsgBoxUtils::ShowInfo(error.Message(), this, mboTaskModal | mboTopMost);
        return false;
    }
    return true;
}

bool TRecurrenceSettingFrame::IsModified()
{
    if (!FInfo)
        return false;
    WriteControls(false);
    // Compared after the controls are written, so values typed but not yet taken by a handler
    // count too.
    return !FInfo->SameAs(FLoaded.get());
}

void TRecurrenceSettingFrame::ResetModified()
{
    if (!FInfo)
        return;
    WriteControls(false);
    // The baseline is rebuilt from the working copy, including the task part in task mode.
    if (FMode == rsmTask)
        FLoaded = std::make_unique<TTaskRecurrenceInfo>(FInfo.get(), TaskInfo());
    else
        FLoaded = std::make_unique<TRecurrenceInfo>(FInfo.get());
}

QString TRecurrenceSettingFrame::GetDescription()
{
    if (!FInfo)
        return QString();
    WriteControls(false);
    return FInfo->GetDescription();
}

// ---------------------------------------------------------------------------------------------
// controls -> working copy

int TRecurrenceSettingFrame::ReadNumber(QLineEdit *AEdit, int AMin, int AMax, int ADefault, bool ARaise,
                                        void (*ACheck)(int)) const
{
    // With ARaise, unreadable text becomes AMin − 1, below the range, and is handed to ACheck;
    // Validate reports what ACheck throws. Without ARaise, any unreadable value or one outside
    // AMin..AMax gives ADefault. For example, "0" in a frequency box (range 1..MaxFrequency) reads
    // as 1.
    int value = 0;
    const bool readable = IsPlainNumber(AEdit->text(), value);
    if (ARaise)
    {
        if (!readable)
            value = AMin - 1;
        ACheck(value);
        return value;
    }
    return readable && value >= AMin && value <= AMax ? value : ADefault;
}

bool TRecurrenceSettingFrame::IsOnCompletionChosen() const
{
    return FMode == rsmTask && rbOnCompletion->isChecked();
}

int TRecurrenceSettingFrame::GetPatternButton() const
{
    return grpPattern->checkedId();
}

int TRecurrenceSettingFrame::ChosenCalendarID(QComboBox *ACombo) const
{
    // An item's data is its calendar id. With no item chosen, the manager's default calendar is
    // used when there is one, else the series' own calendar.
    const QVariant data = ACombo->currentData();
    if (data.isValid())
        return data.toInt();
    TCalendarMgr *mgr = TCalendarMgr::GetInstance(false);
    return mgr && mgr->GetDefaultCalendar() ? mgr->GetDefaultCalendarID() : FInfo->GetCalendarID();
}

void TRecurrenceSettingFrame::WriteControls(bool ARaiseErrors)
{
    KQ_ASSERT(FInfo != nullptr);
    TRecurrenceInfo &info = *FInfo;
    IRecurrenceCalendarProvider *provider = GetRecurrenceCalendarProvider();
    // The day, week and short on-completion patterns use this calendar: the provider's default, or
    // the series' own when there is no provider.
    const int defaultCalendar = provider ? provider->GetDefaultCalendarID() : info.GetCalendarID();
    if (FMode == rsmEvent)
    {
        // Events only. The start box is read with 0 as the fallback time.
        info.SetStartTime(TEventTaskUtils::GetTimeFromText(cboStartTime->currentText(), false, {}, 0));
        int amount = 0;
        // With ARaiseErrors, an unreadable amount is passed to CheckDuration as -1. Otherwise an
        // amount outside MinDuration..MaxDuration becomes 0. The chosen unit then converts the
        // amount to minutes.
        if (!IsPlainNumber(cboDuration->currentText(), amount) && ARaiseErrors)
            amount = -1;
        if (ARaiseErrors)
            CheckDuration(amount);
        else if (amount < TRecurrenceInfo::MinDuration || amount > TRecurrenceInfo::MaxDuration)
            amount = 0;
        info.SetDuration(TEventTaskUtils::AmountToMinutes(cboDurationUnit->currentData().toInt(), amount));
    }

    // The pattern first: the calendar it is counted in decides which dates the range may take.
    const int button = grpPattern->checkedId();
    // Task mode only, since WritableTaskInfo is null for events. The flag follows the checked
    // pattern button.
    if (IWritableTaskRecurrenceInfo *task = WritableTaskInfo())
        task->SetRecurrenceOnCompletionTime(button == pbOnCompletion);
    switch (button)
    {
    case pbDaily:
        info.SetPattern(rpDaily);
        // No checked option (id -1) is stored as 0. The workday and rest-day options store
        // frequency 1, whatever the box says.
        info.SetDailySubPattern(qMax(0, grpDaily->checkedId()));
        info.SetFrequency(
            grpDaily->checkedId() <= dspEveryNDays
                ? ReadNumber(edtDailyFrequency, 1, TRecurrenceInfo::MaxFrequency, 1, ARaiseErrors, &CheckFrequency)
                : 1);
        info.SetCalendarID(defaultCalendar);
        break;
    case pbWeekly: {
        info.SetPattern(rpWeekly);
        info.SetFrequency(
            ReadNumber(edtWeeklyFrequency, 1, TRecurrenceInfo::MaxFrequency, 1, ARaiseErrors, &CheckFrequency));
        // One bit per ticked box, at its Weekday number (1 to 7, set in LoadWeekdayBoxes). Monday
        // (1) and Wednesday (3) give 2 + 8 = 10.
        quint8 days = 0;
        for (QCheckBox *box : chkWeekdays)
            if (box->isChecked())
                days |= quint8(1u << box->property("Weekday").toInt());
        info.SetWeekdays(days);
        info.SetCalendarID(defaultCalendar);
        break;
    }
    case pbMonthly:
        info.SetPattern(rpMonthly);
        info.SetFrequency(
            ReadNumber(edtMonthlyFrequency, 1, TRecurrenceInfo::MaxFrequency, 1, ARaiseErrors, &CheckFrequency));
        info.SetMonthlySubPattern(qMax(0, grpMonthly->checkedId()));
        info.SetCalendarID(ChosenCalendarID(cboMonthlyCalendar));
        break;
    case pbAnnually:
        info.SetPattern(rpAnnually);
        info.SetFrequency(
            ReadNumber(edtAnnualFrequency, 1, TRecurrenceInfo::MaxFrequency, 1, ARaiseErrors, &CheckFrequency));
        info.SetAnnualSubPattern(qMax(0, grpAnnual->checkedId()));
        info.SetCalendarID(ChosenCalendarID(cboAnnualCalendar));
        break;
    case pbRegular: {
        info.SetPattern(rpRegular);
        info.SetFrequency(
            ReadNumber(edtRegularFrequency, 1, TRecurrenceInfo::MaxFrequency, 1, ARaiseErrors, &CheckFrequency));
        const QVariant festival = cboFestival->currentData();
        // A chosen festival item carries one key holding both the festival and its calendar.
        // Without a choice, the manager's first festival is taken; with no festivals at all, the
        // values already in FInfo stay.
        if (cboRegularCalendar->currentIndex() >= 0 && festival.isValid())
        {
            const qint64 key = TEventTaskUtils::VariantToFestivalKey(festival);
            info.SetFestivalID(TEventTaskUtils::GetFestivalIDOfKey(key));
            info.SetCalendarID(TEventTaskUtils::GetCalendarIDOfKey(key));
        }
        else if (TCalendarMgr *mgr = TCalendarMgr::GetInstance(false))
        {
            const QList<TFestivalInfo> festivals = mgr->GetFestivals();
            if (!festivals.isEmpty())
            {
                info.SetFestivalID(festivals.first().FestivalID);
                info.SetCalendarID(festivals.first().CalendarID);
            }
        }
        break;
    }
    case pbOnCompletion: {
        // No chosen unit counts as days. The unit picks the recurrence pattern, and only units of
        // a month and longer use the chosen calendar.
        const int unit = cboOnCompletionUnit->currentIndex() >= 0 ? cboOnCompletionUnit->currentData().toInt() : tuDay;
        info.SetPattern(TEventTaskUtils::TimeUnitToRecurrencePattern(unit));
        info.SetFrequency(
            ReadNumber(edtOnCompletionFrequency, 1, TRecurrenceInfo::MaxFrequency, 1, ARaiseErrors, &CheckFrequency));
        info.SetCalendarID(unit >= tuMonth ? ChosenCalendarID(cboOnCompletionCalendar) : defaultCalendar);
        break;
    }
    default:
        break;
    }

    // The range.
    const TCalendarArithmetic *arithmetic = info.GetEffectiveArithmetic();
    info.SetRangeStartDate(TEventTaskWidgets::GetDateEditValue(deRangeStart, false, {}, arithmetic, Today()));
    // No checked range type is stored as 0.
    info.SetRangeType(qMax(0, grpRange->checkedId()));
    // The count raises an error only when the range ends after a number of times. Otherwise a bad
    // count quietly becomes 10.
    info.SetTimes(ReadNumber(edtTimes, TRecurrenceInfo::MinTimes, TRecurrenceInfo::MaxTimes, 10,
                             ARaiseErrors && info.GetRangeType() == rrtTimes, &CheckTimes));
    info.SetRangeEndDate(TEventTaskWidgets::GetDateEditValue(deRangeEnd, false, {}, arithmetic, Today()));
}

// ---------------------------------------------------------------------------------------------
// working copy -> controls

void TRecurrenceSettingFrame::LoadTimeGroup()
{
    const TDateTime start = FInfo->GetStartTime();
    SetComboText(cboStartTime, TDateUtils::FormatTime(start));
    SetComboText(cboEndTime, TDateUtils::FormatTime(FInfo->GetEndTime()));
    qint64 amount = 0;
    int unit = tuMinute;
    // The duration is split into an amount and a unit. The unit is selected, its presets refill
    // the box, and the amount is shown even when it is not a preset.
    TEventTaskUtils::MinutesToAmountAndUnit(FInfo->GetDuration(), amount, unit);
    SelectData(cboDurationUnit, unit);
    QStringList presets;
    TEventTaskUtils::FillAmountItems(presets, unit, true);
    cboDuration->clear();
    cboDuration->addItems(presets);
    SetComboText(cboDuration, QString::number(amount));
}

void TRecurrenceSettingFrame::LoadWeekdayBoxes()
{
    const QLocale locale = TCalendarUtils::Locale();
    // A first day outside 1 to 7 is taken as 7. The boxes then run through the week, wrapping 7 to
    // 1: starting at 7 gives 7, 1, 2, …, 6.
    int day = FInfo->GetFirstDayOfWeek();
    if (day < 1 || day > 7)
        day = 7;
    for (QCheckBox *box : chkWeekdays)
    {
        box->setText(locale.dayName(day, QLocale::LongFormat));
        box->setProperty("Weekday", day);
        // A box is ticked when its weekday's bit is set in the stored weekdays.
        box->setChecked(FInfo->GetWeekdays() & (1u << day));
        day = day % 7 + 1;
    }
}

void TRecurrenceSettingFrame::LoadCalendarCombo(QComboBox *ACombo, QLabel *ALabel, bool AFestivalFilter,
                                                int ACalendarID)
{
    TEventTaskWidgets::FillCalendarItems(ACombo, AFestivalFilter);
    SelectData(ACombo, ACalendarID);
    // The calendar choice is hidden when there is one calendar or none.
    const bool several = ACombo->count() > 1;
    ACombo->setVisible(several);
    ALabel->setVisible(several);
}

void TRecurrenceSettingFrame::LoadFestivals(int ACalendarID, qint64 ASelectedKey)
{
    cboFestival->clear();
    TCalendarMgr *mgr = TCalendarMgr::GetInstance(false);
    // Without a calendar manager the festival list stays empty.
    if (!mgr)
        return;
    if (const TCalendar *calendar = mgr->FindByID(ACalendarID))
        TEventTaskWidgets::FillFestivalItems(calendar, cboFestival);
    const int index = cboFestival->findData(TEventTaskUtils::FestivalKeyToVariant(ASelectedKey));
    cboFestival->setCurrentIndex(index >= 0 ? index : (cboFestival->count() > 0 ? 0 : -1));
}

void TRecurrenceSettingFrame::LoadPattern()
{
    const TRecurrenceInfo &info = *FInfo;
    // Weekly is the fallback. A task that recurs on completion shows that page whatever its stored
    // pattern is.
    int button = pbWeekly;
    const ITaskRecurrenceInfo *task = TaskInfo();
    if (task && task->GetRecurrenceOnCompletionTime())
        button = pbOnCompletion;
    else
        switch (info.GetPattern())
        {
        case rpDaily:
            button = pbDaily;
            break;
        case rpWeekly:
            button = pbWeekly;
            break;
        case rpMonthly:
            button = pbMonthly;
            break;
        case rpAnnually:
            button = pbAnnually;
            break;
        case rpRegular:
            button = pbRegular;
            break;
        default:
            KQ_ASSERT(false && "unknown recurrence pattern");
        }
    grpPattern->button(button)->setChecked(true);
    ShowPatternPanel(button);
    const QString frequency = QString::number(info.GetFrequency());
    // Every frequency box restarts at 1, and only the stored pattern's box gets the stored
    // frequency, so a pattern chosen later begins at 1.
    for (QLineEdit *edit : {edtDailyFrequency, edtWeeklyFrequency, edtMonthlyFrequency, edtAnnualFrequency,
                            edtRegularFrequency, edtOnCompletionFrequency})
        edit->setText(QStringLiteral("1"));
    LoadWeekdayBoxes();
    // All calendar boxes start on the stored calendar, so switching patterns keeps it wherever it
    // is offered.
    LoadCalendarCombo(cboMonthlyCalendar, lblMonthlyCalendar, false, info.GetCalendarID());
    LoadCalendarCombo(cboAnnualCalendar, lblAnnualCalendar, false, info.GetCalendarID());
    LoadCalendarCombo(cboRegularCalendar, lblRegularCalendar, true, info.GetCalendarID());
    LoadCalendarCombo(cboOnCompletionCalendar, lblOnCompletionCalendar, false, info.GetCalendarID());
    // Defaults for the pages that were not stored; the switch below overrides the stored page's
    // own option.
    rbDailyEveryNDays->setChecked(true);
    rbMonthlyOptions.first()->setChecked(true);
    rbAnnualOptions.first()->setChecked(true);
    switch (button)
    {
    case pbDaily:
        // A daily sub-pattern outside 0 to 2 is clamped onto one of the three options.
        grpDaily->button(qBound(0, info.GetDailySubPattern(), 2))->setChecked(true);
        edtDailyFrequency->setText(frequency);
        break;
    case pbWeekly:
        edtWeeklyFrequency->setText(frequency);
        break;
    case pbMonthly:
        KQ_ASSERT(info.GetMonthlySubPattern() >= 0 && info.GetMonthlySubPattern() <= 7);
        rbMonthlyOptions.at(info.GetMonthlySubPattern())->setChecked(true);
        edtMonthlyFrequency->setText(frequency);
        break;
    case pbAnnually:
        KQ_ASSERT(info.GetAnnualSubPattern() >= 0 && info.GetAnnualSubPattern() <= 7);
        rbAnnualOptions.at(info.GetAnnualSubPattern())->setChecked(true);
        edtAnnualFrequency->setText(frequency);
        break;
    case pbRegular:
        edtRegularFrequency->setText(frequency);
        break;
    case pbOnCompletion:
        edtOnCompletionFrequency->setText(frequency);
        // The stored pattern maps back to the on-completion unit it came from.
        SelectData(cboOnCompletionUnit, TEventTaskUtils::RecurrencePatternToTimeUnit(info.GetPattern()));
        break;
    default:
        break;
    }
    // The festival list of the festival's calendar (the first festival calendar when none is set).
    int festivalCalendar = info.GetCalendarID();
    if (cboRegularCalendar->findData(festivalCalendar) < 0 && cboRegularCalendar->count() > 0)
        festivalCalendar = cboRegularCalendar->itemData(0).toInt();
    SelectData(cboRegularCalendar, festivalCalendar);
    LoadFestivals(festivalCalendar, TEventTaskUtils::MakeFestivalKey(info.GetFestivalID(), info.GetCalendarID()));
    const bool byCalendar = cboOnCompletionUnit->currentData().toInt() >= tuMonth;
    lblOnCompletionCalendar->setVisible(byCalendar && cboOnCompletionCalendar->count() > 1);
    cboOnCompletionCalendar->setVisible(byCalendar && cboOnCompletionCalendar->count() > 1);
    // A stored weekly series keeps its weekdays, also when it starts on another day.
    UpdateStartDependentControls(info.GetRangeStartDate(), true);
    UpdateDateLimits();
}

void TRecurrenceSettingFrame::LoadRange()
{
    const TRecurrenceInfo &info = *FInfo;
    // Both date boxes use the effective calendar, so dates are shown and picked in the calendar
    // the pattern counts in.
    const int calendarID = info.GetEffectiveCalendarID();
    deRangeStart->SetCalendarID(calendarID);
    deRangeEnd->SetCalendarID(calendarID);
    deRangeStart->SetDate(info.GetRangeStartDate());
    deRangeEnd->SetDate(info.GetRangeEndDate());
    edtTimes->setText(QString::number(info.GetTimes()));
    int rangeType = info.GetRangeType();
    // A task recurring on completion cannot end on a date, so a stored end-date range is shown as
    // no end.
    if (IsOnCompletionChosen() && rangeType == rrtEndDate)
        rangeType = rrtNoEnd;
    // An unknown stored type also falls back to no end.
    if (QAbstractButton *button = grpRange->button(rangeType))
        button->setChecked(true);
    else
        rbNoEnd->setChecked(true);
    UpdateRangeControls();
}

void TRecurrenceSettingFrame::UpdateRangeControls()
{
    const bool onCompletion = IsOnCompletionChosen();
    // End by date is unavailable for on-completion tasks. The end box and the count box are
    // enabled only with their own option checked.
    if (onCompletion && rbEndDate->isChecked())
        rbNoEnd->setChecked(true);
    rbEndDate->setEnabled(!onCompletion);
    deRangeEnd->setEnabled(!onCompletion && rbEndDate->isChecked());
    edtTimes->setEnabled(rbTimes->isChecked());
}

void TRecurrenceSettingFrame::UpdateDateLimits()
{
    TDateTime minDate = 0;
    TDateTime maxDate = 0;
    const TCalendarArithmetic *festivalArithmetic = nullptr;
    // For the festival pattern, the dates are limited to the span the festival's calendar can
    // place it in. Otherwise they are limited to the calendar's own range.
    if (grpPattern->checkedId() == pbRegular && FInfo->GetFestivalID() != NoFestivalID)
        if (IRecurrenceCalendarProvider *provider = GetRecurrenceCalendarProvider())
            festivalArithmetic = provider->GetCalendarArithmetic(FInfo->GetCalendarID());
    if (festivalArithmetic)
    {
        minDate = festivalArithmetic->GetFestivalFirstDate(FInfo->GetFestivalID());
        maxDate = festivalArithmetic->GetFestivalLastDate(FInfo->GetFestivalID());
    }
    else if (const TCalendarArithmetic *arithmetic = FInfo->GetEffectiveArithmetic())
    {
        minDate = arithmetic->GetMinDate();
        maxDate = arithmetic->GetMaxDate();
    }
    // Both still 0 means no limits were found, and the boxes keep their earlier ones.
    if (minDate == 0 && maxDate == 0)
        return;
    for (TkqDateEdit *edit : {deRangeStart, deRangeEnd})
    {
        edit->SetMinDate(minDate);
        edit->SetMaxDate(maxDate);
    }
}

void TRecurrenceSettingFrame::ShowPatternPanel(int AButton)
{
    // The button id is the page index; -1 (nothing checked) leaves the page as it is.
    if (AButton >= 0)
        pcPattern->setCurrentIndex(AButton);
}

void TRecurrenceSettingFrame::UpdateFestivalOffset()
{
    if (grpPattern->checkedId() != pbRegular || FInfo->GetFestivalID() == NoFestivalID)
    {
        lblFestivalOffset->clear();
        return;
    }
    // The start's distance from the festival in days: 3 shows 后第3天, -2 shows 前2天, 0 shows nothing.
    const int days = TRecurrenceInfo::GetFestivalDayOffset(*FInfo);
    if (days == 0)
        lblFestivalOffset->clear();
    else if (days > 0)
        lblFestivalOffset->setText(QStringLiteral("后第%1天").arg(days));
    else
        lblFestivalOffset->setText(QStringLiteral("前%1天").arg(-days));
}

// The option texts, the options offered and the ticked weekday follow the range start.
void TRecurrenceSettingFrame::UpdateStartDependentControls(TDateTime ADate, bool AKeepWeekdays)
{
    const quint8 workdays = FInfo->GetWorkdays();
    // Bit 0 is unused. Rest days are the weekday bits 1 to 7 that are not set in the workdays.
    const quint8 restDays = quint8(~workdays & 0xFE);
    const bool isWorkday = TCalendarUtils::IsWorkday(workdays, ADate);
    switch (grpPattern->checkedId())
    {
    case pbDaily:
        // The workday option shows only when some weekday is a workday, and the rest-day option
        // only when some is not. A chosen option that is hidden, or that the start date does not
        // fit, falls back to every N days.
        rbDailyWorkdays->setVisible(workdays & 0xFE);
        rbDailyRestDays->setVisible(restDays != 0);
        if ((rbDailyWorkdays->isChecked() && (rbDailyWorkdays->isHidden() || !isWorkday)) ||
            (rbDailyRestDays->isChecked() && (rbDailyRestDays->isHidden() || isWorkday)))
            rbDailyEveryNDays->setChecked(true);
        break;
    case pbWeekly: {
        // Without AKeepWeekdays only the start's own weekday counts, and if its box is unticked
        // the boxes are reset so only it is ticked. For example, with Monday and Wednesday ticked
        // and the start moved to Friday, only Friday stays. With AKeepWeekdays, any ticked box
        // keeps the selection.
        const int weekday = TCalendarUtils::DayOfTheWeek(ADate);
        bool ticked = false;
        for (QCheckBox *box : chkWeekdays)
            if (box->property("Weekday").toInt() == weekday || (AKeepWeekdays && box->isChecked()))
                ticked = ticked || box->isChecked();
        if (!ticked)
            for (QCheckBox *box : chkWeekdays)
                box->setChecked(box->property("Weekday").toInt() == weekday);
        break;
    }
    case pbMonthly:
    case pbAnnually: {
        const bool monthly = grpPattern->checkedId() == pbMonthly;
        QList<QRadioButton *> &options = monthly ? rbMonthlyOptions : rbAnnualOptions;
        for (int i = 0; i < options.size(); ++i)
        {
            // Each option's text describes the start date under that sub-pattern. Workday options
            // show only when the start is a workday, and rest-day options only when it is not.
            options.at(i)->setText(monthly ? FInfo->GetMonthlySubPatternText(i, ADate)
                                           : FInfo->GetAnnualSubPatternText(i, ADate));
            const bool workdayOption = i == mspWorkday || i == mspWorkdayFromEnd;
            const bool restDayOption = i == mspRestDay || i == mspRestDayFromEnd;
            options.at(i)->setVisible((!workdayOption || isWorkday) && (!restDayOption || !isWorkday));
        }
        QAbstractButton *chosen = (monthly ? grpMonthly : grpAnnual)->checkedButton();
        const TCalendarArithmetic *arithmetic = FInfo->GetEffectiveArithmetic();
        // Last-weekday stays chosen only while the start lies in its month's last week. That case,
        // or a hidden choice, falls back to the first option.
        if (chosen == options.at(mspLastWeekday) && arithmetic && !IsLastWeekdayOfMonth(*arithmetic, ADate))
            options.first()->setChecked(true);
        else if (chosen && chosen->isHidden())
            options.first()->setChecked(true);
        break;
    }
    case pbRegular:
        UpdateFestivalOffset();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// occurrences of the range

TDateTime TRecurrenceSettingFrame::NthOccurrence(int AN) const
{
    const TDateTime start = FInfo->GetRangeStartDate();
    // On-completion tasks count occurrences with their own pattern; any other invalid pattern
    // gives no date.
    if (IsOnCompletionChosen())
        return TRecurrenceOnCompletionTimePattern::GetNthOccurrence(*FInfo, AN, start);
    std::unique_ptr<TRecurrencePatternBase> pattern = TRecurrencePatternFactory::CreatePattern(FInfo.get());
    if (!pattern->IsValid())
        return NullDateTime;
    return pattern->GetNthOccurrence(AN, start);
}

void TRecurrenceSettingFrame::RecomputeRangeEnd()
{
    WriteControls(false);
    try
    {
        // With a count of N, the end becomes the N-th occurrence from the start; a null result
        // keeps the old end.
        const TDateTime end = NthOccurrence(FInfo->GetTimes());
        if (!TDateUtils::IsNullDateTime(end))
            FInfo->SetRangeEndDate(end);
    }
    catch (const Exception &)
    {
        // A pattern that has no occurrences yet (no weekday ticked) leaves the end where it was.
    }
    // The range controls are refilled from FInfo without firing handlers, which also rewrites the
    // end box.
    TSuspend suspend(FChangeEvents);
    LoadRange();
}

void TRecurrenceSettingFrame::RecomputeTimes()
{
    WriteControls(false);
    int times = 0;
    try
    {
        if (IsOnCompletionChosen())
            times = 0;
        else
        {
            // The number of occurrences between start and end replaces the count, capped at
            // MaxTimes. Zero, a failure or an on-completion task gives 10.
            std::unique_ptr<TRecurrencePatternBase> pattern = TRecurrencePatternFactory::CreatePattern(FInfo.get());
            if (pattern->IsValid())
                times = pattern->CountOccurrences(FInfo->GetRangeStartDate(), FInfo->GetRangeEndDate());
        }
    }
    catch (const Exception &)
    {
        times = 0;
    }
    FInfo->SetTimes(times > 0 ? qMin(times, TRecurrenceInfo::MaxTimes) : 10);
    TSuspend suspend(FChangeEvents);
    LoadRange();
}

// ---------------------------------------------------------------------------------------------
// reactions

void TRecurrenceSettingFrame::PatternButtonClicked(int AButton)
{
    {
        // Inside this block the button is checked (the call may come from code), its page is shown
        // and the range options are fitted. The new pattern is written to FInfo before anything
        // else reads it.
        TSuspend suspend(FChangeEvents);
        if (QAbstractButton *button = grpPattern->button(AButton))
            button->setChecked(true);
        ShowPatternPanel(AButton);
        UpdateRangeControls();
        WriteControls(false);
        // The festival list of the calendar shown is loaded, then written again so FInfo takes the
        // festival actually selected.
        if (AButton == pbRegular)
        {
            // The festival list of the calendar shown (the first festival chosen when none was).
            LoadFestivals(cboRegularCalendar->currentData().toInt(),
                          TEventTaskUtils::MakeFestivalKey(FInfo->GetFestivalID(), FInfo->GetCalendarID()));
            WriteControls(false);
        }
        UpdateStartDependentControls(FInfo->GetRangeStartDate());
    }
    // The end follows the new pattern. The date limits and calendars are set afterwards, from the
    // festival and calendar now in FInfo.
    RecomputeRangeEnd();
    TSuspend suspend(FChangeEvents);
    UpdateDateLimits();
    const int calendarID = FInfo->GetEffectiveCalendarID();
    deRangeStart->SetCalendarID(calendarID);
    deRangeEnd->SetCalendarID(calendarID);
}

void TRecurrenceSettingFrame::StartDateChanged(TDateTime ADate)
{
    {
        TSuspend suspend(FChangeEvents);
        // An end before the new start is pushed to the start, so the range never runs backwards.
        const TDateTime end = TEventTaskWidgets::GetDateEditValue(deRangeEnd, false, {}, nullptr, ADate);
        if (end < ADate)
            deRangeEnd->SetDate(ADate);
        deRangeStart->SetDate(ADate);
        FInfo->SetRangeStartDate(ADate);
        UpdateStartDependentControls(ADate);
    }
    // With an end date fixed the count follows the dates; otherwise the end follows the count.
    if (rbEndDate->isChecked())
        RecomputeTimes();
    else
        RecomputeRangeEnd();
    TSuspend suspend(FChangeEvents);
    UpdateFestivalOffset();
}

void TRecurrenceSettingFrame::EndDateChanged(TDateTime ADate)
{
    {
        TSuspend suspend(FChangeEvents);
        // A start after the new end is pulled back to the end, and the count then follows the
        // dates.
        const TDateTime start = TEventTaskWidgets::GetDateEditValue(deRangeStart, false, {}, nullptr, ADate);
        if (start > ADate)
        {
            deRangeStart->SetDate(ADate);
            FInfo->SetRangeStartDate(ADate);
            UpdateStartDependentControls(ADate);
        }
        deRangeEnd->SetDate(ADate);
    }
    RecomputeTimes();
}

void TRecurrenceSettingFrame::TimesChanged()
{
    RecomputeRangeEnd();
}

void TRecurrenceSettingFrame::RangeTypeClicked()
{
    TSuspend suspend(FChangeEvents);
    UpdateRangeControls();
}

void TRecurrenceSettingFrame::StartTimeChanged()
{
    // The typed start is taken, and the whole group is rewritten from FInfo, so the end box shows
    // the end for the new start.
    WriteControls(false);
    TSuspend suspend(FChangeEvents);
    LoadTimeGroup();
}

void TRecurrenceSettingFrame::EndTimeChanged()
{
    WriteControls(false);
    // A negative result, the fallback passed here, leaves everything unchanged.
    const TDateTime newEnd = TEventTaskUtils::GetTimeFromText(cboEndTime->currentText(), false, {}, -1);
    if (newEnd < 0)
        return; // still being typed
    const qint64 oldEndMinutes = qRound64(TDateUtils::TimeOf(FInfo->GetEndTime()) * 1440.0);
    const qint64 newEndMinutes = qRound64(newEnd * 1440.0);
    // The end moves the duration rather than the start. A 60-minute series ending 10:00 and moved
    // to 11:30 gets 60 + 90 = 150. A result of zero or less wraps by a day: 10:00 moved to 9:00
    // gives 0, stored as 1440.
    qint64 duration = FInfo->GetDuration() + (newEndMinutes - oldEndMinutes);
    if (duration <= 0)
        duration += 1440;
    FInfo->SetDuration(duration);
    TSuspend suspend(FChangeEvents);
    LoadTimeGroup();
}

void TRecurrenceSettingFrame::DurationChanged()
{
    // The typed amount is taken and only the end box is rewritten, so the duration text stays as
    // typed.
    WriteControls(false);
    TSuspend suspend(FChangeEvents);
    SetComboText(cboEndTime, TDateUtils::FormatTime(FInfo->GetEndTime()));
}

void TRecurrenceSettingFrame::DurationUnitChanged()
{
    {
        TSuspend suspend(FChangeEvents);
        const int unit = cboDurationUnit->currentData().toInt();
        QStringList presets;
        TEventTaskUtils::FillAmountItems(presets, unit, true);
        cboDuration->clear();
        cboDuration->addItems(presets);
        // The new unit's presets and default amount are shown, and then the end time follows them.
        SetComboText(cboDuration, QString::number(TEventTaskUtils::GetDefaultAmountOfUnit(unit)));
    }
    DurationChanged();
}

void TRecurrenceSettingFrame::MoveStartToFirstOccurrence()
{
    WriteControls(false);
    const TDateTime start = FInfo->GetRangeStartDate();
    TDateTime first = NullDateTime;
    try
    {
        if (IsOnCompletionChosen())
            first = TRecurrenceOnCompletionTimePattern::ClampToCalendarRange(*FInfo, start);
        else
        {
            std::unique_ptr<TRecurrencePatternBase> pattern = TRecurrencePatternFactory::CreatePattern(FInfo.get());
            if (pattern->IsValid())
                first = pattern->GetFirstOccurrenceFrom(start);
        }
    }
    catch (const Exception &)
    {
        first = NullDateTime;
    }
    // Nothing changes when no first occurrence is found or when it falls on the start day itself.
    // Otherwise the start moves through StartDateChanged, which recomputes the end or the count.
    if (TDateUtils::IsNullDateTime(first) || TDateUtils::SameDate(first, start))
        return;
    StartDateChanged(first);
}

void TRecurrenceSettingFrame::CalendarChanged(QComboBox *ACombo)
{
    if (ACombo == cboRegularCalendar)
    {
        TSuspend suspend(FChangeEvents);
        // A new festival calendar reloads its festivals with -1 in place of a stored key. When no
        // item matches it, the first festival is chosen.
        LoadFestivals(ACombo->currentData().toInt(), -1);
    }
    WriteControls(false);
    {
        TSuspend suspend(FChangeEvents);
        const int calendarID = FInfo->GetEffectiveCalendarID();
        deRangeStart->SetCalendarID(calendarID);
        deRangeEnd->SetCalendarID(calendarID);
        UpdateDateLimits();
    }
    // Running the start through again fits the options and dates to the new calendar and
    // recomputes the end or the count.
    StartDateChanged(FInfo->GetRangeStartDate());
}

void TRecurrenceSettingFrame::FestivalChanged()
{
    // The chosen festival is written first, so the limits, calendar and offset below are taken
    // from it.
    WriteControls(false);
    {
        TSuspend suspend(FChangeEvents);
        UpdateDateLimits();
        const int calendarID = FInfo->GetEffectiveCalendarID();
        deRangeStart->SetCalendarID(calendarID);
        deRangeEnd->SetCalendarID(calendarID);
        UpdateFestivalOffset();
    }
    RecomputeRangeEnd();
}
