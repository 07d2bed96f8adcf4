/*
 * Shows the Today page's events grouped by day. The frame's data model gets two unbound columns,
 * time and content, whose texts come from each row's start, end, whole-day, content and place
 * fields. A group model in front of it lists, for each day of the range, a bold underlined heading
 * followed by every event that overlaps that day, so an event spanning several days appears under
 * each of them. The group model rebuilds on any change of the data model and then signals the
 * frame to stretch the heading rows across all columns. LoadEvents sets the group model's range
 * before giving the frame a new range query.
 */
#include "calendar-ui/today/TodayEventViewFram.h"

#include "calendar-ui/eventlists/EventTaskViewEventHandlers.h"
#include "calendar-ui/today/DateRangeEventViewDataSet.h"
#include "foundation/core/kqUtils.h"
#include "foundation/db/kqDB.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/EventGateway.h"
#include "model/events/EventTaskUtils.h"
#include "platform/widgets/DataSetModel.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLocale>
#include <QTableView>

#include <algorithm>

namespace
{
const QLocale &ChineseLocale()
{
    // The locale is built once, on first use; day names and times are formatted in Chinese
    // whatever the system locale is.
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}

QVariant RowValue(TDataSet *ADataSet, int ARow, const QString &AField)
{
    const TField *field = ADataSet->FindField(AField);
    // A missing field gives an invalid QVariant rather than an error.
    return field ? ADataSet->ValueAt(ARow, field->Index()) : QVariant();
}

TDateTime RowTime(TDataSet *ADataSet, int ARow, const QString &AField)
{
    const QVariant value = RowValue(ADataSet, ARow, AField);
    // An absent or null value becomes NullDateTime, which callers treat as no time.
    return value.isValid() && !value.isNull() ? VariantToDateTime(value) : NullDateTime;
}
} // namespace

// TTodayEventGroupModel

TTodayEventGroupModel::TTodayEventGroupModel(TDataSetModel *ASource, QObject *AParent)
    : QAbstractTableModel(AParent), FSource(ASource)
{
    // Every change of the source rebuilds all entries; rows are never moved one by one.
    const auto rebuild = [this] { Rebuild(); };
    connect(FSource, &QAbstractItemModel::modelReset, this, rebuild);
    connect(FSource, &QAbstractItemModel::rowsInserted, this, rebuild);
    connect(FSource, &QAbstractItemModel::rowsRemoved, this, rebuild);
    connect(FSource, &QAbstractItemModel::layoutChanged, this, rebuild);
    connect(FSource, &QAbstractItemModel::dataChanged, this, [this] {
        // A changed start or end may move a row to other days; the cells are read through.
        Rebuild();
    });
    Rebuild();
}

QString TTodayEventGroupModel::GroupText(TDateTime ADay, TDateTime AReferenceDay)
{
    const QDate date = DateTimeToQDateTime(ADay).date();
    // This counts the whole days between the two dates, ignoring the time of day. Offsets 0 and 1
    // get their own words, any other offset gets the short date, and the weekday follows in
    // brackets.
    const int days = int(TDateUtils::DateOf(ADay) - TDateUtils::DateOf(AReferenceDay));
    const QString day = days == 0   ? QStringLiteral("今天")
                        : days == 1 ? QStringLiteral("明天")
                                    : ChineseLocale().toString(date, QLocale::ShortFormat);
    return QStringLiteral("%1 (%2)").arg(day, ChineseLocale().dayName(date.dayOfWeek(), QLocale::LongFormat));
}

