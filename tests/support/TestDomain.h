#pragma once

#include "foundation/domain/kqDataMapperBase.h"
#include "foundation/domain/kqDataSchema.h"
#include "foundation/domain/kqDomainBase.h"
#include "foundation/domain/kqKeyGeneratorBase.h"
#include "foundation/db/kqSQLiteDB.h"

#include <QStringList>

// A small domain for tests of the persistence framework: one table T_Person on a fresh encrypted
// data file, a mapper class, a key generator and a schema with the product's prefixes.
namespace TestDomain
{
class TPerson : public TDomainObject
{
    KQ_DOMAIN_CLASS(TPerson, TDomainObject)

public:
    QString Name() const
    {
        return FieldByName(QStringLiteral("C_Name"))->AsString();
    }
    void SetPersonName(const QString &AValue)
    {
        FieldByName(QStringLiteral("C_Name"))->SetAsString(AValue);
    }
    int Age() const
    {
        return GetIntegerField(QStringLiteral("C_Age"));
    }
    void SetAge(int AValue)
    {
        SetIntegerField(QStringLiteral("C_Age"), AValue);
    }

    // What the hooks saw, for the tests.
    int InitNewCalls = 0;
    int AfterReadCalls = 0;
    int ChangedCalls = 0;

protected:
    void InitNew() override;
    void AfterRead() override;
    void Changed() override;
};

// The connection every test mapper uses.
TkqSQLiteConnection *Connection();
void SetConnection(TkqSQLiteConnection *AConnection);

class TTestMapper : public TDataMapper
{
    KQ_MAPPER_CLASS(TTestMapper)

public:
    TkqConnectionBase *GetConnection() override
    {
        return Connection();
    }
};

// Keys: the largest key of the table plus one, counted on from there.
class TTestKeyGenerator : public TKeyGeneratorBase
{
public:
    int NewKey(const QString &ATableName, const QString &AKeyFieldName) override;

private:
    QHash<QString, int> FLast;
};

class TTestSchema : public TkqDataSchema
{
public:
    TTestSchema();
};

// Creates a new data file with T_Person, opens it and registers mapper, key generator and schema.
class TFixture
{
public:
    explicit TFixture(const QString &APassword = QStringLiteral("secret"));
    ~TFixture();
    TkqSQLiteConnection *Connection()
    {
        return &FConnection;
    }
    QString FileName() const
    {
        return FFileName;
    }

    static QString PersonTableDDL();

private:
    QString FFileName;
    TkqSQLiteConnection FConnection;
};

// Counts the notifications of one class.
class TRecordingObserver : public IDomainChangeObserver
{
public:
    explicit TRecordingObserver(const TDomainClass *AClass);
    ~TRecordingObserver() override;
    void ObjectInserted(TDomainObject *AObject) override;
    void ObjectChanged(TDomainObject *AObject) override;
    void ObjectDeleted(TDomainObject *AObject) override;

    QStringList Events; // "inserted 3", "changed 3", "deleted 3"
    QStringList Names;  // the object's C_Name when it was notified
    bool Throw = false;

private:
    void Record(const QString &AKind, TDomainObject *AObject);
    const TDomainClass *FClass;
};
} // namespace TestDomain
