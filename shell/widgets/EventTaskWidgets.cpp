/*
 * Fills the combo boxes of the event and task editors and reads their date edits. Fixed value
 * lists go through AddItem, which stores each value as item data and its image index under
 * ImageIndexRole. Calendar and festival lists come from TCalendarMgr; when no manager exists the
 * box is left cleared and empty. Label lists are read from the label tables of the open data file.
 * Both GetDateEditValue forms turn an empty edit into TkqDateEditBase::NullDate and leave the
 * range check and error handling to TEventTaskUtils::GetDateValue.
 */
#include "shell/widgets/EventTaskWidgets.h"

#include "model/calendars/Calendar.h"
#include "model/calendars/CalendarArithmetic.h"
#include "model/calendars/CalendarMgr.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/records/ImagesForm.h"
#include "foundation/ui/kqDBColorImageComboBox.h"
#include "foundation/ui/kqDateEdit.h"
#include "foundation/core/kqUtils.h"

#include <QComboBox>
#include <QDateEdit>

#include <algorithm>

namespace
{
// The icon stays null when no image index is given or the shared image form does not exist yet.
// The index is stored either way, so items without a picture carry -1.
void AddItem(QComboBox *ACombo, const QString &AText, const QVariant &AValue, int AImageIndex = -1)
{
    QIcon icon;
    if (AImageIndex >= 0 && TImagesForm::Instance() != nullptr)
        icon = TImagesForm::Instance()->SmallMain(AImageIndex);
    ACombo->addItem(icon, AText, AValue);
    // addItem appends, so the image index goes on the last row.
    ACombo->setItemData(ACombo->count() - 1, AImageIndex, TEventTaskWidgets::ImageIndexRole);
}

// The range is inclusive: with the units 0..3, four items are added.
void FillUnits(QComboBox *ACombo, int AFirst, int ALast)
{
    ACombo->clear();
    for (int unit = AFirst; unit <= ALast; ++unit)
        AddItem(ACombo, TEventTaskUtils::GetTimeUnitName(unit, true), unit);
}

// The colour images are cleared along with the items, so images of removed labels do not linger.
// Rows come in C_ID order, and an empty table leaves an empty box.
void FillLabelItems(TkqDBColorImageComboBox *ACombo, const QString &ATable)
{
    ACombo->clear();
    ACombo->Properties().Images.clear();
    const IDataSetSourcePtr rows = TQvDataGateway::SelectAll(ATable, QStringLiteral("C_ID"),
                                                             QStringLiteral("C_ID, C_Name, C_LabelType, C_Color"), 0);
    for (rows->First(); !rows->Eof(); rows->Next())
        ACombo->AddColorItem(rows->FieldByName(QStringLiteral("C_Name"))->AsString(),
                             rows->FieldByName(QStringLiteral("C_Color"))->AsInteger(),
                             rows->FieldByName(QStringLiteral("C_LabelType"))->AsInteger(),
                             rows->FieldByName(QStringLiteral("C_ID"))->AsInteger());
}

// Only renames items: a row whose id matches no item is skipped, and items whose rows are gone
// keep their text.
void UpdateLabelItems(QComboBox *ACombo, const QString &ATable)
{
    const IDataSetSourcePtr rows =
        TQvDataGateway::SelectAll(ATable, QStringLiteral("C_ID"), QStringLiteral("C_ID, C_Name"), 0);
    for (rows->First(); !rows->Eof(); rows->Next())
    {
        const int index = ACombo->findData(rows->FieldByName(QStringLiteral("C_ID"))->AsInteger());
        if (index >= 0)
            ACombo->setItemText(index, rows->FieldByName(QStringLiteral("C_Name"))->AsString());
    }
}

// Does not clear the box, so callers clear it first. Each calendar's festival ids are sorted on a
// copy, in ascending id order. The item value carries the calendar id alongside the festival id.
void AddFestivals(QComboBox *ACombo, const TCalendar *ACalendar, const QList<int> &AFestivals)
{
    const TCalendarArithmetic *arithmetic = ACalendar->GetArithmetic();
    QList<int> festivals = AFestivals;
    std::sort(festivals.begin(), festivals.end());
    for (int festival : festivals)
        ACombo->addItem(
            arithmetic->GetFestivalName(festival),
            TEventTaskUtils::FestivalKeyToVariant(TEventTaskUtils::MakeFestivalKey(festival, ACalendar->GetID())));
}
} // namespace

void TEventTaskWidgets::FillTimeUnitItems(QComboBox *ACombo)
{
    FillUnits(ACombo, tuMinute, tuWeek);
}

void TEventTaskWidgets::FillPeriodUnitItems(QComboBox *ACombo)
{
    FillUnits(ACombo, tuDay, tuYear);
}

// Adds every priority from prLow to prHigh inclusive, each with its priority picture.
void TEventTaskWidgets::FillPriorityItems(QComboBox *ACombo)
{
    ACombo->clear();
    for (int priority = prLow; priority <= prHigh; ++priority)
        AddItem(ACombo, TEventTaskUtils::GetPriorityItemText(priority), priority,
                TEventTaskUtils::GetPriorityImageIndex(priority));
}

// Adds every state from tsNotStarted to tsDeferred inclusive, without pictures.
void TEventTaskWidgets::FillTaskStateItems(QComboBox *ACombo)
{
    ACombo->clear();
    for (int state = tsNotStarted; state <= tsDeferred; ++state)
        AddItem(ACombo, TEventTaskUtils::GetTaskStateText(state), state);
}

