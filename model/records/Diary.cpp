/*
 * Maps a diary entry onto its record fields and keeps its date, year and month columns consistent,
 * while the gateway runs the date and year-month queries. Every date write is cut to the whole
 * day. A field-change handler on C_Date, attached in AfterCreate, recomputes C_Year and C_Month,
 * so entries can be grouped by month.
 */
#include "model/records/Diary.h"

#include "model/records/InfoObjectMapperBase.h"
#include "foundation/domain/kqMapperRegistry.h"

#include <cmath>

KQ_DEFINE_DOMAIN_CLASS(TDiary)

namespace
{
const QString DateField = QStringLiteral("C_Date");
const QString YearField = QStringLiteral("C_Year");
const QString MonthField = QStringLiteral("C_Month");
const QString IconKindField = QStringLiteral("C_IconKind");
const QString TitleField = QStringLiteral("C_Title");
const QString ContentField = QStringLiteral("C_Content");

TDateTime DateOnly(TDateTime AValue)
{
    // TDateTime counts days in its whole part, so floor drops the time: 45000.75 becomes 45000.
    // The null value is passed through unchanged, so it is not turned into a real day.
    return AValue == NullDateTime ? AValue : std::floor(AValue);
}
} // namespace

TDateTime TDiary::GetDate() const
{
    return DateOnly(GetDateTimeField(DateField));
}

void TDiary::SetDate(TDateTime AValue)
{
    SetDateTimeField(DateField, DateOnly(AValue));
}

int TDiary::GetYear() const
{
    return GetIntegerField(YearField);
}

int TDiary::GetMonth() const
{
    return GetIntegerField(MonthField);
}

int TDiary::GetIconKind() const
{
    return GetIntegerField(IconKindField);
}

void TDiary::SetIconKind(int AValue)
{
    SetIntegerField(IconKindField, AValue);
}

QString TDiary::GetTitle() const
{
    return FieldByName(TitleField)->AsString();
}

void TDiary::SetTitle(const QString &AValue)
{
    FieldByName(TitleField)->SetAsString(AValue);
}

QByteArray TDiary::GetContent() const
{
    return FieldByName(ContentField)->AsBytes();
}

void TDiary::SetContent(const QByteArray &AValue)
{
    FieldByName(ContentField)->SetAsBytes(AValue);
}

QString TDiary::GetCommentFieldName() const
{
    return ContentField;
}

QString TDiary::GetCommentCaption() const
{
    return QStringLiteral("日记内容");
}

void TDiary::InitNew()
{
    TInfoObject::InitNew();
    SetDate(NowDateTime());
    // Called directly so C_Year and C_Month are filled even when no field-change handler is
    // attached, since AfterCreate adds one only when there is a row source.
    DateChanged();
    SetIconKind(0);
    SetTitle(QStringLiteral("日记"));
}

void TDiary::AfterCreate()
{
    TInfoObject::AfterCreate();
    if (GetRowSource())
        AddFieldChangeHandler(DateField, TMethod<>(this, &TDiary::DateChanged));
}

void TDiary::DateChanged()
{
    TField *date = FieldByName(DateField);
    if (date->IsNull())
        return;
    const TDateTime value = date->AsDateTime();
    const QDate day = DateTimeToQDate(value);
    // A time of day written straight into the column is cut off here too.
    if (value != DateOnly(value))
        date->SetAsDateTime(DateOnly(value));
    FieldByName(YearField)->SetAsInteger(day.year());
    FieldByName(MonthField)->SetAsInteger(day.month());
}

// TDiaryGateway

IDataSetSourcePtr TDiaryGateway::SelectDiariesOfDate(TDateTime ADate, quint8 AMode)
{
    TkqConnectionBase *connection = TQvDataGateway::GetConnection();
    // Stored dates are whole days, so the argument is trimmed the same way for the equality match.
    // Rows with the deleted flag set are left out.
    return TQvDataGateway::SelectWhere(
        QStringLiteral("T_Diary"), QString(), QStringLiteral("*"), AMode,
        QStringLiteral("C_DeletedFlag = %1 AND C_Date = %2")
            .arg(connection->BoolToSQL(false), connection->DateTimeToSQL(DateOnly(ADate))));
}

QList<int> TDiaryGateway::GetDiaryIDsOfDate(TDateTime ADate)
{
    QList<int> ids;
    IDataSetSourcePtr source = SelectDiariesOfDate(ADate, 0);
    TDataSet *dataSet = source->GetDataSet();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        ids << dataSet->FieldByName(QStringLiteral("C_ID"))->AsInteger();
    return ids;
}

QList<QPair<int, int>> TDiaryGateway::GetYearMonthPairs()
{
    TkqConnectionBase *connection = TQvDataGateway::GetConnection();
    // DISTINCT over the two derived columns gives one row per month that has a live entry, sorted
    // by year and then by month.
    IDataSetSourcePtr source = connection->OpenQuery(
        QStringLiteral("SELECT DISTINCT C_Year, C_Month FROM %1 WHERE C_DeletedFlag = %2 ORDER BY C_Year, C_Month")
            .arg(QStringLiteral("T_Diary"), connection->BoolToSQL(false)),
        0);
    QList<QPair<int, int>> pairs;
    TDataSet *dataSet = source->GetDataSet();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        pairs << qMakePair(dataSet->FieldByName(YearField)->AsInteger(), dataSet->FieldByName(MonthField)->AsInteger());
    return pairs;
}

void RegisterDiaryClasses()
{
    // The first call ties the diary's type GUID to its class; the second ties the class to
    // TDiaryMapper.
    TInfoTypeRegistry::RegisterInfoClass(TDiary::ClassInfo()->GetInfoTypeGUID(), TDiary::ClassInfo());
    TMapperRegistry::RegisterMapper(TDiary::ClassInfo(), TDiaryMapper::ClassInfo());
}
