#pragma once

#include "model/records/InfoObject.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/datafile/QvDataMapperBase.h"
#include "foundation/domain/kqGridViewSetting.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The saved layout of the information list pages: one row of T_ViewSetting per information type
// and place (all records, recycle bin, one folder, find results), plus one template row per type
// from which every new place starts. A row holds a general part (panes, their proportions, the
// quick-filter behaviour) and a grid part (columns, sort order, the filter pane's value), each as
// the XML of one settings object.

// The places of C_ViewSettingType. Stored in data files: the numbers never change.
enum TViewSettingType : int
{
    vstAllInfos = 0,
    vstDeletedInfos = 1,
    vstFolder = 2,
    vstFindResults = 3,
    vstTemplate = 4
};

// Which records the details pane shows rows for.
enum TShowDetailsFieldRange : int
{
    sdfrAllFields = 0,
    sdfrFilledFields = 1,
    sdfrEmptyFields = 2
};

// The general part of a layout, written as the attributes of a "TGeneralViewSetting" element in
// the order of the properties below.
class TGeneralViewSetting : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool AllowToggleShowDetails READ GetAllowToggleShowDetails WRITE SetAllowToggleShowDetails)
    Q_PROPERTY(bool ShowDetails READ GetShowDetails WRITE SetShowDetails)
    Q_PROPERTY(
        bool AllowSetShowDetailsFieldRange READ GetAllowSetShowDetailsFieldRange WRITE SetAllowSetShowDetailsFieldRange)
    Q_PROPERTY(int ShowDetailsFieldRange READ GetShowDetailsFieldRange WRITE SetShowDetailsFieldRange)
    Q_PROPERTY(bool ShowDetailsAtLeft READ GetShowDetailsAtLeft WRITE SetShowDetailsAtLeft)
    Q_PROPERTY(bool AllowToggleShowComment READ GetAllowToggleShowComment WRITE SetAllowToggleShowComment)
    Q_PROPERTY(bool ShowComment READ GetShowComment WRITE SetShowComment)
    Q_PROPERTY(double CommentWidthPercent READ GetCommentWidthPercent WRITE SetCommentWidthPercent)
    Q_PROPERTY(
        double DetailsCommentHeightPercent READ GetDetailsCommentHeightPercent WRITE SetDetailsCommentHeightPercent)
    // The ordinal of TLocateOrFilterType.
    Q_PROPERTY(int LocateOrFilterType READ GetLocateOrFilterTypeOrdinal WRITE SetLocateOrFilterTypeOrdinal)
    Q_PROPERTY(bool ShowRecordsOfSubFolders READ GetShowRecordsOfSubFolders WRITE SetShowRecordsOfSubFolders)