void TTodayEventGroupModel::Rebuild()
{
    // The reset spans the whole rebuild, so views never see FEntries half filled.
    beginResetModel();
    FEntries.clear();
    TDataSet *dataSet = FSource->DataSet();
    if (dataSet && dataSet->Active())
    {
        struct TSpan
        {
            int Row;
            TDateTime Start;
            TDateTime End;
        };
        QList<TSpan> spans;
        for (int row = 0; row < FSource->rowCount(); ++row)
        {
            const TDateTime start = RowTime(dataSet, row, QStringLiteral("C_StartTime"));
            // Rows without a start time are left out of every day.
            if (start != NullDateTime)
                spans.append({row, start, RowTime(dataSet, row, QStringLiteral("C_EndTime"))});
        }
        // A stable sort by start keeps rows with equal starts in the data set's order.
        std::stable_sort(spans.begin(), spans.end(), [](const TSpan &A, const TSpan &B) { return A.Start < B.Start; });
        const TDateTime first = TDateUtils::DateOf(FReferenceDay);
        // Example: reference day D with FDays 3 gives the days D, D+1 and D+2. An event from 22:00
        // on D to 02:00 on D+1 is listed under D, and again under D+1 marked as continued.
        for (int index = 0; index < FDays; ++index)
        {
            const TDateTime day = first + index;
            bool grouped = false;
            for (const TSpan &span : std::as_const(spans))
            {
                if (!TEventTaskUtils::OverlapsRange(span.Start, span.End, day, day + 1))
                    continue;
                if (!grouped)
                    FEntries.append({-1, GroupText(day, FReferenceDay)});
                grouped = true;
                // Continued is true when the event started before this day.
                FEntries.append({span.Row, QString(), span.Start < day});
            }
        }
    }
    endResetModel();
    emit Rebuilt();
}

bool TTodayEventGroupModel::IsGroupRow(int ARow) const
{
    // Heading rows are the entries whose SourceRow is -1.
    return ARow >= 0 && ARow < FEntries.size() && FEntries.at(ARow).SourceRow < 0;
}

int TTodayEventGroupModel::SourceRow(int ARow) const
{
    return ARow >= 0 && ARow < FEntries.size() ? FEntries.at(ARow).SourceRow : -1;
}

int TTodayEventGroupModel::rowCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : int(FEntries.size());
}

int TTodayEventGroupModel::columnCount(const QModelIndex &AParent) const
{
    // The columns are the source's, so a data row maps to it cell for cell.
    return AParent.isValid() ? 0 : FSource->columnCount();
}

QVariant TTodayEventGroupModel::data(const QModelIndex &AIndex, int ARole) const
{
    if (!AIndex.isValid() || AIndex.row() >= FEntries.size())
        return QVariant();
    const TEntry &entry = FEntries.at(AIndex.row());
    if (entry.SourceRow >= 0)
    {
        const QVariant value = FSource->data(FSource->index(entry.SourceRow, AIndex.column()), ARole);
        // The first column of a continued event gets a leading arrow in its displayed text.
        if (entry.Continued && AIndex.column() == 0 && ARole == Qt::DisplayRole)
            return QStringLiteral("◂ ") + value.toString();
        return value;
    }
    // A heading fills only column 0; ApplySpans stretches that cell across the whole row.
    if (AIndex.column() != 0)
        return QVariant();
    switch (ARole)
    {
    case Qt::DisplayRole:
        return entry.Text;
    case Qt::FontRole: {
        QFont font = QApplication::font();
        font.setBold(true);
        font.setUnderline(true);
        return font;
    }
    default:
        return QVariant();
    }
}

// TTodayEventViewFrame

TTodayEventViewFrame::TTodayEventViewFrame(QWidget *AOwner) : TTodayEventTaskViewBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("TodayEventViewFrame"));
    TDataSetModel *model = DataModel();
    const QStringList columns{QStringLiteral("Time"), QStringLiteral("Content")};
    // Both columns are unbound: their text is computed per row by the callbacks below, not read
    // from a field.
    for (const QString &column : columns)
        model->SetColumnUnbound(column, true);
    model->SetColumns(columns);
    model->SetCaption(QStringLiteral("Time"), QStringLiteral("时间"));
    model->SetCaption(QStringLiteral("Content"), QStringLiteral("内容"));
    model->SetColumnRowText(QStringLiteral("Time"), [](TDataSet *ADataSet, int ARow) {
        return TimeText(RowTime(ADataSet, ARow, QStringLiteral("C_StartTime")),
                        RowTime(ADataSet, ARow, QStringLiteral("C_EndTime")),
                        RowValue(ADataSet, ARow, QStringLiteral("C_WholeDayFlag")).toBool());
    });
    model->SetColumnRowText(QStringLiteral("Content"), [](TDataSet *ADataSet, int ARow) {
        return ContentText(RowValue(ADataSet, ARow, QStringLiteral("C_Content")).toString(),
                           RowValue(ADataSet, ARow, QStringLiteral("C_Place")).toString());
    });
    FPainter = std::make_unique<TEventViewEventHandler>(model, grdView);
    FGroupModel = new TTodayEventGroupModel(model, this);
    connect(FGroupModel, &TTodayEventGroupModel::Rebuilt, this, [this] { ApplySpans(); });
    // The view shows the group model, so view rows have to be mapped through SourceRow to reach
    // data rows.
    SetViewModel(FGroupModel);
    grdView->setColumnWidth(0, 110);
}

