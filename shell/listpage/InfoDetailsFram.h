#pragma once

#include "platform/system/Method.h"
#include "platform/widgets/VerticalGrid.h"

#include <QFrame>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>

class QMenu;
class QTreeWidgetItem;
class TDataSet;
class TDomainClass;
class TDomainObject;
class TField;
class TInfoDetailsFrame;

// One choice of the all-fields frame's field range: its caption and its value.
struct TFieldRangeItem
{
    QString Caption;
    int Range = 0;
    bool operator==(const TFieldRangeItem &AOther) const = default;
};
using TFieldRangeItems = QList<TFieldRangeItem>;

// The class reference of a details frame: list pages and edit windows look up the class registered
// for their kind and create it. One instance per class, from TInfoDetailsFrameClass::Of<T>().
class TInfoDetailsFrameClass
{
public:
    using TFactory = TInfoDetailsFrame *(*)(QWidget *AOwner);
    TInfoDetailsFrameClass(const QMetaObject *AMeta, TFactory AFactory) : FMeta(AMeta), FFactory(AFactory)
    {
    }

    QString ClassName() const
    {
        return QString::fromLatin1(FMeta->className());
    }
    const QMetaObject *MetaObject() const
    {
        return FMeta;
    }
    bool InheritsFrom(const QMetaObject *AMeta) const
    {
        return AMeta && FMeta->inherits(AMeta);
    }
    // A new frame placed in AOwner (not yet shown).
    TInfoDetailsFrame *Create(QWidget *AOwner) const
    {
        return FFactory(AOwner);
    }
    // The field ranges that frames of this class offer (none for a frame without field ranges).
    // Asked of a frame made for the purpose, so it needs the application object.
    TFieldRangeItems GetFieldRangeItems() const;

    template <class T> static const TInfoDetailsFrameClass *Of()
    {
        static const TInfoDetailsFrameClass Class(&T::staticMetaObject,
                                                  [](QWidget *AOwner) -> TInfoDetailsFrame * { return new T(AOwner); });
        return &Class;
    }

private:
    const QMetaObject *FMeta;
    TFactory FFactory;
};

// The base of the frames in a list page's details pane and on the all-fields tab of edit windows:
// it shows the fields of one record. Each kind registers its frame class at start-up.
class TInfoDetailsFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TInfoDetailsFrame(QWidget *AOwner = nullptr);
    ~TInfoDetailsFrame() override;

    // Shows the record under AInfo's row; nullptr shows none. The frame follows that row's data
    // set, so on a list page it follows the list's current row.
    virtual void SetInfoDataSet(TDomainObject *AInfo) = 0;
    // The field ranges the frame offers; a details frame without field ranges offers none.
    virtual void FillFieldRangeItems(TFieldRangeItems &AItems) const;

    // The registry of details-frame classes by information class name (letter case counts); it
    // does not own the classes. Registering a class again for the same name replaces it.
    static void RegisterDetailsFrameClass(const TDomainClass *AInfoClass, const TInfoDetailsFrameClass *AFrameClass);
    static void RegisterDetailsFrameClass(const QString &AInfoClassName, const TInfoDetailsFrameClass *AFrameClass);
    static void UnregisterDetailsFrameClass(const QString &AInfoClassName);
    // nullptr for an unregistered class.
    static const TInfoDetailsFrameClass *FindDetailsFrameClass(const TDomainClass *AInfoClass);
    static const TInfoDetailsFrameClass *FindDetailsFrameClass(const QString &AInfoClassName);
    // Empties the registry (program end).
    static void FreeDetailsFrameClasses();
};

// A details frame that lists every field of the record in a vertical grid, grouped under category
// rows, with a field range that hides empty or filled fields. Each kind's descendant declares its
// rows in its constructor with AddCategoryRow and AddFieldRow.
class TInfoAllFieldsFrame : public TInfoDetailsFrame
{
    Q_OBJECT
public:
    // The base's field ranges; descendants may add their own values after these.
    enum TFieldRange : int
    {
        frAllFields = 0,
        frFilledFields = 1,
        frEmptyFields = 2
    };
    // Rows are named after their column with this prefix ("grdAllFieldsC_Title").
    static QString RowNamePrefix()
    {
        return QStringLiteral("grdAllFields");
    }

    explicit TInfoAllFieldsFrame(QWidget *AOwner = nullptr);
    ~TInfoAllFieldsFrame() override;

