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
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/system/ScopeExit.h"
#include "platform/widgets/RichTextCodec.h"
#include "shell/importexport/ImportExportEnumTexts.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMap>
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
    static const QRegularExpression compactDatePattern(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:[T\\s]+(.*))?$"));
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
    else if ((match = compactDatePattern.match(text)).hasMatch())
    {
        year = match.captured(1).toInt();
        month = match.captured(2).toInt();
        day = match.captured(3).toInt();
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

QList<int> TImportInfoHelper::Prepare(const QStringList &, const QStringList &)
{
    return {};
}

QString TImportInfoHelper::DerivedFrom(const QString &)
{
    return QString();
}

void TImportInfoHelper::RouteRecord(IImportDataProvider *, TDomainObject *, const TImportRouteSink &)
{
}

void TImportInfoHelper::BeforeSetFields(TDomainObject *)
{
}

void TImportInfoHelper::FinishRecord(TDomainObject *AInfo)
{
    FinishComment(AInfo);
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
    if (AField->DataType() == TFieldType::ftBlob)
    {
        // Plain text, a line per column; FinishComment stores it in the comment's form.
        const QString text = AValue.toString();
        if (text.trimmed().isEmpty())
            return;
        const QString before = AField->IsNull() ? QString() : QString::fromUtf8(AField->AsBytes());
        AField->SetAsBytes((before.isEmpty() ? text : before + QLatin1Char('\n') + text).toUtf8());
        return;
    }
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

void TImportInfoHelper::FinishComment(TDomainObject *AInfo)
{
    // A comment is stored as formatted text; plain text is read back as it is unless it looks like
    // formatted text itself, and such a text is stored escaped so that it shows as written.
    TField *field = AInfo->GetDataSet()->FindField(QStringLiteral("C_Comment"));
    if (!field || field->DataType() != TFieldType::ftBlob || field->IsNull())
        return;
    const QString text = QString::fromUtf8(field->AsBytes());
    if (TRichTextCodec::LooksLikeHtml(text))
        field->SetAsBytes(QStringLiteral("<html><body><p style=\"white-space:pre-wrap\">%1</p></body></html>")
                              .arg(text.toHtmlEscaped())
                              .toUtf8());
}

void TImportInfoHelper::KeepDatePart(TField *AField)
{
    if (!IsEmptyDate(AField))
        AField->SetAsDateTime(TDateUtils::DateOf(AField->AsDateTime()));
}

// --- values placed by their label ---------------------------------------------------------------

// Address books write a phone, an e-mail address, a web page or an address as a numbered group of
// columns: "Phone 1 - Type" (or "- Label") names what "Phone 1 - Value" holds, "Address 1 - Type"
// what "Address 1 - Street", "- City", ... hold. Several values of one kind may share one cell,
// separated by ":::". A group whose label column is there and whose values the mapping sends to a
// field of their kind is placed by its label: a work number to a free work phone, a second address
// of a cell to the next free e-mail field, and so on. A value with no free field of its kind left
// is named on the result page.
namespace
{
enum class TGroupKind
{
    Phone,
    Email,
    Web,
    Address
};

const QStringList &MobileFields()
{
    static const QStringList fields{"C_Mobile", "C_Mobile2", "C_Mobile3", "C_Mobile4"};
    return fields;
}
const QStringList &HomePhoneFields()
{
    static const QStringList fields{"C_HomePhone", "C_HomePhone2", "C_HomePhone3", "C_HomePhone4"};
    return fields;
}
const QStringList &WorkPhoneFields()
{
    static const QStringList fields{"C_BusinessPhone", "C_BusinessPhone2", "C_BusinessPhone3", "C_BusinessPhone4"};
    return fields;
}
const QStringList &EmailFields()
{
    static const QStringList fields{"C_Email", "C_Email2", "C_Email3", "C_Email4"};
    return fields;
}
const QStringList &OtherPhoneFields()
{
    static const QStringList fields{"C_HomeFax", "C_BusinessFax", "C_Pager"};
    return fields;
}
const QStringList &WebFields()
{
    static const QStringList fields{"C_PersonalWebPage", "C_BusinessWebPage"};
    return fields;
}

bool ContainsField(const QStringList &AFields, const QString &AField)
{
    return AFields.contains(AField, Qt::CaseInsensitive);
}

// The kind of a field for the groups, false when it is of none.
bool KindOfField(const QString &AField, TGroupKind &AKind)
{
    if (ContainsField(MobileFields(), AField) || ContainsField(HomePhoneFields(), AField) ||
        ContainsField(WorkPhoneFields(), AField) || ContainsField(OtherPhoneFields(), AField))
        AKind = TGroupKind::Phone;
    else if (ContainsField(EmailFields(), AField))
        AKind = TGroupKind::Email;
    else if (ContainsField(WebFields(), AField))
        AKind = TGroupKind::Web;
    else
    {
        static const QRegularExpression address(
            QStringLiteral("^C_(Home|Business)(Street|City|State|Zipcode|Country)$"),
            QRegularExpression::CaseInsensitiveOption);
        if (!address.match(AField).hasMatch())
            return false;
        AKind = TGroupKind::Address;
    }
    return true;
}

// The values of a cell: one, or several separated by ":::".
QStringList SplitPacked(const QString &AText)
{
    QStringList values;
    for (const QString &part : AText.split(QLatin1String(":::")))
        values << part.trimmed();
    while (!values.isEmpty() && values.last().isEmpty())
        values.removeLast();
    return values;
}

// A label as the file writes it ("* Home", "Work", "Mobile"), in lower case, without the mark of
// the primary value.
QString PlainLabel(const QString &ALabel)
{
    QString label = ALabel.trimmed();
    while (label.startsWith(QLatin1Char('*')))
        label = label.mid(1).trimmed();
    return label.toLower();
}

bool HasAny(const QString &AText, std::initializer_list<const char *> AWords)
{
    for (const char *word : AWords)
        if (AText.contains(QString::fromUtf8(word)))
            return true;
    return false;
}

bool IsWorkLabel(const QString &ALabel)
{
    return HasAny(ALabel, {"work", "business", "office", "company", "单位", "工作", "公司", "办公", "商务"});
}

bool IsHomeLabel(const QString &ALabel)
{
    return HasAny(ALabel, {"home", "private", "personal", "家", "住宅", "私人", "个人"});
}

// The phone fields a labelled number goes to, in order of preference; AMapped is the field the
// mapping gave its column (it stands for numbers whose label names no kind).
QStringList PhoneFieldsOfLabel(const QString &ALabel, const QString &AMapped)
{
    const auto familyOf = [](const QString &AField) -> QStringList {
        for (const QStringList *family : {&MobileFields(), &HomePhoneFields(), &WorkPhoneFields()})
            if (ContainsField(*family, AField))
                return *family;
        return {AField};
    };
    if (HasAny(ALabel, {"fax", "传真"}))
        return IsHomeLabel(ALabel) ? QStringList{"C_HomeFax", "C_BusinessFax"}
                                   : QStringList{"C_BusinessFax", "C_HomeFax"};
    if (HasAny(ALabel, {"pager", "寻呼"}))
        return {"C_Pager"};
    QStringList fields;
    if (HasAny(ALabel, {"mobile", "cell", "手机", "移动"}))
        fields = MobileFields();
    else if (IsHomeLabel(ALabel))
        fields = HomePhoneFields();
    else if (IsWorkLabel(ALabel))
        fields = WorkPhoneFields();
    else
        fields = familyOf(AMapped);
    // Then any free phone of the three kinds.
    for (const QStringList *family : {&MobileFields(), &HomePhoneFields(), &WorkPhoneFields()})
        for (const QString &field : *family)
            if (!fields.contains(field))
                fields << field;
    return fields;
}

struct TLabelledGroup
{
    TGroupKind Kind = TGroupKind::Phone;
    int LabelColumn = -1;
    int ValueColumn = -1;
    QString MappedField;
    // Addresses: the column of each part ("street", "city", ...), and the side its mapping chose.
    QHash<QString, int> Parts;
    bool MappedHome = true;
};

bool IsFieldFree(TDomainObject *AInfo, const QString &AField)
{
    TField *field = AInfo->FieldByName(AField);
    return field->IsNull() || field->AsString().isEmpty();
}

class TLabelledValueRouter
{
public:
    // The columns of the groups that are placed by their label.
    QList<int> Prepare(const QStringList &AHeaders, const QStringList &ATargets)
    {
        static const QRegularExpression header(
            QStringLiteral("^(e-?mail|phone|address|website|web page)\\s*(\\d+)\\s*-\\s*(type|label|value|formatted|"
                           "street|city|po box|region|postal code|country|extended address)$"),
            QRegularExpression::CaseInsensitiveOption);
        // In the order of kind and number, so that the first e-mail of a file is its first.
        QMap<QPair<int, int>, TLabelledGroup> groups;
        for (int i = 0; i < AHeaders.size(); ++i)
        {
            const QRegularExpressionMatch match = header.match(AHeaders.at(i).trimmed());
            if (!match.hasMatch())
                continue;
            const QString name = match.captured(1).toLower();
            const TGroupKind kind = name.startsWith(QLatin1Char('e'))  ? TGroupKind::Email
                                    : name == QLatin1String("phone")   ? TGroupKind::Phone
                                    : name == QLatin1String("address") ? TGroupKind::Address
                                                                       : TGroupKind::Web;
            TLabelledGroup &group = groups[{int(kind), match.captured(2).toInt()}];
            group.Kind = kind;
            const QString part = match.captured(3).toLower();
            if (part == QLatin1String("type") || part == QLatin1String("label"))
            {
                if (group.LabelColumn < 0)
                    group.LabelColumn = i;
                continue;
            }
            const QString target = ATargets.value(i);
            TGroupKind targetKind;
            if (kind == TGroupKind::Address)
            {
                // A part the user took out of the mapping stays out; the formatted address is the
                // parts again and stands in only for a record without them.
                if (part == QLatin1String("formatted") ? !target.isEmpty()
                                                       : !KindOfField(target, targetKind) || targetKind != kind)
                    continue;
                if (part != QLatin1String("formatted") && group.MappedField.isEmpty())
                {
                    group.MappedField = target;
                    group.MappedHome = target.startsWith(QLatin1String("C_Home"), Qt::CaseInsensitive);
                }
                group.Parts.insert(part, i);
            }
            else if (part == QLatin1String("value") && KindOfField(target, targetKind) && targetKind == kind)
            {
                group.ValueColumn = i;
                group.MappedField = target;
            }
        }
        QList<int> columns;
        for (const TLabelledGroup &group : std::as_const(groups))
        {
            const bool hasValues =
                group.Kind == TGroupKind::Address ? !group.MappedField.isEmpty() : group.ValueColumn >= 0;
            if (group.LabelColumn < 0 || !hasValues)
                continue;
            FGroups.append(group);
            columns << group.LabelColumn;
            if (group.ValueColumn >= 0)
                columns << group.ValueColumn;
            for (int column : group.Parts)
                columns << column;
        }
        return columns;
    }

    void Route(IImportDataProvider *AProvider, TDomainObject *AInfo, const TImportRouteSink &ASink) const
    {
        for (const TLabelledGroup &group : FGroups)
        {
            const QStringList labels = SplitPacked(AProvider->GetFieldValue(group.LabelColumn));
            const auto labelAt = [&](int AIndex) {
                return labels.isEmpty() ? QString() : PlainLabel(labels.at(std::min<int>(AIndex, labels.size() - 1)));
            };
            bool used = false;
            if (group.Kind == TGroupKind::Address)
                used = RouteAddress(group, AProvider, AInfo, ASink, labelAt);
            else
            {
                const QStringList values = SplitPacked(AProvider->GetFieldValue(group.ValueColumn));
                for (int i = 0; i < values.size(); ++i)
                {
                    if (values.at(i).isEmpty())
                        continue;
                    used = true;
                    const QStringList fields = FieldsOf(group, labelAt(i));
                    const auto free = std::find_if(fields.begin(), fields.end(),
                                                   [&](const QString &AField) { return IsFieldFree(AInfo, AField); });
                    if (free == fields.end())
                        ASink.Left(group.ValueColumn);
                    else
                        ASink.Place(*free, values.at(i), group.ValueColumn);
                }
            }
            if (used && !AProvider->GetFieldValue(group.LabelColumn).trimmed().isEmpty())
                ASink.Taken(group.LabelColumn);
        }
    }

private:
    static QStringList FieldsOf(const TLabelledGroup &AGroup, const QString &ALabel)
    {
        switch (AGroup.Kind)
        {
        case TGroupKind::Phone:
            return PhoneFieldsOfLabel(ALabel, AGroup.MappedField);
        case TGroupKind::Email:
            return EmailFields();
        case TGroupKind::Web:
            if (IsWorkLabel(ALabel))
                return {"C_BusinessWebPage", "C_PersonalWebPage"};
            if (IsHomeLabel(ALabel) || !ALabel.isEmpty())
                return {"C_PersonalWebPage", "C_BusinessWebPage"};
            return {AGroup.MappedField, ContainsField({"C_PersonalWebPage"}, AGroup.MappedField)
                                            ? QStringLiteral("C_BusinessWebPage")
                                            : QStringLiteral("C_PersonalWebPage")};
        case TGroupKind::Address:
            break;
        }
        return {};
    }

    // Each address of the group (several when its cells are packed) goes to the side its label
    // names, else to the side the mapping chose, else to the other side while that is empty.
    template <class TLabelAt>
    static bool RouteAddress(const TLabelledGroup &AGroup, IImportDataProvider *AProvider, TDomainObject *AInfo,
                             const TImportRouteSink &ASink, const TLabelAt &ALabelAt)
    {
        QHash<QString, QStringList> values;
        int count = 0;
        for (auto it = AGroup.Parts.cbegin(); it != AGroup.Parts.cend(); ++it)
        {
            values.insert(it.key(), SplitPacked(AProvider->GetFieldValue(it.value())));
            count = std::max<int>(count, values.value(it.key()).size());
        }
        static const QList<QPair<QString, QString>> parts{
            {"street", "Street"}, {"extended address", "Street"}, {"po box", "Street"},  {"city", "City"},
            {"region", "State"},  {"postal code", "Zipcode"},     {"country", "Country"}};
        bool used = false;
        for (int i = 0; i < count; ++i)
        {
            bool hasParts = false;
            for (const auto &[part, field] : parts)
                hasParts = hasParts || !values.value(part).value(i).isEmpty();
            const QString formatted = values.value(QStringLiteral("formatted")).value(i);
            if (!hasParts && formatted.isEmpty())
                continue;
            used = true;
            const QString label = ALabelAt(i);
            const bool home = IsWorkLabel(label) ? false : IsHomeLabel(label) ? true : AGroup.MappedHome;
            const auto sideFree = [&](bool AHome) {
                const QString side = AHome ? QStringLiteral("C_Home") : QStringLiteral("C_Business");
                for (const char *field : {"Street", "City", "State", "Zipcode"})
                    if (!IsFieldFree(AInfo, side + QLatin1String(field)))
                        return false;
                return true;
            };
            std::optional<bool> side;
            if (sideFree(home))
                side = home;
            else if (sideFree(!home))
                side = !home;
            const QString prefix = side.value_or(true) ? QStringLiteral("C_Home") : QStringLiteral("C_Business");
            const auto place = [&](const QString &APart, const QString &AField, const QString &AText) {
                const int column = AGroup.Parts.value(APart, -1);
                if (AText.isEmpty() || column < 0)
                    return;
                if (side)
                    ASink.Place(prefix + AField, AText, column);
                else
                    ASink.Left(column);
            };
            if (hasParts)
            {
                for (const auto &[part, field] : parts)
                    place(part, field, values.value(part).value(i));
                if (!formatted.isEmpty())
                    ASink.Taken(AGroup.Parts.value(QStringLiteral("formatted")));
            }
            else
                place(QStringLiteral("formatted"), QStringLiteral("Street"), formatted);
        }
        return used;
    }

    QList<TLabelledGroup> FGroups;
};

// A birthday in three columns, year, month and day, as some address books write it.
struct TDatePartColumns
{
    int Year = -1;
    int Month = -1;
    int Day = -1;
    bool Any() const
    {
        return Year >= 0 || Month >= 0 || Day >= 0;
    }
};
} // namespace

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
    QList<int> Prepare(const QStringList &AHeaders, const QStringList &ATargets) override
    {
        FNameSettings = TContactNameSettings::FromOptions();
        // A full name alone is split into its parts as the edit window splits a full name typed.
        FNameSettings.EnterContactNameKind = 1;
        QList<int> columns = FLabelled.Prepare(AHeaders, ATargets);
        for (int i = 0; i < ATargets.size(); ++i)
        {
            const QString &target = ATargets.at(i);
            int *part = SameText(target, QLatin1String("Birthday_Year"))    ? &FBirthdayParts.Year
                        : SameText(target, QLatin1String("Birthday_Month")) ? &FBirthdayParts.Month
                        : SameText(target, QLatin1String("Birthday_Day"))   ? &FBirthdayParts.Day
                                                                            : nullptr;
            if (part && *part < 0)
            {
                *part = i;
                columns << i;
            }
        }
        return columns;
    }
    QString DerivedFrom(const QString &AColumn) override
    {
        for (const char *part : {"C_FirstName", "C_MiddleName", "C_LastName"})
            if (SameText(AColumn, QLatin1String(part)))
                return QStringLiteral("C_FullName");
        return QString();
    }
    void RouteRecord(IImportDataProvider *AProvider, TDomainObject *AInfo, const TImportRouteSink &ASink) override
    {
        FLabelled.Route(AProvider, AInfo, ASink);
        if (FBirthdayParts.Any())
            RouteBirthday(AProvider, ASink);
    }
    void BeforeSetFields(TDomainObject *AInfo) override
    {
        TImportInfoHelper::BeforeSetFields(AInfo);
        FNameParts = TContactNameParts();
        FFullName.clear();
    }
    void FinishRecord(TDomainObject *AInfo) override
    {
        // The names go in together, whatever the order of their columns: a full name the file
        // gives stays as given, the parts never overwrite it; a full name without parts is split.
        auto *contact = dynamic_cast<TContact *>(AInfo);
        KQ_ASSERT(contact != nullptr);
        if (FNameParts.FirstName.isEmpty() && FNameParts.MiddleName.isEmpty() && FNameParts.LastName.isEmpty())
            TContactFullNameMgr::Split(FFullName, 0, FNameSettings, FNameParts);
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

    // The year, month and day columns make the birthday together; a month and day without a year
    // have no place in the field and are named.
    void RouteBirthday(IImportDataProvider *AProvider, const TImportRouteSink &ASink)
    {
        const auto text = [&](int AColumn) {
            return AColumn < 0 ? QString() : AProvider->GetFieldValue(AColumn).trimmed();
        };
        const QString year = text(FBirthdayParts.Year);
        const QString month = text(FBirthdayParts.Month);
        const QString day = text(FBirthdayParts.Day);
        if (year.isEmpty() && month.isEmpty() && day.isEmpty())
            return;
        const int first = !year.isEmpty()    ? FBirthdayParts.Year
                          : !month.isEmpty() ? FBirthdayParts.Month
                                             : FBirthdayParts.Day;
        const QString shown = QStringList{year, month, day}.join(QLatin1Char('-'));
        bool yearOk = false;
        bool monthOk = false;
        bool dayOk = false;
        const int y = year.toInt(&yearOk);
        const int m = month.toInt(&monthOk);
        const int d = day.toInt(&dayOk);
        if (yearOk && monthOk && dayOk && y > 0 && QDate::isValid(y, m, d))
        {
            if (ASink.Place(QStringLiteral("C_Birthday"), QDate(y, m, d).toString(Qt::ISODate), first))
                for (int column : {FBirthdayParts.Year, FBirthdayParts.Month, FBirthdayParts.Day})
                    if (column >= 0 && column != first && !text(column).isEmpty())
                        ASink.Taken(column);
            return;
        }
        ASink.Refuse(first, shown,
                     (year.isEmpty() || (yearOk && y == 0)) && monthOk && dayOk && QDate::isValid(2000, m, d)
                         ? QStringLiteral("没有年份，而该字段只能存放完整的日期")
                         : QStringLiteral("不是能识别的日期"));
    }

    TContactNameParts FNameParts;
    QString FFullName;
    TContactNameSettings FNameSettings;
    TLabelledValueRouter FLabelled;
    TDatePartColumns FBirthdayParts;
};

// Start and end come from separate date and time columns. An event whose dates come without a
// time (no time column, or empty cells), or that the file marks as all-day, is an all-day event
// over those days: the file's end date is its last day, stored as the day after it (a date with
// the time 0:00 is that moment, the day before being the last). An event the file gives a start
// but no end for lasts an hour (a day when all-day), as a new one does. An event that ended
// before the import has no reminder.
//
// A file's reminder columns say whether the event reminds and when: a reminder switched off stays
// off, a reminder moment before the start reminds that many minutes before it, one after the start
// at that moment. A file that says nothing of a reminder leaves the new event's default.
class TImportEventHelper : public TImportInfoHelper
{
public:
    QList<int> Prepare(const QStringList &, const QStringList &ATargets) override
    {
        QList<int> columns;
        for (int i = 0; i < ATargets.size(); ++i)
        {
            int *column = SameText(ATargets.at(i), QLatin1String("RemindOn"))      ? &FRemindOnColumn
                          : SameText(ATargets.at(i), QLatin1String("Remind_Date")) ? &FRemindDateColumn
                          : SameText(ATargets.at(i), QLatin1String("Remind_Time")) ? &FRemindTimeColumn
                                                                                   : nullptr;
            if (column && *column < 0)
            {
                *column = i;
                columns << i;
            }
        }
        return columns;
    }
    void RouteRecord(IImportDataProvider *AProvider, TDomainObject *, const TImportRouteSink &ASink) override
    {
        const auto read = [&](int AColumn, bool ADate, bool &AGiven, TDateTime &AValue) {
            AGiven = false;
            const QString text = AColumn < 0 ? QString() : AProvider->GetFieldValue(AColumn).trimmed();
            if (text.isEmpty() || TImportOriginalDataParser::IsNoDate(text))
                return;
            TDateTime value = 0;
            if (!TImportOriginalDataParser::TextToDateTime(text, value))
            {
                ASink.Refuse(AColumn, text, QStringLiteral("不是能识别的日期或时间"));
                return;
            }
            AGiven = true;
            AValue = ADate ? TDateUtils::DateOf(value) : TDateUtils::TimeOf(value);
            ASink.Taken(AColumn);
        };
        read(FRemindDateColumn, true, FRemind.HasDate, FRemind.Date);
        read(FRemindTimeColumn, false, FRemind.HasTime, FRemind.Time);
        const QString on = FRemindOnColumn < 0 ? QString() : AProvider->GetFieldValue(FRemindOnColumn).trimmed();
        FRemindOnGiven = !on.isEmpty();
        FRemindOn = FRemindOnGiven && TkqUtils::TextToBool(on);
        if (FRemindOnGiven)
            ASink.Taken(FRemindOnColumn);
    }
    void BeforeSetFields(TDomainObject *AInfo) override
    {
        TImportInfoHelper::BeforeSetFields(AInfo);
        FStart = TParts();
        FEnd = TParts();
        FRemind = TParts();
        FRemindOnGiven = false;
        FRemindOn = false;
        FWholeDay = false;
    }
    void FinishRecord(TDomainObject *AInfo) override
    {
        ApplyStartEnd(AInfo);
        RepairStartEnd(AInfo);
        ApplyReminder(AInfo);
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
    void ApplyReminder(TDomainObject *AInfo)
    {
        TField *type = AInfo->FieldByName(QStringLiteral("C_RemindType"));
        if (FRemindOnGiven && !FRemindOn)
        {
            type->SetAsInteger(rtNoRemind);
            return;
        }
        TField *start = AInfo->FieldByName(StartTimeField);
        if (!FRemind.Given() || IsEmptyDate(start))
            return;
        const TDateTime startTime = start->AsDateTime();
        const TDateTime moment = TDateUtils::CombineDateTime(
            FRemind.HasDate ? FRemind.Date : TDateUtils::DateOf(startTime), FRemind.HasTime ? FRemind.Time : 0);
        if (moment <= startTime)
        {
            type->SetAsInteger(rtBeforeStart);
            AInfo->FieldByName(QStringLiteral("C_RemindBeforeMinutes"))
                ->SetAsInteger(int(std::llround((startTime - moment) * 24 * 60)));
        }
        else
        {
            type->SetAsInteger(rtSpecialTime);
            AInfo->FieldByName(QStringLiteral("C_RemindSpecialTime"))->SetAsDateTime(moment);
        }
    }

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
    TParts FRemind;
    bool FRemindOnGiven = false;
    bool FRemindOn = false;
    int FRemindOnColumn = -1;
    int FRemindDateColumn = -1;
    int FRemindTimeColumn = -1;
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
    QList<int> Prepare(const QStringList &AHeaders, const QStringList &ATargets) override
    {
        return TImportInfoHelper::Prepare(AHeaders, ATargets);
    }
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
QString SkippedValueProblem(const QString &AHeader, const QString &AText, TField *AField, const QString &ATargetField)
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
    return QStringLiteral("“%1”的值“%2”%3，未导入。").arg(AHeader, AText.trimmed(), reason);
}

// What a column that reaches no field holds without it being data: the word address books write
// for a setting left at its default (an ordinary priority or sensitivity, not private, shown as
// busy, an internet address), or a text they make of other columns (an e-mail's display name, the
// initials). Such cells are not counted as values left out; any other text of the column is.
struct TNoValueColumn
{
    bool Derived = false; // every text of the column restates others
    QString DefaultText;  // "" when the column has no default word
};

TNoValueColumn NoValueColumnOf(const QString &AHeader)
{
    static const QRegularExpression derived(QStringLiteral("^(e-?mail( \\d)? display name|initials)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression address(QStringLiteral("^e-?mail( \\d)? type$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString header = AHeader.trimmed();
    if (derived.match(header).hasMatch())
        return {true, QString()};
    if (address.match(header).hasMatch())
        return {false, QStringLiteral("SMTP")};
    if (SameText(header, QLatin1String("Priority")) || SameText(header, QLatin1String("Sensitivity")))
        return {false, QStringLiteral("Normal")};
    if (SameText(header, QLatin1String("Private")))
        return {false, QStringLiteral("False")};
    if (SameText(header, QLatin1String("Show time as")))
        return {false, QStringLiteral("2")};
    return {};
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
    case TFieldType::ftBlob: // the comment, as plain text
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
    const int sourceCount = std::min(AMapping->GetSourceCount(), AProvider->GetFieldCount());
    QStringList headers;
    QStringList targetFields;
    for (int i = 0; i < sourceCount; ++i)
    {
        headers << AProvider->GetFieldName(i);
        targetFields << AMapping->GetTargetFieldAt(i);
    }
    // The columns the kind places itself, those mapped to a column, and the rest, whose values are
    // left out and counted.
    const QList<int> routed = helper->Prepare(headers, targetFields);
    QList<TTarget> targets;
    QList<int> unplaced;
    for (int i = 0; i < sourceCount; ++i)
    {
        if (routed.contains(i))
            continue;
        const QString &field = targetFields.at(i);
        TField *column = field.isEmpty() ? nullptr : rowSet->FindField(helper->GetDataFieldName(field));
        if (column)
            targets.append({i, field, column});
        else
            unplaced << i;
    }
    QList<TNoValueColumn> unplacedNoValue;
    for (int source : std::as_const(unplaced))
        unplacedNoValue << NoValueColumnOf(headers.at(source));
    QList<int> taken(sourceCount, 0);
    QList<int> refused(sourceCount, 0);
    QList<int> left(sourceCount, 0);
    // The record's name in the messages about its values.
    // (The main field, else the full name of a contact whose title is made when it is saved.)
    const auto *infoObjectClass = dynamic_cast<const TInfoObjectClass *>(infoClass);
    QList<int> nameColumns;
    for (const QString &name :
         {infoObjectClass ? infoObjectClass->GetMainFieldName() : QString(), QStringLiteral("C_FullName")})
        if (TField *field = name.isEmpty() ? nullptr : rowSet->FindField(name))
            nameColumns << field->Index();

    // The header that fills each column, for the messages.
    QHash<QString, QString> sourceOfColumn;
    for (const TTarget &target : std::as_const(targets))
        if (!sourceOfColumn.contains(target.Column->FieldName()))
            sourceOfColumn.insert(target.Column->FieldName(), AProvider->GetFieldName(target.Source));
    // Columns the kind fills from another (a contact's name parts from the full name) are named
    // after that one's column.
    for (int i = 0; i < rowSet->FieldCount(); ++i)
    {
        const QString column = rowSet->Fields(i)->FieldName();
        const QString from = helper->DerivedFrom(column);
        if (!sourceOfColumn.contains(column) && !from.isEmpty() && sourceOfColumn.contains(from))
            sourceOfColumn.insert(column, sourceOfColumn.value(from));
    }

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
    // What became of the current record's values, counted per column once the record is stored.
    enum TCount
    {
        Taken,
        Refused,
        Left
    };
    QList<QPair<int, TCount>> counts;
    QList<QPair<int, QString>> skipped;
    QHash<QString, TField *> routedColumns;
    TImportRouteSink sink;
    sink.Place = [&](const QString &AField, const QString &AText, int ASource) {
        auto it = routedColumns.constFind(AField);
        if (it == routedColumns.cend())
            it = routedColumns.insert(AField, rowSet->FindField(helper->GetDataFieldName(AField)));
        TField *column = it.value();
        QVariant value;
        if (column && ConvertValue(AParser, column, AText, value))
        {
            helper->SetFieldValue(column, AField, value);
            counts.append({ASource, Taken});
            return true;
        }
        if (column)
            skipped.append({ASource, SkippedValueProblem(AProvider->GetFieldName(ASource), AText, column, AField)});
        counts.append({ASource, column ? Refused : Left});
        return false;
    };
    sink.Taken = [&](int ASource) { counts.append({ASource, Taken}); };
    sink.Left = [&](int ASource) { counts.append({ASource, Left}); };
    sink.Refuse = [&](int ASource, const QString &AText, const QString &AReason) {
        skipped.append({ASource, QStringLiteral("“%1”的值“%2”%3，未导入。")
                                     .arg(AProvider->GetFieldName(ASource), AText.trimmed(), AReason)});
        counts.append({ASource, Refused});
    };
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
                counts.clear();
                for (const TTarget &target : std::as_const(targets))
                {
                    QVariant value;
                    const QString text = AProvider->GetFieldValue(target.Source);
                    if (ConvertValue(AParser, target.Column, text, value))
                    {
                        helper->SetFieldValue(target.Column, target.Field, value);
                        if (!text.isEmpty())
                            counts.append({target.Source, Taken});
                    }
                    else if (!text.trimmed().isEmpty() && !TImportOriginalDataParser::IsNoDate(text))
                    {
                        skipped.append({target.Source, SkippedValueProblem(AProvider->GetFieldName(target.Source), text,
                                                                           target.Column, target.Field)});
                        counts.append({target.Source, Refused});
                    }
                }
                for (int i = 0; i < unplaced.size(); ++i)
                {
                    const QString text = AProvider->GetFieldValue(unplaced.at(i)).trimmed();
                    const TNoValueColumn &noValue = unplacedNoValue.at(i);
                    if (!text.isEmpty() && !noValue.Derived &&
                        (noValue.DefaultText.isEmpty() || !SameText(text, noValue.DefaultText)))
                        counts.append({unplaced.at(i), Left});
                }
                if (!routed.isEmpty())
                    helper->RouteRecord(AProvider, info.get(), sink);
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
            // Each value refused is named with its record.
            QString name;
            if (!skipped.isEmpty())
                for (int column : std::as_const(nameColumns))
                    if (name.isEmpty())
                        name = record.Values.value(column).toString().trimmed();
            batch.push_back(std::move(record));
            ++result.Imported;
            if (!skipped.isEmpty())
            {
                const int line = AProvider->GetRecordLineNumber();
                const QString where = name.isEmpty() ? QStringLiteral("第 %1 行").arg(line)
                                                     : QStringLiteral("第 %1 行（%2）").arg(line).arg(name);
                for (const auto &[source, text] : std::as_const(skipped))
                    result.SkippedValues.append({line, where + QStringLiteral("：") + text});
            }
            for (const auto &[source, count] : std::as_const(counts))
                (count == Taken ? taken : count == Refused ? refused : left)[source]++;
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
    result.TakenByColumn = taken;
    result.RefusedByColumn = refused;
    for (int i = 0; i < sourceCount; ++i)
        if (left.at(i) > 0)
            result.LeftColumns.append({AProvider->GetFieldName(i), left.at(i)});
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
