#pragma once

#include "platform/system/SysUtils.h"
#include "foundation/db/kqFindIntf.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TkqConnectionBase;

// Find conditions on text and date columns, composed into the SQL condition text a list page
// applies as its filter. Every value reaches the text through the connection's literals, and the
// wildcards of a searched text are escaped, so "50%" finds the literal percent sign.

enum TTextConditionKind
{
    tckAny = 0,
    tckContains = 1,
    tckStartsWith = 2,
    tckEquals = 3
};

enum TDateConditionKind
{
    dckAny = 0,
    dckBefore = 1,
    dckOnOrBefore = 2,
    dckAfter = 3,
    dckOnOrAfter = 4,
    dckOn = 5
};

enum TFindLogic
{
    flAnd = 0,
    flOr = 1
};

class TFindConditionBase
{
public:
    virtual ~TFindConditionBase() = default;
    virtual QString GetSQL() const = 0;
};

class TSimpleFindCondition : public TFindConditionBase
{
public:
    explicit TSimpleFindCondition(const QString &AText) : FText(AText)
    {
    }
    QString GetSQL() const override
    {
        return FText;
    }

private:
    QString FText;
};

class TFindTextCondition : public TFindConditionBase
{
public:
    // At least one column; kinds 1 to 3 give a condition (an assertion otherwise, when asked).
    TFindTextCondition(const TkqConnectionBase *AConnection, const QStringList &AFieldNames, int AKind,
                       const QString &AValue);
    QString GetSQL() const override;

private:
    const TkqConnectionBase *FConnection;
    QStringList FFieldNames;
    int FKind;
    QString FValue;
};

class TFindDateCondition : public TFindConditionBase
{
public:
    // At least one column; ADate a whole day.
    TFindDateCondition(const TkqConnectionBase *AConnection, const QStringList &AFieldNames, int AKind,
                       TDateTime ADate);
    QString GetSQL() const override;

private:
    const TkqConnectionBase *FConnection;
    QStringList FFieldNames;
    int FKind;
    TDateTime FDate;
};

class TFindConditionComposite : public TFindConditionBase
{
public:
    TFindConditionComposite(const TkqConnectionBase *AConnection, int ALogic);
    QString GetSQL() const override;

    void AddCondition(std::unique_ptr<TFindConditionBase> ACondition);
    void AddSimpleCondition(const QString &AText);
    void AddTextCondition(const QStringList &AFieldNames, int AKind, const QString &AValue);
    void AddDateCondition(const QStringList &AFieldNames, int AKind, TDateTime ADate);
    int GetCount() const
    {
        return static_cast<int>(FItems.size());
    }

private:
    const TkqConnectionBase *FConnection;
    int FLogic;
    std::vector<std::unique_ptr<TFindConditionBase>> FItems;
};

// Captions with a number attached (a field's index or a kind), as the find page's lists hold them.
using TFindItems = QList<QPair<QString, int>>;

class TFindUtils
{
public:
    TFindUtils() = delete;

    static QString CombineConditions(int ALogic, const QString &A, const QString &B);
    static void FillFieldItems(const TFindFieldInfoDynArray &AInfos, TFindItems &AItems);
    static void FillTextConditionKindItems(TFindItems &AItems);
    static void FillDateConditionKindItems(TFindItems &AItems);
    static QString GetTextConditionKindText(int AKind);
    static QString GetDateConditionKindText(int AKind);
    static int IndexOfTextConditionKind(const TFindItems &AItems, int AKind);
    static int IndexOfDateConditionKind(const TFindItems &AItems, int AKind);
    static int GetTextConditionKind(const TFindItems &AItems, int AIndex);
    static int GetDateConditionKind(const TFindItems &AItems, int AIndex);
    static int GetFieldInfoIndex(const TFindItems &AItems, int AIndex);
    static void AddFindFieldInfo(TFindFieldInfoDynArray &AInfos, const QString &ACaption, const QString &AFieldName);
};
