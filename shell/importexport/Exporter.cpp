/*
 * Turns the rows of a data set into a CSV or HTML export. TExporter::Export asks a per-kind helper
 * which data column backs each field and what value to read there, passes each value through a
 * formatter for its text, and hands each row's texts to a writer. Writers gather text in a
 * TExportFileStream, which flushes it in chunks to a QSaveFile and replaces the target only on
 * Commit. A writer expects SetGridViewSetting, then WriteHeader, then one WriteRow per record,
 * then Finish. Helpers are found by class name in a registry that RegisterExporterUnit fills; a
 * kind without an entry gets the base helper.
 */
#include "shell/importexport/Exporter.h"

#include "foundation/core/kqUtils.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/db/DataSet.h"
#include "shell/importexport/ImportExportEnumTexts.h"
#include "shell/listpage/InfoViewBaseFrm.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

namespace
{
bool SameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// True for the event's separate date columns, in any letter case; the formatter and the event
// helper both use it, so they agree on which fields are date parts.
bool IsDatePartField(const QString &AFieldName)
{
    return SameText(AFieldName, QLatin1String("StartTime_Date")) || SameText(AFieldName, QLatin1String("EndTime_Date"));
}

bool IsTimePartField(const QString &AFieldName)
{
    return SameText(AFieldName, QLatin1String("StartTime_Time")) || SameText(AFieldName, QLatin1String("EndTime_Time"));
}

} // namespace

// --- formatter --------------------------------------------------------------------------------

QString TExportFieldFormatter::FormatDate(TDateTime AValue)
{
    // Short date format of the calendar locale, without a time of day.
    return TCalendarUtils::Locale().toString(DateTimeToQDate(AValue), QLocale::ShortFormat);
}

QString TExportFieldFormatter::FormatDateTime(TDateTime AValue)
{
    // A value exactly at midnight is written as a date only; any other time of day gives date and
    // time.
    return TDateUtils::TimeOf(AValue) == 0 ? FormatDate(AValue) : TDateUtils::DateTimeToText(AValue);
}

QString TExportFieldFormatter::FormatValue(const QString &AFieldName, const QVariant &AValue)
{
    // Invalid and null values both become an empty text, so a field whose column was not found
    // writes an empty cell.
    if (!AValue.isValid() || AValue.isNull())
        return QString();
    switch (AValue.typeId())
    {
    case QMetaType::Bool:
        return TkqUtils::BoolToYesNo(AValue.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        // A field's enumeration texts are looked up once and cached, nullptr included, so a field
        // without texts is not searched again on every row.
        auto it = FEntries.constFind(AFieldName);
        if (it == FEntries.cend())
            it = FEntries.insert(AFieldName, TImportExportEnumTexts::Find(FTableName, AFieldName));
        if (it.value())
            return TImportExportEnumTexts::ToText(*it.value(), AValue.toInt());
        // An integer of a field without enumeration texts keeps its decimal digits.
        return AValue.toString();
    }
    case QMetaType::Double:
        // Fifteen significant digits in the shorter of fixed or exponent form, so 0.1 is written
        // as 0.1 and not as its long binary expansion.
        return QString::number(AValue.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const TDateTime value = VariantToDateTime(AValue);
        if (value == NullDateTime)
            return QString();
        // Only in the event table do the split date and time columns get their own formats; in any
        // other table a field with such a name is formatted like any date.
        if (SameText(FTableName, QLatin1String("T_Event")) && IsDatePartField(AFieldName))
            return FormatDate(value);
        if (SameText(FTableName, QLatin1String("T_Event")) && IsTimePartField(AFieldName))
            return TDateUtils::FormatTime(value);
        return FormatDateTime(value);
    }
    default:
        // Strings and all other types are written as their QVariant text.
        return AValue.toString();
    }
}

// --- the file -------------------------------------------------------------------------------

TExportFileStream::TExportFileStream(const QString &AFileName)
    : FFileName(AFileName), FFile(std::make_unique<QSaveFile>(AFileName))
{
    // QSaveFile writes to a temporary file; a failed open raises here, so a writer never holds a
    // stream it cannot write to.
    if (!FFile->open(QIODevice::WriteOnly))
        Raise();
    // Room for a full chunk plus a quarter, since a row can push the text past ChunkSize before
    // WriteIfFull flushes it.
    FText.reserve(ChunkSize + ChunkSize / 4);
}

