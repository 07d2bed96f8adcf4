#include "shell/listpage/InfoViewDataSet.h"

#include "model/contacts/Contact.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "model/records/Folder.h"
#include "model/records/FolderUtils.h"
#include "platform/widgets/GridView.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/PasswordObject.h"
#include "model/datafile/QvDBFileBase.h"
#include "foundation/grid/kqCxGridExtender.h"
#include "shell/listpage/InfoBatchRun.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/ui/kqUIUtils.h"
#include "platform/db/JetLikeMatcher.h"
#include "platform/system/ScopeExit.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

#include <memory>

namespace
{
// The fields a page shows, handed from TInfoViewDataSetClass::Create to the query of the data set
// it constructs (nullptr: whole rows).
thread_local const QStringList *ShownFields = nullptr;
// Rows read before the data set was constructed (TInfoViewDataSetClass::CreateFromRead), handed
// to its construction in place of a query.
thread_local const IDataSetSourcePtr *ReadRows = nullptr;

TkqHashStrObjMap<const TInfoViewDataSetClass> &DataSetClasses()
{
    // Keys are information class names, which differ only in letter case when they are different
    // classes; the classes themselves are static and never owned.
    static TkqHashStrObjMap<const TInfoViewDataSetClass> classes(false, true);
    return classes;
}

TkqConnectionBase *Connection()
{
    TkqConnectionBase *connection = GetDataFileConnection();
    KQ_ASSERT(connection != nullptr);
    return connection;
}

const TInfoObjectClass *InfoClassOf(const TDomainClass *AClass)
{
    const auto *infoClass = dynamic_cast<const TInfoObjectClass *>(AClass);
    KQ_ASSERT(infoClass != nullptr);
    return infoClass;
}
} // namespace

// TInfoViewDataSetClass

std::unique_ptr<TInfoViewDataSet> TInfoViewDataSetClass::Finish(TInfoViewDataSet *ADataSet)
{
    std::unique_ptr<TInfoViewDataSet> dataSet(ADataSet);
    dataSet->AfterConstruction();
    return dataSet;
}

std::unique_ptr<TInfoViewDataSet> TInfoViewDataSetClass::Create(const TDataMapperClass *AMapperClass,
                                                                const QList<int> &ASubFolderIDs,
                                                                bool AIncludeSubFolders, const QString &ASortText,
                                                                bool ADeletedInfos, bool AAllInfos, int AFolderID,
                                                                const TDomainClass *AInfoClass,
                                                                const QStringList &AShownFields) const
{
    // A class that computes columns from whole rows after loading reads whole rows.
    TInfoViewDataSet *dataSet = nullptr;
    {
        const QStringList *before = ShownFields;
        ShownFields = FReadsShownFieldsFirst && !AShownFields.isEmpty() ? &AShownFields : nullptr;
        const TScopeExit restore([before] { ShownFields = before; });
        dataSet = FScopeFactory(AMapperClass, ASubFolderIDs, AIncludeSubFolders, ASortText, ADeletedInfos, AAllInfos,
                                AFolderID, AInfoClass);
    }
    return Finish(dataSet);
}

IkqPendingRowsPtr TInfoViewDataSetClass::StartReading(const QList<int> &ASubFolderIDs, bool AIncludeSubFolders,
                                                      const QString &ASortText, bool ADeletedInfos, bool AAllInfos,
                                                      int AFolderID, const TDomainClass *AInfoClass,
                                                      const QStringList &AShownFields,
                                                      std::function<void()> ADone) const
{
    if (this != TInfoViewDataSet::ClassInfo() || AShownFields.isEmpty())
        return nullptr;
    // The rows come sorted as the data set sorts them.
    const QString table = InfoClassOf(AInfoClass)->GetTableName();
    const QString sortText = TInfoViewDataSet::SanitizeSortText(ASortText, Connection()->GetTableStructure(table));
    return TQvDataGateway::SelectColumnsWhereInBackground(
        table, TInfoViewDataSet::FirstReadFields(AShownFields, AInfoClass), 1,
        TInfoViewDataSet::ScopeCondition(ASubFolderIDs, AIncludeSubFolders, ADeletedInfos, AAllInfos, AFolderID,
                                         AInfoClass),
        sortText, TInfoViewDataSet::SearchedFields(AInfoClass), std::move(ADone));
}

std::unique_ptr<TInfoViewDataSet> TInfoViewDataSetClass::CreateFromRead(
    IkqPendingRows &ARead, const TDataMapperClass *AMapperClass, const QList<int> &ASubFolderIDs,
    bool AIncludeSubFolders, const QString &ASortText, bool ADeletedInfos, bool AAllInfos, int AFolderID,
    const TDomainClass *AInfoClass) const
{
    const IDataSetSourcePtr rows = ARead.Take();
    TInfoViewDataSet *dataSet = nullptr;
    {
        const IDataSetSourcePtr *before = ReadRows;
        ReadRows = &rows;
        const TScopeExit restore([before] { ReadRows = before; });
        dataSet = FScopeFactory(AMapperClass, ASubFolderIDs, AIncludeSubFolders, ASortText, ADeletedInfos, AAllInfos,
                                AFolderID, AInfoClass);
    }
    return Finish(dataSet);
}

std::unique_ptr<TInfoViewDataSet> TInfoViewDataSetClass::CreateForRecordset(const IDataSetSourcePtr &ASource,
                                                                            const QString &ASortText,
                                                                            const TDomainClass *AInfoClass) const
{
    return Finish(FRecordsetFactory(ASource, ASortText, AInfoClass));
}

