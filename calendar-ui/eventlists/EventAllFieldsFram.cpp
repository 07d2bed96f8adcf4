/*
 * Builds the rows of the event details frame. Stored fields are shown as they are, while the date,
 * time, days-left and end rows are worked out from the current record's start and end through
 * TEventViewTexts. Each worked-out row calls RowTimes again when it is drawn, so its text follows
 * whatever record the data set is on. Both end rows are always hidden. The rows made from the
 * start count as filled exactly when the start field is filled.
 */
#include "calendar-ui/eventlists/EventAllFieldsFram.h"

#include "calendar-ui/eventlists/EventViewFrm.h"
#include "model/events/Event.h"

TEventAllFieldsFrame::TEventAllFieldsFrame(QWidget *AOwner) : TInfoAllFieldsFrame(AOwner)
{
    setObjectName(QStringLiteral("EventAllFieldsFrame"));
    // The lambdas ignore the field they are given and read the start and end themselves, so a
    // worked-out row does not need a stored column of its own.
    AddFieldRow(QString(), QStringLiteral("C_StartTime"), QStringLiteral("日期"), [this](const TField *) {
        TDateTime start, end;
        RowTimes(start, end);
        return TEventViewTexts::DateText(start);
    });
    AddFieldRow(QString(), QStringLiteral("StartTime_Time"), QStringLiteral("时间"), [this](const TField *) {
        TDateTime start, end;
        RowTimes(start, end);
        // TimeText takes both ends plus the moment to show: start here and end in the end-time
        // row, so one helper makes both texts.
        return TEventViewTexts::TimeText(start, end, start);
    });
    AddFieldRow(QString(), QStringLiteral("DaysLeft"), QStringLiteral("剩余天数"), [this](const TField *) {
        TDateTime start, end;
        RowTimes(start, end);
        return TEventViewTexts::DaysLeftText(start, GetReferenceTime());
    });
    AddFieldRow(QString(), QStringLiteral("C_Content"), QStringLiteral("主题"));
    AddFieldRow(QString(), QStringLiteral("C_Place"), QStringLiteral("地点"));
    AddFieldRow(QString(), QStringLiteral("C_EndTime"), QStringLiteral("结束日期"), [this](const TField *) {
        TDateTime start, end;
        RowTimes(start, end);
        return TEventViewTexts::EndDateText(start, end);
    });
    AddFieldRow(QString(), QStringLiteral("EndTime_Time"), QStringLiteral("结束时间"), [this](const TField *) {
        TDateTime start, end;
        RowTimes(start, end);
        return TEventViewTexts::TimeText(start, end, end);
    });
}

TDateTime TEventAllFieldsFrame::GetReferenceTime() const
{
    // Without a time source the days left are counted against the moment of each call, so the text
    // changes as time passes.
    return FTimeSource ? FTimeSource() : NowDateTime();
}

void TEventAllFieldsFrame::RowTimes(TDateTime &AStart, TDateTime &AEnd) const
{
    // Both outputs are cleared first, so a closed or empty data set, a missing field or a null
    // value hands NullDateTime to the text helpers.
    AStart = AEnd = NullDateTime;
    TDataSet *dataSet = GetDataSet();
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return;
    const TField *start = dataSet->FindField(QStringLiteral("C_StartTime"));
    const TField *end = dataSet->FindField(QStringLiteral("C_EndTime"));
    if (start && !start->IsNull())
        AStart = start->AsDateTime();
    if (end && !end->IsNull())
        AEnd = end->AsDateTime();
}

bool TEventAllFieldsFrame::IsFieldRowVisible(QTreeWidgetItem *ARow, TField *AField) const
{
    const QString name = TVerticalGrid::RowFieldName(ARow);
    if (name.compare(QStringLiteral("C_EndTime"), Qt::CaseInsensitive) == 0 ||
        name.compare(QStringLiteral("EndTime_Time"), Qt::CaseInsensitive) == 0)
        return false;
    // The made-up rows are as filled as the start they come from.
    if (!AField && (name == QLatin1String("StartTime_Time") || name == QLatin1String("DaysLeft")))
    {
        // Rows made up without a field borrow C_StartTime, so the base check hides them whenever
        // the start is empty.
        TDataSet *dataSet = GetDataSet();
        AField = dataSet ? dataSet->FindField(QStringLiteral("C_StartTime")) : nullptr;
    }
    return TInfoAllFieldsFrame::IsFieldRowVisible(ARow, AField);
}

void RegisterEventAllFieldsFramUnit()
{
    // Links this frame class to TEvent's class info in the details-frame registry, so an event
    // list can create it.
    TInfoDetailsFrame::RegisterDetailsFrameClass(Qv::TEvent::ClassInfo(),
                                                 TInfoDetailsFrameClass::Of<TEventAllFieldsFrame>());
}
