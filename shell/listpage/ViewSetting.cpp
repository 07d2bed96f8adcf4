/*
 * Keeps the saved layout of the information list pages, one T_ViewSetting row per information type
 * and place. TViewSetting::Create fetches the place's row through TViewSettingGateway, or builds
 * an unsaved object from the type's template row. The general and grid setting objects are built
 * from their XML columns on first use. Each is read over the class's defaults, and the grid's sort
 * fields are checked against the table's columns. PrepareForSave writes both objects back as XML.
 * TViewSettingManager copies one setting's texts to other places and saves each target, and
 * TViewSettingDefaultLayoutProvider builds a new file's default texts from functions registered at
 * start-up.
 */
#include "shell/listpage/ViewSetting.h"

#include "model/records/Folder.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/InfoTypeRegistry.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/domain/kqXML.h"
#include "foundation/domain/kqXmlSerializer.h"

#include <QtDebug>

#include <algorithm>
#include <cmath>

KQ_DEFINE_DOMAIN_CLASS(TViewSetting)

namespace
{
// Column names of T_ViewSetting; the last two hold the XML of the general and grid setting
// objects.
const QString InfoTypeIDField = QStringLiteral("C_InfoTypeID");
const QString FolderIDField = QStringLiteral("C_FolderID");
const QString ViewSettingTypeField = QStringLiteral("C_ViewSettingType");
const QString GeneralSettingField = QStringLiteral("C_GeneralViewSetting");
const QString GridSettingField = QStringLiteral("C_GridViewSetting");

// A NaN or infinite value keeps ACurrent; any other value is clamped, e.g. 150 gives 100 and -5
// gives 0.
double ClampPercent(double AValue, double ACurrent)
{
    if (!std::isfinite(AValue))
        return ACurrent;
    return std::clamp(AValue, 0.0, 100.0);
}
} // namespace

// TGeneralViewSetting

TGeneralViewSetting::TGeneralViewSetting(const TGeneralViewSettingRec &ADefaults, const QString &AXmlText,
                                         QObject *AParent)
    : QObject(AParent)
{
    // The defaults go in first, so any property the XML does not mention keeps its default.
    LoadFromDefaults(ADefaults);
    if (!AXmlText.trimmed().isEmpty())
        LoadFromXml(AXmlText);
}

TGeneralViewSetting::~TGeneralViewSetting() = default;

void TGeneralViewSetting::LoadFromDefaults(const TGeneralViewSettingRec &ADefaults)
{
    // Every value passes through its setter, so the range and percent checks apply to defaults
    // too, e.g. a ShowDetailsFieldRange of 7 becomes sdfrAllFields.
    SetAllowToggleShowDetails(ADefaults.AllowToggleShowDetails);
    SetShowDetails(ADefaults.ShowDetails);
    SetShowDetailsAtLeft(ADefaults.ShowDetailsAtLeft);
    SetAllowToggleShowComment(ADefaults.AllowToggleShowComment);
    SetShowComment(ADefaults.ShowComment);
    SetDetailsCommentHeightPercent(ADefaults.DetailsCommentHeightPercent);
    SetCommentWidthPercent(ADefaults.CommentWidthPercent);
    SetAllowSetShowDetailsFieldRange(ADefaults.AllowSetShowDetailsFieldRange);
    SetShowDetailsFieldRange(ADefaults.ShowDetailsFieldRange);
    SetLocateOrFilterType(ADefaults.LocateOrFilterType);
    SetShowRecordsOfSubFolders(false);
}

QString TGeneralViewSetting::SaveToXml()
{
    return TXmlSerializer::Serialize(this);
}

void TGeneralViewSetting::LoadFromXml(const QString &AXml)
{
    if (AXml.trimmed().isEmpty())
        return;
    // Read into a copy first: a value that fails half-way must not leave a mix of old and new.
    TGeneralViewSetting copy;
    // Because the copy starts equal to this object, properties absent from the text keep their
    // current values; if Deserialize raises, the Assign below never runs.
    copy.Assign(*this);
    TXmlSerializer::Deserialize(&copy, AXml);
    Assign(copy);
}

