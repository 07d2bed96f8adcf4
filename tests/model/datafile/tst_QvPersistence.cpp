/*
 * Runs the data-file layer against a new temporary file that every slot shares. The tests cover
 * the stamping mapper, the gateway and link-table SQL helpers, schema validation, a mapper's need
 * for an open file, the fixed table of information kinds, and the registry and manager built on
 * that table. initTestCase registers the data-file units and maps the folder and local event
 * classes to the modification-tracking mapper before the file exists. Slots depend on running in
 * declaration order: the first saved folder gets ID 12 and a name that later slots reuse. Each
 * slot that closes the file opens it again before it returns.
 */
#include "model/datafile/DataFileRegistration.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/InfoTypeRegistry.h"
#include "KqTest.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/datafile/QvDataSchema.h"
#include "foundation/domain/kqMapperRegistry.h"

// Mappers, gateways, link statements and validation on a real data file, and the table of
// information kinds.
namespace Dom
{
// Folder class that declares nothing beyond the domain-class macros. Deriving from the
// modification-tracking base is what lets the stamping mapper registered in initTestCase accept
// it.
class TFolder : public TQvModificationTrackObjectBase
{
    KQ_DOMAIN_CLASS(TFolder, TQvModificationTrackObjectBase)
};
KQ_DEFINE_DOMAIN_CLASS(TFolder)

class TCategory : public TDomainObject
{
    // Derives from plain TDomainObject rather than the tracking base, so the stamping mapper
    // rejects it in the first slot. The schema slot still saves it.
    KQ_DOMAIN_CLASS(TCategory, TDomainObject)
};
KQ_DEFINE_DOMAIN_CLASS(TCategory)

class TEvent : public TQvModificationTrackObjectBase
{
    // Tracked class that the schema slot validates by its start and end times. The registry slot
    // registers it for every information kind except contacts.
    KQ_DOMAIN_CLASS(TEvent, TQvModificationTrackObjectBase)
};
KQ_DEFINE_DOMAIN_CLASS(TEvent)

class TPassword : public TQvModificationTrackObjectBase
{
    // Validated on the length of its C_Password field in the schema slot.
    KQ_DOMAIN_CLASS(TPassword, TQvModificationTrackObjectBase)
};
KQ_DEFINE_DOMAIN_CLASS(TPassword)

class TContact : public TQvModificationTrackObjectBase
{
    // Registered as the class for information kind 11 in the manager slot.
    KQ_DOMAIN_CLASS(TContact, TQvModificationTrackObjectBase)
};
KQ_DEFINE_DOMAIN_CLASS(TContact)
} // namespace Dom

namespace
{
using Dom::TFolder;

// Builds an unsaved folder with MinInt as its ID. The first Save assigns the real ID, which is 12
// in this file. AParentID is a QVariant so that an empty one leaves C_ParentID null and makes a
// root folder.
TDomainPtr<TFolder> NewFolder(int AInfoTypeID, const QVariant &AParentID, const QString &AName)
{
    auto folder = TFolder::Create(MinInt, true);
    folder->SetIntegerField(QStringLiteral("C_InfoTypeID"), AInfoTypeID);
    // Goes through the field's SetValue rather than an integer setter so that an empty QVariant
    // can be stored as null.
    folder->FieldByName(QStringLiteral("C_ParentID"))->SetValue(AParentID);
    folder->SetIntegerField(QStringLiteral("C_Order"), 100);
    folder->SetName(AName);
    return folder;
}

// The message of the validation error, empty when the record passes.
QString ValidationError(TDomainObject *AObject)
{
    // Validate signals failure only by throwing EkqInvalidFieldValueException. Any other exception
    // is not caught here and fails the calling test.
    try
    {
        AObject->Validate();
        return QString();
    }
    catch (const EkqInvalidFieldValueException &e)
    {
        return e.Message();
    }
}
} // namespace

class TestQvPersistence : public QObject
{
    Q_OBJECT

    QString FFileName;

private slots:
    // NewFile leaves the new file open as the current instance. The slots that follow read and
    // write it without opening it themselves.
    void initTestCase()
    {
        RegisterDataFileUnits();
        // Both the folder and the local event class are saved through the modification-tracking
        // mapper, which stamps creation and modification times.
        TMapperRegistry::RegisterMapper(TFolder::ClassInfo(), TQvModificationTrackObjectMapperBase::ClassInfo());
        TMapperRegistry::RegisterMapper(Dom::TEvent::ClassInfo(), TQvModificationTrackObjectMapperBase::ClassInfo());
        FFileName = KqTest::NewTempFileName();
        TQvDBFileBase::GetInstance()->NewFile(FFileName, QString());
    }
    void cleanupTestCase()
    {
        FinalizeDataFileUnits();
        TMapperRegistry::Clear();
    }

