#pragma once

#include "shell/listpage/InfoImportExportIntf.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class IImportDataProvider;
class TMemIniFile;

// How the columns of a CSV file find the fields of a kind: by the field's caption, then by the
// rules the user taught (the custom rule file of the kind), then by the rules shipped in the
// program folder and in the locale folder. A rule file is an INI file named after the kind's class
// ("Contact.ini") with two sections:
//   [RegExprRule]  key=regular expression   the whole header (blanks trimmed) must match it
//   [GeneralRule]  key=comma text of headers  the header equals one of them (letter case ignored)
// The key of a field is its column name without "C_" ("FullName"), except for the four
// instant-messenger columns, whose key is the caption the user gave them.

// The list format of rule values: items separated by commas (or blanks outside quotes), an item in
// double quotes may hold blanks and commas, a doubled quote stands for one.
class TCommaText
{
public:
    static QStringList Split(const QString &AText);
    // Items with a blank, a control character, a quote or a comma are quoted; a single empty item
    // is written as two quotes.
    static QString Join(const QStringList &AItems);
    static QString Quote(const QString &AItem);
};

// GUID {E163FEED-5F88-4C2C-A7AB-AC088602DC9F}
class IImportFieldMatchRule
{
public:
    virtual ~IImportFieldMatchRule() = default;
    virtual bool Matches(const QString &AHeader, const TFieldNameDisplayNamePair &AField) = 0;
};
using IImportFieldMatchRulePtr = std::shared_ptr<IImportFieldMatchRule>;

// GUID {E4D82B8D-E626-4CF9-B9B7-0211F47A55CD}
class IImportFieldMatchRuleStorage
{
public:
    virtual ~IImportFieldMatchRuleStorage() = default;
    // Remembers (in memory) that the header means the field.
    virtual void Learn(const QString &AHeader, const TFieldNameDisplayNamePair &AField) = 0;
    // Writes the rules to the file they were read from (its folder is made when missing).
    virtual void Save() = 0;
    virtual void SaveAs(const QString &AFileName) = 0;
};

// The key of a field in the rule files.
QString ImportRuleKeyOfField(const TFieldNameDisplayNamePair &AField);

// A header that is the field's caption.
class TImportFieldBaseMatchRule : public IImportFieldMatchRule
{
public:
    bool Matches(const QString &AHeader, const TFieldNameDisplayNamePair &AField) override;
};

class TMatchRuleItem
{
public:
    TMatchRuleItem(const QString &AKey, const QString &AValue) : Key(AKey), Value(AValue)
    {
    }
    virtual ~TMatchRuleItem() = default;
    // The field's key is the item's; then the header is tested.
    bool Matches(const QString &AHeader, const TFieldNameDisplayNamePair &AField) const;
    // The same on the field's key (ImportRuleKeyOfField) and the trimmed header, worked out once
    // by a caller that tests many items.
    bool Matches(const QString &AFieldKey, const QString &ATrimmedHeader) const;

    QString Key;
    QString Value;

protected:
    virtual bool MatchesHeader(const QString &ATrimmedHeader) const = 0;
};

class TRegExprRuleItem : public TMatchRuleItem
{
public:
    TRegExprRuleItem(const QString &AKey, const QString &AValue);
    bool IsValid() const
    {
        return FExpression.isValid();
    }

protected:
    bool MatchesHeader(const QString &ATrimmedHeader) const override;

private:
    QRegularExpression FExpression;
};

// A header of a general item is stored in the file as one line: a line break, a tab or another
// control character is written as "\n", "\r", "\t" or "\xHH", a backslash as "\\". A backslash
// before anything else is the header's own.
class TGeneralRuleItem : public TMatchRuleItem
{
public:
    TGeneralRuleItem(const QString &AKey, const QString &AValue);
    static QString EscapeHeader(const QString &AHeader);
    static QString UnescapeHeader(const QString &AText);
    // Adds the header unless listed (letter case ignored); false when it was listed already.
    bool AddHeader(const QString &AHeader);
    const QStringList &Headers() const
    {
        return FHeaders;
    }

protected:
    bool MatchesHeader(const QString &ATrimmedHeader) const override;

private:
    QStringList FHeaders;
};

// The rules of one rule file, read once when the object is made (a missing file has none). A
// regular expression that does not compile is left out with a note in the log, so one bad line
// never spoils the other rules.
class TImportFieldFileDefinedMatchRule : public IImportFieldMatchRule, public IImportFieldMatchRuleStorage
{
public:
    explicit TImportFieldFileDefinedMatchRule(const QString &AFileName);
    ~TImportFieldFileDefinedMatchRule() override;

    QString FileName() const;
    bool Matches(const QString &AHeader, const TFieldNameDisplayNamePair &AField) override;
    void Learn(const QString &AHeader, const TFieldNameDisplayNamePair &AField) override;
    void Save() override;
    void SaveAs(const QString &AFileName) override;

private:
    std::unique_ptr<TMemIniFile> FIni;
    std::vector<std::unique_ptr<TRegExprRuleItem>> FRegExprItems;
    std::vector<std::unique_ptr<TGeneralRuleItem>> FGeneralItems;
};

