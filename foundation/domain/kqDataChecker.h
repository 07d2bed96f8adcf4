#pragma once

#include "platform/system/Method.h"
#include "foundation/core/kqObjectList.h"

#include <QString>

#include <functional>

class QWidget;
class TDomainObject;

// Runs a check or a save on behalf of an editor: when a rule fails, the control that edits the
// failing column is focused and, for the showing variant, the message is shown. The check itself
// never lets an Exception through: the answer is false and the message is handed back.

// Bits of IDataEditor::GetFieldControlOptions.
enum TFieldControlOption
{
    fcoMatchTable = 1,   // a mapped control counts only for the failing table; no binding search
    fcoDataBinding = 2,  // search controls whose DataField property names the column
    fcoSameName = 4,     // a control named like the column (both without the column prefix)
    fcoNameContains = 8, // a control whose name contains the column name (both without the prefix)
    fcoControlMap = 16   // ask the editor for an explicit control map first
};

class TCtrlFieldMapItem
{
public:
    QWidget *Control = nullptr;
    QString FieldName;
    QString TableName; // may be empty
};

class TCtrlFieldMap : public TkqObjectList<TCtrlFieldMapItem>
{
public:
    using TkqObjectList<TCtrlFieldMapItem>::Add;
    TCtrlFieldMapItem *Add(QWidget *AControl, const QString &AFieldName, const QString &ATableName = QString());
    // The first item for the column (both without the column prefix, letter case ignored) and, when
    // AMatchTable, for ATableName, or without a table while AMainTableName is ATableName.
    QWidget *FindControl(const QString &AFieldName, const QString &ATableName, const QString &AMainTableName,
                         bool AMatchTable) const;
};

// An editor window as the checker sees it (the editor base window implements it).
// GUID {5E311744-B2E7-46F9-992D-1D39B43AFE74}
class IDataEditor
{
public:
    virtual ~IDataEditor() = default;
    virtual quint8 GetFieldControlOptions() = 0;
    virtual QWidget *GetEditorControl() = 0;
    virtual void FillControlFieldMap(TCtrlFieldMap *AMap) = 0;
    virtual QString GetMainTableName() = 0;
};

class TkqDataChecker
{
public:
    TkqDataChecker() = delete;

    // How a failed check's message reaches the user: an information box (task-modal, top-most),
    // set by the user interface at start-up. Until then messages are not shown anywhere.
    using TShowMessageHook = std::function<void(const QString &AMessage)>;
    static void SetShowMessageHook(TShowMessageHook AHook);
    static const TShowMessageHook &GetShowMessageHook();

    // AEditor may be nullptr (nothing is focused). A silent abort (EAbort) fails the check without
    // a message; exceptions that are not an Exception propagate.
    static bool Check(IDataEditor *AEditor, const TMethod<> &AMethod);
    static bool CheckDomainMethod(TDomainObject *AObject, IDataEditor *AEditor,
                                  const TMethod<TDomainObject *> &AMethod);
    static bool CheckSilently(IDataEditor *AEditor, QString &AMessage, const TMethod<> &AMethod);

    // The control that edits a column, by the editor's options; nullptr when there is none.
    static QWidget *FindFieldControl(IDataEditor *AEditor, const QString &AFieldName, const QString &ATableName);

private:
    static bool Run(IDataEditor *AEditor, QString &AMessage, const std::function<void()> &ACall, bool AShow);
};
