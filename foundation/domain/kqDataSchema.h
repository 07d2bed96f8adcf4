#pragma once

#include "platform/db/DataSet.h"
#include "platform/system/SysUtils.h"
#include "foundation/domain/kqRecordFinder.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class IDomainRecord;

// The rules a record must meet before it is written: required columns, maximum text lengths and
// unique column combinations, with the display names that the messages use.

class EkqInvalidFieldValueException : public Exception
{
public:
    EkqInvalidFieldValueException(const QString &AMessage, const QString &ATableName, const QString &AFieldName)
        : Exception(AMessage), FTableName(ATableName), FFieldName(AFieldName)
    {
    }
    QString TableName() const
    {
        return FTableName;
    }
    // The column the editor focuses.
    QString FieldName() const
    {
        return FFieldName;
    }

private:
    QString FTableName;
    QString FFieldName;
};

class EkqFieldCannotBeNullException : public EkqInvalidFieldValueException
{
public:
    using EkqInvalidFieldValueException::EkqInvalidFieldValueException;
};

class EkqFieldSizeTooLongException : public EkqInvalidFieldValueException
{
public:
    using EkqInvalidFieldValueException::EkqInvalidFieldValueException;
};

class EkqDupFieldValueException : public EkqInvalidFieldValueException
{
public:
    EkqDupFieldValueException(const QString &AMessage, const QString &ATableName, const QString &AFieldName,
                              const QString &AFieldNames)
        : EkqInvalidFieldValueException(AMessage, ATableName, AFieldName), FFieldNames(AFieldNames)
    {
    }
    // The rule's column names joined with ";".
    QString FieldNames() const
    {
        return FFieldNames;
    }

private:
    QString FFieldNames;
};

// The rules of one column.
class TkqFieldDef
{
public:
    TkqFieldDef(const QString &AName, const QString &ADisplayName, TFieldType AFieldType, bool ARequired, int ASize,
                const QString &ANullMessageFormat = QString(), const QString &ATooLongMessageFormat = QString());

    QString Name() const
    {
        return FName;
    }
    QString DisplayName() const
    {
        return FDisplayName;
    }
    TFieldType FieldType() const
    {
        return FFieldType;
    }
    bool Required() const
    {
        return FRequired;
    }
    int Size() const
    {
        return FSize;
    }

    // A whole-number column whose values, when not null, lie in AMin..AMax; AMessage is what a
    // value outside tells (the column's display name, then the bounds, for %1, %2 and %3).
    void SetValueRange(qint64 AMin, qint64 AMax, const QString &AMessage = QString());

    void Validate(IDomainRecord *ARecord) const;
    // The length a value has under this column's rule: bytes of the narrow code page for ftString
    // (a Chinese character counts two), characters for ftWideString.
    int MeasureLength(const QString &AValue) const;

private:
    QString FName;
    QString FDisplayName;
    TFieldType FFieldType;
    bool FRequired;
    int FSize;
    QString FNullMessageFormat;
    QString FTooLongMessageFormat;
    bool FHasRange = false;
    qint64 FMinValue = 0;
    qint64 FMaxValue = 0;
    QString FRangeMessageFormat;
};

// One uniqueness rule over columns of one table, in order.
class TkqUniqueDef
{
public:
    explicit TkqUniqueDef(const QString &AReportedFieldName = QString(), const QString &AMessageFormat = QString());

    void AddField(TkqFieldDef *AFieldDef);
    int GetCount() const
    {
        return FFields.size();
    }
    TkqFieldDef *GetField(int AIndex) const
    {
        return FFields.at(AIndex);
    }
    QString GetFieldNames() const;   // ";"-joined column names
    QString GetDisplayNames() const; // "+"-joined display names
    QString GetName() const;         // the reported column
    void Validate(IDomainRecord *ARecord, IDuplicateFinder *AFinder) const;

private:
    QList<TkqFieldDef *> FFields; // not owned
    QString FReportedFieldName;
    QString FMessageFormat;
};

class TkqTableDef
{
public:
    explicit TkqTableDef(const QString &ATableName);

    QString TableName() const
    {
        return FTableName;
    }
    TkqFieldDef *AddFieldDef(const QString &AName, const QString &ADisplayName, TFieldType AFieldType, bool ARequired,
                             int ASize, const QString &ANullMessageFormat = QString(),
                             const QString &ATooLongMessageFormat = QString());
    TkqUniqueDef *AddUniqueDef(const QStringList &AFieldNames, const QString &AReportedFieldName = QString(),
                               const QString &AMessageFormat = QString());
    TkqFieldDef *FindFieldDef(const QString &AName) const;
    int FieldDefCount() const
    {
        return static_cast<int>(FFieldDefs.size());
    }
    TkqFieldDef *FieldDef(int AIndex) const
    {
        return FFieldDefs.at(AIndex).get();
    }
    int UniqueDefCount() const
    {
        return static_cast<int>(FUniqueDefs.size());
    }
    TkqUniqueDef *UniqueDef(int AIndex) const
    {
        return FUniqueDefs.at(AIndex).get();
    }

    void Validate(IDomainRecord *ARecord, IDuplicateFinder *AFinder) const;

private:
    QString FTableName;
    std::vector<std::unique_ptr<TkqFieldDef>> FFieldDefs;
    std::vector<std::unique_ptr<TkqUniqueDef>> FUniqueDefs;
};

class TkqDataSchema
{
public:
    using TSchemaClass = std::function<std::unique_ptr<TkqDataSchema>()>;

    TkqDataSchema();
    virtual ~TkqDataSchema();

    // Frees the current instance and remembers the class (a factory) whose instance GetInstance makes.
    static void RegisterSchemaClass(TSchemaClass AClass);
    template <class T> static void RegisterSchemaClass()
    {
        RegisterSchemaClass([] { return std::unique_ptr<TkqDataSchema>(new T()); });
    }
    // nullptr when no class was registered.
    static TkqDataSchema *GetInstance(bool ACreate);
    // The prefixes of the schema instance; empty without one.
    static QString GetTablePrefix();
    static QString GetColumnPrefix();
    // The key column's name: the column prefix and "ID".
    static QString GetKeyColumnName();

    QString TablePrefix() const
    {
        return FTablePrefix;
    }
    QString ColumnPrefix() const
    {
        return FColumnPrefix;
    }

    TkqTableDef *AddTableDef(const QString &ATableName);
    TkqTableDef *FindTableDef(const QString &ATableName) const;
    TkqTableDef *FindTableDef(IDomainRecord *ARecord) const;
    QString RemoveColumnPrefix(const QString &AName) const;

    // A table the schema does not describe always passes; without a finder only the column rules run.
    void Validate(IDomainRecord *ARecord, IDuplicateFinder *AFinder) const;

protected:
    void SetTablePrefix(const QString &AValue)
    {
        FTablePrefix = AValue;
    }
    void SetColumnPrefix(const QString &AValue)
    {
        FColumnPrefix = AValue;
        FKeyColumnName = AValue + QStringLiteral("ID");
    }

private:
    std::vector<std::unique_ptr<TkqTableDef>> FTableDefs;
    QString FTablePrefix;
    QString FColumnPrefix;
    QString FKeyColumnName = QStringLiteral("ID");
};