void TGeneralViewSetting::GetDefaultSettingText(const TGeneralViewSettingRec &ADefaults, QString &AText)
{
    // The temporary object is built with no XML text, so the saved text carries exactly the
    // defaults.
    TGeneralViewSetting setting(ADefaults);
    AText = setting.SaveToXml();
}

void TGeneralViewSetting::Assign(const TGeneralViewSetting &ASource)
{
    // Fields are copied directly, bypassing the setters; the source's values already passed those
    // checks when they were set.
    FAllowToggleShowDetails = ASource.FAllowToggleShowDetails;
    FShowDetails = ASource.FShowDetails;
    FAllowSetShowDetailsFieldRange = ASource.FAllowSetShowDetailsFieldRange;
    FShowDetailsFieldRange = ASource.FShowDetailsFieldRange;
    FShowDetailsAtLeft = ASource.FShowDetailsAtLeft;
    FAllowToggleShowComment = ASource.FAllowToggleShowComment;
    FShowComment = ASource.FShowComment;
    FCommentWidthPercent = ASource.FCommentWidthPercent;
    FDetailsCommentHeightPercent = ASource.FDetailsCommentHeightPercent;
    FLocateOrFilterType = ASource.FLocateOrFilterType;
    FShowRecordsOfSubFolders = ASource.FShowRecordsOfSubFolders;
}

void TGeneralViewSetting::SetShowDetailsFieldRange(int AValue)
{
    // Only 0, 1 and 2 are kept, e.g. 1 stays 1 while 3 or -1 becomes sdfrAllFields.
    FShowDetailsFieldRange = (AValue >= sdfrAllFields && AValue <= sdfrEmptyFields) ? AValue : sdfrAllFields;
}

void TGeneralViewSetting::SetCommentWidthPercent(double AValue)
{
    FCommentWidthPercent = ClampPercent(AValue, FCommentWidthPercent);
}

void TGeneralViewSetting::SetDetailsCommentHeightPercent(double AValue)
{
    FDetailsCommentHeightPercent = ClampPercent(AValue, FDetailsCommentHeightPercent);
}

void TGeneralViewSetting::SetLocateOrFilterTypeOrdinal(int AValue)
{
    // Only loftFilter's ordinal gives loftFilter; any other number, e.g. 5, gives loftLocate.
    FLocateOrFilterType = AValue == static_cast<int>(TLocateOrFilterType::loftFilter) ? TLocateOrFilterType::loftFilter
                                                                                      : TLocateOrFilterType::loftLocate;
}

// TViewSetting

TViewSetting::~TViewSetting() = default;

TDomainPtr<TViewSetting> TViewSetting::Create(int AInfoTypeID, bool AConnected, int AFolderID, int AViewSettingType)
{
    KQ_ASSERT(!(AViewSettingType == vstFolder && AFolderID == MinInt));
    IDataSetSourcePtr source =
        TViewSettingGateway::SelectViewSetting(AInfoTypeID, AViewSettingType, AConnected ? 2 : 1, AFolderID);
    // When rows match, the first one backs the object; further matching rows are ignored.
    if (!source->GetDataSet()->IsEmpty())
    {
        source->First();
        return CreateOnSource(source, false, AConnected, true);
    }

    TDomainPtr<TViewSetting> setting = Create(MinInt, AConnected);
    // The keys are set before CopyFromTemplate, which reads the place type and information type
    // from them.
    setting->SetIntegerField(InfoTypeIDField, AInfoTypeID);
    setting->SetIntegerField(ViewSettingTypeField, AViewSettingType);
    setting->SetIntegerField(FolderIDField, AViewSettingType == vstFolder ? AFolderID : MinInt);
    setting->CopyFromTemplate();
    setting->SetModified(false);
    return setting;
}

