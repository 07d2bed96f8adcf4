/*
 * Reads the contact, folder and category links of a set of records of one kind in a batch, then
 * serves them to later link-list loads in the same thread. The constructor runs one query per link
 * table and then pushes itself onto a thread-local chain through FOuter. The destructor pops it.
 * Fill walks that chain from the innermost scope outward and answers from the first scope that
 * covers the owner's kind and ID.
 */
#include "model/records/PreloadedLinks.h"

#include "model/datafile/QvDataMapperBase.h"

#include <QStringList>

#include <algorithm>

namespace
{
// Each thread has its own chain, so a scope never answers loads on another thread.
thread_local TPreloadedLinks *InnermostLinks = nullptr;

// The links of the records AKeys ("1,2,3"): the record's key, the linked row's key and name, in
// the order the query of one record's links gives them (TAssociatedInfoTypeUtils::GetSelectSQL,
// TFolderGateway::SelectFoldersOfInfo, TCategoryGateway::SelectCategoriesOfInfo).
QString LinksSQL(TAssociatedInfoType AType, int AInfoTypeID, const QString &AKeys)
{
    QString table;
    QString nameColumn = QStringLiteral("C_Name");
    QString order;
    switch (AType)
    {
    case TAssociatedInfoType::aitFolder:
        table = QStringLiteral("Folder");
        order = QStringLiteral("t.C_Order, t.rowid");
        break;
    case TAssociatedInfoType::aitCategory:
        table = QStringLiteral("Category");
        order = QStringLiteral("t.rowid");
        break;
    default:
        table = QStringLiteral("Contact");
        nameColumn = QStringLiteral("C_Title");
        order = QStringLiteral("t.rowid");
        break;
    }
    // Multi-argument arg fills the lowest placeholders first: folders, type 3 and keys "1,2" give
    // "... FROM T_InfoFolder l JOIN T_Folder t ON t.C_ID = l.C_FolderID WHERE l.C_InfoTypeID = 3
    // AND l.C_InfoID IN (1,2) ORDER BY t.C_Order, t.rowid".
    return QStringLiteral("SELECT l.C_InfoID, t.C_ID, t.%1 FROM T_Info%2 l JOIN T_%2 t ON t.C_ID = l.C_%2ID "
                          "WHERE l.C_InfoTypeID = %3 AND l.C_InfoID IN (%4) ORDER BY %5")
        .arg(nameColumn, table)
        .arg(AInfoTypeID)
        .arg(AKeys, order);
}
} // namespace

TPreloadedLinks::TPreloadedLinks(int AInfoTypeID, const QList<int> &AIDs)
    : FInfoTypeID(AInfoTypeID), FIDs(AIDs), FOuter(InnermostLinks)
{
    // Sorting and removing duplicates lets Fill use binary_search and names each key once in the
    // IN list; 5,2,5 becomes 2,5.
    std::sort(FIDs.begin(), FIDs.end());
    FIDs.erase(std::unique(FIDs.begin(), FIDs.end()), FIDs.end());
    QStringList keys;
    keys.reserve(FIDs.size());
    for (int id : FIDs)
        keys << QString::number(id);
    TkqConnectionBase *connection = OpenDataFileConnection();
    for (const TAssociatedInfoType type :
         {TAssociatedInfoType::aitContact, TAssociatedInfoType::aitFolder, TAssociatedInfoType::aitCategory})
    {
        // With no IDs, no query runs, and the scope still registers while covering no record.
        if (FIDs.isEmpty())
            break;
        const IDataSetSourcePtr rows = connection->OpenQuery(LinksSQL(type, FInfoTypeID, keys.join(u',')), 0);
        TDataSet *dataSet = rows->GetDataSet();
        // Rows are grouped by the record key in the first column; ORDER BY keeps each record's
        // links in the same order as a one-by-one load.
        QHash<int, TLinks> &links = FLinks[static_cast<int>(type)];
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            links[dataSet->Fields(0)->AsInteger()].append(
                {dataSet->Fields(1)->AsInteger(), dataSet->Fields(2)->AsString()});
    }
    // The scope registers only after all its queries have finished.
    InnermostLinks = this;
}

TPreloadedLinks::~TPreloadedLinks()
{
    // This restores whatever was innermost at construction, so scopes must end in the reverse
    // order of their creation, as stack objects do.
    InnermostLinks = FOuter;
}

bool TPreloadedLinks::Fill(TAssociatedInfos *AList, TAssociatedInfoType AType)
{
    if (InnermostLinks == nullptr)
        return false;
    TInfoObject *owner = AList->GetOwner();
    const int id = owner->GetID();
    const int typeID = owner->GetInfoTypeID();
    for (const TPreloadedLinks *scope = InnermostLinks; scope != nullptr; scope = scope->FOuter)
    {
        if (scope->FInfoTypeID != typeID || !std::binary_search(scope->FIDs.begin(), scope->FIDs.end(), id))
            continue;
        // A covered record with no rows of this type still gets a cleared, empty list and returns
        // true, so the caller does not query it again.
        AList->Clear();
        for (const QPair<int, QString> &link : scope->FLinks[static_cast<int>(AType)].value(id))
            AList->Add(link.first, link.second);
        return true;
    }
    return false;
}