public:
    // Starts from ADefaults; a non-empty AXmlText is read over them (raises as LoadFromXml does).
    explicit TGeneralViewSetting(const TGeneralViewSettingRec &ADefaults = TGeneralViewSettingRec(),
                                 const QString &AXmlText = QString(), QObject *AParent = nullptr);
    ~TGeneralViewSetting() override;

    // Takes the ten values a kind supplies; ShowRecordsOfSubFolders is not one of them and starts
    // False.
    void LoadFromDefaults(const TGeneralViewSettingRec &ADefaults);
    QString SaveToXml();
    // Reads the properties present in the text over the current values. All or nothing: a
    // malformed text or a value a property cannot take raises EkqXMLError (EkqXMLConvertError) and
    // leaves every value as it was. Blank text changes nothing.
    void LoadFromXml(const QString &AXml);
    // The XML of a setting made from ADefaults alone (a new data file's template rows).
    static void GetDefaultSettingText(const TGeneralViewSettingRec &ADefaults, QString &AText);
    void Assign(const TGeneralViewSetting &ASource);

    bool GetAllowToggleShowDetails() const
    {
        return FAllowToggleShowDetails;
    }
    void SetAllowToggleShowDetails(bool AValue)
    {
        FAllowToggleShowDetails = AValue;
    }
    bool GetShowDetails() const
    {
        return FShowDetails;
    }
    void SetShowDetails(bool AValue)
    {
        FShowDetails = AValue;
    }
    bool GetAllowSetShowDetailsFieldRange() const
    {
        return FAllowSetShowDetailsFieldRange;
    }
    void SetAllowSetShowDetailsFieldRange(bool AValue)
    {
        FAllowSetShowDetailsFieldRange = AValue;
    }
    // 0 all fields, 1 filled fields, 2 empty fields; a stored value outside that range reads as 0.
    int GetShowDetailsFieldRange() const
    {
        return FShowDetailsFieldRange;
    }
    void SetShowDetailsFieldRange(int AValue);
    bool GetShowDetailsAtLeft() const
    {
        return FShowDetailsAtLeft;
    }
    void SetShowDetailsAtLeft(bool AValue)
    {
        FShowDetailsAtLeft = AValue;
    }
    bool GetAllowToggleShowComment() const
    {
        return FAllowToggleShowComment;
    }
    void SetAllowToggleShowComment(bool AValue)
    {
        FAllowToggleShowComment = AValue;
    }
    bool GetShowComment() const
    {
        return FShowComment;
    }
    void SetShowComment(bool AValue)
    {
        FShowComment = AValue;
    }
    // Percentages are kept within 0..100, so a damaged row cannot size a pane beyond its panel.
    double GetCommentWidthPercent() const
    {
        return FCommentWidthPercent;
    }
    void SetCommentWidthPercent(double AValue);
    double GetDetailsCommentHeightPercent() const
    {
        return FDetailsCommentHeightPercent;
    }
    void SetDetailsCommentHeightPercent(double AValue);
    TLocateOrFilterType GetLocateOrFilterType() const
    {
        return FLocateOrFilterType;
    }
    void SetLocateOrFilterType(TLocateOrFilterType AValue)
    {
        FLocateOrFilterType = AValue;
    }
    int GetLocateOrFilterTypeOrdinal() const
    {
        return static_cast<int>(FLocateOrFilterType);
    }
    // An ordinal of no member reads as loftLocate.
    void SetLocateOrFilterTypeOrdinal(int AValue);
    bool GetShowRecordsOfSubFolders() const
    {
        return FShowRecordsOfSubFolders;
    }
    void SetShowRecordsOfSubFolders(bool AValue)
    {
        FShowRecordsOfSubFolders = AValue;
    }

private:
    bool FAllowToggleShowDetails = true;
    bool FShowDetails = false;
    bool FAllowSetShowDetailsFieldRange = true;
    int FShowDetailsFieldRange = 0;
    bool FShowDetailsAtLeft = true;
    bool FAllowToggleShowComment = true;
    bool FShowComment = false;
    double FCommentWidthPercent = 50.0;
    double FDetailsCommentHeightPercent = 25.0;
    TLocateOrFilterType FLocateOrFilterType = TLocateOrFilterType::loftLocate;
    bool FShowRecordsOfSubFolders = false;
};

// One row of T_ViewSetting. The general and grid setting objects are made on first use from their
// columns and written back into them before every save. Texts read from the file are checked as
// they are read: a text that is not valid XML leaves the object at its defaults (the class's
// general defaults; an empty grid layout, with which the page keeps its grid as designed), and sort
// fields that are no column of the information type's table are dropped, so that nothing a damaged
// file holds reaches a query's ORDER BY.
class TViewSetting : public TDomainObject
{
    KQ_DOMAIN_CLASS(TViewSetting, TDomainObject)

public:
    ~TViewSetting() override;

    // The row of the place, or a new unsaved object started from the type's template (marked
    // unchanged: it is written only when saved). AConnected false gives an editable detached copy,
    // true an attached row. A folder place (2) without a folder (MinInt) is an assertion failure.
    static TDomainPtr<TViewSetting> Create(int AInfoTypeID, bool AConnected, int AFolderID, int AViewSettingType);

    int GetInfoTypeID() const;
    int GetViewSettingType() const;
    // MinInt when NULL.
    int GetFolderID() const;
    // The information class of the type in the open file; nullptr for a type of no known class.
    const TInfoObjectClass *GetInfoClass() const;
    TGeneralViewSettingRec GetDefaultGeneralViewSetting() const;

    TGeneralViewSetting *GetGeneralSetting();
    TGridViewSetting *GetGridSetting();
    // The object's XML when the object exists, else the column as stored.
    QString GetGeneralSettingText();
    QString GetGridSettingText();
    // Sets the column; an existing object reloads from the text (with the same checks as on first
    // use).
    void SetGeneralSettingText(const QString &AValue);
    void SetGridSettingText(const QString &AValue);