void TViewSetting::CopyFromTemplate()
{
    // A template place has no template above it; without this branch, creating a missing template
    // would call Create for the template again and recurse forever.
    if (GetViewSettingType() == vstTemplate)
    {
        // Every file this program writes has the template rows; a file without one gets the class's
        // general defaults and an empty grid layout, with which the page keeps its grid as designed.
        QString text;
        TGeneralViewSetting::GetDefaultSettingText(GetDefaultGeneralViewSetting(), text);
        SetGeneralSettingText(text);
        SetGridSettingText(QString());
        return;
    }
    // The template is read detached, for its texts only; if its row is missing, this Create builds
    // one from the class defaults in the branch above.
    TDomainPtr<TViewSetting> templ = Create(GetInfoTypeID(), false, MinInt, vstTemplate);
    SetGeneralSettingText(templ->GetGeneralSettingText());
    // The override goes through GetGeneralSetting, which loads the object from the text just set;
    // the change lives in the object and reaches the column through GetGeneralSettingText or
    // PrepareForSave.
    if (GetViewSettingType() == vstFindResults)
    {
        // Find results open as a bare list: the panes would show the first hit's details at once.
        GetGeneralSetting()->SetShowDetails(false);
        GetGeneralSetting()->SetShowComment(false);
    }
    // The grid text is copied unchecked; its sort fields and filter are checked when
    // GetGridSetting first loads it.
    SetGridSettingText(templ->GetGridSettingText());
}

int TViewSetting::GetInfoTypeID() const
{
    return GetIntegerField(InfoTypeIDField);
}

int TViewSetting::GetViewSettingType() const
{
    return GetIntegerField(ViewSettingTypeField);
}

int TViewSetting::GetFolderID() const
{
    return GetIntegerField(FolderIDField);
}

const TInfoObjectClass *TViewSetting::GetInfoClass() const
{
    TInfoTypeMgr *types = TInfoTypeMgr::GetInstance(false);
    // No type manager means no class, and callers then fall back to default records and empty
    // column lists.
    if (types == nullptr)
        return nullptr;
    // A registered class that is not a TInfoObjectClass also gives nullptr.
    return dynamic_cast<const TInfoObjectClass *>(types->GetInfoClass(GetInfoTypeID()));
}

TGeneralViewSettingRec TViewSetting::GetDefaultGeneralViewSetting() const
{
    const TInfoObjectClass *infoClass = GetInfoClass();
    return infoClass ? infoClass->GetDefaultGeneralViewSetting() : TGeneralViewSettingRec();
}

void TViewSetting::LoadGeneralSetting(TGeneralViewSetting *ASetting, const QString &AText) const
{
    // Because LoadFromXml is all or nothing, a text that raises leaves the object exactly at the
    // class defaults set here.
    ASetting->LoadFromDefaults(GetDefaultGeneralViewSetting());
    try
    {
        ASetting->LoadFromXml(AText);
    }
    catch (const EkqXMLError &e)
    {
        // A damaged row must not keep the page from opening; the defaults replace it at the next save.
        qWarning().noquote() << "view setting" << GetID() << "general text ignored:" << e.Message();
    }
}

void TViewSetting::LoadGridSetting(TGridViewSetting *ASetting, const QString &AText) const
{
    const TInfoObjectClass *infoClass = GetInfoClass();
    // The stretch column is the class's main field, or empty when the type has no known class.
    const QString stretchColumn = infoClass ? infoClass->GetMainFieldName() : QString();
    // reset runs before reading and again after a failed read, returning the grid to the same
    // starting state whatever the failed read had changed.
    auto reset = [ASetting, &stretchColumn]() {
        ASetting->ClearColumnInfos();
        ASetting->GetSortInfo()->Clear();
        ASetting->SetFilterInfo(QString());
        ASetting->SetStretchColumnName(stretchColumn);
    };
    reset();
    try
    {
        ASetting->LoadFromXml(AText);
    }
    catch (const EkqXMLError &e)
    {
        qWarning().noquote() << "view setting" << GetID() << "grid text ignored:" << e.Message();
        reset();
    }
    // Runs on both paths; with no known class or no connection the column list is empty, so every
    // stored sort field is dropped.
    if (SanitizeGridSetting(ASetting, GetSortableColumnNames()))
        qWarning().noquote() << "view setting" << GetID() << "dropped sort fields or filter text it cannot use";
}