    // The registered details-frame class of AInfoClass when it descends from TInfoAllFieldsFrame,
    // else nullptr.
    static const TInfoDetailsFrameClass *FindAllFieldsFrameClass(const TDomainClass *AInfoClass);
    static const TInfoDetailsFrameClass *FindAllFieldsFrameClass(const QString &AInfoClassName);

    // A value edited in the grid is posted at once when AInfo views a list's row; for a record that
    // owns its row (the record of an edit window) it stays in the row's edit state, so that the
    // window saves it with the rest of the record.
    void SetInfoDataSet(TDomainObject *AInfo) override;
    // Binds the grid to a data set directly (what SetInfoDataSet does with the row's data set).
    void SetDataSet(TDataSet *ADataSet);
    // dsInfo: the data set shown, nullptr when none.
    TDataSet *GetDataSet() const
    {
        return FDataSet;
    }

    int GetFieldRange() const
    {
        return FFieldRange;
    }
    // A new range is stored and applied at once; the current one changes nothing.
    void SetFieldRange(int ARange);
    // Shows the rows the range selects for the current record, and the category rows that still
    // hold a visible row. Runs by itself whenever the data set's cursor moves or its rows are
    // reloaded; does nothing without a data set.
    void ApplyFieldRange();
    // Whether a field row is shown under the current range; ARow's field is AField (nullptr when
    // the data set lacks it). A range the frame does not know is an assertion failure.
    virtual bool IsFieldRowVisible(QTreeWidgetItem *ARow, TField *AField) const;
    // "所有字段" 0, "已填充字段" 1, "未填充字段" 2.
    void FillFieldRangeItems(TFieldRangeItems &AItems) const override;

    // The vertical grid's popup menu (the list page's details popup); nullptr removes it.
    void SetPopupMenu(QMenu *AMenu);
    QMenu *GetPopupMenu() const
    {
        return FPopupMenu;
    }

    // Rows by name ("grdAllFieldsC_Title") and by field; nullptr when missing.
    QTreeWidgetItem *FindRow(const QString &ARowName) const;
    QTreeWidgetItem *FieldRow(const QString &AFieldName) const
    {
        return grdAllFields->RowItem(AFieldName);
    }
    static QString RowName(const QTreeWidgetItem *ARow);
    // Renames a row's caption (captions that follow the options).
    void SetRowCaption(const QString &AFieldName, const QString &ACaption);
    // Whether a row is shown now (its category expanded or not).
    bool IsRowShown(const QString &AFieldName) const;
    bool IsCategoryShown(const QString &ACaption) const;

    // Display texts for AddFieldRow: the value as a string of "*" of the same length, and an
    // integer value as the text at that index of ATexts (a value outside the list shows blank).
    static TVerticalGrid::TDisplayFunc MaskedText();
    static TVerticalGrid::TDisplayFunc IndexedText(const QStringList &ATexts);
    // For SetRowTextFunc: a date of a calendar other than the default one (its id in the record's
    // ACalendarField) shows as the date boxes show it, after the calendar's name ("农历 ..."); an
    // ordinary date shows and is edited as any date.
    static TVerticalGrid::TTextFunc DateInItsCalendar(const QString &ACalendarField);

    TVerticalGrid *grdAllFields;

protected:
    // A category row; rows added under the same caption join it. AName defaults to the prefix plus
    // the caption.
    QTreeWidgetItem *AddCategoryRow(const QString &ACaption, const QString &AName = QString());
    // A data-bound row of AFieldName under the category ACategory (empty: no category), named
    // RowNamePrefix() + AFieldName. ADisplay, when given, makes the text the row shows (such a row
    // is not edited in the grid); AReadOnly keeps the value from being edited in the grid.
    QTreeWidgetItem *AddFieldRow(const QString &ACategory, const QString &AFieldName, const QString &ACaption,
                                 TVerticalGrid::TDisplayFunc ADisplay = {}, bool AReadOnly = false);

private:
    void DataEvent(TDataSet *ADataSet, TDataEvent AEvent, int AInfo);
    void ShowPopupMenu(const QPoint &APos);

    TDataSet *FDataSet = nullptr;
    TConnection FDataEventConnection;
    int FFieldRange = frAllFields;
    QMenu *FPopupMenu = nullptr;
};
