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

bool IsDatePartField(const QString &AFieldName)
{
    return SameText(AFieldName, QLatin1String("StartTime_Date")) || SameText(AFieldName, QLatin1String("EndTime_Date"));
}

bool IsTimePartField(const QString &AFieldName)
{
    return SameText(AFieldName, QLatin1String("StartTime_Time")) || SameText(AFieldName, QLatin1String("EndTime_Time"));
}

// Writes the parts, one after the other, whole or not at all.
void SaveWhole(const QString &AFileName, const QList<QByteArray> &AParts)
{
    QSaveFile file(AFileName);
    bool written = file.open(QIODevice::WriteOnly);
    for (const QByteArray &part : AParts)
        written = written && file.write(part) == part.size();
    if (!written || !file.commit())
        throw Exception(QStringLiteral("无法写入文件“%1”：%2").arg(QFileInfo(AFileName).fileName(), file.errorString()));
}
} // namespace

// --- formatter --------------------------------------------------------------------------------

QString TExportFieldFormatter::FormatDate(TDateTime AValue)
{
    return TCalendarUtils::Locale().toString(DateTimeToQDate(AValue), QLocale::ShortFormat);
}

QString TExportFieldFormatter::FormatDateTime(TDateTime AValue)
{
    return TDateUtils::TimeOf(AValue) == 0 ? FormatDate(AValue) : TDateUtils::DateTimeToText(AValue);
}