    // The columns of the information type's table (empty for a type of no known class); sort
    // fields must be among them.
    QStringList GetSortableColumnNames() const;
    // Drops the sort fields whose names are not in AColumnNames (letter case ignored) and a filter
    // text that is not well-formed XML. Returns whether anything was dropped.
    static bool SanitizeGridSetting(TGridViewSetting *ASetting, const QStringList &AColumnNames);

    void PrepareForSave() override;

private:
    // Both start from the defaults and read the text over them; a text that cannot be read leaves
    // the defaults.
    void LoadGeneralSetting(TGeneralViewSetting *ASetting, const QString &AText) const;
    void LoadGridSetting(TGridViewSetting *ASetting, const QString &AText) const;
    void CopyFromTemplate();

    std::unique_ptr<TGeneralViewSetting> FGeneralSetting;
    std::unique_ptr<TGridViewSetting> FGridSetting;
};

// The query of one place's row.
class TViewSettingGateway
{
public:
    // "SELECT * FROM T_ViewSetting WHERE C_InfoTypeID = t AND C_ViewSettingType = v AND <folder>",
    // the folder part "C_FolderID = f" for a folder place (2) and "C_FolderID IS NULL" otherwise.
    static IDataSetSourcePtr SelectViewSetting(int AInfoTypeID, int AViewSettingType, quint8 AMode, int AFolderID);
};

class TViewSettingMapper : public TQvDataMapper
{
    KQ_MAPPER_CLASS(TViewSettingMapper)
};

// Copies one setting (the grid and general texts as they are in memory) to other places of the
// same type; every target is saved at once, the own setting is not. The template is never a
// target.
class TViewSettingManager
{
public:
    // Not owned.
    explicit TViewSettingManager(TViewSetting *AViewSetting);

    TViewSetting *GetViewSetting() const
    {
        return FViewSetting;
    }

    // The folders below the own folder, depth first.
    void ApplyToAllSubFoldersViews();
    // Every folder of the type from its root down, then all records, recycle bin and find results.
    void ApplyToAllCongenerViews();
    // AType 0, 1 or 3 (assertion otherwise); nothing for the own type.
    void ApplyToViewSettingType(int AType);
    // Nothing when the own setting is that folder's.
    void ApplyToFolder(int AFolderID);
    // Every folder below AFolderID in folder order, depth first.
    void ApplyToSubFolders(int AFolderID);
    // The own setting takes the template's texts and is saved.
    void ResetToDefault();

private:
    void CopyTo(TViewSetting *ATarget);
    // AVisited guards against a damaged file whose folders form a cycle.
    void ApplyToSubFolders(int AFolderID, QList<int> &AVisited);

    TViewSetting *FViewSetting;
};

// The default layouts of a new data file: the template rows take the general defaults of each
// kind's class and the grid layout of the kind's list page, asked through AGridTextFunc (the
// list-page registry answers it); the calendar task pane's layout comes from ATaskPaneTextFunc.
// Either function may be empty.
class TViewSettingDefaultLayoutProvider : public IDefaultLayoutProvider
{
public:
    // False when no list page is registered for the class; else the grid layout's XML.
    using TGridTextFunc = std::function<bool(const QString &AInfoClassName, QString &AText)>;
    using TTaskPaneTextFunc = std::function<QString()>;

    // The program's one provider: the shell gives it the list pages' layouts, the calendar library
    // the task pane's, and the start-up hands it to TDefaultLayoutRegistry.
    static TViewSettingDefaultLayoutProvider *Instance();

    void SetGridTextFunc(TGridTextFunc AFunc)
    {
        FGridTextFunc = std::move(AFunc);
    }
    void SetTaskPaneTextFunc(TTaskPaneTextFunc AFunc)
    {
        FTaskPaneTextFunc = std::move(AFunc);
    }

    QString GetCalendarTaskPaneGridViewSettingText() override;
    // False for a class name of no registered kind; a kind without a list page still gets its
    // general defaults (and an empty grid layout).
    bool GetDefaultViewSettingTexts(const QString &AInfoClassName, QString &AGridViewSetting,
                                    QString &AGeneralViewSetting) override;

private:
    TGridTextFunc FGridTextFunc;
    TTaskPaneTextFunc FTaskPaneTextFunc;
};

// Registers the view-setting mapper; part of the shell's start-up.
void RegisterViewSettingUnit();
