/*
 * Implements the test domain. TPerson's lifecycle hooks only count their calls. A module-wide
 * connection pointer is what TTestMapper hands the framework. TTestKeyGenerator continues from
 * each table's largest key, and TTestSchema describes T_Person. TFixture ties these together: it
 * creates a fresh data file with the person table, opens its connection, publishes it through
 * SetConnection and registers the mapper, key generator and schema; its destructor undoes each
 * step. TRecordingObserver logs every insert, change and delete notification of one class as a
 * kind with an ID, plus the object's C_Name.
 */
#include "TestDomain.h"

#include "KqTest.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/domain/kqMapperRegistry.h"

namespace TestDomain
{
KQ_DEFINE_DOMAIN_CLASS(TPerson)

void TPerson::InitNew()
{
    ++InitNewCalls;
}

void TPerson::AfterRead()
{
    ++AfterReadCalls;
}

void TPerson::Changed()
{
    ++ChangedCalls;
}

namespace
{
TkqSQLiteConnection *TheConnection = nullptr;
}

TkqSQLiteConnection *Connection()
{
    // Calling this before a fixture has set the connection, or after its destructor cleared it,
    // fails the assertion.
    KQ_ASSERT(TheConnection != nullptr);
    return TheConnection;
}

void SetConnection(TkqSQLiteConnection *AConnection)
{
    TheConnection = AConnection;
}

int TTestKeyGenerator::NewKey(const QString &ATableName, const QString &AKeyFieldName)
{
    // The cache is keyed on the lowercased name so differently cased spellings share one counter;
    // the query itself still uses the name as given.
    const QString table = ATableName.toLower();
    if (!FLast.contains(table))
    {
        // Only the first key asked for per table reads MAX; later keys are counted on in memory,
        // so rows added afterwards by other means are not seen.
        const QVariant max = Connection()->Database()->SelectValue(
            QStringLiteral("SELECT MAX(%1) FROM %2").arg(AKeyFieldName, ATableName));
        FLast.insert(table, max.isNull() ? 0 : max.toInt());
    }
    // Example: an empty table gives NULL, stored as 0, so the keys run 1, 2, 3; a table whose
    // largest key is 7 gives 8, then 9.
    return ++FLast[table];
}

TTestSchema::TTestSchema()
{
    SetTablePrefix(QStringLiteral("T_"));
    SetColumnPrefix(QStringLiteral("C_"));
    TkqTableDef *person = AddTableDef(QStringLiteral("T_Person"));
    person->AddFieldDef(QStringLiteral("C_Name"), QStringLiteral("姓名"), TFieldType::ftWideString, true, 10);
    person->AddFieldDef(QStringLiteral("C_Code"), QStringLiteral("代码"), TFieldType::ftString, false, 10);
    person->AddFieldDef(QStringLiteral("C_Age"), QStringLiteral("年龄"), TFieldType::ftInteger, true, 0);
    person->AddUniqueDef({QStringLiteral("C_Name")});
}

QString TFixture::PersonTableDDL()
{
    return QStringLiteral("CREATE TABLE T_Person ("
                          "C_ID INT NOT NULL CONSTRAINT PrimaryIndex PRIMARY KEY, "
                          "C_Name VARCHAR(50) COLLATE NOCASE, "
                          "C_Code VARCHAR(50) COLLATE NOCASE, "
                          "C_Age INT, "
                          "C_Birthday DATETIME, "
                          "C_Active YESNO, "
                          "C_Photo IMAGE, "
                          "C_Notes LONGTEXT COLLATE NOCASE)");
}

TFixture::TFixture(const QString &APassword) : FFileName(KqTest::NewTempFileName())
{
    {
        // The inner scope destroys the creating database before FConnection opens the same file;
        // PassphraseOf turns the password into the passphrase the connection will open with.
        TSQLiteDatabase creator;
        creator.Open(FFileName, TkqSQLiteConnection::PassphraseOf(APassword), TSQLiteDatabase::ofCreate);
        creator.ExecSQL(PersonTableDDL());
        creator.Close();
    }
    FConnection.Open(FFileName, APassword);
    SetConnection(&FConnection);
    // Cleared first so mappers registered by an earlier test do not outlive it.
    TMapperRegistry::Clear();
    TMapperRegistry::SetDefaultMapperClass(TTestMapper::ClassInfo());
    TKeyGeneratorBase::RegisterGeneratorClass<TTestKeyGenerator>();
    TkqDataSchema::RegisterSchemaClass<TTestSchema>();
}

TFixture::~TFixture()
{
    // The connection is closed before the global pointer is cleared, then every registration made
    // by the constructor is undone.
    FConnection.Close();
    SetConnection(nullptr);
    TMapperRegistry::Clear();
    TKeyGeneratorBase::Unregister();
    TkqDataSchema::RegisterSchemaClass(nullptr);
}

TRecordingObserver::TRecordingObserver(const TDomainClass *AClass) : FClass(AClass)
{
    auto *mgr = TDomainNotificationMgr::GetInstance();
    // Passing true registers and the destructor's false unregisters, so notifications reach this
    // observer only while it exists.
    mgr->RegisterInsertedObserver(this, FClass, true);
    mgr->RegisterChangedObserver(this, FClass, true);
    mgr->RegisterDeletedObserver(this, FClass, true);
}

TRecordingObserver::~TRecordingObserver()
{
    auto *mgr = TDomainNotificationMgr::GetInstance();
    mgr->RegisterInsertedObserver(this, FClass, false);
    mgr->RegisterChangedObserver(this, FClass, false);
    mgr->RegisterDeletedObserver(this, FClass, false);
}

void TRecordingObserver::Record(const QString &AKind, TDomainObject *AObject)
{
    // Events and Names grow in step: entry i of each belongs to the same notification.
    Events << QStringLiteral("%1 %2").arg(AKind).arg(AObject->GetID());
    Names << AObject->GetFieldValue(QStringLiteral("C_Name")).toString();
    // The exception comes after recording, so a failing observer's notification is still logged.
    if (Throw)
        throw Exception(QStringLiteral("observer failed"));
}

void TRecordingObserver::ObjectInserted(TDomainObject *AObject)
{
    Record(QStringLiteral("inserted"), AObject);
}

void TRecordingObserver::ObjectChanged(TDomainObject *AObject)
{
    Record(QStringLiteral("changed"), AObject);
}

void TRecordingObserver::ObjectDeleted(TDomainObject *AObject)
{
    Record(QStringLiteral("deleted"), AObject);
}
} // namespace TestDomain