QString TExportFieldFormatter::FormatValue(const QString &AFieldName, const QVariant &AValue)
{
    if (!AValue.isValid() || AValue.isNull())
        return QString();
    switch (AValue.typeId())
    {
    case QMetaType::Bool:
        return TkqUtils::BoolToYesNo(AValue.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    {
        auto it = FEntries.constFind(AFieldName);
        if (it == FEntries.cend())
            it = FEntries.insert(AFieldName, TImportExportEnumTexts::Find(FTableName, AFieldName));
        if (it.value())
            return TImportExportEnumTexts::ToText(*it.value(), AValue.toInt());
        return AValue.toString();
    }
    case QMetaType::Double:
        return QString::number(AValue.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    {
        const TDateTime value = VariantToDateTime(AValue);
        if (value == NullDateTime)
            return QString();
        if (SameText(FTableName, QLatin1String("T_Event")) && IsDatePartField(AFieldName))
            return FormatDate(value);
        if (SameText(FTableName, QLatin1String("T_Event")) && IsTimePartField(AFieldName))
            return TDateUtils::FormatTime(value);
        return FormatDateTime(value);
    }
    default:
        return AValue.toString();
    }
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
        bool quote = AValues.size() == 1 && value.isEmpty();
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

void TCSVFileWriter::WriteHeader(const TExportableFieldInfoDynArray &AFields)
{
    QStringList captions;
    for (const TExportableFieldInfo &field : AFields)
        captions << field.Caption;
    AppendLine(FText, captions);
    FText += QLatin1String("\r\n");
}

void TCSVFileWriter::WriteRow(const QStringList &AValues)
{
    AppendLine(FText, AValues);
    FText += QLatin1String("\r\n");
}

void TCSVFileWriter::Finish()
{
    SaveWhole(FFileName, {QByteArray("\xEF\xBB\xBF"), FText.toUtf8()});
}

// --- HTML -------------------------------------------------------------------------------------

THtmlFileWriter::THtmlFileWriter(const QString &AFileName, const QString &ATitle, const QString &ATemplateFileName)
    : FFileName(AFileName), FTitle(ATitle), FTemplateFileName(ATemplateFileName)
{
}

QString THtmlFileWriter::CellText(const QString &AValue)
{
    QString text;
    AppendCellText(text, AValue);
    return text;
}

void THtmlFileWriter::AppendCellText(QString &AText, const QString &AValue)
{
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
        start = i + 1;
    }
    AText += QStringView(AValue).mid(start);
}

bool THtmlFileWriter::IsWritten(int AField) const
{
    return AField < FWritten.size() && FWritten.at(AField);
}

void THtmlFileWriter::WriteHeader(const TExportableFieldInfoDynArray &AFields)
{
    FWritten.clear();
    FHeader = QStringLiteral("<tr>");
    for (const TExportableFieldInfo &field : AFields)
    {
        const TGridColumnInfo *column = FSetting ? FSetting->FindColumnInfo(field.ColumnName) : nullptr;
        const bool written = !column || column->Visible();
        FWritten << written;
        if (written)
            FHeader += QStringLiteral("<th>") + CellText(field.Caption) + QStringLiteral("</th>");
    }
    FHeader += QStringLiteral("</tr>");
}

void THtmlFileWriter::WriteRow(const QStringList &AValues)
{
    if (!FContent.isEmpty())
        FContent += QLatin1String("\r\n");
    FContent += QLatin1String("<tr>");
    for (int i = 0; i < AValues.size(); ++i)
        if (IsWritten(i))
        {
            FContent += QLatin1String("<td>");
            AppendCellText(FContent, AValues.at(i));
            FContent += QLatin1String("</td>");
        }
    FContent += QLatin1String("</tr>");
}

namespace
{
// The pieces of the filled template in their order, each handed to AEmit.
template <class TEmit>
void FillTemplateParts(const QString &ATemplate, const QString &ATitle, const QString &AHeader, const QString &AContent,
                       TEmit AEmit)
{
    static const QRegularExpression markers(QStringLiteral("%(title|gridheader|gridcontent)%"),
                                            QRegularExpression::CaseInsensitiveOption);
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = markers.globalMatch(ATemplate);
    while (it.hasNext())
    {
        const QRegularExpressionMatch match = it.next();
        AEmit(QStringView(ATemplate).mid(last, match.capturedStart() - last));
        const QString marker = match.captured(1).toLower();
        if (marker == QLatin1String("title"))
            AEmit(ATitle.toHtmlEscaped());
        else if (marker == QLatin1String("gridheader"))
            AEmit(AHeader);
        else
            AEmit(AContent);
        last = match.capturedEnd();
    }
    AEmit(QStringView(ATemplate).mid(last));
}
} // namespace

QString THtmlFileWriter::FillTemplate(const QString &ATemplate, const QString &ATitle, const QString &AHeader,
                                      const QString &AContent)
{
    QString result;
    result.reserve(ATemplate.size() + AHeader.size() + AContent.size() + ATitle.size());
    FillTemplateParts(ATemplate, ATitle, AHeader, AContent, [&](QStringView APart) { result += APart; });
    return result;
}

void THtmlFileWriter::Finish()
{
    QFile file(FTemplateFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("无法读取报表模板文件“%1”：%2").arg(FTemplateFileName, file.errorString()));
    QString templateText = QString::fromUtf8(file.readAll());
    // The file is UTF-8 whatever the template says.
    static const QRegularExpression charset(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?[\\w-]+[\"']?[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    templateText.remove(charset);
    static const QRegularExpression head(QStringLiteral("<head[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(templateText);
    const QString meta = QStringLiteral("<meta charset=\"utf-8\">");
    if (match.hasMatch())
        templateText.insert(match.capturedEnd(), meta);
    else
        templateText.prepend(meta);
    // Each piece converted once, without first copying the rows into one text with the template.
    QList<QByteArray> parts;
    FillTemplateParts(templateText, FTitle, FHeader, FContent, [&](QStringView APart) { parts << APart.toUtf8(); });
    SaveWhole(FFileName, parts);
}

// --- handlers ---------------------------------------------------------------------------------

namespace
{
QHash<QString, TExportInfoHelper::TFactory> &Helpers()
{
    static QHash<QString, TExportInfoHelper::TFactory> helpers;
    return helpers;
}

class TExportEventHelper : public TExportInfoHelper
{
public:
    using TExportInfoHelper::TExportInfoHelper;

    QString GetDataFieldName(const QString &AFieldName) override
    {
        if (SameText(AFieldName, QLatin1String("StartTime_Date")) || SameText(AFieldName, QLatin1String("StartTime_Time")))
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
        if ((!datePart && !timePart) || !value.isValid() || value.isNull())
            return value;
        const TDateTime time = VariantToDateTime(value);
        if (time == NullDateTime)
            return QVariant();
        if (datePart && !FForDisplay)
            return DateTimeToVariant(TDateUtils::DateOf(time));
        const bool wholeDay = IsWholeDay(ADataSet, ARow);
        if (datePart)
        {
            if (wholeDay && SameText(AFieldName, QLatin1String("EndTime_Date")))
                return DateTimeToVariant(TDateUtils::DateOf(time) - 1);
            return DateTimeToVariant(TDateUtils::DateOf(time));
        }
        if (FForDisplay && wholeDay)
            return QStringLiteral("全天");
        return DateTimeToVariant(TDateUtils::TimeOf(time));
    }

private:
    static TDateTime ValueOf(TDataSet *ADataSet, int ARow, const QString &AField)
    {
        const TField *field = ADataSet->FindField(AField);
        const QVariant value = field ? ADataSet->ValueAt(ARow, field->Index()) : QVariant();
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
    Helpers().insert(AInfoClassName, std::move(AFactory));
}

std::unique_ptr<TExportInfoHelper> TExportInfoHelper::CreateHelper(const TDomainClass *AInfoClass, bool AForDisplay)
{
    const auto it = AInfoClass ? Helpers().constFind(AInfoClass->ClassName()) : Helpers().cend();
    return it == Helpers().cend() ? std::make_unique<TExportInfoHelper>(AForDisplay) : it.value()(AForDisplay);
}

QString TExportInfoHelper::GetDataFieldName(const QString &AFieldName)
{
    return AFieldName;
}

QVariant TExportInfoHelper::GetExportValue(TDataSet *ADataSet, int ARow, int AColumn, const QString &)
{
    return AColumn < 0 ? QVariant() : ADataSet->ValueAt(ARow, AColumn);
}

// --- exporter ---------------------------------------------------------------------------------

int TExporter::Export(int AInfoTypeID, TDataSet *ARecordSource, const TProgressCallback &AProgress,
                      IExportFieldFormatter *AFormatter, IExportFileWriter *AWriter,
                      const TExportableFieldInfoDynArray &AFields, TGridViewSetting *ASetting)
{
    KQ_ASSERT(ARecordSource != nullptr && AFormatter != nullptr && AWriter != nullptr);
    const TInfoTypeMgr *types = TInfoTypeMgr::GetInstance(false);
    const std::unique_ptr<TExportInfoHelper> helper =
        TExportInfoHelper::CreateHelper(types ? types->GetInfoClass(AInfoTypeID) : nullptr, AWriter->IsForDisplay());
    const int total = ARecordSource->RecordCount();
    bool abort = false;
    const auto progress = [&](int APosition) {
        if (AProgress)
            AProgress(APosition, abort, total);
        return !abort;
    };
    if (!progress(0))
        return -1;
    AWriter->SetGridViewSetting(ASetting);
    AWriter->WriteHeader(AFields);
    QList<int> columns;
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
        if (!progress(row + 1))
            return -1;
    }
    if (!progress(total))
        return -1;
    AWriter->Finish();
    return total;
}

void TExportableFieldInfoProvider::GetExportableFields(TGridViewSetting *ASetting, TExportableFieldInfoDynArray &AFields)
{
    AFields.clear();
    const TDomainClass *infoClass = TInfoTypeMgr::GetInstance()->GetInfoClass(FInfoTypeID);
    const TInfoViewClass *viewClass = infoClass ? TInfoViewBaseForm::FindViewClass(infoClass) : nullptr;
    if (!viewClass)
        return;
    std::unique_ptr<TInfoViewBaseForm> page(viewClass->CreateBare(nullptr));
    page->GetExportableFields(ASetting, AFields);
}

void RegisterExporterUnit()
{
    TExportInfoHelper::RegisterHelper(QStringLiteral("TEvent"),
                                      [](bool AForDisplay) { return std::make_unique<TExportEventHelper>(AForDisplay); });
}