TGeneralViewSetting *TViewSetting::GetGeneralSetting()
{
    if (!FGeneralSetting)
    {
        // The object is loaded in a local first, so if loading raises anything other than an XML
        // error the member stays empty and the next call tries again.
        auto setting = std::make_unique<TGeneralViewSetting>();
        LoadGeneralSetting(setting.get(), FieldByName(GeneralSettingField)->AsString());
        FGeneralSetting = std::move(setting);
    }
    return FGeneralSetting.get();
}

TGridViewSetting *TViewSetting::GetGridSetting()
{
    if (!FGridSetting)
    {
        auto setting = std::make_unique<TGridViewSetting>();
        LoadGridSetting(setting.get(), FieldByName(GridSettingField)->AsString());
        FGridSetting = std::move(setting);
    }
    return FGridSetting.get();
}

QString TViewSetting::GetGeneralSettingText()
{
    // An existing object wins over the column, because its edits reach the column only at
    // PrepareForSave.
    if (FGeneralSetting)
        return FGeneralSetting->SaveToXml();
    return FieldByName(GeneralSettingField)->AsString();
}

QString TViewSetting::GetGridSettingText()
{
    if (FGridSetting)
        return FGridSetting->SaveToXml();
    return FieldByName(GridSettingField)->AsString();
}

void TViewSetting::SetGeneralSettingText(const QString &AValue)
{
    Edit();
    TField *field = FieldByName(GeneralSettingField);
    // Empty text clears the field instead of storing an empty string.
    if (AValue.isEmpty())
        field->Clear();
    else
        field->SetAsString(AValue);
    // The existing object must be reloaded; otherwise GetGeneralSettingText and the next
    // PrepareForSave would write its old values over the new text.
    if (FGeneralSetting)
        LoadGeneralSetting(FGeneralSetting.get(), AValue);
}

void TViewSetting::SetGridSettingText(const QString &AValue)
{
    Edit();
    TField *field = FieldByName(GridSettingField);
    if (AValue.isEmpty())
        field->Clear();
    else
        field->SetAsString(AValue);
    if (FGridSetting)
        LoadGridSetting(FGridSetting.get(), AValue);
}

QStringList TViewSetting::GetSortableColumnNames() const
{
    const TInfoObjectClass *infoClass = GetInfoClass();
    TkqConnectionBase *connection = GetDataFileConnection();
    if (infoClass == nullptr || connection == nullptr)
        return {};
    QStringList names;
    try
    {
        // A database error gives an empty list, which makes SanitizeGridSetting drop every sort
        // field.
        TDataSet *structure = connection->GetTableStructure(infoClass->GetTableName());
        for (int i = 0; i < structure->FieldCount(); ++i)
            names.append(structure->Fields(i)->FieldName());
    }
    catch (const EkqDBException &e)
    {
        qWarning().noquote() << "view setting: no columns for" << infoClass->GetTableName() << e.Message();
        return {};
    }
    return names;
}

