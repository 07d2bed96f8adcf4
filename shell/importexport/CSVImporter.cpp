#include "shell/importexport/CSVImporter.h"

#include "foundation/core/kqCommaTextParser.h"
#include "foundation/core/kqUtils.h"
#include "foundation/db/kqSQLiteDB.h"
#include "platform/db/SQLiteDatabase.h"
#include "foundation/domain/kqDataSchema.h"
#include "foundation/domain/kqKeyGeneratorBase.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/CalendarArithmetic.h"
#include "model/calendars/CalendarMgr.h"
#include "model/contacts/Contact.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/events/EventTaskBaseRec.h"
#include "model/events/EventTaskUtils.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/system/ScopeExit.h"
#include "shell/importexport/ImportExportEnumTexts.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
bool SameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

bool IsBlankRecord(const QStringList &ARecord)
{
    for (const QString &value : ARecord)
        if (!value.trimmed().isEmpty())
            return false;
    return true;
}
} // namespace

// --- the reader -------------------------------------------------------------------------------

TCSVFileReader::TCSVFileReader(const QString &AFileName) : FFileName(AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
    {
        FErrorText = QStringLiteral("无法读取该文件：%1").arg(file.errorString());
        return;
    }
    Read(file.readAll());
}

TCSVFileReader::TCSVFileReader(const QByteArray &ABytes, const QString &AFileName) : FFileName(AFileName)
{
    Read(ABytes);
}