std::unique_ptr<TInfoViewDataSet> TInfoViewDataSetClass::CreateFindResults(const QString &ACondition,
                                                                           const QString &ASortText,
                                                                           const TDomainClass *AInfoClass,
                                                                           bool AIncludeDeleted) const
{
    KQ_ASSERT(AInfoClass != nullptr);
    // Find results are live records: the recycle bin has its own list, and its records cannot be
    // edited, so they stay out unless a caller asks for them.
    const QString condition = ACondition.trimmed();
    QString where;
    if (AIncludeDeleted)
        where = condition.isEmpty() ? QStringLiteral("1=1") : condition;
    else
    {
        where = QStringLiteral("C_DeletedFlag = %1").arg(Connection()->BoolToSQL(false));
        if (!condition.isEmpty())
            where = QStringLiteral("(%1) AND (%2)").arg(where, condition);
    }
    const IDataSetSourcePtr source =
        TQvDataGateway::SelectWhere(AInfoClass->GetTableName(), QString(), QStringLiteral("*"), 1, where);
    return CreateForRecordset(source, ASortText, AInfoClass);
}

// TInfoViewDataSet

TInfoViewDataSet::TInfoViewDataSet(const TDataMapperClass *AMapperClass, const QList<int> &ASubFolderIDs,
                                   bool AIncludeSubFolders, const QString &ASortText, bool ADeletedInfos,
                                   bool AAllInfos, int AFolderID, const TDomainClass *AInfoClass)
    : TLiveDomainDataSet(OpenRows(ASubFolderIDs, AIncludeSubFolders, ADeletedInfos, AAllInfos, AFolderID, AInfoClass),
                         nullptr, AInfoClass),
      FFolderID(AFolderID), FIncludeSubFolders(AIncludeSubFolders), FSubFolderIDs(std::make_unique<TIntegerList>()),
      FAllInfos(AAllInfos), FDeletedInfos(ADeletedInfos)
{
    Q_UNUSED(AMapperClass);
    FSubFolderIDs->AddArray(ASubFolderIDs);
    FWholeType = AFolderID != MinInt && AIncludeSubFolders && !ASubFolderIDs.isEmpty() &&
                 AFolderID == TInfoTypeMgr::GetInstance()->GetRootFolderID(InfoClassOf(AInfoClass)->GetInfoTypeID());
    FSortText = SanitizeSortText(ASortText);
    // The base class registered for the information class from its own constructor; the folder
    // notifications are this class's addition.
    RegisterFolderObserver(true);
}

TInfoViewDataSet::TInfoViewDataSet(const IDataSetSourcePtr &ASource, const QString &ASortText,
                                   const TDomainClass *AInfoClass)
    : TLiveDomainDataSet(ASource, nullptr, AInfoClass)
{
    InfoClassOf(AInfoClass);
    FSortText = SanitizeSortText(ASortText);
}

TInfoViewDataSet::~TInfoViewDataSet()
{
    RegisterFolderObserver(false);
}

const TInfoViewDataSetClass *TInfoViewDataSet::ClassInfo()
{
    return TInfoViewDataSetClass::Of<TInfoViewDataSet>(QStringLiteral("TInfoViewDataSet"));
}

void TInfoViewDataSet::RegisterDataSetClass(const QString &AInfoClassName, const TInfoViewDataSetClass *ADataSetClass)
{
    KQ_ASSERT(ADataSetClass != nullptr);
    DataSetClasses().Put(AInfoClassName, ADataSetClass);
}

void TInfoViewDataSet::UnregisterDataSetClass(const QString &AInfoClassName)
{
    DataSetClasses().Remove(AInfoClassName);
}

const TInfoViewDataSetClass *TInfoViewDataSet::FindDataSetClass(const QString &AInfoClassName)
{
    const TInfoViewDataSetClass *dataSetClass = DataSetClasses().GetItem(AInfoClassName);
    return dataSetClass != nullptr ? dataSetClass : ClassInfo();
}

const TInfoViewDataSetClass *TInfoViewDataSet::FindDataSetClass(const TDomainClass *AInfoClass)
{
    KQ_ASSERT(AInfoClass != nullptr);
    return FindDataSetClass(AInfoClass->ClassName());
}

IDataSetSourcePtr TInfoViewDataSet::OpenRows(const QList<int> &ASubFolderIDs, bool AIncludeSubFolders,
                                             bool ADeletedInfos, bool AAllInfos, int AFolderID,
                                             const TDomainClass *AInfoClass)
{
    if (ReadRows != nullptr)
        return *ReadRows;
    return TQvDataGateway::SelectColumnsWhere(
        InfoClassOf(AInfoClass)->GetTableName(), FirstReadFields(AInfoClass), 1,
        ScopeCondition(ASubFolderIDs, AIncludeSubFolders, ADeletedInfos, AAllInfos, AFolderID, AInfoClass));
}

