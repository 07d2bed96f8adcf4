/*
 * Keeps a grid's column infos as an ordered vector of owned entries, reached both by name and
 * through the list hooks (AddNew, Clear, GetCount, GetItem) that the XML serializer uses. Lookups
 * by name ignore letter case and stop at the first match, so with two entries differing only in
 * case, the later one is never found. LoadFromXml parses the text before it clears the sort
 * fields, then lets the serializer fill the properties and column infos.
 */
#include "foundation/domain/kqGridViewSetting.h"

#include "foundation/domain/kqXML.h"
#include "foundation/domain/kqXmlSerializer.h"

#include <algorithm>

TGridColumnInfo::TGridColumnInfo(QObject *AParent) : QObject(AParent)
{
}

TGridViewSetting::TGridViewSetting(const QString &AStretchColumnName, const QString &AXml)
    : FStretchColumnName(AStretchColumnName), FSortInfo(std::make_unique<TDataSetSortInfo>())
{
    // Whitespace-only text also passes this test, but LoadFromXml then returns without change.
    if (!AXml.isEmpty())
        LoadFromXml(AXml);
}

TGridViewSetting::~TGridViewSetting() = default;

TGridColumnInfo *TGridViewSetting::AddColumnInfo(const QString &AName, int AWidth, bool AFixed, bool AVisible)
{
    TGridColumnInfo *info = AddNewColumnInfo();
    info->SetColumnName(AName);
    info->SetWidth(AWidth);
    info->SetFixed(AFixed);
    info->SetVisible(AVisible);
    return info;
}

TGridColumnInfo *TGridViewSetting::AddNewColumnInfo()
{
    FColumnInfos.push_back(std::make_unique<TGridColumnInfo>());
    return FColumnInfos.back().get();
}

void TGridViewSetting::ClearColumnInfos()
{
    FColumnInfos.clear();
}

TGridColumnInfo *TGridViewSetting::GetColumnInfo(int AIndex) const
{
    KQ_ASSERT(AIndex >= 0 && AIndex < GetColumnInfoCount());
    return FColumnInfos[static_cast<size_t>(AIndex)].get();
}

TGridColumnInfo *TGridViewSetting::FindColumnInfo(const QString &AName) const
{
    int index = -1;
    return FindColumnInfoAndIndex(AName, index);
}

TGridColumnInfo *TGridViewSetting::FindColumnInfoAndIndex(const QString &AName, int &AIndex) const
{
    for (size_t i = 0; i < FColumnInfos.size(); ++i)
    {
        // For example, "Name" finds an entry stored as "NAME"; the first such entry in list order
        // wins.
        if (FColumnInfos[i]->ColumnName().compare(AName, Qt::CaseInsensitive) == 0)
        {
            AIndex = static_cast<int>(i);
            return FColumnInfos[i].get();
        }
    }
    AIndex = -1;
    return nullptr;
}

void TGridViewSetting::MoveColumnInfo(const QString &AName, int ANewIndex)
{
    int index = -1;
    if (FindColumnInfoAndIndex(AName, index) == nullptr)
        return;
    KQ_ASSERT(ANewIndex >= 0 && ANewIndex < GetColumnInfoCount());
    // The entry is taken out before it is reinserted, so ANewIndex counts positions in the list
    // without it. With four entries, moving index 1 to 3 erases it (three remain) and inserts it
    // at 3, which is the end.
    std::unique_ptr<TGridColumnInfo> info = std::move(FColumnInfos[static_cast<size_t>(index)]);
    FColumnInfos.erase(FColumnInfos.begin() + index);
    FColumnInfos.insert(FColumnInfos.begin() + ANewIndex, std::move(info));
}

void TGridViewSetting::SortColumnInfos(const TColumnCompare &ACompare)
{
    KQ_ASSERT(ACompare != nullptr);
    // The comparer sees only column names, and stable_sort keeps entries it calls equal in their
    // current order.
    std::stable_sort(FColumnInfos.begin(), FColumnInfos.end(),
                     [&ACompare](const std::unique_ptr<TGridColumnInfo> &A, const std::unique_ptr<TGridColumnInfo> &B) {
                         return ACompare(A->ColumnName(), B->ColumnName()) < 0;
                     });
}

QString TGridViewSetting::SaveToXml()
{
    return TXmlSerializer::Serialize(this);
}

void TGridViewSetting::LoadFromXml(const QString &AXml)
{
    if (AXml.trimmed().isEmpty())
        return;
    // A text without sort fields stands for an unsorted grid, not for the sort kept so far. The
    // text is parsed before anything is cleared, so malformed text changes nothing.
    TkqXMLDocument document;
    document.LoadFromXML(AXml);
    FSortInfo->Clear();
    TXmlSerializer::Deserialize(this, AXml);
}

QObject *TGridViewSetting::AddNew()
{
    // The serializer gets a fresh, empty entry appended at the end and fills in its properties.
    return AddNewColumnInfo();
}

void TGridViewSetting::Clear()
{
    ClearColumnInfos();
}