TExportFileStream::~TExportFileStream() = default;

void TExportFileStream::Raise()
{
    // The message names only the file's name, without its folder, plus the device's error text.
    throw Exception(QStringLiteral("无法写入文件“%1”：%2").arg(QFileInfo(FFileName).fileName(), FFile->errorString()));
}

void TExportFileStream::Write(const QByteArray &ABytes)
{
    // A short write counts as a failure, just as an error does.
    if (FFile->write(ABytes) != ABytes.size())
        Raise();
}

void TExportFileStream::WriteText()
{
    // The whole buffer goes out as UTF-8 in one write and is then emptied.
    Write(FText.toUtf8());
    FText.resize(0);
}

void TExportFileStream::Commit()
{
    // The last partial chunk is written first; commit then puts the temporary file in place of the
    // target, and a failure there raises with the target unchanged.
    WriteText();
    if (!FFile->commit())
        Raise();
}

// --- CSV --------------------------------------------------------------------------------------

QString TCSVFileWriter::FormatLine(const QStringList &AValues)
{
    QString line;
    AppendLine(line, AValues);
    return line;
}

void TCSVFileWriter::AppendLine(QString &AText, const QStringList &AValues)
{
    for (int i = 0; i < AValues.size(); ++i)
    {
        if (i > 0)
            AText += QLatin1Char(',');
        const QString &value = AValues.at(i);
        // A lone empty value is quoted so the line reads as one empty field and not as a blank
        // line; among several fields an empty value stays bare, e.g. {"", "a"} gives ,a.
        bool quote = AValues.size() == 1 && value.isEmpty();
        // Any character at or below the space (blanks, tabs, CR, LF and other control characters),
        // a quote or a comma forces quoting; the scan stops at the first one.
        for (const QChar ch : value)
            if (ch <= QLatin1Char(' ') || ch == QLatin1Char('"') || ch == QLatin1Char(','))
            {
                quote = true;
                break;
            }
        if (!quote)
        {
            AText += value;
            continue;
        }
        // Quoted, each quote doubled: the runs between quotes are appended whole.
        AText += QLatin1Char('"');
        qsizetype start = 0;
        // For the value a"b the run a" is appended and then another quote, then b, giving "a""b".
        for (qsizetype at = value.indexOf(QLatin1Char('"')); at >= 0; at = value.indexOf(QLatin1Char('"'), start))
        {
            AText += QStringView(value).mid(start, at + 1 - start);
            AText += QLatin1Char('"');
            start = at + 1;
        }
        AText += QStringView(value).mid(start);
        AText += QLatin1Char('"');
    }
}

TCSVFileWriter::TCSVFileWriter(const QString &AFileName) : FFileName(AFileName)
{
}

TCSVFileWriter::~TCSVFileWriter() = default;

void TCSVFileWriter::WriteHeader(const TExportableFieldInfoDynArray &AFields)
{
    // The file is opened only here, so no file is created before the header; a second header
    // starts a new stream and drops the unfinished one, whose target stays as it was.
    FStream = std::make_unique<TExportFileStream>(FFileName);
    // The byte-order mark goes straight to the file, ahead of the buffered text.
    FStream->Write(QByteArray("\xEF\xBB\xBF"));
    QStringList captions;
    for (const TExportableFieldInfo &field : AFields)
        captions << field.Caption;
    // The captions are quoted by the same rules as the values.
    AppendLine(FStream->Text(), captions);
    FStream->Text() += QLatin1String("\r\n");
}

void TCSVFileWriter::WriteRow(const QStringList &AValues)
{
    KQ_ASSERT(FStream != nullptr);
    AppendLine(FStream->Text(), AValues);
    FStream->Text() += QLatin1String("\r\n");
    // The buffer is flushed once it has reached a chunk, so memory stays bounded on large lists.
    FStream->WriteIfFull();
}

void TCSVFileWriter::Finish()
{
    KQ_ASSERT(FStream != nullptr);
    // Commit writes the rest and replaces the target; the stream is reset afterwards, so a later
    // WriteRow or Finish fails the assertion.
    FStream->Commit();
    FStream.reset();
}