bool TViewSetting::SanitizeGridSetting(TGridViewSetting *ASetting, const QStringList &AColumnNames)
{
    KQ_ASSERT(ASetting != nullptr);
    bool dropped = false;
    bool respelled = false;
    TDataSetSortInfo *sortInfo = ASetting->GetSortInfo();
    QList<QPair<QString, TSortDirection>> kept;
    // Example: columns {C_Name, C_Date} and sort fields "c_name" ascending, "Bogus" descending;
    // "Bogus" is dropped, "c_name" is respelled C_Name, the sort becomes [C_Name ascending] and
    // the result is true. Respelling alone does not make the result true.
    for (int i = 0; i < sortInfo->GetCount(); ++i)
    {
        const QString name = sortInfo->GetFieldName(i);
        const auto known = std::find_if(AColumnNames.begin(), AColumnNames.end(), [&name](const QString &AColumn) {
            return AColumn.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (known == AColumnNames.end())
        {
            dropped = true;
            continue;
        }
        // The schema's own spelling goes into the ORDER BY, never the stored one.
        respelled = respelled || *known != name;
        kept.append({*known, sortInfo->GetDirection(i)});
    }
    // The sort list is rebuilt only when something changed, keeping the order and directions of
    // the kept fields.
    if (dropped || respelled)
    {
        sortInfo->Clear();
        for (const auto &field : kept)
            sortInfo->AddField(field.first, field.second);
    }

    // The filter is only parsed into a throwaway document; a well-formed text is kept whatever it
    // contains.
    const QString filter = ASetting->FilterInfo();
    if (!filter.trimmed().isEmpty())
    {
        try
        {
            TkqXMLDocument document;
            document.LoadFromXML(filter);
        }
        catch (const EkqXMLError &)
        {
            ASetting->SetFilterInfo(QString());
            dropped = true;
        }
    }
    return dropped;
}

void TViewSetting::PrepareForSave()
{
    // The base class runs first; objects never created leave their columns as they were read or
    // set.
    TDomainObject::PrepareForSave();
    if (FGeneralSetting)
        FieldByName(GeneralSettingField)->SetAsString(FGeneralSetting->SaveToXml());
    if (FGridSetting)
        FieldByName(GridSettingField)->SetAsString(FGridSetting->SaveToXml());
}

// TViewSettingGateway

IDataSetSourcePtr TViewSettingGateway::SelectViewSetting(int AInfoTypeID, int AViewSettingType, quint8 AMode,
                                                         int AFolderID)
{
    TkqConnectionBase *connection = TQvDataGateway::GetConnection();
    // Both IDs pass through IntToSQL; a non-folder place matches only rows whose folder is NULL.
    const QString folderPart = AViewSettingType == vstFolder
                                   ? QStringLiteral("C_FolderID = %1").arg(connection->IntToSQL(AFolderID))
                                   : QStringLiteral("C_FolderID IS NULL");
    return connection->OpenQuery(
        QStringLiteral("SELECT * FROM T_ViewSetting WHERE C_InfoTypeID = %1 AND C_ViewSettingType = %2 AND %3")
            .arg(connection->IntToSQL(AInfoTypeID), connection->IntToSQL(AViewSettingType), folderPart),
        AMode);
}

// TViewSettingManager

TViewSettingManager::TViewSettingManager(TViewSetting *AViewSetting) : FViewSetting(AViewSetting)
{
    KQ_ASSERT(FViewSetting != nullptr);
}

void TViewSettingManager::CopyTo(TViewSetting *ATarget)
{
    // The source texts come from memory, so the source's unsaved edits are copied too; only the
    // target is saved.
    ATarget->SetGridSettingText(FViewSetting->GetGridSettingText());
    ATarget->SetGeneralSettingText(FViewSetting->GetGeneralSettingText());
    ATarget->Save();
}

void TViewSettingManager::ApplyToFolder(int AFolderID)
{
    // Without this check the copy would open a second connected object for the same row and save
    // over it.
    if (FViewSetting->GetViewSettingType() == vstFolder && FViewSetting->GetFolderID() == AFolderID)
        return;
    TDomainPtr<TViewSetting> target = TViewSetting::Create(FViewSetting->GetInfoTypeID(), true, AFolderID, vstFolder);
    CopyTo(target.get());
}

void TViewSettingManager::ApplyToSubFolders(int AFolderID)
{
    QList<int> visited;
    ApplyToSubFolders(AFolderID, visited);
}

void TViewSettingManager::ApplyToSubFolders(int AFolderID, QList<int> &AVisited)
{
    // MinInt means no folder, so a setting that is not a folder's, or a type without a root,
    // copies nothing here.
    if (AFolderID == MinInt || AVisited.contains(AFolderID))
        return;
    AVisited.append(AFolderID);
    // The children are read before anything is written, so no read cursor stays open across saves.
    QList<int> children;
    IDataSetSourcePtr source = TFolderGateway::SelectChildFolders(FViewSetting->GetInfoTypeID(), AFolderID, 0);
    for (TDataSet *dataSet = source->GetDataSet(); !dataSet->Eof(); dataSet->Next())
        children.append(dataSet->FieldByName(QStringLiteral("C_ID"))->AsInteger());
    // The read source is released before any target is saved.
    source.reset();
    for (int child : children)
    {
        // Also skips a child listed twice, so no folder is written more than once.
        if (AVisited.contains(child))
            continue;
        // Each folder is written before its own children, giving a depth-first, parent-first
        // order.
        ApplyToFolder(child);
        ApplyToSubFolders(child, AVisited);
    }
}

void TViewSettingManager::ApplyToAllSubFoldersViews()
{
    ApplyToSubFolders(FViewSetting->GetFolderID());
}

void TViewSettingManager::ApplyToViewSettingType(int AType)
{
    // Folder places go through ApplyToFolder; the template is never a target.
    KQ_ASSERT(AType == vstAllInfos || AType == vstDeletedInfos || AType == vstFindResults);
    if (AType == FViewSetting->GetViewSettingType())
        return;
    TDomainPtr<TViewSetting> target = TViewSetting::Create(FViewSetting->GetInfoTypeID(), true, MinInt, AType);
    CopyTo(target.get());
}

void TViewSettingManager::ApplyToAllCongenerViews()
{
    // Without a root no folder is updated, but the three places below still are.
    const int rootID = TInfoTypeMgr::GetInstance()->GetRootFolderID(FViewSetting->GetInfoTypeID());
    if (rootID != MinInt)
    {
        ApplyToFolder(rootID);
        ApplyToSubFolders(rootID);
    }
    ApplyToViewSettingType(vstAllInfos);
    ApplyToViewSettingType(vstDeletedInfos);
    ApplyToViewSettingType(vstFindResults);
}

void TViewSettingManager::ResetToDefault()
{
    // If the type has no template row, Create builds one from the class defaults, so the reset
    // still gets complete texts.
    TDomainPtr<TViewSetting> templ = TViewSetting::Create(FViewSetting->GetInfoTypeID(), false, MinInt, vstTemplate);
    FViewSetting->SetGridSettingText(templ->GetGridSettingText());
    FViewSetting->SetGeneralSettingText(templ->GetGeneralSettingText());
    FViewSetting->Save();
}

// TViewSettingDefaultLayoutProvider

TViewSettingDefaultLayoutProvider *TViewSettingDefaultLayoutProvider::Instance()
{
    // A function-local static, built on the first call and shared by every caller.
    static TViewSettingDefaultLayoutProvider provider;
    return &provider;
}

QString TViewSettingDefaultLayoutProvider::GetCalendarTaskPaneGridViewSettingText()
{
    // Gives an empty text while no function has been set.
    return FTaskPaneTextFunc ? FTaskPaneTextFunc() : QString();
}

bool TViewSettingDefaultLayoutProvider::GetDefaultViewSettingTexts(const QString &AInfoClassName,
                                                                   QString &AGridViewSetting,
                                                                   QString &AGeneralViewSetting)
{
    const TInfoTypeDef *def = TInfoTypeDefs::FindByClassName(AInfoClassName);
    // For an unknown class name both output strings are left untouched.
    if (def == nullptr)
        return false;
    const auto *infoClass = dynamic_cast<const TInfoObjectClass *>(TInfoTypeRegistry::FindInfoClass(def->GUID));
    // A kind whose class is missing from the registry gets a default-constructed record.
    TGeneralViewSetting::GetDefaultSettingText(
        infoClass ? infoClass->GetDefaultGeneralViewSetting() : TGeneralViewSettingRec(), AGeneralViewSetting);
    // The grid text is cleared first and filled only when the function exists and returns true;
    // text from a false answer is discarded.
    AGridViewSetting.clear();
    QString gridText;
    if (FGridTextFunc && FGridTextFunc(def->ClassName, gridText))
        AGridViewSetting = gridText;
    return true;
}

void RegisterViewSettingUnit()
{
    // Pairs the domain class with its mapper so TViewSetting rows can be loaded and saved.
    TMapperRegistry::RegisterMapper(TViewSetting::ClassInfo(), TViewSettingMapper::ClassInfo());
}