    void savingStampsCreationOnceAndModificationAlways()
    {
        // The new folder goes under root folder 1 with information kind 1.
        auto folder = NewFolder(1, 1, QStringLiteral("项目"));
        folder->Save();
        QCOMPARE(folder->GetID(), 12); // the root folders are 1 to 11
        // On the first save the creation time and the modification time get the same value.
        // TDateTime counts in days, so 1.0 / 24 allows a difference of up to one hour from now.
        const TDateTime created = folder->GetCreationTime();
        QVERIFY(created != NullDateTime);
        QCOMPARE(folder->GetLastModificationTime(), created);
        QVERIFY(std::abs(created - NowDateTime()) < 1.0 / 24);

        // The modification time is set back to 2001 before the second save. The later check that
        // it is at least the creation time shows the save overwrote the value that was set, while
        // the creation time stayed as it was.
        const TDateTime old = EncodeDate(2001, 2, 3);
        folder->SetLastModificationTime(old);
        folder->SetName(QStringLiteral("项目二"));
        folder->Save();
        // Passing the saved ID with false reads the stored row back, so the checks below see what
        // was written and not the in-memory object.
        auto loaded = TFolder::Create(12, false);
        QCOMPARE(loaded->GetCreationTime(), created);
        QVERIFY(loaded->GetLastModificationTime() >= created);
        QCOMPARE(loaded->GetName(), QStringLiteral("项目二"));

        // An untracked record cannot go through the stamping mapper.
        TQvModificationTrackObjectMapperBase mapper;
        auto category = Dom::TCategory::Create(MinInt, true);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, mapper.Insert(category.get()));
    }

    void gatewayAndLinkStatementsWorkOnTheOpenFile()
    {
        // Root folder 11 exists in every new file. ID 999 is never created.
        QVERIFY(TQvDataGateway::ObjectExists(TFolder::ClassInfo(), 11));
        QVERIFY(!TQvDataGateway::ObjectExists(TFolder::ClassInfo(), 999));
        TkqConnectionBase *connection = GetDataFileConnection();
        // The two link rows differ only in their third argument. A select keyed on 4 and 7
        // therefore finds exactly one of them, joined to root folder 4 and its stored C_Name.
        connection->ExecSQL(TAssociatedInfoTypeUtils::GetInsertSQL(TAssociatedInfoType::aitFolder, 4, 7, 4));
        connection->ExecSQL(TAssociatedInfoTypeUtils::GetInsertSQL(TAssociatedInfoType::aitFolder, 4, 8, 4));
        IDataSetSourcePtr linked = connection->OpenReadOnly(
            TAssociatedInfoTypeUtils::GetSelectSQL(TAssociatedInfoType::aitFolder, QStringLiteral("C_Name"), 4, 7));
        QCOMPARE(linked->GetDataSet()->RecordCount(), 1);
        QCOMPARE(linked->FieldByName(QStringLiteral("C_ID"))->AsInteger(), 4);
        QCOMPARE(linked->FieldByName(QStringLiteral("C_Name"))->AsString(), QStringLiteral("备忘"));
        // ExecSQL returns the number of affected rows, so the delete must hit exactly the one row
        // selected above. The count of 1 that follows assumes that T_InfoFolder held no links
        // before this slot.
        QCOMPARE(connection->ExecSQL(TAssociatedInfoTypeUtils::GetDeleteSQL(TAssociatedInfoType::aitFolder, 4, 7)), 1);
        QCOMPARE(TQvDataGateway::SelectAll(QStringLiteral("T_InfoFolder"), QString(), QStringLiteral("*"), 0)
                     ->GetDataSet()
                     ->RecordCount(),
                 1);
        QCOMPARE(TAssociatedInfoTypeUtils::GetWord(TAssociatedInfoType::aitContact), QStringLiteral("Contact"));
        QCOMPARE(TAssociatedInfoTypeUtils::GetWord(TAssociatedInfoType::aitCategory), QStringLiteral("Category"));
    }

    void schemaRefusesDuplicateNamesMissingTimesAndLongSecrets()
    {
        // Every table in the schema carries the T_ prefix, as the table names of the kinds checked
        // later also show.
        QCOMPARE(TkqDataSchema::GetTablePrefix(), QStringLiteral("T_"));
        // Root folders of different kinds may share a name; siblings of one kind may not.
        auto root = NewFolder(2, QVariant(), QStringLiteral("任务"));
        QCOMPARE(ValidationError(root.get()), QString());
        // The first slot saved a folder under parent 1 with this name, so a sibling of the same
        // kind fails. The same name under folder 12, that first folder itself, passes.
        auto sibling = NewFolder(1, 1, QStringLiteral("项目二"));
        QCOMPARE(ValidationError(sibling.get()), QStringLiteral("名称不能重复！"));
        auto elsewhere = NewFolder(1, 12, QStringLiteral("项目二"));
        QCOMPARE(ValidationError(elsewhere.get()), QString());

        // Category names are unique per C_InfoTypeID. The same name is rejected in kind 1 while a
        // saved one exists, and accepted once the new record moves to kind 2.
        auto category = Dom::TCategory::Create(MinInt, true);
        category->SetIntegerField(QStringLiteral("C_InfoTypeID"), 1);
        category->SetName(QStringLiteral("工作"));
        category->Save();
        auto same = Dom::TCategory::Create(MinInt, true);
        same->SetIntegerField(QStringLiteral("C_InfoTypeID"), 1);
        same->SetName(QStringLiteral("工作"));
        QCOMPARE(ValidationError(same.get()), QStringLiteral("名称不能重复！"));
        same->SetIntegerField(QStringLiteral("C_InfoTypeID"), 2);
        QCOMPARE(ValidationError(same.get()), QString());

        // A start time with no end time fails validation, and the message names the end time.
        auto event = Dom::TEvent::Create(MinInt, true);
        event->SetDateTimeField(QStringLiteral("C_StartTime"), EncodeDate(2024, 5, 1));
        QVERIFY(ValidationError(event.get()).contains(QStringLiteral("结束时间")));

        // The password length limit sits exactly between these two values: 127 characters pass and
        // 128 fail.
        auto password = Dom::TPassword::Create(MinInt, true);
        password->FieldByName(QStringLiteral("C_Password"))->SetAsString(QString(127, QLatin1Char('p')));
        QCOMPARE(ValidationError(password.get()), QString());
        password->FieldByName(QStringLiteral("C_Password"))->SetAsString(QString(128, QLatin1Char('p')));
        QVERIFY(ValidationError(password.get()).contains(QStringLiteral("密码")));
    }

    void mapperNeedsAnOpenFile()
    {
        // With the file closed, GetConnection asserts and the global connection is null. The same
        // mapper object works again once the file reopens, so it looks up the connection on each
        // call instead of holding one from construction.
        TQvDBFileBase::GetInstance()->Close();
        TQvDataMapper mapper;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, mapper.GetConnection());
        QVERIFY(GetDataFileConnection() == nullptr);
        TQvDBFileBase::GetInstance()->Open(FFileName, QString());
        QVERIFY(mapper.GetConnection() != nullptr);
    }

    void informationKindsInTheirFixedOrder()
    {
        // Each kind's ID equals its 1-based position in the table. Its table name is T_ plus the
        // class name without the leading T, so TTask gives T_Task.
        const QList<TInfoTypeDef> &defs = TInfoTypeDefs::All();
        QStringList classes;
        for (const TInfoTypeDef &def : defs)
        {
            classes << def.ClassName;
            QCOMPARE(def.TableName, QStringLiteral("T_") + def.ClassName.mid(1));
            QCOMPARE(def.ID, classes.size());
        }
        QCOMPARE(classes, (QStringList{"TTask", "TDiary", "TStickyNote", "TNote", "TPassword", "TSoftRegCode",
                                       "TEmailAccount", "TFTPAccount", "TFavoriteURL", "TEvent", "TContact"}));
        // Class-name lookup ignores case: the lowercase "tcontact" finds TContact.
        const TInfoTypeDef *contact = TInfoTypeDefs::FindByClassName(QStringLiteral("tcontact"));
        QVERIFY(contact != nullptr);
        QCOMPARE(contact->ID, 11);
        QCOMPARE(contact->GUIDText(), QStringLiteral("{110E1CE1-5702-4992-8160-FE3E9D078F36}"));
        // GUID lookup works from a lowercase GUID string, while GUIDText above yields uppercase.
        QCOMPARE(TInfoTypeDefs::FindByGUID(QUuid(QStringLiteral("{a1120a99-f390-4d3a-a399-873d53a42e07}")))->Caption,
                 QStringLiteral("密码"));
        QCOMPARE(TInfoTypeDefs::FindByID(1)->AllItemsCaption(), QStringLiteral("所有任务"));
        QCOMPARE(TInfoTypeDefs::FindByID(1)->DeletedItemsCaption(), QStringLiteral("已删除任务"));
        QCOMPARE(TInfoTypeDefs::FindByID(1)->MyItemsCaption(), QStringLiteral("我的任务"));
        // Email accounts, kind 7, name their records by C_EmailAddress rather than by a plain name
        // column.
        QCOMPARE(TInfoTypeDefs::FindByID(7)->NameColumn, QStringLiteral("C_EmailAddress"));
        // IDs past the 11 kinds give null instead of asserting.
        QVERIFY(TInfoTypeDefs::FindByID(12) == nullptr);

        // Once cleared, the registry knows only the contact kind. A kind with no class gives null.
        // Enumerating asserts while some kinds lack a class, and a GUID outside the kind table is
        // refused by assertion.
        TInfoTypeRegistry::Clear();
        TInfoTypeRegistry::RegisterInfoClass(contact->GUID, TFolder::ClassInfo());
        QCOMPARE(TInfoTypeRegistry::FindInfoClass(contact->GUID), TFolder::ClassInfo());
        QVERIFY(TInfoTypeRegistry::FindInfoClass(defs.first().GUID) == nullptr);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TInfoTypeRegistry::EnumInfoClasses());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 TInfoTypeRegistry::RegisterInfoClass(QUuid::createUuid(), TFolder::ClassInfo()));
        // The static_cast gives the conditional operator one common pointer type, because the two
        // ClassInfo() results have different types. The contact GUID is registered again here
        // without adding an entry: the enumeration still holds 11 classes, and the contact's class
        // stays in first place.
        for (const TInfoTypeDef &def : defs)
            TInfoTypeRegistry::RegisterInfoClass(def.GUID, def.ID == 11
                                                               ? static_cast<const TDomainClass *>(TFolder::ClassInfo())
                                                               : Dom::TEvent::ClassInfo());
        const QList<const TDomainClass *> enumerated = TInfoTypeRegistry::EnumInfoClasses();
        QCOMPARE(enumerated.size(), 11);
        QCOMPARE(enumerated.first(), TFolder::ClassInfo()); // registered first
        TInfoTypeRegistry::Clear();
    }

    void infoTypeManagerFollowsTheOpenFile()
    {
        // The manager is registered while the file is closed, so it starts empty. Lookups by ID
        // give null, MinInt and an empty root-folder name.
        TInfoTypeRegistry::Clear();
        TInfoTypeRegistry::RegisterInfoClass(TInfoTypeDefs::FindByID(11)->GUID, Dom::TContact::ClassInfo());
        TQvDBFileBase *file = TQvDBFileBase::GetInstance();
        file->Close();
        RegisterInfoTypeMgr();
        TInfoTypeMgr *mgr = TInfoTypeMgr::GetInstance(false);
        QVERIFY(mgr != nullptr);
        QCOMPARE(mgr->Count(), 0);
        QVERIFY(mgr->FindByID(11) == nullptr);
        QCOMPARE(mgr->GetRootFolderID(11), MinInt);
        QCOMPARE(mgr->GetRootFolderName(11), QString());

        // Opening the file fills the manager with all 11 kinds. Only the contact kind has a class,
        // so kind 1 returns null.
        file->Open(FFileName, QString());
        QCOMPARE(mgr->Count(), 11);
        QCOMPARE(mgr->GetInfoClass(11), Dom::TContact::ClassInfo());
        QVERIFY(mgr->GetInfoClass(1) == nullptr); // no class registered for tasks
        QCOMPARE(mgr->GetRootFolderID(11), 11);
        QCOMPARE(mgr->GetRootFolderName(11), QStringLiteral("联系人"));
        // The manager's class-name lookup ignores case, like the kind table's.
        QCOMPARE(mgr->FindByClassName(QStringLiteral("tcontact"))->GetID(), 11);
        QCOMPARE(mgr->FindByClassName(QStringLiteral("TContact"))->GetID(), 11);
        QCOMPARE(mgr->FindByGUIDString(QStringLiteral("{f5e19e90-33f6-4115-92e6-075576e1dc86}"))->GetID(), 10);
        QCOMPARE(mgr->GetInfoClassesByNames({QStringLiteral("TContact")}),
                 QList<const TDomainClass *>{Dom::TContact::ClassInfo()});
        // Asking for classes by a name whose kind has no registered class fails by assertion
        // rather than skipping it.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, mgr->GetInfoClassesByNames({QStringLiteral("TNote")}));

        // Root-folder names are those of opening time.
        GetDataFileConnection()->ExecSQL(QStringLiteral("UPDATE T_Folder SET C_Name = '朋友' WHERE C_ID = 11"));
        // The manager keeps the root-folder names it read when the file opened. A direct SQL
        // update shows up only after a close, which empties the manager, and a reopen.
        QCOMPARE(mgr->GetRootFolderName(11), QStringLiteral("联系人"));
        file->Close();
        QCOMPARE(mgr->Count(), 0);
        file->Open(FFileName, QString());
        QCOMPARE(mgr->GetRootFolderName(11), QStringLiteral("朋友"));
        // Frees the manager and clears the registry so that no later slot sees the classes
        // registered here. The renamed root folder 11 stays in the file.
        TInfoTypeMgr::FreeInstance();
        TInfoTypeRegistry::Clear();
    }
};

KQ_TEST_MAIN(TestQvPersistence)
#include "tst_QvPersistence.moc"