QString TInfoViewDataSet::ScopeCondition(const QList<int> &ASubFolderIDs, bool AIncludeSubFolders, bool ADeletedInfos,
                                         bool AAllInfos, int AFolderID, const TDomainClass *AInfoClass)
{
    if (AFolderID == MinInt)
    {
        if (AAllInfos)
            return TInfoObjectGateway::UndeletedInfosCondition();
        KQ_ASSERT(ADeletedInfos);
        return TInfoObjectGateway::RecycleBinCondition(InfoClassOf(AInfoClass)->GetTableName());
    }
    const int infoTypeID = InfoClassOf(AInfoClass)->GetInfoTypeID();
    if (AIncludeSubFolders && !ASubFolderIDs.isEmpty())
    {
        // Below the root folder lies every folder of the kind: the list is the whole kind, also
        // the records linked to no folder at all.
        const int rootID = TInfoTypeMgr::GetInstance()->GetRootFolderID(infoTypeID);
        if (AFolderID == rootID)
            return TInfoObjectGateway::UndeletedInfosCondition();
        QList<int> folderIDs = ASubFolderIDs;
        folderIDs.append(AFolderID);
        return TInfoObjectGateway::UndeletedInfosInFoldersCondition(infoTypeID, folderIDs);
    }
    return TInfoObjectGateway::UndeletedInfosInFolderCondition(infoTypeID, AFolderID);
}

QStringList TInfoViewDataSet::FirstReadFields(const TDomainClass *AInfoClass)
{
    if (ShownFields == nullptr)
        return {};
    return FirstReadFields(*ShownFields, AInfoClass);
}

QStringList TInfoViewDataSet::FirstReadFields(const QStringList &AShownFields, const TDomainClass *AInfoClass)
{
    QStringList fields = AShownFields;
    fields << SearchedFields(AInfoClass);
    // The secrets come with the rows even when their column is hidden: they are unscrambled in one
    // pass right after the read, which would otherwise read them again.
    if (const auto *passwordClass = dynamic_cast<const TPasswordObjectClass *>(AInfoClass))
        fields << passwordClass->GetScrambledFieldNames();
    fields.removeDuplicates();
    return fields;
}

QStringList TInfoViewDataSet::SearchedFields(const TDomainClass *AInfoClass)
{
    QStringList fields = QuickFilterNameFieldsOf(AInfoClass);
    fields << InfoClassOf(AInfoClass)->GetAbbreviationFieldNames();
    fields.removeDuplicates();
    return fields;
}

void TInfoViewDataSet::AfterConstruction()
{
    AfterDataLoaded();
    ApplySort();
    // A new list starts at its first row as shown, not at the first row read.
    First();
    SetForceReadOnly(FDeletedInfos);
}

QList<int> TInfoViewDataSet::GetSubFolderIDs() const
{
    return FSubFolderIDs ? FSubFolderIDs->ToArray() : QList<int>();
}

bool TInfoViewDataSet::IsRecordsetBased() const
{
    return FFolderID == MinInt && !FAllInfos && !FDeletedInfos;
}

bool TInfoViewDataSet::SortInQuery() const
{
    return false;
}

void TInfoViewDataSet::AfterDataLoaded()
{
}

// Sorting

QString TInfoViewDataSet::SanitizeSortText(const QString &AText) const
{
    return SanitizeSortText(AText, GetDataSet());
}

