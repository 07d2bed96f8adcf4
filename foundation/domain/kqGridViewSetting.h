#pragma once

#include "foundation/domain/ISerializableList.h"
#include "foundation/core/kqClasses.h"
#include "foundation/db/kqDB.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// How the user arranged a grid: which columns are shown, in which order and width, which column
// takes the remaining width and how the rows are sorted. Stored as the XML of its published
// properties, the column infos following as list items.

class TGridColumnInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ColumnName READ ColumnName WRITE SetColumnName)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Fixed READ Fixed WRITE SetFixed)

public:
    explicit TGridColumnInfo(QObject *AParent = nullptr);

    // The grid column's component name.
    QString ColumnName() const
    {
        return FColumnName;
    }
    void SetColumnName(const QString &AValue)
    {
        FColumnName = AValue;
    }
    int Width() const
    {
        return FWidth;
    }
    void SetWidth(int AValue)
    {
        FWidth = AValue;
    }
    bool Visible() const
    {
        return FVisible;
    }
    void SetVisible(bool AValue)
    {
        FVisible = AValue;
    }
    // Not offered to the user's choice of columns.
    bool Fixed() const
    {
        return FFixed;
    }
    void SetFixed(bool AValue)
    {
        FFixed = AValue;
    }

private:
    QString FColumnName;
    int FWidth = 0;
    bool FVisible = false;
    bool FFixed = false;
};

// GUID of its list interface {8931EFB8-1CBB-49FE-9AE3-42722FEAD2BD}
class TGridViewSetting : public QObject, public TNoRefInterfacedObject, public ISerializableList
{
    Q_OBJECT
    Q_PROPERTY(QString StretchColumnName READ StretchColumnName WRITE SetStretchColumnName)
    Q_PROPERTY(TDataSetSortInfo *SortInfo READ GetSortInfo)
    Q_PROPERTY(QString FilterInfo READ FilterInfo WRITE SetFilterInfo)

public:
    // Loads AXml when it is not empty.
    explicit TGridViewSetting(const QString &AStretchColumnName = QString(), const QString &AXml = QString());
    ~TGridViewSetting() override;

    QString StretchColumnName() const
    {
        return FStretchColumnName;
    }
    void SetStretchColumnName(const QString &AValue)
    {
        FStretchColumnName = AValue;
    }
    TDataSetSortInfo *GetSortInfo() const
    {
        return FSortInfo.get();
    }
    // Kept for the users of the setting.
    QString FilterInfo() const
    {
        return FFilterInfo;
    }
    void SetFilterInfo(const QString &AValue)
    {
        FFilterInfo = AValue;
    }

    TGridColumnInfo *AddColumnInfo(const QString &AName, int AWidth, bool AFixed, bool AVisible);
    TGridColumnInfo *AddNewColumnInfo();
    void ClearColumnInfos();
    int GetColumnInfoCount() const
    {
        return static_cast<int>(FColumnInfos.size());
    }
    TGridColumnInfo *GetColumnInfo(int AIndex) const;
    // Letters compared without regard to case; nullptr (and -1) when absent.
    TGridColumnInfo *FindColumnInfo(const QString &AName) const;
    TGridColumnInfo *FindColumnInfoAndIndex(const QString &AName, int &AIndex) const;
    // Moves the entry to ANewIndex; nothing when the name is absent.
    void MoveColumnInfo(const QString &AName, int ANewIndex);
    // Orders the entries by the grid's column positions: ACompare(A, B) < 0 when column A comes
    // first. Entries at equal positions keep their order.
    using TColumnCompare = std::function<int(const QString &A, const QString &B)>;
    void SortColumnInfos(const TColumnCompare &ACompare);

    QString SaveToXml();
    // An empty text does nothing; otherwise the column infos and the sort fields become those of
    // the text. Malformed text raises EkqXMLError and changes nothing.
    void LoadFromXml(const QString &AXml);

    // ISerializableList: the column infos.
    QObject *AddNew() override;
    void Clear() override;
    int GetCount() const override
    {
        return GetColumnInfoCount();
    }
    QObject *GetItem(int AIndex) const override
    {
        return GetColumnInfo(AIndex);
    }

private:
    QString FStretchColumnName;
    std::unique_ptr<TDataSetSortInfo> FSortInfo;
    QString FFilterInfo;
    std::vector<std::unique_ptr<TGridColumnInfo>> FColumnInfos;
};
