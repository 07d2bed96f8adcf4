/*
 * The calendar page of the options: the constructor builds the widgets, LoadOptions fills them
 * from TOptions and, when file options are loaded, from the open file's general options, Validate
 * checks the two working-time boxes, and SaveOptions writes everything back. SaveOptions returns
 * ocbCalendar and/or ocbToday for settings that differ from the stored ones, compared before any
 * setter runs. The Today settings go only through OpenFileOptions; without it their widgets are
 * disabled and nothing of them is saved. The spare-calendar combo holds calendar IDs as item data,
 * which SelectedSpareCalendar maps to the GUID that TOptions stores.
 */
#include "calendar-ui/options/CalendarOptionsFram.h"

#include "calendar-ui/calendar/QvCalendarUtils.h"
#include "foundation/ui/kqUIUtils.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/CalendarMgr.h"
#include "model/events/EventTaskUtils.h"
#include "model/options/FileOptions.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"
#include "shell/widgets/EventTaskWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QUuid>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// Returns the open file's general options, or null when GetInstance(false) yields no instance or
// its options are not loaded; callers read null as "the file-bound settings cannot be shown or
// saved".
TGeneralFileOptions *OpenFileOptions()
{
    TFileOptions *options = TFileOptions::GetInstance(false);
    return options && options->IsLoaded() ? options->GetGeneralFileOptions() : nullptr;
}

// Times of day within a millisecond count as equal.
bool SameTimeOfDay(TDateTime A, TDateTime B)
{
    // Only the fraction of the day is kept, so the date part drops out: 45000.375 and 1.375 both
    // give 0.375, i.e. 09:00. The gap in days times 86400000 is the gap in milliseconds.
    const double a = A - std::floor(A);
    const double b = B - std::floor(B);
    return std::fabs(a - b) * 86400000.0 < 1.0;
}

// The fraction of the day with the date dropped; Validate uses it to order start and finish on one
// day.
double TimeOfDay(TDateTime AValue)
{
    return AValue - std::floor(AValue);
}

// An editable combo prefilled with the half-hour times; NoInsert keeps typed text out of the item
// list, so a typed time is read only through currentText.
QComboBox *MakeTimeCombo(QWidget *AParent, const char *AName)
{
    auto *combo = new QComboBox(AParent);
    combo->setObjectName(QLatin1String(AName));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    QStringList times;
    TEventTaskUtils::FillHalfHourTimes(times);
    combo->addItems(times);
    return combo;
}

// Selects the item whose data equals AValue; with no match it falls back to the first item, and on
// an empty combo to no selection (-1).
void SelectData(QComboBox *ACombo, int AValue)
{
    const int index = ACombo->findData(AValue);
    ACombo->setCurrentIndex(index >= 0 ? index : (ACombo->count() > 0 ? 0 : -1));
}
} // namespace

