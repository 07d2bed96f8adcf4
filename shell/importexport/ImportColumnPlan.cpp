/*
 * Builds, once per import, the plan of what becomes of each file column. The kind's helper first
 * claims the columns it places itself. The remaining columns are matched to fields of the row by
 * their mapped target. Columns with no field go to Unplaced, and the same index of UnplacedNoValue
 * holds the rule for which of their texts carry no data. The plan also records which row columns
 * name the record and which file header fills each row column, both for messages.
 */
#include "shell/importexport/ImportColumnPlan.h"

#include "model/records/InfoObject.h"
#include "platform/db/DataSet.h"
#include "shell/importexport/CSVFileReader.h"
#include "shell/importexport/ImportFieldMatchRule.h"
#include "shell/importexport/ImportInfoHelper.h"
#include "shell/importexport/ImportOriginalDataParser.h"

#include <QRegularExpression>

#include <algorithm>

namespace
{
bool SameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}
} // namespace

TImportColumnPlan::TImportColumnPlan(IImportFieldMapping *AMapping, IImportDataProvider *AProvider,
                                     TImportInfoHelper *AHelper, TDataSet *ARow, const TDomainClass *AInfoClass)
{
    // Only columns known to both the mapping and the file are planned: a mapping of 10 columns
    // over a file of 8 plans 8.
    SourceCount = std::min(AMapping->GetSourceCount(), AProvider->GetFieldCount());
    for (int i = 0; i < SourceCount; ++i)
    {
        Headers << AProvider->GetFieldName(i);
        TargetFields << AMapping->GetTargetFieldAt(i);
    }
    Routed = AHelper->Prepare(Headers, TargetFields);
    // (Looked up per column: a file may have as many routed columns as columns.)
    QList<bool> routed(SourceCount, false);
    // Indexes the helper returns outside 0..SourceCount-1 are skipped instead of marking a column.
    for (int source : std::as_const(Routed))
        if (source >= 0 && source < SourceCount)
            routed[source] = true;
    AHelper->Survey(AProvider);
    for (int i = 0; i < SourceCount; ++i)
    {
        if (routed.at(i))
            continue;
        const QString &field = TargetFields.at(i);
        TField *column = field.isEmpty() ? nullptr : ARow->FindField(AHelper->GetDataFieldName(field));
        if (column)
            Targets.append({i, field, column});
        else
            Unplaced << i;
    }
    // Built in the order of Unplaced, so UnplacedNoValue.at(k) belongs to column Unplaced.at(k).
    for (int source : std::as_const(Unplaced))
        UnplacedNoValue << NoValueColumnOf(Headers.at(source));
    // (The main field, else the full name of a contact whose title is made when it is saved.)
    const auto *infoObjectClass = dynamic_cast<const TInfoObjectClass *>(AInfoClass);
    for (const QString &name :
         {infoObjectClass ? infoObjectClass->GetMainFieldName() : QString(), QStringLiteral("C_FullName")})
        if (TField *field = name.isEmpty() ? nullptr : ARow->FindField(name))
            NameColumns << field->Index();

    // When two file columns fill one row column, the first of them names it.
    for (const TTarget &target : std::as_const(Targets))
        if (!SourceOfColumn.contains(target.Column->FieldName()))
            SourceOfColumn.insert(target.Column->FieldName(), AProvider->GetFieldName(target.Source));
    // Columns the kind fills from another (a contact's name parts from the full name) are named
    // after that one's column.
    for (int i = 0; i < ARow->FieldCount(); ++i)
    {
        const QString column = ARow->Fields(i)->FieldName();
        const QString from = AHelper->DerivedFrom(column);
        if (!SourceOfColumn.contains(column) && !from.isEmpty() && SourceOfColumn.contains(from))
            SourceOfColumn.insert(column, SourceOfColumn.value(from));
    }
}

TImportColumnPlan::TNoValueColumn TImportColumnPlan::NoValueColumnOf(const QString &AHeader)
{
    // Static, so the patterns are compiled once for all headers.
    static const QRegularExpression derived(
        QStringLiteral("^(e-?mail( \\d)? display name|initials|电子邮件 ?(\\d )?显示名称|缩写)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression address(QStringLiteral("^(e-?mail( \\d)? type|电子邮件 ?(\\d )?类型)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString header = AHeader.trimmed();
    if (derived.match(header).hasMatch())
        return {true, {}};
    if (address.match(header).hasMatch())
        return {false, {QStringLiteral("SMTP")}};
    // For example, the header " priority " matches once trimmed, so "normal" in that column is no
    // value while "High" stays a value left out.
    for (const char *name : {"Priority", "Sensitivity", "优先级", "敏感度", "重要性"})
        if (SameText(header, QString::fromUtf8(name)))
            return {false, {QStringLiteral("Normal"), QStringLiteral("普通")}};
    if (SameText(header, QLatin1String("Private")) || header == QStringLiteral("私有"))
        return {false, {QStringLiteral("False"), QStringLiteral("否")}};
    if (SameText(header, QLatin1String("Show time as")) || header == QStringLiteral("显示时间为"))
        return {false, {QStringLiteral("2")}};
    // A header that matches no rule gets the empty rule: not derived and with no default words, so
    // only blanks and the marks IsNoValue accepts in any column count as no value.
    return {};
}

bool TImportColumnPlan::TNoValueColumn::IsNoValue(const QString &ATrimmedText) const
{
    // Empty text is no value in every column, and a derived column accepts every text.
    if (ATrimmedText.isEmpty() || Derived)
        return true;
    // What any column writes for "none": no date, a choice left unspecified.
    if (TImportOriginalDataParser::IsNoDate(ATrimmedText) || ATrimmedText == QStringLiteral("未指定"))
        return true;
    return std::any_of(DefaultTexts.cbegin(), DefaultTexts.cend(),
                       [&](const QString &AText) { return SameText(AText, ATrimmedText); });
}