// --- HTML -------------------------------------------------------------------------------------

THtmlFileWriter::THtmlFileWriter(const QString &AFileName, const QString &ATitle, const QString &ATemplateFileName)
    : FFileName(AFileName), FTitle(ATitle), FTemplateFileName(ATemplateFileName)
{
}

THtmlFileWriter::THtmlFileWriter(QString *AText, const QString &ATitle, const QString &ATemplateFileName)
    : FTarget(AText), FTitle(ATitle), FTemplateFileName(ATemplateFileName)
{
    KQ_ASSERT(FTarget != nullptr);
}

THtmlFileWriter::~THtmlFileWriter() = default;

QString &THtmlFileWriter::Out()
{
    // In the file case this is valid only after WriteHeader has created the stream.
    return FTarget ? *FTarget : FStream->Text();
}

QString THtmlFileWriter::CellText(const QString &AValue)
{
    QString text;
    AppendCellText(text, AValue);
    return text;
}

void THtmlFileWriter::AppendCellText(QString &AText, const QString &AValue)
{
    // An empty value becomes a non-breaking space and not an empty cell.
    if (AValue.isEmpty())
    {
        AText += QLatin1String("&nbsp;");
        return;
    }
    // The runs of plain characters are appended whole, each special character as its entity.
    const qsizetype count = AValue.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < count; ++i)
    {
        const char16_t ch = AValue.at(i).unicode();
        if (ch != '<' && ch != '>' && ch != '&' && ch != '"' && ch != '\r' && ch != '\n')
            continue;
        // The plain run before the special character is appended in one piece.
        AText += QStringView(AValue).mid(start, i - start);
        switch (ch)
        {
        case '<':
            AText += QLatin1String("&lt;");
            break;
        case '>':
            AText += QLatin1String("&gt;");
            break;
        case '&':
            AText += QLatin1String("&amp;");
            break;
        case '"':
            AText += QLatin1String("&quot;");
            break;
        case '\r':
            // CR LF, a lone CR and a lone LF are each one line break.
            if (i + 1 < count && AValue.at(i + 1) == QLatin1Char('\n'))
                ++i;
            AText += QLatin1String("<br>");
            break;
        default:
            AText += QLatin1String("<br>");
        }
        // The next run starts after the special character, after the LF too when one was consumed.
        start = i + 1;
    }
    AText += QStringView(AValue).mid(start);
}

bool THtmlFileWriter::IsWritten(int AField) const
{
    // Fields beyond those seen in the header count as not written, so extra values in a row are
    // dropped.
    return AField < FWritten.size() && FWritten.at(AField);
}