// Asks its rules in order; the first that matches decides.
class TImportFieldCompositeMatchRule : public IImportFieldMatchRule
{
public:
    explicit TImportFieldCompositeMatchRule(const QList<IImportFieldMatchRulePtr> &ARules) : FRules(ARules)
    {
    }
    bool Matches(const QString &AHeader, const TFieldNameDisplayNamePair &AField) override;

private:
    QList<IImportFieldMatchRulePtr> FRules;
};

// The rules of one kind: the caption, the custom file (also the storage of what is learned), the
// program folder's default file and the locale folder's, those two only when they exist.
class TImportFieldMatchRuleManager
{
public:
    explicit TImportFieldMatchRuleManager(int AInfoTypeID);
    // The same for a class name without its "T" ("Contact"); for tests and tools.
    static std::unique_ptr<TImportFieldMatchRuleManager> ForRuleFileName(const QString &AName);

    IImportFieldMatchRule *MatchRule() const
    {
        return FMatchRule.get();
    }
    IImportFieldMatchRuleStorage *Storage() const
    {
        return FStorage.get();
    }
    std::shared_ptr<IImportFieldMatchRule> MatchRulePtr() const
    {
        return FMatchRule;
    }
    // Whether the user gave the header the field: it is the field's caption or a rule learned.
    bool IsUsersRule(const QString &AHeader, const TFieldNameDisplayNamePair &AField) const;
    // The class name of the kind without its "T" ("Contact").
    QString KindName() const
    {
        return FKindName;
    }

private:
    TImportFieldMatchRuleManager() = default;
    void Build(const QString &AName);

    std::shared_ptr<IImportFieldMatchRule> FMatchRule;
    std::shared_ptr<TImportFieldFileDefinedMatchRule> FStorage;
    QString FKindName;
};

// GUID {F2C34A29-B9F4-4B0E-8D82-DFFCB0928B44}
class IImportFieldMapping
{
public:
    virtual ~IImportFieldMapping() = default;
    // The target of the first column of that name (letter case ignored); "" when none.
    virtual QString GetTargetField(const QString &ASourceName) = 0;
    virtual void SetTargetField(const QString &ASourceName, const QString &AFieldName) = 0;
    // By column: two columns of the same name keep mappings of their own.
    virtual int GetSourceCount() = 0;
    virtual QString GetSourceName(int AIndex) = 0;
    virtual QString GetTargetFieldAt(int AIndex) = 0;
    virtual void SetTargetFieldAt(int AIndex, const QString &AFieldName) = 0;
};
using IImportFieldMappingPtr = std::shared_ptr<IImportFieldMapping>;

// The mapping of a file's columns: each column gets the first field (in list order) that the rule
// matches, "" when none does; two columns may go to the same field.
class TImportTableDataFieldMapping : public IImportFieldMapping
{
public:
    TImportTableDataFieldMapping(const QStringList &ASourceNames, IImportFieldMatchRule *ARule,
                                 const TFieldNameDisplayNamePairDynArray &AFields);
    // The default mapping of a file: each column by the kind's rules; then, in a file of contacts,
    // the columns the user's rules do not map are read by the words of their header and the shape
    // of their values (TContactHeaderReader), which also places those the other rules leave; in a
    // file of events or tasks, the columns no rule maps are read so (TEventHeaderReader).
    TImportTableDataFieldMapping(IImportDataProvider *AProvider, const TImportFieldMatchRuleManager &ARules,
                                 const TFieldNameDisplayNamePairDynArray &AFields);

    QString GetTargetField(const QString &ASourceName) override;
    void SetTargetField(const QString &ASourceName, const QString &AFieldName) override;
    int GetSourceCount() override
    {
        return FSourceNames.size();
    }
    QString GetSourceName(int AIndex) override
    {
        return FSourceNames.at(AIndex);
    }
    QString GetTargetFieldAt(int AIndex) override
    {
        return FTargets.at(AIndex);
    }
    void SetTargetFieldAt(int AIndex, const QString &AFieldName) override
    {
        FTargets[AIndex] = AFieldName;
    }

private:
    int IndexOf(const QString &ASourceName) const;

    QStringList FSourceNames;
    QStringList FTargets;
};

// The importable fields of a kind, from a page of the list page class registered for it (made
// without an owner and freed again); a kind without a page has none.
class TImportableFieldInfoProvider : public IImportableFieldInfoProvider
{
public:
    explicit TImportableFieldInfoProvider(int AInfoTypeID) : FInfoTypeID(AInfoTypeID)
    {
    }
    void GetImportableFields(TFieldNameDisplayNamePairDynArray &AFields) override;

private:
    int FInfoTypeID;
};