TTodayEventViewFrame::~TTodayEventViewFrame()
{
    // The painter is released first, then the view lets go of the group model, and only then is
    // that model deleted.
    FPainter.reset();
    grdView->setModel(nullptr);
    delete FGroupModel;
    FGroupModel = nullptr;
}

const TDomainClass *TTodayEventViewFrame::GetInfoClass() const
{
    return Qv::TEvent::ClassInfo();
}

int TTodayEventViewFrame::DataRowOfViewRow(int AViewRow) const
{
    // Heading rows and rows past the end give -1, so they cannot become hot, be focused or be
    // opened.
    return FGroupModel->SourceRow(AViewRow);
}

void TTodayEventViewFrame::ApplySpans()
{
    // Old spans are cleared because heading positions change with each rebuild.
    grdView->clearSpans();
    for (int row = 0; row < FGroupModel->rowCount(); ++row)
        if (FGroupModel->IsGroupRow(row))
            grdView->setSpan(row, 0, 1, FGroupModel->columnCount());
}

QString TTodayEventViewFrame::TimeText(TDateTime AStart, TDateTime AEnd, bool AWholeDay)
{
    if (AStart == NullDateTime)
        return QString();
    const auto atMidnight = [](TDateTime AValue) {
        const double time = AValue - TDateUtils::DateOf(AValue);
        // A time within one millisecond (1/86400000 day) of either midnight counts as midnight,
        // which absorbs floating-point error.
        return time < 1.0 / 86400000.0 || 1 - time < 1.0 / 86400000.0;
    };
    // Example: a start at 0:00 and an end at 0:00 on the next day reads as a whole-day event even
    // without the flag; a start at midnight with no end does not.
    if (AWholeDay || (atMidnight(AStart) && AEnd != NullDateTime && atMidnight(AEnd)))
        return QStringLiteral("全天事件");
    const QString start = ChineseLocale().toString(DateTimeToQDateTime(AStart).time(), QLocale::ShortFormat);
    const QString end = AEnd == NullDateTime
                            ? QString()
                            : ChineseLocale().toString(DateTimeToQDateTime(AEnd).time(), QLocale::ShortFormat);
    // Without an end, the text stops after the dash.
    return QStringLiteral("%1 - %2").arg(start, end);
}

QString TTodayEventViewFrame::ContentText(const QString &AContent, const QString &APlace)
{
    // The place, when there is one, follows the content in brackets.
    return APlace.isEmpty() ? AContent : QStringLiteral("%1 (%2)").arg(AContent, APlace);
}

void TTodayEventViewFrame::LoadEvents(TDateTime AReferenceDay, int ADays)
{
    const TDateTime day = TDateUtils::DateOf(AReferenceDay);
    // At least one day is shown; a count of zero or less gives one day.
    const int days = qMax(1, ADays);
    // The group model is given the new range before the new rows reach the data model.
    FGroupModel->SetRange(day, days);
    std::unique_ptr<TInfoViewDataSet> dataSet = TDateRangeEventViewDataSet::ClassInfo()->CreateForRecordset(
        TEventGateway::FindEventsInRange(day, day + days - 1, 1), QStringLiteral("ORDER BY C_StartTime"),
        Qv::TEvent::ClassInfo());
    // Each event once, a series at its first occurrence that overlaps the range; what began before
    // the range and runs into it counts, as in the calendar's views.
    dataSet->SetFilter(TEventGateway::OverlapCondition(GetDataFileConnection(), day, day + days));
    // Handing the data set to the frame replaces and releases the previous one.
    SetDataSet(std::move(dataSet));
}