bool TCSVFileReader::DecodeText(const QByteArray &ABytes, QString &AText, QString &AError)
{
    AText.clear();
    AError.clear();
    if (ABytes.startsWith("\xEF\xBB\xBF"))
        AText = QString::fromUtf8(ABytes.constData() + 3, ABytes.size() - 3);
    else if (ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF"))
    {
        QStringDecoder decoder(ABytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        AText = decoder.decode(ABytes.mid(2));
    }
    else
    {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        AText = utf8.decode(ABytes);
        if (utf8.hasError())
        {
            QStringDecoder gb(QStringLiteral("GB18030").toLatin1().constData(), QStringConverter::Flag::Stateless);
            AText = gb.isValid() ? QString(gb.decode(ABytes)) : QString::fromLatin1(ABytes);
        }
    }
    // Text files hold no NUL and hardly any other control character.
    qsizetype controls = 0;
    for (const QChar ch : std::as_const(AText))
    {
        if (ch.unicode() == 0)
        {
            controls = AText.size();
            break;
        }
        if (ch.unicode() < 0x20 && ch != QLatin1Char('\r') && ch != QLatin1Char('\n') && ch != QLatin1Char('\t'))
            ++controls;
    }
    if (controls > 0 && controls * 100 >= AText.size())
    {
        AText.clear();
        AError = QStringLiteral("该文件不是文本文件。");
        return false;
    }
    return true;
}

void TCSVFileReader::Read(const QByteArray &ABytes)
{
    QString text;
    if (!DecodeText(ABytes, text, FErrorText))
        return;
    TCommaTextParser parser(text);
    QStringList record;
    bool hasHeader = false;
    while (parser.ReadRecord(record))
        if (!IsBlankRecord(record))
        {
            hasHeader = true;
            break;
        }
    if (!hasHeader)
    {
        FErrorText = QStringLiteral("该文件是空的。");
        return;
    }
    if (parser.RecordHadUnclosedQuote())
    {
        FErrorText = QStringLiteral("第 %1 行（标题行）的引号没有结束。").arg(parser.RecordLineNumber());
        return;
    }
    for (const QString &name : std::as_const(record))
        FFieldNames << name.trimmed();
    const qsizetype count = FFieldNames.size();
    while (parser.ReadRecord(record))
    {
        if (IsBlankRecord(record))
            continue;
        const int line = parser.RecordLineNumber();
        if (parser.RecordHadUnclosedQuote())
        {
            FProblems.append(
                {line, QStringLiteral("第 %1 行：引号没有结束，该行以后的内容被当作一条记录，已跳过。").arg(line)});
            continue;
        }
        // Trailing commas add empty values that carry nothing.
        while (record.size() > count && record.last().isEmpty())
            record.removeLast();
        if (record.size() > count)
        {
            FProblems.append({line, QStringLiteral("第 %1 行：有 %2 个值，而标题行有 %3 个字段，已跳过。")
                                        .arg(line)
                                        .arg(record.size())
                                        .arg(count)});
            continue;
        }
        // Spreadsheets leave out the empty cells at the end of a row: those values are empty.
        while (record.size() < count)
            record.append(QString());
        FValues.append(record);
        FRecordLines << line;
    }
    if (FRecordLines.isEmpty())
        FErrorText = FProblems.isEmpty()
                         ? QStringLiteral("该文件只有标题行，没有记录。")
                         : QStringLiteral("该文件中没有一条完整的记录（%1）").arg(FProblems.first().Text);
}

QString TCSVFileReader::GetFieldValue(int AIndex)
{
    if (Eof() || AIndex < 0 || AIndex >= FFieldNames.size())
        return QString();
    return FValues.at(qsizetype(FRecord) * FFieldNames.size() + AIndex);
}

// --- the parser -------------------------------------------------------------------------------

bool TImportOriginalDataParser::ToString(const QString &, const QString &AValue, QVariant &AResult)
{
    AResult = AValue;
    return true;
}

bool TImportOriginalDataParser::TextToDateTime(const QString &AText, TDateTime &AValue)
{
    QString text = AText.trimmed();
    if (text.isEmpty())
        return false;
    // A time of day: "9:05", "09:05:30", optionally with 上午/下午 or AM/PM.
    static const QRegularExpression timePattern(
        QStringLiteral("^(上午|下午|AM|PM)?\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*(上午|下午|AM|PM)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression datePattern(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(?:[T\\s]+(.*))?$"));
    static const QRegularExpression usDatePattern(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(.*))?$"));
    const auto parseTime = [](const QString &ATime, TDateTime &ATimeValue) {
        const QRegularExpressionMatch match = timePattern.match(ATime.trimmed());
        if (!match.hasMatch())
            return false;
        int hour = match.captured(2).toInt();
        const int minute = match.captured(3).toInt();
        const int second = match.captured(4).isEmpty() ? 0 : match.captured(4).toInt();
        const QString marker = (match.captured(1) + match.captured(5)).toUpper();
        if (marker == QLatin1String("PM") || marker == QStringLiteral("下午"))
        {
            if (hour < 12)
                hour += 12;
        }
        else if ((marker == QLatin1String("AM") || marker == QStringLiteral("上午")) && hour == 12)
            hour = 0;
        if (hour > 23 || minute > 59 || second > 59)
            return false;
        ATimeValue = EncodeTime(hour, minute, second);
        return true;
    };
    int year = 0;
    int month = 0;
    int day = 0;
    QString rest;
    QRegularExpressionMatch match = datePattern.match(text);
    if (match.hasMatch())
    {
        year = match.captured(1).toInt();
        month = match.captured(2).toInt();
        day = match.captured(3).toInt();
        rest = match.captured(4);
    }
    else if ((match = usDatePattern.match(text)).hasMatch())
    {
        month = match.captured(1).toInt();
        day = match.captured(2).toInt();
        year = match.captured(3).toInt();
        rest = match.captured(4);
    }
    else
    {
        TDateTime time = 0;
        if (!parseTime(text, time))
            return false;
        AValue = time;
        return true;
    }
    if (!QDate::isValid(year, month, day))
        return false;
    TDateTime time = 0;
    if (!rest.trimmed().isEmpty() && !parseTime(rest, time))
        return false;
    AValue = EncodeDate(year, month, day) + time;
    return true;
}

bool TImportOriginalDataParser::IsDateWithoutYear(const QString &AText)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:--(\\d{2})-?(\\d{2})|(\\d{1,2})\\s*[-/.]\\s*(\\d{1,2})|(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*[日号]?)$"));
    const QRegularExpressionMatch match = pattern.match(AText.trimmed());
    if (!match.hasMatch())
        return false;
    for (int group = 1; group <= 5; group += 2)
        if (!match.captured(group).isEmpty())
            // Any year will do to test the day, as long as it is a leap year (--02-29).
            return QDate::isValid(2000, match.captured(group).toInt(), match.captured(group + 1).toInt());
    return false;
}

bool TImportOriginalDataParser::IsNoDate(const QString &AText)
{
    static const QRegularExpression pattern(QStringLiteral("^0+[-/.]0+[-/.]0+$"));
    return pattern.match(AText.trimmed()).hasMatch();
}

bool TImportOriginalDataParser::ToDateTime(const QString &, const QString &AValue, QVariant &AResult)
{
    TDateTime value = 0;
    if (!TextToDateTime(AValue, value))
        return false;
    AResult = DateTimeToVariant(value);
    return true;
}

bool TImportOriginalDataParser::ToBoolean(const QString &, const QString &AValue, QVariant &AResult)
{
    AResult = TkqUtils::TextToBool(AValue.trimmed());
    return true;
}

bool TImportOriginalDataParser::ToInteger(const QString &AColumn, const QString &AValue, QVariant &AResult)
{
    bool ok = false;
    const int value = AValue.trimmed().toInt(&ok);
    if (ok)
    {
        AResult = value;
        return true;
    }
    if (const TImportExportEnumTexts::TEntry *entry = TImportExportEnumTexts::Find(FTableName, AColumn))
    {
        AResult = entry->TextToValue(AValue.trimmed());
        return true;
    }
    return false;
}

bool TImportOriginalDataParser::ToInt64(const QString &, const QString &AValue, QVariant &AResult)
{
    bool ok = false;
    const qint64 value = AValue.trimmed().toLongLong(&ok);
    if (ok)
        AResult = value;
    return ok;
}

bool TImportOriginalDataParser::ToFloat(const QString &, const QString &AValue, QVariant &AResult)
{
    bool ok = false;
    double value = QLocale::system().toDouble(AValue.trimmed(), &ok);
    if (!ok)
        value = AValue.trimmed().toDouble(&ok);
    if (ok && std::isfinite(value))
        AResult = value;
    return ok && std::isfinite(value);
}

// --- the handlers -----------------------------------------------------------------------------

namespace
{
QHash<QString, TImportInfoHelper::TFactory> &Helpers()
{
    static QHash<QString, TImportInfoHelper::TFactory> helpers;
    return helpers;
}

const QString StartTimeField = QStringLiteral("C_StartTime");
const QString EndTimeField = QStringLiteral("C_EndTime");
} // namespace

void TImportInfoHelper::RegisterHelper(const QString &AInfoClassName, TFactory AFactory)
{
    Helpers().insert(AInfoClassName, std::move(AFactory));
}

std::unique_ptr<TImportInfoHelper> TImportInfoHelper::CreateHelper(const TDomainClass *AInfoClass)
{
    const auto it = AInfoClass ? Helpers().constFind(AInfoClass->ClassName()) : Helpers().cend();
    return it == Helpers().cend() ? std::make_unique<TImportInfoHelper>() : it.value()();
}

void TImportInfoHelper::BeforeSetFields(TDomainObject *)
{
}

void TImportInfoHelper::FinishRecord(TDomainObject *AInfo)
{
    static_cast<IMappedObject *>(AInfo)->PrepareForSave();
    // The names are looked up once per class: an import finishes thousands of records of one.
    const TDomainClass *infoClass = AInfo->GetDomainClass();
    if (infoClass != FKeyClass)
    {
        FKeyClass = infoClass;
        FKeyTable = infoClass->GetTableName();
        FKeyField = infoClass->GetKeyFieldName();
    }
    AInfo->SetID(TKeyGeneratorBase::GetInstance(true)->NewKey(FKeyTable, FKeyField));
    if (auto *tracked = dynamic_cast<TQvModificationTrackObjectBase *>(AInfo))
        tracked->UpdateModificationTimes(FTimeStamp == NullDateTime ? NowDateTime() : FTimeStamp);
}

QString TImportInfoHelper::GetDataFieldName(const QString &ATargetField)
{
    return ATargetField;
}

void TImportInfoHelper::SetFieldValue(TField *AField, const QString &, const QVariant &AValue)
{
    if (AField->IsText() && !AField->IsNull() && !AField->AsString().isEmpty() && AValue.toString().isEmpty())
        return;
    AField->SetValue(AValue);
}

bool TImportInfoHelper::IsEmptyDate(TField *AField)
{
    return AField->IsNull() || AField->AsDateTime() == NullDateTime;
}

bool TImportInfoHelper::IsDateInCalendarRange(TDateTime ADate, int ACalendarID)
{
    if (ADate == NullDateTime)
        return true;
    TCalendarMgr *calendars = TCalendarMgr::GetInstance(false);
    const TCalendar *calendar = calendars ? calendars->FindByID(ACalendarID) : nullptr;
    const TCalendarArithmetic *arithmetic = calendar ? calendar->GetArithmetic() : nullptr;
    return !arithmetic || arithmetic->IsDateInRange(ADate);
}

void TImportInfoHelper::KeepDatePart(TField *AField)
{
    if (!IsEmptyDate(AField))
        AField->SetAsDateTime(TDateUtils::DateOf(AField->AsDateTime()));
}

namespace
{
// An integer column holding a value outside its range gets the default.
void RepairRange(TDomainObject *AInfo, const QString &AField, int AMin, int AMax, int ADefault)
{
    TField *field = AInfo->FieldByName(AField);
    if (field->IsNull())
        return;
    const int value = field->AsInteger();
    if (value < AMin || value > AMax)
        field->SetAsInteger(ADefault);
}

class TImportContactHelper : public TImportInfoHelper
{
public:
    void BeforeSetFields(TDomainObject *AInfo) override
    {
        TImportInfoHelper::BeforeSetFields(AInfo);
        FNameParts = TContactNameParts();
        FFullName.clear();
    }
    void FinishRecord(TDomainObject *AInfo) override
    {
        // The names go in together, whatever the order of their columns: a full name the file
        // gives stays as given, the parts never overwrite it.
        auto *contact = dynamic_cast<TContact *>(AInfo);
        KQ_ASSERT(contact != nullptr);
        contact->SetGivenName(FNameParts, FFullName);
        RepairRange(AInfo, QStringLiteral("C_Gender"), 0, 2, 2);
        // Each date with the column of its calendar; the names made once, not per record.
        static const QString dates[][2] = {
            {QStringLiteral("C_Birthday"), QStringLiteral("C_BirthdayCalendarID")},
            {QStringLiteral("C_Anniversary"), QStringLiteral("C_AnniversaryCalendarID")}};
        for (const auto &[date, calendarID] : dates)
        {
            TField *field = AInfo->FieldByName(date);
            KeepDatePart(field);
            TField *calendar = AInfo->FieldByName(calendarID);
            if (!IsEmptyDate(field) && !IsDateInCalendarRange(field->AsDateTime(), calendar->AsInteger()))
                field->Clear();
        }
        TImportInfoHelper::FinishRecord(AInfo);
    }
    void SetFieldValue(TField *AField, const QString &ATargetField, const QVariant &AValue) override
    {
        const QString name = AField->FieldName();
        if (QString *given = NameValueOf(name))
        {
            // Two columns of one name part: the later value counts unless it is empty.
            const QString value = AValue.toString();
            if (!value.isEmpty() || given->isEmpty())
                *given = value;
            return;
        }
        if ((SameText(name, QLatin1String("C_HomeStreet")) || SameText(name, QLatin1String("C_BusinessStreet"))) &&
            !AField->IsNull() && !AField->AsString().isEmpty())
        {
            if (!AValue.toString().isEmpty())
                AField->SetAsString(AField->AsString() + QLatin1Char('\n') + AValue.toString());
            return;
        }
        TImportInfoHelper::SetFieldValue(AField, ATargetField, AValue);
    }

private:
    QString *NameValueOf(const QString &AColumn)
    {
        if (SameText(AColumn, QLatin1String("C_FullName")))
            return &FFullName;
        if (SameText(AColumn, QLatin1String("C_FirstName")))
            return &FNameParts.FirstName;
        if (SameText(AColumn, QLatin1String("C_MiddleName")))
            return &FNameParts.MiddleName;
        if (SameText(AColumn, QLatin1String("C_LastName")))
            return &FNameParts.LastName;
        return nullptr;
    }

    TContactNameParts FNameParts;
    QString FFullName;
};

// Start and end come from separate date and time columns. An event whose dates come without a
// time (no time column, or empty cells), or that the file marks as all-day, is an all-day event
// over those days: the file's end date is its last day, stored as the day after it (a date with
// the time 0:00 is that moment, the day before being the last). An event the file gives a start
// but no end for lasts an hour (a day when all-day), as a new one does. An event that ended
// before the import has no reminder.
class TImportEventHelper : public TImportInfoHelper
{
public:
    void BeforeSetFields(TDomainObject *AInfo) override
    {
        TImportInfoHelper::BeforeSetFields(AInfo);
        FStart = TParts();
        FEnd = TParts();
        FWholeDay = false;
    }
    void FinishRecord(TDomainObject *AInfo) override
    {
        ApplyStartEnd(AInfo);
        RepairStartEnd(AInfo);
        RepairRange(AInfo, QStringLiteral("C_Priority"), 0, 2, 1);
        TField *end = AInfo->FieldByName(EndTimeField);
        TField *start = AInfo->FieldByName(StartTimeField);
        TField *last = IsEmptyDate(end) ? start : end;
        if (!IsEmptyDate(last) && last->AsDateTime() < NowDateTime())
            AInfo->FieldByName(QStringLiteral("C_RemindType"))->SetAsInteger(rtNoRemind);
        TImportInfoHelper::FinishRecord(AInfo);
    }
    QString GetDataFieldName(const QString &ATargetField) override
    {
        if (SameText(ATargetField, QLatin1String("StartTime_Date")) ||
            SameText(ATargetField, QLatin1String("StartTime_Time")))
            return StartTimeField;
        if (SameText(ATargetField, QLatin1String("EndTime_Date")) ||
            SameText(ATargetField, QLatin1String("EndTime_Time")))
            return EndTimeField;
        return ATargetField;
    }
    void SetFieldValue(TField *AField, const QString &ATargetField, const QVariant &AValue) override
    {
        const bool datePart = ATargetField.endsWith(QLatin1String("_Date"), Qt::CaseInsensitive);
        const bool timePart = ATargetField.endsWith(QLatin1String("_Time"), Qt::CaseInsensitive);
        if (!datePart && !timePart)
        {
            if (SameText(AField->FieldName(), QLatin1String("C_WholeDayFlag")))
                FWholeDay = FWholeDay || AValue.toBool();
            TImportInfoHelper::SetFieldValue(AField, ATargetField, AValue);
            return;
        }
        const TDateTime value = VariantToDateTime(AValue);
        TParts &parts = SameText(AField->FieldName(), StartTimeField) ? FStart : FEnd;
        if (datePart)
        {
            parts.HasDate = true;
            parts.Date = TDateUtils::DateOf(value);
        }
        else
        {
            parts.HasTime = true;
            parts.Time = TDateUtils::TimeOf(value);
        }
    }

protected:
    // The start and end from the parts the file gave; the new event's defaults stand for the rest.
    void ApplyStartEnd(TDomainObject *AInfo)
    {
        if (!FStart.Given() && !FEnd.Given() && !FWholeDay)
            return;
        TField *start = AInfo->FieldByName(StartTimeField);
        TField *end = AInfo->FieldByName(EndTimeField);
        const TDateTime defaultStart = IsEmptyDate(start) ? TDateUtils::DateOf(NowDateTime()) : start->AsDateTime();
        const TDateTime defaultEnd = IsEmptyDate(end) ? defaultStart + 1.0 / 24 : end->AsDateTime();
        const TDateTime startDate = FStart.HasDate ? FStart.Date : TDateUtils::DateOf(defaultStart);
        const bool wholeDay = FWholeDay || ((FStart.HasDate || FEnd.HasDate) && !FStart.HasTime && !FEnd.HasTime);
        if (wholeDay)
        {
            TDateTime lastDay = FEnd.HasDate ? FEnd.Date : startDate;
            if (FEnd.HasDate && FEnd.HasTime && TDateUtils::TimeOf(FEnd.Time) == 0 && lastDay > startDate)
                lastDay -= 1;
            start->SetAsDateTime(startDate);
            end->SetAsDateTime(std::max(lastDay, startDate) + 1);
            AInfo->FieldByName(QStringLiteral("C_WholeDayFlag"))->SetAsBoolean(true);
            return;
        }
        const TDateTime startTime = FStart.HasTime ? FStart.Time : TDateUtils::TimeOf(defaultStart);
        const TDateTime startValue = TDateUtils::CombineDateTime(startDate, startTime);
        start->SetAsDateTime(startValue);
        if (!FEnd.Given())
        {
            // As long as a new event lasts.
            end->SetAsDateTime(FStart.Given() ? startValue + std::max(0.0, defaultEnd - defaultStart) : defaultEnd);
            return;
        }
        const TDateTime endDate = FEnd.HasDate ? FEnd.Date : startDate;
        const TDateTime endValue = FEnd.HasTime ? TDateUtils::CombineDateTime(endDate, FEnd.Time)
                                                : TDateUtils::CombineDateTime(endDate, startTime);
        end->SetAsDateTime(!FEnd.HasTime && endValue <= startValue ? startValue + 1.0 / 24 : endValue);
    }

    // Start and end outside the range of the record's calendar are cleared; an end before the start
    // becomes the start.
    static void RepairStartEnd(TDomainObject *AInfo)
    {
        TField *start = AInfo->FieldByName(StartTimeField);
        TField *end = AInfo->FieldByName(EndTimeField);
        const int calendarID = AInfo->FieldByName(QStringLiteral("C_CalendarID"))->AsInteger();
        for (TField *field : {start, end})
            if (!IsEmptyDate(field) && !IsDateInCalendarRange(field->AsDateTime(), calendarID))
                field->Clear();
        if (!IsEmptyDate(start) && !IsEmptyDate(end) && end->AsDateTime() < start->AsDateTime())
            end->SetAsDateTime(start->AsDateTime());
    }

private:
    struct TParts
    {
        bool HasDate = false;
        bool HasTime = false;
        TDateTime Date = 0;
        TDateTime Time = 0;
        bool Given() const
        {
            return HasDate || HasTime;
        }
    };
    TParts FStart;
    TParts FEnd;
    bool FWholeDay = false;
};

// A task's state, percent complete and completion date go together: setting one moves the others
// (a percent between 0 and 100 makes the task "in progress", a completed state sets the completion
// date to now). The file's values are one task's own, so what it gives stays as given, as far as
// it agrees with the state: a task waiting at 0 % or deferred at 30 % comes back as it was. A task
// due at a time of day comes back due at that time.
class TImportTaskHelper : public TImportEventHelper
{
public:
    void BeforeSetFields(TDomainObject *AInfo) override
    {
        TImportInfoHelper::BeforeSetFields(AInfo);
        FState.reset();
        FPercent.reset();
        FCompletionTime.reset();
    }
    void FinishRecord(TDomainObject *AInfo) override
    {
        KeepStateAsGiven(AInfo);
        // Start and due times of day make a timed task, as the task's window makes one; a date
        // without a time among them makes a whole-day task over the dates.
        TField *start = AInfo->FieldByName(StartTimeField);
        TField *end = AInfo->FieldByName(EndTimeField);
        const auto timeOrEmpty = [](TField *AField) {
            return IsEmptyDate(AField) || !TDateUtils::SameTime(AField->AsDateTime(), 0);
        };
        if ((!IsEmptyDate(start) || !IsEmptyDate(end)) && timeOrEmpty(start) && timeOrEmpty(end))
            AInfo->FieldByName(QStringLiteral("C_WholeDayFlag"))->SetAsBoolean(false);
        else
        {
            KeepDatePart(start);
            KeepDatePart(end);
        }
        RepairStartEnd(AInfo);
        RepairRange(AInfo, QStringLiteral("C_Priority"), 0, 2, 1);
        RepairRange(AInfo, QStringLiteral("C_State"), 0, 4, 0);
        TImportInfoHelper::FinishRecord(AInfo);
    }
    QString GetDataFieldName(const QString &ATargetField) override
    {
        return TImportInfoHelper::GetDataFieldName(ATargetField);
    }
    void SetFieldValue(TField *AField, const QString &ATargetField, const QVariant &AValue) override
    {
        TImportInfoHelper::SetFieldValue(AField, ATargetField, AValue);
        const QString name = AField->FieldName();
        if (SameText(name, QLatin1String("C_State")))
            FState = AField->AsInteger();
        else if (SameText(name, QLatin1String("C_CompletionPercent")))
            FPercent = AField->Value();
        else if (SameText(name, QLatin1String("C_CompletionTime")))
            FCompletionTime = AField->Value();
    }

private:
    void KeepStateAsGiven(TDomainObject *AInfo)
    {
        if (!FState || *FState < tsNotStarted || *FState > tsDeferred)
            return;
        const int state = *FState;
        TField *percent = AInfo->FieldByName(QStringLiteral("C_CompletionPercent"));
        TField *completionTime = AInfo->FieldByName(QStringLiteral("C_CompletionTime"));
        AInfo->BeginUpdate();
        const TScopeExit endUpdate([AInfo] { AInfo->EndUpdate(); });
        AInfo->FieldByName(QStringLiteral("C_State"))->SetAsInteger(state);
        AInfo->FieldByName(QStringLiteral("C_CompletedFlag"))->SetAsBoolean(state == tsCompleted);
        if (state == tsNotStarted)
            percent->SetAsInteger(0);
        else if (state == tsCompleted)
            percent->SetAsInteger(100);
        else if (FPercent)
            percent->SetValue(*FPercent);
        if (state != tsCompleted)
            completionTime->Clear();
        else if (FCompletionTime)
            completionTime->SetValue(*FCompletionTime);
    }

    std::optional<int> FState;
    std::optional<QVariant> FPercent;
    std::optional<QVariant> FCompletionTime;
};

class TImportDiaryHelper : public TImportInfoHelper
{
public:
    void FinishRecord(TDomainObject *AInfo) override
    {
        KeepDatePart(AInfo->FieldByName(QStringLiteral("C_Date")));
        RepairRange(AInfo, QStringLiteral("C_IconKind"), 0, 11, 0);
        TImportInfoHelper::FinishRecord(AInfo);
    }
};

class TImportEmailAccountHelper : public TImportInfoHelper
{
public:
    void FinishRecord(TDomainObject *AInfo) override
    {
        RepairRange(AInfo, QStringLiteral("C_OutgoingAuthenticationType"), 0, 1, 0);
        TImportInfoHelper::FinishRecord(AInfo);
    }
};

// The table's own rules on the record's columns: a required column holds a value, a text is not
// longer than its column allows. Made once per import; checked on the values of the row being
// built (one per column, in column order) while that row is current.
class TColumnRules
{
public:
    TColumnRules(TDataSet *ARow, const QHash<QString, QString> &ASourceOfColumn)
    {
        for (int i = 0; i < ARow->FieldCount(); ++i)
        {
            TField *field = ARow->Fields(i);
            const int size = field->IsText() ? field->Size() : 0;
            if (field->Required() || size > 0)
                FRules.append(
                    {field, i, field->Required(), size, ASourceOfColumn.value(field->FieldName(), field->FieldName())});
        }
    }
    void Check(const QVariantList &AValues) const
    {
        for (const TRule &rule : FRules)
        {
            const QVariant &value = AValues.at(rule.Index);
            const bool isNull = !value.isValid();
            if (rule.Required && isNull)
                throw EkqFieldCannotBeNullException(QStringLiteral("“%1”不能为空。").arg(rule.Name), QString(),
                                                    rule.Field->FieldName());
            if (rule.Size > 0 && !isNull)
            {
                const qsizetype length = value.typeId() == QMetaType::QString
                                             ? static_cast<const QString *>(value.constData())->size()
                                             : rule.Field->AsString().size();
                if (length > rule.Size)
                    throw EkqFieldSizeTooLongException(QStringLiteral("“%1”的内容太长：最多 %2 个字符，这里有 %3 个。")
                                                           .arg(rule.Name)
                                                           .arg(rule.Size)
                                                           .arg(length),
                                                       QString(), rule.Field->FieldName());
            }
        }
    }

private:
    struct TRule
    {
        TField *Field;
        int Index;
        bool Required;
        int Size;
        QString Name;
    };
    QList<TRule> FRules;
};

// A value of the file that its column could not take, in the user's words.
TImportFileProblem SkippedValueProblem(int ALine, const QString &AHeader, const QString &AText, TField *AField,
                                       const QString &ATargetField)
{
    QString reason;
    if (AField->DataType() == TFieldType::ftDateTime)
    {
        if (!ATargetField.endsWith(QLatin1String("_Time"), Qt::CaseInsensitive) &&
            TImportOriginalDataParser::IsDateWithoutYear(AText))
            reason = QStringLiteral("没有年份，而该字段只能存放完整的日期");
        else
            reason = QStringLiteral("不是能识别的日期或时间");
    }
    else if (AField->IsNumber())
        reason = QStringLiteral("不是数字");
    else
        reason = QStringLiteral("不能存入该字段");
    return {ALine,
            QStringLiteral("第 %1 行：“%2”的值“%3”%4，未导入。").arg(ALine).arg(AHeader, AText.trimmed(), reason)};
}

// The parser operation of a column's type; false for a type that imports nothing.
bool ConvertValue(IImportOriginalDataParser *AParser, TField *AField, const QString &AText, QVariant &AValue)
{
    const QString column = AField->FieldName();
    switch (AField->DataType())
    {
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
        return AParser->ToString(column, AText, AValue);
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
        return AParser->ToInteger(column, AText, AValue);
    case TFieldType::ftBoolean:
        return AParser->ToBoolean(column, AText, AValue);
    case TFieldType::ftDateTime:
        return AParser->ToDateTime(column, AText, AValue);
    case TFieldType::ftLargeint:
        return AParser->ToInt64(column, AText, AValue);
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return AParser->ToFloat(column, AText, AValue);
    default:
        return false;
    }
}
} // namespace

// --- the importer -----------------------------------------------------------------------------

TImportResult TImporter::Import(IImportFieldMapping *AMapping, IImportDataProvider *AProvider,
                                const TProgressCallback &AProgress, int AFolderID, int AInfoTypeID,
                                IImportOriginalDataParser *AParser)
{
    KQ_ASSERT(AMapping != nullptr && AProvider != nullptr && AParser != nullptr);
    TImportResult result;
    const TDomainClass *infoClass = TInfoTypeMgr::GetInstance()->GetInfoClass(AInfoTypeID);
    KQ_ASSERT(infoClass != nullptr);
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(OpenDataFileConnection());
    KQ_ASSERT(connection != nullptr);
    const std::unique_ptr<TImportInfoHelper> helper = TImportInfoHelper::CreateHelper(infoClass);
    const QString table = infoClass->GetTableName();

    // The row each record is built in: an in-memory row with the table's columns.
    const IDataSetSourcePtr row = connection->OpenEmptyTable(table, false);
    TDataSet *rowSet = row->GetDataSet();
    QStringList columns;
    QStringList params;
    for (int i = 0; i < rowSet->FieldCount(); ++i)
    {
        columns << rowSet->Fields(i)->FieldName();
        params << QStringLiteral("?%1").arg(i + 1);
    }
    const QString insertSQL = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(table, columns.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
    const QString linkSQL =
        QStringLiteral("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (?1, ?2, ?3)");

    // The column and target of each mapped source column.
    struct TTarget
    {
        int Source;
        QString Field;
        TField *Column;
    };
    QList<TTarget> targets;
    for (int i = 0; i < AMapping->GetSourceCount() && i < AProvider->GetFieldCount(); ++i)
    {
        const QString field = AMapping->GetTargetFieldAt(i);
        if (field.isEmpty())
            continue;
        TField *column = rowSet->FindField(helper->GetDataFieldName(field));
        if (column)
            targets.append({i, field, column});
    }

    // The header that fills each column, for the messages.
    QHash<QString, QString> sourceOfColumn;
    for (const TTarget &target : std::as_const(targets))
        if (!sourceOfColumn.contains(target.Column->FieldName()))
            sourceOfColumn.insert(target.Column->FieldName(), AProvider->GetFieldName(target.Source));

    const TColumnRules columnRules(rowSet, sourceOfColumn);

    const int total = AProvider->GetRecordCount();
    bool abort = false;
    const auto progress = [&](int APosition) {
        if (AProgress)
            AProgress(APosition, abort, total);
        return !abort;
    };
    // The schema's own checks of the table (looked up once, not per record).
    const TkqTableDef *tableDef = TkqDataSchema::GetInstance(true)->FindTableDef(table);
    TSQLiteDatabase *database = connection->Database();

    // Records are written in savepoints of up to BatchSize records. A savepoint per record made
    // SQLite copy every page a record touched (encrypted, as the whole data file is) and took most
    // of the import's time. A record that fails after it wrote something has its batch rolled back
    // and the batch's earlier records written again, so that it still fails alone.
    constexpr int BatchSize = 256;
    struct TWritten
    {
        QVariantList Values;
        int ID;
        int Line;
    };
    std::vector<TWritten> batch;
    batch.reserve(BatchSize);
    const int baseLevel = connection->GetTransactionLevel();
    const auto write = [&](const TWritten &ARecord) {
        connection->ExecPrepared(insertSQL, ARecord.Values);
        connection->ExecPrepared(linkSQL, {AInfoTypeID, ARecord.ID, AFolderID});
    };
    const auto fail = [&](int ALine, const std::exception &AError) {
        ++result.Failed;
        const auto *error = dynamic_cast<const Exception *>(&AError);
        result.Failures.append({ALine, QStringLiteral("第 %1 行：%2")
                                           .arg(ALine)
                                           .arg(error ? error->Message() : QStringLiteral("无法保存该记录。"))});
    };
    const auto commitBatch = [&] {
        if (connection->GetTransactionLevel() > baseLevel + 1)
            connection->CommitTrans();
        batch.clear();
    };
    // The batch without the record that failed: rolled back, then its earlier records again, each
    // in a savepoint of its own (a record refused now fails alone; nothing is known to cause it).
    const auto redoBatch = [&] {
        connection->RollbackTrans();
        std::vector<TWritten> earlier;
        earlier.swap(batch);
        connection->BeginTrans();
        for (TWritten &record : earlier)
        {
            connection->BeginTrans();
            try
            {
                write(record);
                connection->CommitTrans();
                batch.push_back(std::move(record));
            }
            catch (const EAbort &)
            {
                throw;
            }
            catch (const std::exception &AError)
            {
                connection->RollbackTrans();
                --result.Imported;
                fail(record.Line, AError);
            }
        }
    };

    TDomainObjectPtr info;
    QList<QPair<int, QVariant>> defaults;
    QList<TImportFileProblem> skipped;
    connection->BeginTrans();
    bool finished = false;
    const TScopeExit rollback([&] {
        if (!finished)
            while (connection->GetTransactionLevel() > baseLevel)
                connection->RollbackTrans();
    });
    if (!progress(0))
    {
        result.Cancelled = true;
        return result;
    }
    int done = 0;
    for (AProvider->First(); !AProvider->Eof(); AProvider->Next())
    {
        if (connection->GetTransactionLevel() == baseLevel + 1)
        {
            connection->BeginTrans();
            helper->SetTimeStamp(NowDateTime());
        }
        const qint64 changesBefore = database->TotalChanges();
        bool wrote = false;
        try
        {
            TWritten record;
            {
                rowSet->Append();
                const TScopeExit discard([&] { rowSet->Cancel(); });
                if (!info)
                {
                    // One record object serves the whole run: it follows the row being built.
                    // The defaults it gives its first row are given to every row.
                    info = infoClass->CreateOnSource(row, false, false, false);
                    for (int i = 0; i < rowSet->FieldCount(); ++i)
                        if (!rowSet->Fields(i)->IsNull())
                            defaults.append({i, rowSet->Fields(i)->Value()});
                }
                else
                {
                    // The defaults are one consistent record: the record's field relations need
                    // not run.
                    info->BeginUpdate();
                    const TScopeExit update([&] { info->EndUpdate(); });
                    for (const auto &[index, value] : std::as_const(defaults))
                        rowSet->Fields(index)->SetValue(value);
                }
                helper->BeforeSetFields(info.get());
                skipped.clear();
                for (const TTarget &target : std::as_const(targets))
                {
                    QVariant value;
                    const QString text = AProvider->GetFieldValue(target.Source);
                    if (ConvertValue(AParser, target.Column, text, value))
                        helper->SetFieldValue(target.Column, target.Field, value);
                    else if (!text.trimmed().isEmpty() && !TImportOriginalDataParser::IsNoDate(text))
                        skipped.append(SkippedValueProblem(AProvider->GetRecordLineNumber(),
                                                           AProvider->GetFieldName(target.Source), text, target.Column,
                                                           target.Field));
                }
                helper->FinishRecord(info.get());
                if (tableDef)
                    tableDef->Validate(info.get(), nullptr);
                // Shared with the row, which is dropped next: the values are not copied.
                record.Values = rowSet->CurrentValues();
                columnRules.Check(record.Values);
                record.ID = info->GetID();
                record.Line = AProvider->GetRecordLineNumber();
            }
            wrote = true;
            write(record);
            batch.push_back(std::move(record));
            ++result.Imported;
            result.SkippedValues.append(skipped);
        }
        catch (const EAbort &)
        {
            throw;
        }
        catch (const std::exception &AError)
        {
            if (wrote || database->TotalChanges() != changesBefore)
                redoBatch();
            fail(AProvider->GetRecordLineNumber(), AError);
        }
        if (int(batch.size()) >= BatchSize)
            commitBatch();
        ++done;
        if (!progress(done))
        {
            result.Cancelled = true;
            return result;
        }
    }
    commitBatch();
    if (!progress(total))
    {
        result.Cancelled = true;
        return result;
    }
    connection->CommitTrans();
    finished = true;
    return result;
}

void RegisterCSVImporterUnit()
{
    TImportInfoHelper::RegisterHelper(QStringLiteral("TContact"),
                                      [] { return std::make_unique<TImportContactHelper>(); });
    TImportInfoHelper::RegisterHelper(QStringLiteral("TEvent"), [] { return std::make_unique<TImportEventHelper>(); });
    TImportInfoHelper::RegisterHelper(QStringLiteral("TTask"), [] { return std::make_unique<TImportTaskHelper>(); });
    TImportInfoHelper::RegisterHelper(QStringLiteral("TDiary"), [] { return std::make_unique<TImportDiaryHelper>(); });
    TImportInfoHelper::RegisterHelper(QStringLiteral("TEmailAccount"),
                                      [] { return std::make_unique<TImportEmailAccountHelper>(); });
}
