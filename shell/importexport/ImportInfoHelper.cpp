/*
 * The registry of handlers per information class and the base handler that every kind's handler
 * builds on. RegisterHelper stores a factory under a class name; CreateHelper builds the
 * registered handler or, when there is none, a base one. The base hooks for preparing, surveying,
 * refusing and routing do nothing. Only SetFieldValue and FinishRecord do work: the first merges
 * each value into its field, the second readies the record for saving after the kind's own
 * repairs.
 */
#include "shell/importexport/ImportInfoHelper.h"

#include "foundation/core/kqUtils.h"
#include "foundation/domain/kqKeyGeneratorBase.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/CalendarArithmetic.h"
#include "model/calendars/CalendarMgr.h"
#include "model/datafile/QvDataMapperBase.h"
#include "platform/widgets/RichTextCodec.h"

#include <QHash>

namespace
{
// A function-local static is built on its first call, so handlers may register from other static
// initializers whatever their order.
QHash<QString, TImportInfoHelper::TFactory> &Helpers()
{
    static QHash<QString, TImportInfoHelper::TFactory> helpers;
    return helpers;
}
} // namespace

void TImportInfoHelper::RegisterHelper(const QString &AInfoClassName, TFactory AFactory)
{
    // A second registration under the same name replaces the first factory.
    Helpers().insert(AInfoClassName, std::move(AFactory));
}

std::unique_ptr<TImportInfoHelper> TImportInfoHelper::CreateHelper(const TDomainClass *AInfoClass)
{
    // A null class, or a name with no factory, yields a new base handler.
    const auto it = AInfoClass ? Helpers().constFind(AInfoClass->ClassName()) : Helpers().cend();
    return it == Helpers().cend() ? std::make_unique<TImportInfoHelper>() : it.value()();
}

QList<int> TImportInfoHelper::Prepare(const QStringList &, const QStringList &)
{
    return {};
}

void TImportInfoHelper::Survey(IImportDataProvider *)
{
}

QString TImportInfoHelper::RefusedFile(int) const
{
    return QString();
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
    // FKeyClass starts null, so the first record always fills the cached table and key names.
    if (infoClass != FKeyClass)
    {
        FKeyClass = infoClass;
        FKeyTable = infoClass->GetTableName();
        FKeyField = infoClass->GetKeyFieldName();
    }
    // Every record gets a fresh key from the shared generator, taken after PrepareForSave.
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
        // A blank value adds no empty line to the text already gathered.
        if (text.trimmed().isEmpty())
            return;
        const QString before = AField->IsNull() ? QString() : QString::fromUtf8(AField->AsBytes());
        // Values join line by line: a field holding "a" that is given "b" ends up as "a\nb".
        AField->SetAsBytes((before.isEmpty() ? text : before + QLatin1Char('\n') + text).toUtf8());
        return;
    }
    // An empty value never overwrites text already in a text field, so a later empty column keeps
    // an earlier column's text.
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
    // The empty date always counts as in range.
    if (ADate == NullDateTime)
        return true;
    TCalendarMgr *calendars = TCalendarMgr::GetInstance(false);
    const TCalendar *calendar = calendars ? calendars->FindByID(ACalendarID) : nullptr;
    const TCalendarArithmetic *arithmetic = calendar ? calendar->GetArithmetic() : nullptr;
    // With no calendar manager, no calendar of that id, or no arithmetic, the date is accepted.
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
    // Text that does not look like HTML is left unchanged; only HTML-like text is wrapped and
    // escaped.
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

void TImportInfoHelper::RepairRange(TDomainObject *AInfo, const QString &AField, int AMin, int AMax, int ADefault)
{
    TField *field = AInfo->FieldByName(AField);
    // A null field stays null; the range check applies only to set values, so with a range of 0 to
    // 5 a 9 becomes ADefault.
    if (field->IsNull())
        return;
    const int value = field->AsInteger();
    if (value < AMin || value > AMax)
        field->SetAsInteger(ADefault);
}