namespace
{
// The template's text as the file is written: UTF-8 whatever the template declares.
QString ReadTemplate(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("无法读取报表模板文件“%1”：%2").arg(AFileName, file.errorString()));
    // The template is read as UTF-8 whatever its bytes; every meta tag declaring a charset is
    // removed and a UTF-8 one is put right after the first head tag, or at the very start when
    // there is none.
    QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression charset(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?[\\w-]+[\"']?[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    text.remove(charset);
    static const QRegularExpression head(QStringLiteral("<head[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(text);
    const QString meta = QStringLiteral("<meta charset=\"utf-8\">");
    if (match.hasMatch())
        text.insert(match.capturedEnd(), meta);
    else
        text.prepend(meta);
    return text;
}
} // namespace

void THtmlFileWriter::WriteHeader(const TExportableFieldInfoDynArray &AFields)
{
    // The visibility list is rebuilt for each header, one entry per field in field order, so
    // WriteRow can look it up by the value's position.
    FWritten.clear();
    QString header = QStringLiteral("<thead><tr>");
    for (const TExportableFieldInfo &field : AFields)
    {
        // A field is written when there is no setting or its column is not in the layout; only a
        // column that is found and hidden is left out.
        const TGridColumnInfo *column = FSetting ? FSetting->FindColumnInfo(field.ColumnName) : nullptr;
        const bool written = !column || column->Visible();
        FWritten << written;
        if (written)
            header += QStringLiteral("<th>") + CellText(field.Caption) + QStringLiteral("</th>");
    }
    header += QStringLiteral("</tr></thead>");
    // The template is read and filled before the target is touched, so an unreadable template
    // raises without creating the file.
    FPieces = SplitAtContent(ReadTemplate(FTemplateFileName), FTitle, header);
    if (FTarget)
        FTarget->clear();
    else
        FStream = std::make_unique<TExportFileStream>(FFileName);
    FContent.clear();
    FHasRows = false;
    // With exactly one content marker the template splits into two pieces and the first one is
    // written at once; with none or several, nothing is written until Finish.
    if (FPieces.size() == 2)
        Out() += FPieces.first();
}

void THtmlFileWriter::WriteRow(const QStringList &AValues)
{
    KQ_ASSERT(FStream != nullptr || FTarget != nullptr);
    const bool streamed = FPieces.size() == 2;
    QString &text = streamed ? Out() : FContent;
    // Rows are separated, not ended, by CR LF, so the text right before the first row and after
    // the last one is the template's own.
    if (FHasRows)
        text += QLatin1String("\r\n");
    FHasRows = true;
    text += QLatin1String("<tr>");
    for (int i = 0; i < AValues.size(); ++i)
        if (IsWritten(i))
        {
            text += QLatin1String("<td>");
            AppendCellText(text, AValues.at(i));
            text += QLatin1String("</td>");
        }
    text += QLatin1String("</tr>");
    // Only a file stream flushes; a text in memory just grows.
    if (streamed && FStream)
        FStream->WriteIfFull();
}

namespace
{
// The pieces of the filled template in their order, each handed to AEmit; the rows' place is
// handed to AEmitContent.
template <class TEmit, class TEmitContent>
void FillTemplateParts(const QString &ATemplate, const QString &ATitle, const QString &AHeader, TEmit AEmit,
                       TEmitContent AEmitContent)
{
    // Markers are searched in the template alone; the title and header are emitted as they are,
    // the title HTML-escaped, so marker-like text inside them is never replaced.
    static const QRegularExpression markers(QStringLiteral("%(title|gridheader|gridcontent)%"),
                                            QRegularExpression::CaseInsensitiveOption);
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = markers.globalMatch(ATemplate);
    while (it.hasNext())
    {
        const QRegularExpressionMatch match = it.next();
        // The template text between the previous marker and this one.
        AEmit(QStringView(ATemplate).mid(last, match.capturedStart() - last));
        const QString marker = match.captured(1).toLower();
        if (marker == QLatin1String("title"))
            AEmit(ATitle.toHtmlEscaped());
        else if (marker == QLatin1String("gridheader"))
            AEmit(AHeader);
        else
            AEmitContent();
        // The next run of template text starts right after this marker.
        last = match.capturedEnd();
    }
    AEmit(QStringView(ATemplate).mid(last));
}
} // namespace

QString THtmlFileWriter::FillTemplate(const QString &ATemplate, const QString &ATitle, const QString &AHeader,
                                      const QString &AContent)
{
    QString result;
    // Reserves room for one copy of each part; a template that repeats a marker grows beyond it.
    result.reserve(ATemplate.size() + AHeader.size() + AContent.size() + ATitle.size());
    FillTemplateParts(
        ATemplate, ATitle, AHeader, [&](QStringView APart) { result += APart; }, [&] { result += AContent; });
    return result;
}

QStringList THtmlFileWriter::SplitAtContent(const QString &ATemplate, const QString &ATitle, const QString &AHeader)
{
    // Starts with one empty piece and each content marker opens a new one, so n markers give n+1
    // pieces; with one marker, the texts before and after the rows.
    QStringList pieces{QString()};
    FillTemplateParts(
        ATemplate, ATitle, AHeader, [&](QStringView APart) { pieces.last() += APart; }, [&] { pieces << QString(); });
    return pieces;
}

void THtmlFileWriter::Finish()
{
    KQ_ASSERT(FStream != nullptr || FTarget != nullptr);
    QString &text = Out();
    // When streamed, the rows are already out and only the closing piece is left; otherwise every
    // gap between pieces gets all the rows, so two content markers show the rows twice and a
    // template without one shows none.
    if (FPieces.size() == 2)
        text += FPieces.last();
    else
        for (qsizetype i = 0; i < FPieces.size(); ++i)
        {
            if (i > 0)
                text += FContent;
            text += FPieces.at(i);
        }
    // Only a file is committed; a text in memory is already complete.
    if (FStream)
        FStream->Commit();
    FStream.reset();
    FContent.clear();
}

// --- handlers ---------------------------------------------------------------------------------

namespace
{
QHash<QString, TExportInfoHelper::TFactory> &Helpers()
{
    // A function-local static, so the registry exists at the first RegisterHelper call whatever
    // the start-up order.
    static QHash<QString, TExportInfoHelper::TFactory> helpers;
    return helpers;
}

class TExportEventHelper : public TExportInfoHelper
{
public:
    using TExportInfoHelper::TExportInfoHelper;

    QString GetDataFieldName(const QString &AFieldName) override
    {
        // Both the date part and the time part of a start read the same stored column, and
        // likewise for an end.
        if (SameText(AFieldName, QLatin1String("StartTime_Date")) ||
            SameText(AFieldName, QLatin1String("StartTime_Time")))
            return QStringLiteral("C_StartTime");
        if (SameText(AFieldName, QLatin1String("EndTime_Date")) || SameText(AFieldName, QLatin1String("EndTime_Time")))
            return QStringLiteral("C_EndTime");
        return AFieldName;
    }

    QVariant GetExportValue(TDataSet *ADataSet, int ARow, int AColumn, const QString &AFieldName) override
    {
        const QVariant value = TExportInfoHelper::GetExportValue(ADataSet, ARow, AColumn, AFieldName);
        const bool datePart = IsDatePartField(AFieldName);
        const bool timePart = IsTimePartField(AFieldName);
        // Other fields and empty values pass through unchanged.
        if ((!datePart && !timePart) || !value.isValid() || value.isNull())
            return value;
        const TDateTime time = VariantToDateTime(value);
        if (time == NullDateTime)
            return QVariant();
        // For a file read back by a program, the date part is the stored date without the
        // whole-day shift below.
        if (datePart && !FForDisplay)
            return DateTimeToVariant(TDateUtils::DateOf(time));
        const bool wholeDay = IsWholeDay(ADataSet, ARow);
        if (datePart)
        {
            // For a whole-day row the end date shown is one day before the stored end: start and
            // end at midnight of days 3 and 4 show as days 3 to 3.
            if (wholeDay && SameText(AFieldName, QLatin1String("EndTime_Date")))
                return DateTimeToVariant(TDateUtils::DateOf(time) - 1);
            return DateTimeToVariant(TDateUtils::DateOf(time));
        }
        // For display, a whole-day row's time parts get the whole-day text instead of midnight;
        // otherwise the time alone is returned, which TExportFieldFormatter writes as a time when
        // its table is the event table.
        if (FForDisplay && wholeDay)
            return QStringLiteral("全天");
        return DateTimeToVariant(TDateUtils::TimeOf(time));
    }

private:
    static TDateTime ValueOf(TDataSet *ADataSet, int ARow, const QString &AField)
    {
        const TField *field = ADataSet->FindField(AField);
        const QVariant value = field ? ADataSet->ValueAt(ARow, field->Index()) : QVariant();
        // A missing field or a null value gives NullDateTime, which makes IsWholeDay false.
        return value.isValid() && !value.isNull() ? VariantToDateTime(value) : NullDateTime;
    }
    // Start and end both set and both at midnight.
    static bool IsWholeDay(TDataSet *ADataSet, int ARow)
    {
        const TDateTime start = ValueOf(ADataSet, ARow, QStringLiteral("C_StartTime"));
        const TDateTime end = ValueOf(ADataSet, ARow, QStringLiteral("C_EndTime"));
        return start != NullDateTime && end != NullDateTime && TDateUtils::SameTime(start, 0) &&
               TDateUtils::SameTime(end, 0);
    }
};
} // namespace

void TExportInfoHelper::RegisterHelper(const QString &AInfoClassName, TFactory AFactory)
{
    // Registering a name again replaces its factory.
    Helpers().insert(AInfoClassName, std::move(AFactory));
}

std::unique_ptr<TExportInfoHelper> TExportInfoHelper::CreateHelper(const TDomainClass *AInfoClass, bool AForDisplay)
{
    // A null class or an unregistered class name gets the base helper.
    const auto it = AInfoClass ? Helpers().constFind(AInfoClass->ClassName()) : Helpers().cend();
    return it == Helpers().cend() ? std::make_unique<TExportInfoHelper>(AForDisplay) : it.value()(AForDisplay);
}

QString TExportInfoHelper::GetDataFieldName(const QString &AFieldName)
{
    return AFieldName;
}

QVariant TExportInfoHelper::GetExportValue(TDataSet *ADataSet, int ARow, int AColumn, const QString &)
{
    // A field whose column was not found (index -1) reads as an invalid QVariant, which the
    // formatter writes as an empty text.
    return AColumn < 0 ? QVariant() : ADataSet->ValueAt(ARow, AColumn);
}

// --- exporter ---------------------------------------------------------------------------------

int TExporter::Export(int AInfoTypeID, TDataSet *ARecordSource, const TProgressCallback &AProgress,
                      IExportFieldFormatter *AFormatter, IExportFileWriter *AWriter,
                      const TExportableFieldInfoDynArray &AFields, TGridViewSetting *ASetting)
{
    KQ_ASSERT(ARecordSource != nullptr && AFormatter != nullptr && AWriter != nullptr);
    // When no manager is given back, no class is looked up and the base helper is used.
    const TInfoTypeMgr *types = TInfoTypeMgr::GetInstance(false);
    const std::unique_ptr<TExportInfoHelper> helper =
        TExportInfoHelper::CreateHelper(types ? types->GetInfoClass(AInfoTypeID) : nullptr, AWriter->IsForDisplay());
    const int total = ARecordSource->RecordCount();
    bool abort = false;
    // Reports through the callback, if there is one, and answers whether to go on; without a
    // callback the run is never aborted.
    const auto progress = [&](int APosition) {
        if (AProgress)
            AProgress(APosition, abort, total);
        return !abort;
    };
    // Checked before WriteHeader, so an abort here creates no file.
    if (!progress(0))
        return -1;
    // The setting is passed before the header, since the HTML writer reads column visibility
    // there.
    AWriter->SetGridViewSetting(ASetting);
    AWriter->WriteHeader(AFields);
    QList<int> columns;
    // Column indexes are resolved once from the helper's data field names, -1 for a field the data
    // set lacks.
    for (const TExportableFieldInfo &field : AFields)
    {
        const TField *column = ARecordSource->FindField(helper->GetDataFieldName(field.FieldName));
        columns << (column ? column->Index() : -1);
    }
    QStringList texts;
    for (int row = 0; row < total; ++row)
    {
        texts.clear();
        for (int i = 0; i < AFields.size(); ++i)
        {
            const QString &name = AFields.at(i).FieldName;
            texts << AFormatter->FormatValue(name, helper->GetExportValue(ARecordSource, row, columns.at(i), name));
        }
        AWriter->WriteRow(texts);
        // An abort after a row returns without Finish, so a file target is not replaced.
        if (!progress(row + 1))
            return -1;
    }
    // A last report before finishing; an empty data set is reported at 0 twice and still gets a
    // header, the closing text and a result of 0.
    if (!progress(total))
        return -1;
    AWriter->Finish();
    return total;
}

void TExportableFieldInfoProvider::GetExportableFields(TGridViewSetting *ASetting,
                                                       TExportableFieldInfoDynArray &AFields)
{
    // Cleared first, so a kind without a page class leaves the list empty.
    AFields.clear();
    const TDomainClass *infoClass = TInfoTypeMgr::GetInstance()->GetInfoClass(FInfoTypeID);
    const TInfoViewClass *viewClass = infoClass ? TInfoViewBaseForm::FindViewClass(infoClass) : nullptr;
    if (!viewClass)
        return;
    // A page made without an owner, only to ask for its fields; it is freed on return.
    std::unique_ptr<TInfoViewBaseForm> page(viewClass->CreateBare(nullptr));
    page->GetExportableFields(ASetting, AFields);
}

void RegisterExporterUnit()
{
    // The event helper is registered under the event class name.
    TExportInfoHelper::RegisterHelper(
        QStringLiteral("TEvent"), [](bool AForDisplay) { return std::make_unique<TExportEventHelper>(AForDisplay); });
}