// The values 1 and 2 are fixed here rather than taken from TEventTaskUtils.
void TEventTaskWidgets::FillTaskRemindTypeItems(QComboBox *ACombo)
{
    ACombo->clear();
    AddItem(ACombo, QStringLiteral("开始前"), 1);
    AddItem(ACombo, QStringLiteral("到期前"), 2);
}

// Removing the completer stops typed text from being completed from the items. The assertion marks
// that this is only meant for editable boxes.
void TEventTaskWidgets::KeepTypedNumbers(QComboBox *ACombo)
{
    KQ_ASSERT(ACombo->isEditable());
    ACombo->setCompleter(nullptr);
}

TDateTime TEventTaskWidgets::GetDateEditValue(TkqDateEditBase *AEdit, bool AShowError,
                                              const TEventTaskUtils::TErrorProc &AOnError,
                                              const TCalendarArithmetic *AArithmetic, TDateTime ADefault)
{
    KQ_ASSERT(AEdit != nullptr);
    // IsDateNull is tested before GetDate, so an empty edit reaches GetDateValue as NullDate.
    return TEventTaskUtils::GetDateValue(AEdit->IsDateNull() ? TkqDateEditBase::NullDate : AEdit->GetDate(), AShowError,
                                         AOnError, AArithmetic, ADefault);
}

TDateTime TEventTaskWidgets::GetDateEditValue(QDateEdit *AEdit, bool AShowError,
                                              const TEventTaskUtils::TErrorProc &AOnError,
                                              const TCalendarArithmetic *AArithmetic, TDateTime ADefault)
{
    KQ_ASSERT(AEdit != nullptr);
    // An invalid date counts as empty and becomes NullDate; a valid one is converted with
    // QDateToDateTime.
    const QDate date = AEdit->date();
    return TEventTaskUtils::GetDateValue(date.isValid() ? QDateToDateTime(date) : TkqDateEditBase::NullDate, AShowError,
                                         AOnError, AArithmetic, ADefault);
}

void TEventTaskWidgets::FillCalendarItems(QComboBox *ACombo, bool AFestivalFilter)
{
    // The box is cleared before the manager is checked, so without a manager it ends up empty.
    ACombo->clear();
    TCalendarMgr *mgr = TCalendarMgr::GetInstance(false);
    if (mgr == nullptr)
        return;
    for (const TCalendar *calendar : mgr->GetCalendars(AFestivalFilter))
        ACombo->addItem(calendar->GetName(), calendar->GetID());
}

void TEventTaskWidgets::FillCalendarNames(QComboBox *ACombo, bool AWithDefault)
{
    ACombo->clear();
    TCalendarMgr *mgr = TCalendarMgr::GetInstance(false);
    if (mgr == nullptr)
        return;
    // The default calendar is left out by comparing pointers, unless AWithDefault is set.
    for (const TCalendar *calendar : mgr->GetCalendars(false))
        if (AWithDefault || calendar != mgr->GetDefaultCalendar())
            ACombo->addItem(calendar->GetName(), calendar->GetID());
}

void TEventTaskWidgets::FillFestivalItems(const TCalendar *ACalendar, QComboBox *ACombo)
{
    // The box is cleared before the assertion and the arithmetic test, so a calendar without
    // arithmetic also leaves it empty.
    ACombo->clear();
    KQ_ASSERT(ACalendar != nullptr);
    const TCalendarArithmetic *arithmetic = ACalendar->GetArithmetic();
    if (arithmetic == nullptr)
        return;
    // A calendar that is not Gregorian offers only its own calendar-dated festivals.
    if (!ACalendar->IsGregorianCalendar())
    {
        AddFestivals(ACombo, ACalendar, arithmetic->GetCalendarDatedFestivals());
        return;
    }
    AddFestivals(ACombo, ACalendar, arithmetic->GetGregorianDatedFestivals());
    TCalendarMgr *mgr = TCalendarMgr::GetInstance(false);
    if (mgr == nullptr)
        return;
    // Walks every calendar of the manager, skipping ACalendar itself, those without arithmetic and
    // those the manager does not call usable. Each group is sorted on its own, so the full list is
    // ordered only within each calendar.
    for (const TCalendar *other : *mgr)
        if (other != ACalendar && other->GetArithmetic() != nullptr && mgr->IsUsableCalendar(other->GetID()))
            AddFestivals(ACombo, other, other->GetArithmetic()->GetGregorianDatedFestivals());
}

void TEventTaskWidgets::FillEventLabelItems(TkqDBColorImageComboBox *ACombo)
{
    FillLabelItems(ACombo, QStringLiteral("T_EventLabel"));
}

void TEventTaskWidgets::FillTaskLabelItems(TkqDBColorImageComboBox *ACombo)
{
    FillLabelItems(ACombo, QStringLiteral("T_TaskLabel"));
}

void TEventTaskWidgets::UpdateEventLabelItems(QComboBox *ACombo)
{
    UpdateLabelItems(ACombo, QStringLiteral("T_EventLabel"));
}

void TEventTaskWidgets::UpdateTaskLabelItems(QComboBox *ACombo)
{
    UpdateLabelItems(ACombo, QStringLiteral("T_TaskLabel"));
}