QString TInfoViewDataSet::SanitizeSortText(const QString &AText, const TDataSet *AFields)
{
    // The text comes from stored layouts: only plain column names of these rows with an optional
    // direction survive, rebuilt from the field's own name, so nothing else reaches the sort.
    QString text = AText.trimmed();
    static const QRegularExpression orderBy(QStringLiteral("^ORDER\\s+BY\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    text.remove(orderBy);
    static const QRegularExpression item(
        QStringLiteral("^\\s*(?:\\[([^\\]]+)\\]|\"([^\"]+)\"|([A-Za-z_][A-Za-z0-9_]*))\\s*(ASC|DESC)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList fields;
    QStringList seen;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
    {
        const QRegularExpressionMatch match = item.match(part);
        if (!match.hasMatch())
            continue;
        QString name = match.captured(1);
        if (name.isEmpty())
            name = match.captured(2);
        if (name.isEmpty())
            name = match.captured(3);
        TField *field = AFields->FindField(name);
        if (field == nullptr || seen.contains(field->FieldName(), Qt::CaseInsensitive))
            continue;
        seen.append(field->FieldName());
        const bool descending = match.captured(4).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        fields.append(descending ? field->FieldName() + QStringLiteral(" DESC") : field->FieldName());
    }
    return fields.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + fields.join(QLatin1Char(','));
}

void TInfoViewDataSet::SetSortText(const QString &AText)
{
    const QString text = SanitizeSortText(AText);
    if (text == FSortText)
        return;
    FSortText = text;
    ApplySort();
    NotifyListeners();
}

void TInfoViewDataSet::ApplySort()
{
    // Sorting posts a pending edit of the row; it is saved first, as any other move would.
    SaveIfModified();
    Connection()->ApplySort(GetSource(), FSortText, SortInQuery());
}

// Quick filter and locate

QList<QPair<QString, QString>> TInfoViewDataSet::LikePatterns(const QString &AFieldName, const QString &AText) const
{
    TkqConnectionBase *connection = Connection();
    const QString anyChars = connection->GetAnyCharsWildcard();
    const QString escaped = connection->EscapeLikePattern(AText, 1);
    QList<QPair<QString, QString>> patterns{{AFieldName, escaped + anyChars}};
    for (const QString &field : InfoClassOf(GetDomainClass())->GetAbbreviationFieldNames())
        patterns.append({field, anyChars + QLatin1Char(';') + escaped + anyChars});
    return patterns;
}

QString TInfoViewDataSet::BuildLikeConditions(const QString &AFieldName, const QString &AText) const
{
    TkqConnectionBase *connection = Connection();
    QStringList conditions;
    for (const auto &[field, pattern] : LikePatterns(AFieldName, AText))
        conditions.append(QStringLiteral("%1 LIKE %2").arg(field, connection->StrToSQL(pattern)));
    return conditions.join(QStringLiteral(" OR "));
}

QStringList TInfoViewDataSet::QuickFilterNameFields() const
{
    return QuickFilterNameFieldsOf(GetDomainClass());
}

QStringList TInfoViewDataSet::QuickFilterNameFieldsOf(const TDomainClass *AInfoClass)
{
    const TInfoObjectClass *infoClass = InfoClassOf(AInfoClass);
    const QString name = infoClass->GetNameFieldName();
    const QString fullName = QStringLiteral("C_FullName");
    if (infoClass->InheritsFrom(TContact::ClassInfo()) && name.compare(fullName, Qt::CaseInsensitive) != 0)
        return {name, fullName};
    return {name};
}

QString TInfoViewDataSet::BuildQuickFilter(const QString &AText) const
{
    const QStringList fields = QuickFilterNameFields();
    if (fields.size() == 1)
        return BuildLikeConditions(fields.first(), AText);
    QStringList parts;
    for (const QString &field : fields)
        parts.append(QStringLiteral("(%1)").arg(BuildLikeConditions(field, AText)));
    return parts.join(QStringLiteral(" OR "));
}

TDomainDataSet::TRowTest TInfoViewDataSet::BuildQuickTest(const QString &AText) const
{
    struct TFieldTest
    {
        int Field;
        std::shared_ptr<const TJetLikeMatcher> Matcher;
    };
    std::vector<TFieldTest> tests;
    QSet<QPair<QString, QString>> seen;
    for (const QString &name : QuickFilterNameFields())
        for (const QPair<QString, QString> &test : LikePatterns(name, AText))
        {
            if (seen.contains(test))
                continue;
            seen.insert(test);
            const TField *field = GetDataSet()->FindField(test.first);
            // A condition naming a column the rows lack passes no row.
            if (field == nullptr)
                return [](int) { return false; };
            tests.push_back({field->Index(), std::make_shared<const TJetLikeMatcher>(test.second)});
        }
    const TDataSet *dataSet = GetDataSet();
    return [dataSet, tests = std::move(tests)](int ARow) {
        for (const TFieldTest &test : tests)
        {
            const QVariant value = dataSet->ValueAt(ARow, test.Field);
            // NULL matches no pattern, as in SQL.
            if (!value.isValid())
                continue;
            const bool matched = value.typeId() == QMetaType::QString
                                     ? test.Matcher->Matches(*static_cast<const QString *>(value.constData()))
                                     : test.Matcher->Matches(value.toString());
            if (matched)
                return true;
        }
        return false;
    };
}

bool TInfoViewDataSet::LocateOrFilter(bool AFilter, const QString &AText)
{
    if (AText.isEmpty())
    {
        ClearQuickFilter();
        return true;
    }
    if (!AFilter)
        return Locate(AText);
    const QString condition = BuildQuickFilter(AText);
    TDataSet *dataSet = GetDataSet();
    dataSet->DisableControls();
    {
        TScopeExit enable([dataSet] { dataSet->EnableControls(); });
        if (condition != GetExtraFilter())
            SetExtraFilter(condition);
        else if (!GetFiltered())
            SetFiltered(true);
    }
    NotifyListeners();
    return dataSet->RecordCount() > 0;
}

bool TInfoViewDataSet::Locate(const QString &AText)
{
    // The rows are judged in C++ over the rows shown, in their order; the view is rebuilt only
    // when the shown rows change (a quick filter ends). Without a list filter the condition waits
    // as the unapplied filter text, whose matches the data set keeps until the rows change, so
    // that each further locate of the same text only walks on to the next match.
    const bool wasFiltered = GetFiltered();
    const QString condition = BuildQuickFilter(AText);
    TDataSet *dataSet = GetDataSet();
    if (GetFilter().isEmpty() && !GetFiltered())
    {
        // The shown rows stay: only the cursor moves, and the list is told of the scroll, not
        // rebuilt.
        if (condition != GetExtraFilter())
        {
            SetExtraFilterUnfiltered(condition);
            return FindFirst();
        }
        return FindNext() || FindFirst(); // no further match: back to the first
    }
    bool found = false;
    dataSet->DisableControls();
    {
        TScopeExit enable([dataSet] { dataSet->EnableControls(); });
        if (!GetFilter().isEmpty())
        {
            // With a list filter in force only that one stays, and each locate finds the first
            // match among its rows.
            if (!GetExtraFilter().isEmpty() || !GetFiltered())
                SetExtraFilter(QString());
            found = FindFirstRow(BuildQuickTest(AText));
        }
        else
        {
            // A quick filter ends: all rows, the first match.
            SetExtraFilterUnfiltered(condition);
            found = FindFirst();
        }
    }
    if (wasFiltered && !GetFiltered())
        NotifyListeners();
    return found;
}

void TInfoViewDataSet::ClearQuickFilter()
{
    const bool wasFiltered = GetFiltered();
    SetExtraFilter(QString());
    if (wasFiltered)
        NotifyListeners();
}

// Notifications

bool TInfoViewDataSet::IsFolderOfScope(TDomainObject *AFolder) const
{
    auto *folder = dynamic_cast<TFolder *>(AFolder);
    return folder != nullptr && folder->GetDomainClass() == TFolder::ClassInfo();
}

void TInfoViewDataSet::RegisterFolderObserver(bool ARegister)
{
    // Only a list that counts the records of sub-folders follows the folder tree.
    if (ARegister == FFolderObserverRegistered || (ARegister && (!FIncludeSubFolders || FFolderID == MinInt)))
        return;
    auto *mgr = TDomainNotificationMgr::GetInstance();
    mgr->RegisterInsertedObserver(this, TFolder::ClassInfo(), ARegister);
    mgr->RegisterChangedObserver(this, TFolder::ClassInfo(), ARegister);
    mgr->RegisterDeletedObserver(this, TFolder::ClassInfo(), ARegister);
    FFolderObserverRegistered = ARegister;
}

void TInfoViewDataSet::RegisterObserver(bool ARegister)
{
    TLiveDomainDataSet::RegisterObserver(ARegister);
    RegisterFolderObserver(ARegister);
}

void TInfoViewDataSet::ObjectInserted(TDomainObject *AObject)
{
    if (!IsFolderOfScope(AObject))
    {
        ++FApplyingNotice;
        TScopeExit done([this] { --FApplyingNotice; });
        TLiveDomainDataSet::ObjectInserted(AObject);
        return;
    }
    if (!FIncludeSubFolders || !FSubFolderIDs)
        return;
    auto *folder = static_cast<TFolder *>(AObject);
    const int infoTypeID = InfoClassOf(GetDomainClass())->GetInfoTypeID();
    if (folder->GetInfoTypeID() == infoTypeID &&
        TFolderUtils::IsDescendantFolder(infoTypeID, folder->GetID(), FFolderID) &&
        FSubFolderIDs->IndexOf(folder->GetID()) < 0)
        FSubFolderIDs->Add(folder->GetID());
}

void TInfoViewDataSet::ObjectChanged(TDomainObject *AObject)
{
    if (!IsFolderOfScope(AObject))
    {
        ++FApplyingNotice;
        TScopeExit done([this] { --FApplyingNotice; });
        TLiveDomainDataSet::ObjectChanged(AObject);
        return;
    }
    if (!FIncludeSubFolders || !FSubFolderIDs)
        return;
    auto *folder = static_cast<TFolder *>(AObject);
    const int infoTypeID = InfoClassOf(GetDomainClass())->GetInfoTypeID();
    if (folder->GetInfoTypeID() != infoTypeID)
        return;
    // A folder moves with its own sub-folders: into the branch or out of it, they all follow, so
    // the list is read again from the folder tree (the records are not).
    const bool listed = FSubFolderIDs->IndexOf(folder->GetID()) >= 0;
    const bool below = TFolderUtils::IsDescendantFolder(infoTypeID, folder->GetID(), FFolderID);
    if (listed == below)
        return;
    FSubFolderIDs->Clear();
    FSubFolderIDs->AddArray(TFolderUtils::GetDescendantFolderIDs(infoTypeID, FFolderID, false));
}

void TInfoViewDataSet::ObjectDeleted(TDomainObject *AObject)
{
    if (!IsFolderOfScope(AObject))
    {
        ++FApplyingNotice;
        TScopeExit done([this] { --FApplyingNotice; });
        TLiveDomainDataSet::ObjectDeleted(AObject);
        return;
    }
    if (FSubFolderIDs)
        FSubFolderIDs->Remove(AObject->GetID());
}

bool TInfoViewDataSet::FollowsBatch(const TDomainBatch &ABatch) const
{
    if (ABatch.Class != GetDomainClass())
        return false;
    // Records taken out of the recycle bin leave its list by their keys.
    if (ABatch.Kind == TDomainBatch::bkChanged && FDeletedInfos && ABatch.DeletedFlag == 0)
        return true;
    return TLiveDomainDataSet::FollowsBatch(ABatch);
}

void TInfoViewDataSet::BatchWritten(const TDomainBatch &ABatch)
{
    ++FApplyingNotice;
    TScopeExit done([this] { --FApplyingNotice; });
    TLiveDomainDataSet::BatchWritten(ABatch);
}

void TInfoViewDataSet::MarkCurrent()
{
    FCurrentAt = Connection()->WritePosition();
    FTakenIn.clear();
}

void TInfoViewDataSet::TookIn(int AID)
{
    if (FCurrentAt < 0)
        return;
    // More than a list this size can take in one by one: it is read again.
    if (FTakenIn.size() >= MaxTakenIn)
    {
        FCurrentAt = -1;
        FTakenIn.clear();
        return;
    }
    FTakenIn.insert(AID, Connection()->WritePosition());
}

bool TInfoViewDataSet::StillCurrent()
{
    TkqConnectionBase *connection = Connection();
    std::vector<TkqRowWrite> writes;
    if (FCurrentAt < 0 || !connection->RowsWrittenSince(FCurrentAt, writes))
        return false;
    const QString table = InfoClassOf(GetDomainClass())->GetTableName();
    // A folder's records are found through the table of folder links too.
    const bool ownTableOnly = FFolderID == MinInt || FWholeType;
    QHash<qint64, qint64> ownWrites; // row id -> the position of its last write
    for (const TkqRowWrite &write : writes)
    {
        if (write.Table.compare(table, Qt::CaseInsensitive) != 0)
        {
            if (!ownTableOnly)
                return false;
            continue;
        }
        // A row gone for good cannot be told from the records taken in.
        if (write.Deleted)
            return false;
        ownWrites.insert(write.RowId, write.Position);
    }
    if (!ownWrites.isEmpty())
    {
        if (FTakenIn.isEmpty())
            return false;
        const QString keyField = GetDomainClass()->GetKeyFieldName();
        try
        {
            const IDataSetSourcePtr rows =
                TQvDataGateway::SelectByIDs(table, QStringLiteral("rowid, ") + keyField, 0, FTakenIn.keys(), keyField);
            TDataSet *found = rows->GetDataSet();
            for (found->First(); !found->Eof(); found->Next())
            {
                const auto write = ownWrites.find(found->Fields(0)->AsLargeInt());
                // Taken in after its last write: the row shows what that write left.
                if (write != ownWrites.end() && FTakenIn.value(found->Fields(1)->AsInteger()) >= write.value())
                    ownWrites.erase(write);
            }
        }
        catch (const Exception &)
        {
            // Not told: the rows are read again, which is always right.
            return false;
        }
        if (!ownWrites.isEmpty())
            return false;
    }
    MarkCurrent();
    return true;
}

bool TInfoViewDataSet::AcceptsObject(TDomainObject *AObject)
{
    auto *info = dynamic_cast<TInfoObject *>(AObject);
    KQ_ASSERT(info != nullptr);
    return AcceptsRecord(info->GetID(), info->GetDeletedFlag(), [this, info] {
        TInfoFolders *folders = info->GetFolders();
        return folders->ContainsID(FFolderID) ||
               (FIncludeSubFolders && FSubFolderIDs && folders->ContainsAnyID(FSubFolderIDs->ToArray()));
    });
}

bool TInfoViewDataSet::AcceptsRecord(int AID, bool ADeleted, const std::function<bool()> &AInScopeFolders)
{
    if (FFolderID == MinInt)
    {
        if (FAllInfos)
            return !ADeleted;
        if (FDeletedInfos)
            return ADeleted;
        // Find results: never gain records, but keep following the ones they have.
        return !ADeleted && RowOfID(AID) >= 0;
    }
    if (ADeleted)
        return false;
    // The whole kind was queried: a record linked to no folder belongs as well.
    return FWholeType || AInScopeFolders();
}

bool TInfoViewDataSet::TakesRows() const
{
    return true;
}

std::vector<bool> TInfoViewDataSet::AcceptsRows(const TDataSet &ARows)
{
    // As AcceptsObject decides for each record, from the rows and, for a folder, their links read
    // together.
    const int count = ARows.RecordCount();
    std::vector<bool> accepted(size_t(count), false);
    const int keyIndex = ARows.FieldByName(GetDomainClass()->GetKeyFieldName())->Index();
    const int deletedIndex = ARows.FieldByName(QStringLiteral("C_DeletedFlag"))->Index();
    QSet<int> inFolders;
    const bool byFolders = FFolderID != MinInt && !FWholeType;
    if (byFolders && count > 0)
    {
        QStringList keys;
        keys.reserve(count);
        for (int row = 0; row < count; ++row)
            keys << QString::number(ARows.ValueAt(row, keyIndex).toInt());
        QStringList folders(QString::number(FFolderID));
        if (FIncludeSubFolders && FSubFolderIDs)
            for (const int folder : FSubFolderIDs->ToArray())
                folders << QString::number(folder);
        const IDataSetSourcePtr links = Connection()->OpenQuery(
            QStringLiteral("SELECT DISTINCT C_InfoID FROM T_InfoFolder WHERE C_InfoTypeID = %1 AND C_InfoID IN (%2) "
                           "AND C_FolderID IN (%3)")
                .arg(InfoClassOf(GetDomainClass())->GetInfoTypeID())
                .arg(keys.join(u','), folders.join(u',')),
            0);
        for (links->First(); !links->Eof(); links->Next())
            inFolders.insert(links->Fields(0)->AsInteger());
    }
    // Find results keep the records they list: those of ARows are found in one pass over the
    // rows, not a pass each.
    const bool findResults = FFolderID == MinInt && !FAllInfos && !FDeletedInfos;
    QSet<int> listed;
    if (findResults)
    {
        QSet<int> told;
        told.reserve(count);
        for (int row = 0; row < count; ++row)
            told.insert(ARows.ValueAt(row, keyIndex).toInt());
        TDataSet *dataSet = GetDataSet();
        const int listedKey = dataSet->FieldByName(GetDomainClass()->GetKeyFieldName())->Index();
        for (int row = 0; row < dataSet->RecordCount(); ++row)
            if (const int id = dataSet->ValueAt(row, listedKey).toInt(); told.contains(id))
                listed.insert(id);
    }
    for (int row = 0; row < count; ++row)
    {
        const int id = ARows.ValueAt(row, keyIndex).toInt();
        const bool deleted = ARows.ValueAt(row, deletedIndex).toBool();
        accepted[size_t(row)] = findResults
                                    ? !deleted && listed.contains(id)
                                    : AcceptsRecord(id, deleted, [&inFolders, id] { return inFolders.contains(id); });
    }
    return accepted;
}

void TInfoViewDataSet::DoAfterPost()
{
    TLiveDomainDataSet::DoAfterPost();
    NotifyListeners();
}

void TInfoViewDataSet::DoAfterDelete()
{
    TLiveDomainDataSet::DoAfterDelete();
    // A row removed because of a notification is told once, by AfterDeleteRow.
    if (FApplyingNotice == 0)
        NotifyListeners();
}

void TInfoViewDataSet::AfterAppendRow()
{
    TLiveDomainDataSet::AfterAppendRow();
    KeepSorted();
    NotifyListeners();
}

void TInfoViewDataSet::AfterUpdateRow()
{
    TLiveDomainDataSet::AfterUpdateRow();
    KeepSorted();
    NotifyListeners();
}

void TInfoViewDataSet::HoldSort(bool AHold)
{
    if (AHold)
    {
        ++FSortHeld;
        return;
    }
    if (FSortHeld == 0 || --FSortHeld > 0 || !std::exchange(FSortOwed, false))
        return;
    KeepSorted();
    NotifyListeners();
}

void TInfoViewDataSet::KeepSorted()
{
    if (FSortHeld > 0)
    {
        FSortOwed = true;
        return;
    }
    // A row saved elsewhere joins or changes at the end of the view; sorting again puts it in its
    // place (the current row stays current).
    TDataSet *dataSet = GetDataSet();
    if (dataSet && !dataSet->Sort().isEmpty() && dataSet->State() == TDataSetState::dsBrowse)
        dataSet->SetSort(dataSet->Sort());
}

void TInfoViewDataSet::AfterDeleteRow()
{
    TLiveDomainDataSet::AfterDeleteRow();
    NotifyListeners();
}

void TInfoViewDataSet::NotifyListeners()
{
    // Rows counted with the filter off would tell of rows not shown (the status bar's count): the
    // listeners hear once the filter is back.
    if (IsApplyingChange())
    {
        FNotifyPending = true;
        return;
    }
    FListeners.Call(this);
}

void TInfoViewDataSet::AfterChangeApplied()
{
    TLiveDomainDataSet::AfterChangeApplied();
    if (std::exchange(FNotifyPending, false))
        NotifyListeners();
}

// Record navigation

int TInfoViewDataSet::RowOfID(int AID) const
{
    TDataSet *dataSet = GetDataSet();
    const int keyIndex = dataSet->FieldByName(GetDomainClass()->GetKeyFieldName())->Index();
    const int count = dataSet->RecordCount();
    for (int row = 0; row < count; ++row)
    {
        const QVariant value = dataSet->ValueAt(row, keyIndex);
        if (!value.isNull() && value.toInt() == AID)
            return row;
    }
    return -1;
}

int TInfoViewDataSet::IDAtRow(int ARow) const
{
    TDataSet *dataSet = GetDataSet();
    const int keyIndex = dataSet->FieldByName(GetDomainClass()->GetKeyFieldName())->Index();
    const QVariant value = dataSet->ValueAt(ARow, keyIndex);
    return value.isNull() ? MinInt : value.toInt();
}

int TInfoViewDataSet::CurrentID() const
{
    TDataSet *dataSet = GetDataSet();
    if (dataSet->IsEmpty() || dataSet->RecNo() <= 0)
        return MinInt;
    return IDAtRow(dataSet->RecNo() - 1);
}

int TInfoViewDataSet::GetInfoTypeID()
{
    return InfoClassOf(GetDomainClass())->GetInfoTypeID();
}

// The answers read the visible rows in place, so the cursor never moves for them.
bool TInfoViewDataSet::CanGoFirst(int ACurrentID)
{
    SaveIfModified();
    return GetDataSet()->RecordCount() > 0 && IDAtRow(0) != ACurrentID;
}

bool TInfoViewDataSet::CanGoLast(int ACurrentID)
{
    SaveIfModified();
    const int count = GetDataSet()->RecordCount();
    return count > 0 && IDAtRow(count - 1) != ACurrentID;
}

bool TInfoViewDataSet::CanGoNext(int ACurrentID)
{
    SaveIfModified();
    const int row = RowOfID(ACurrentID);
    if (row < 0)
        return CanGoFirst(ACurrentID);
    return row + 1 < GetDataSet()->RecordCount();
}

bool TInfoViewDataSet::CanGoPrior(int ACurrentID)
{
    SaveIfModified();
    const int row = RowOfID(ACurrentID);
    if (row < 0)
        return CanGoLast(ACurrentID);
    return row > 0;
}

int TInfoViewDataSet::GetFirstID()
{
    SaveIfModified();
    First();
    return CurrentID();
}

int TInfoViewDataSet::GetLastID()
{
    SaveIfModified();
    Last();
    return CurrentID();
}

int TInfoViewDataSet::GetNextID(int ACurrentID)
{
    SaveIfModified();
    if (!LocateID(ACurrentID))
        First();
    else
        Next();
    return CurrentID();
}

int TInfoViewDataSet::GetPriorID(int ACurrentID)
{
    SaveIfModified();
    if (!LocateID(ACurrentID))
        Last();
    else
        Prior();
    return CurrentID();
}

void TInfoViewDataSet::AddChangeListener(const TChangeListener &AListener)
{
    FListeners.Add(AListener);
}

void TInfoViewDataSet::RemoveChangeListener(const TChangeListener &AListener)
{
    FListeners.Remove(AListener);
}

// TInfoViewController

namespace
{
TInfoViewController::TOpenEditorHook &OpenEditorHook()
{
    static TInfoViewController::TOpenEditorHook hook;
    return hook;
}
} // namespace

void TInfoViewController::SetOpenEditorHook(TOpenEditorHook AHook)
{
    OpenEditorHook() = std::move(AHook);
}

const TInfoViewController::TOpenEditorHook &TInfoViewController::GetOpenEditorHook()
{
    return OpenEditorHook();
}

TInfoViewController::TInfoViewController(TGridView *AGridView, TInfoViewDataSet *ADataSet)
    : FGridView(AGridView), FDataSet(ADataSet)
{
    RebuildExtender();
}

TInfoViewController::~TInfoViewController() = default;

void TInfoViewController::RebuildExtender()
{
    FExtender.reset();
    if (FGridView != nullptr)
        FExtender = std::make_unique<TkqCxGridTableViewExtender>(FGridView, FDataSet);
}

void TInfoViewController::SetGridView(TGridView *AGridView)
{
    FGridView = AGridView;
    RebuildExtender();
}

void TInfoViewController::ReleaseSort()
{
    if (TInfoViewDataSet *held = std::exchange(FSortHeldOn, nullptr))
        held->HoldSort(false);
}

void TInfoViewController::SetDataSet(TInfoViewDataSet *ADataSet)
{
    // The rows a running command holds unsorted are let go while they still exist.
    if (ADataSet != FDataSet)
        ReleaseSort();
    FDataSet = ADataSet;
    RebuildExtender();
}

bool TInfoViewController::HasSelection() const
{
    return FExtender != nullptr && FDataSet != nullptr && FExtender->HasSelection();
}

bool TInfoViewController::CanEditSelection() const
{
    return FDataSet != nullptr && !FDataSet->GetDeletedInfos() && HasSelection();
}

void TInfoViewController::DeleteSelected()
{
    if (IsBusy() || !HasSelection())
        return;
    TDomainObject *row = FDataSet->GetRowObject();
    const TDomainClass *infoClass = FDataSet->GetDomainClass();
    auto *rowInfo = dynamic_cast<TInfoObject *>(row);
    if (rowInfo != nullptr && rowInfo->HasRecord() && !rowInfo->GetDeletedFlag())
        FDataSet->FlushChanges();

    if (FExtender->IsFocusedRecordOnlySelection())
    {
        if (rowInfo == nullptr || !rowInfo->HasRecord())
            return;
        if (rowInfo->GetDeletedFlag() &&
            !TMsgBoxUtils::ConfirmYesNo(
                QStringLiteral("确实要删除“%1”吗？").arg(TMsgBoxUtils::QuotedName(rowInfo->GetDisplayName())), 1))
            return;
        // A record of its own does the delete, so that the row the grid shows is never written
        // to while the mapper works; the notification then takes the row out of every list.
        TDomainObjectPtr info = infoClass->Create(rowInfo->GetID(), false);
        if (!info->IsNew())
            info->Delete();
    }
    else
    {
        const bool forGood = FDataSet->GetDeletedInfos();
        if (forGood && !TMsgBoxUtils::ConfirmYesNo(QStringLiteral("确实要删除选中的所有记录吗？"), 1))
            return;
        RunOnRecords(forGood ? TInfoBatchCommand::bcDeleteForGood : TInfoBatchCommand::bcMoveToRecycleBin,
                     FExtender->GetSelectedIDs(), QStringLiteral("正在删除"));
        return;
    }
    FExtender->SelectFocusedRecordOnly();
}

void TInfoViewController::RunOnRecords(TInfoBatchCommand::TKind AKind, const QList<int> &AIDs, const QString &ACaption)
{
    RunJob(std::make_unique<TInfoBatchCommand>(FDataSet->GetDomainClass(), AKind, AIDs), ACaption);
}

void TInfoViewController::RunJob(std::unique_ptr<IBatchJob> AJob, const QString &ACaption, bool AKeepSelection)
{
    if (IsBusy() || AJob == nullptr)
        return;
    FBatchRun = std::make_unique<TInfoBatchRun>(std::move(AJob), ACaption, FGridView);
    // The list is sorted once, after the last batch, not after each (a copy adds rows to it).
    ReleaseSort();
    FSortHeldOn = FDataSet;
    if (FSortHeldOn != nullptr)
        FSortHeldOn->HoldSort(true);
    QObject::connect(FBatchRun.get(), &TInfoBatchRun::Finished, FBatchRun.get(), [this, AKeepSelection] {
        ReleaseSort();
        if (FExtender != nullptr && !AKeepSelection)
            FExtender->SelectFocusedRecordOnly();
        // The commands on records are free again.
        if (FDataSet != nullptr)
            FDataSet->TellListeners();
    });
    FBatchRun->Start();
}

bool TInfoViewController::IsBusy() const
{
    return FBatchRun != nullptr && FBatchRun->IsRunning();
}

void TInfoViewController::FinishBatchRun()
{
    if (FBatchRun != nullptr)
        FBatchRun->RunToEnd();
}

void TInfoViewController::EditSelected(int AFolderID)
{
    if (!HasSelection())
        return;
    FDataSet->SaveChanges();
    QList<int> ids;
    if (FExtender->IsFocusedRecordOnlySelection())
    {
        TDomainObject *row = FDataSet->GetRowObject();
        if (!row->HasRecord())
            return;
        ids.append(row->GetID());
    }
    else
        ids = FExtender->GetSelectedIDs();
    const TOpenEditorHook &hook = GetOpenEditorHook();
    for (int id : ids)
        if (hook)
            hook(QCoreApplication::instance(), FDataSet->GetDomainClass(), AFolderID, id);
        else
            TEditInfoBaseForm::OpenEditor(QCoreApplication::instance(), FDataSet->GetDomainClass(), AFolderID, id);
}

void RegisterInfoViewDataSetUnit()
{
    // The fallback needs no entry; making the registry here keeps its construction out of the
    // first page load.
    DataSetClasses();
}