TCalendarOptionsFrame::TCalendarOptionsFrame(QWidget *AParent) : TOptionsBaseFrame(AParent)
{
    setObjectName(QStringLiteral("CalendarOptionsFrame"));
    clbWorkdays = new QListWidget(this);
    clbWorkdays->setObjectName(QStringLiteral("clbWorkdays"));
    // Seven text rows plus 16 pixels, room for one row per day of the week.
    clbWorkdays->setFixedHeight(clbWorkdays->fontMetrics().height() * 7 + 16);
    cbFirstDayOfWeek = new QComboBox(this);
    cbFirstDayOfWeek->setObjectName(QStringLiteral("cbFirstDayOfWeek"));
    cbFirstWeekOfYear = new QComboBox(this);
    cbFirstWeekOfYear->setObjectName(QStringLiteral("cbFirstWeekOfYear"));
    cbWorkStart = MakeTimeCombo(this, "cbWorkStart");
    cbWorkFinish = MakeTimeCombo(this, "cbWorkFinish");
    seShowDaysInToday = new QSpinBox(this);
    seShowDaysInToday->setObjectName(QStringLiteral("seShowDaysInToday"));
    // A stored value outside 1 to 100 is clamped by QSpinBox when LoadOptions sets it.
    seShowDaysInToday->setRange(1, 100);
    chkShowNoEndTimeTasks = new QCheckBox(QStringLiteral("显示无截止日期的任务"), this);
    chkShowNoEndTimeTasks->setObjectName(QStringLiteral("chkShowNoEndTimeTasks"));
    chkSpareCalendar = new QCheckBox(QStringLiteral("启用备用日历:"), this);
    chkSpareCalendar->setObjectName(QStringLiteral("chkSpareCalendar"));
    cbSpareCalendar = new QComboBox(this);
    cbSpareCalendar->setObjectName(QStringLiteral("cbSpareCalendar"));
    // Keeps the spare-calendar combo's enabled state in step with the box on every toggle.
    connect(chkSpareCalendar, &QCheckBox::toggled, this, [this] { UpdateSpareCalendarState(); });

    auto *workdays = new QGroupBox(QStringLiteral("工作日"), this);
    auto *workdaysLayout = new QHBoxLayout(workdays);
    workdaysLayout->addWidget(clbWorkdays);
    auto *workForm = new QFormLayout;
    workForm->addRow(QStringLiteral("一周的第一天:"), cbFirstDayOfWeek);
    workForm->addRow(QStringLiteral("一年的第一周:"), cbFirstWeekOfYear);
    workForm->addRow(QStringLiteral("开始时间:"), cbWorkStart);
    workForm->addRow(QStringLiteral("结束时间:"), cbWorkFinish);
    workdaysLayout->addLayout(workForm, 1);

    auto *today = new QGroupBox(QStringLiteral("今日"), this);
    auto *todayLayout = new QVBoxLayout(today);
    auto *daysRow = new QHBoxLayout;
    daysRow->addWidget(new QLabel(QStringLiteral("今日视图中显示随后"), today));
    daysRow->addWidget(seShowDaysInToday);
    daysRow->addWidget(new QLabel(QStringLiteral("天的事件和任务"), today));
    daysRow->addStretch();
    todayLayout->addLayout(daysRow);
    todayLayout->addWidget(chkShowNoEndTimeTasks);

    gbAdvanced = new QGroupBox(QStringLiteral("高级"), this);
    gbAdvanced->setObjectName(QStringLiteral("gbAdvanced"));
    auto *advancedLayout = new QHBoxLayout(gbAdvanced);
    advancedLayout->addWidget(chkSpareCalendar);
    advancedLayout->addWidget(cbSpareCalendar, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(workdays);
    layout->addWidget(today);
    layout->addWidget(gbAdvanced);
    layout->addStretch();
}

QString TCalendarOptionsFrame::GetPageCaption() const
{
    return QStringLiteral("日历");
}

// Refills every list each time it runs, so calling it again refreshes the page from the current
// options.
void TCalendarOptionsFrame::LoadOptions()
{
    TOptions *options = TOptions::GetInstance();
    // Sunday first, as the locale's week reads.
    TUIUtils::FillDayNames(clbWorkdays, 7);
    // The workdays are a bit mask indexed by the day number each item carries in Qt::UserRole: if
    // Monday to Friday carry 1 to 5, the mask 0x3E (2+4+8+16+32) ticks exactly those five.
    const quint8 workdays = options->GetWorkdays();
    for (int i = 0; i < clbWorkdays->count(); ++i)
    {
        QListWidgetItem *item = clbWorkdays->item(i);
        const int day = item->data(Qt::UserRole).toInt();
        // Each item is made user-checkable so the tick set from the mask can be changed.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState((workdays & (1 << day)) ? Qt::Checked : Qt::Unchecked);
    }
    TUIUtils::FillDayNames(cbFirstDayOfWeek, 7);
    SelectData(cbFirstDayOfWeek, options->GetFirstDayOfWeek());
    TQvCalendarUtils::FillFirstWeekOfYearItems(cbFirstWeekOfYear);
    SelectData(cbFirstWeekOfYear, options->GetFirstWeekOfYear());
    // Times are shown as text, not chosen by index, so a stored time off the half-hour grid still
    // shows as it is.
    cbWorkStart->setEditText(TDateUtils::FormatTime(options->GetWorkStart()));
    cbWorkFinish->setEditText(TDateUtils::FormatTime(options->GetWorkFinish()));

    // The Today page's settings belong to the open file; without one they cannot change.
    if (TGeneralFileOptions *general = OpenFileOptions())
    {
        seShowDaysInToday->setValue(general->ShowDaysInToday());
        chkShowNoEndTimeTasks->setChecked(general->ShowNoEndTimeTaskInTodayTaskView());
    }
    // Without file options both widgets are disabled and keep whatever values they held before.
    seShowDaysInToday->setEnabled(OpenFileOptions() != nullptr);
    chkShowNoEndTimeTasks->setEnabled(OpenFileOptions() != nullptr);

    // The advanced group shows only when all calendars are allowed; SaveOptions likewise ignores
    // the spare choice otherwise.
    gbAdvanced->setVisible(options->GetAllowUseAllCalendars());
    TEventTaskWidgets::FillCalendarNames(cbSpareCalendar, false);
    // Falls back to the first calendar when the stored spare calendar is not in the list, and to
    // no selection on an empty list.
    int selected = cbSpareCalendar->count() > 0 ? 0 : -1;
    if (const TCalendar *spare = options->GetSpareCalendar())
    {
        const int index = cbSpareCalendar->findData(spare->GetID());
        if (index >= 0)
            selected = index;
    }
    cbSpareCalendar->setCurrentIndex(selected);
    // With no calendar to pick the box stays unticked and disabled, whatever HasSpareCalendar
    // says.
    chkSpareCalendar->setChecked(options->HasSpareCalendar() && cbSpareCalendar->count() > 0);
    chkSpareCalendar->setEnabled(cbSpareCalendar->count() > 0);
    UpdateSpareCalendarState();
}

// The combo is usable only while the box is ticked and the combo has items; also run at the end of
// LoadOptions to match the loaded state.
void TCalendarOptionsFrame::UpdateSpareCalendarState()
{
    cbSpareCalendar->setEnabled(chkSpareCalendar->isChecked() && cbSpareCalendar->count() > 0);
}

// Ors in bit n for each ticked item whose UserRole day is n; with nothing ticked the result is 0.
quint8 TCalendarOptionsFrame::GetCheckedWorkdays() const
{
    quint8 days = 0;
    for (int i = 0; i < clbWorkdays->count(); ++i)
        if (clbWorkdays->item(i)->checkState() == Qt::Checked)
            days |= quint8(1 << clbWorkdays->item(i)->data(Qt::UserRole).toInt());
    return days;
}

// Yields a null QUuid when the box is unticked, nothing is selected, the calendar manager has no
// instance, or the selected ID no longer maps to a calendar.
QUuid TCalendarOptionsFrame::SelectedSpareCalendar() const
{
    if (!chkSpareCalendar->isChecked() || cbSpareCalendar->currentIndex() < 0)
        return QUuid();
    TCalendarMgr *mgr = TCalendarMgr::GetInstance(false);
    const TCalendar *calendar = mgr ? mgr->FindByID(cbSpareCalendar->currentData().toInt()) : nullptr;
    return calendar ? calendar->GetCalendarGUID() : QUuid();
}

void TCalendarOptionsFrame::Validate(const TShowPageProc &AShowPage)
{
    bool valid = true;
    const auto onError = [&valid] { valid = false; };
    // GetTimeFromText reports unreadable text through onError, which clears valid; each failure is
    // passed to ValidationFailed with the combo to point at.
    const TDateTime start = TEventTaskUtils::GetTimeFromText(cbWorkStart->currentText(), true, onError, 0);
    if (!valid)
        ValidationFailed(AShowPage, cbWorkStart, QStringLiteral("非法时间格式。"));
    const TDateTime finish = TEventTaskUtils::GetTimeFromText(cbWorkFinish->currentText(), true, onError, 0);
    if (!valid)
        ValidationFailed(AShowPage, cbWorkFinish, QStringLiteral("非法时间格式。"));
    // The finish must be strictly later on the same day: times within a millisecond of each other
    // fail, and so does 17:00 to 09:00, since only the time of day is compared.
    if (SameTimeOfDay(start, finish) || TimeOfDay(finish) < TimeOfDay(start))
        ValidationFailed(AShowPage, cbWorkStart, QStringLiteral("结束时间必须晚于开始时间。"));
}

quint8 TCalendarOptionsFrame::SaveOptions()
{
    TOptions *options = TOptions::GetInstance();
    const quint8 workdays = GetCheckedWorkdays();
    const int firstDay = cbFirstDayOfWeek->currentData().toInt();
    const int firstWeek = cbFirstWeekOfYear->currentData().toInt();
    // Unlike Validate, this passes no error handler and the stored time instead of 0 as the last
    // argument.
    const TDateTime start =
        TEventTaskUtils::GetTimeFromText(cbWorkStart->currentText(), false, nullptr, options->GetWorkStart());
    const TDateTime finish =
        TEventTaskUtils::GetTimeFromText(cbWorkFinish->currentText(), false, nullptr, options->GetWorkFinish());
    const QUuid spare = SelectedSpareCalendar();
    // Commits a half-typed number so value() below reads what the box shows.
    seShowDaysInToday->interpretText();

    quint8 bits = 0;
    // Every comparison is made against the stored values before the setters below change them; the
    // spare calendar counts only where all calendars are allowed, as in the write further down.
    if (workdays != options->GetWorkdays() || firstDay != options->GetFirstDayOfWeek() ||
        firstWeek != options->GetFirstWeekOfYear() || !SameTimeOfDay(start, options->GetWorkStart()) ||
        !SameTimeOfDay(finish, options->GetWorkFinish()) ||
        (options->GetAllowUseAllCalendars() && spare != options->GetSpareCalendarGUID()))
        bits |= ocbCalendar;
    TGeneralFileOptions *general = OpenFileOptions();
    if (general && (seShowDaysInToday->value() != general->ShowDaysInToday() ||
                    chkShowNoEndTimeTasks->isChecked() != general->ShowNoEndTimeTaskInTodayTaskView()))
        bits |= ocbToday;

    options->SetWorkdays(workdays);
    options->SetFirstDayOfWeek(firstDay);
    options->SetFirstWeekOfYear(firstWeek);
    options->SetWorkStart(start);
    options->SetWorkFinish(finish);
    if (general)
    {
        general->SetShowDaysInToday(seShowDaysInToday->value());
        general->SetShowNoEndTimeTaskInTodayTaskView(chkShowNoEndTimeTasks->isChecked());
        // The file options are saved at once here; the TOptions setters get no save call in this
        // method.
        TFileOptions::GetInstance()->Save();
    }
    // Where the locale allows no second calendar the stored choice is left as it is.
    if (options->GetAllowUseAllCalendars())
        options->SetSpareCalendarGUID(spare);
    return bits;
}
