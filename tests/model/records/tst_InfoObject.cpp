/*
 * Tests information records on real data files: their link lists to folders, categories and
 * contacts, the recycle bin and its batch commands, folders and their hierarchy, and the per-file
 * options. Every test starts from a new temporary file opened in init and closed in cleanup, after
 * initTestCase has registered the units and mapped the two test record classes to the record
 * mapper and to their kinds. The helpers in the anonymous namespace run SQL on the open file's
 * connection, insert raw rows and count orphaned links. Many tests record every statement through
 * the database trace callback and run EXPLAIN QUERY PLAN on them to check that no step reads a
 * whole table.
 */
#include "model/datafile/DataFileRegistration.h"
#include "model/options/FileOptions.h"
#include "model/records/Folder.h"
#include "model/records/FolderUtils.h"
#include "model/records/InfoBatchCommand.h"
#include "model/records/PreloadedLinks.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "KqTest.h"
#include "model/datafile/QvDBFileBase.h"
#include "foundation/domain/kqDataSchema.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/domain/kqPreloadedRows.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/db/kqSQLiteDB.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

// Information records, their link lists, the recycle bin, folders and categories, and the
// per-file options, on real data files. The note and contact classes here are small stand-ins on
// the real tables, so that these tests do not depend on the units of the kinds.
namespace
{
// A note record whose kind, table and name column come from the kind definition found for the
// class name "TNote"; the test below checks those values.
class TTestNote : public TInfoObject
{
    // Meta-class that ties this record class to a kind definition; everything the class info
    // reports about the kind (table, captions, image, kind ID) is read from the definition
    // returned here.
    class TMeta : public TDomainClassOf<TTestNote, TInfoObject::TMetaClass>
    {
    public:
        const TInfoTypeDef *GetInfoTypeDef() const override
        {
            return TInfoTypeDefs::FindByClassName(QStringLiteral("TNote"));
        }
    };
    KQ_DOMAIN_CLASS_META(TTestNote, TInfoObject, TMeta)

public:
    // The comment column of the note table; GetCommentField is expected to find a field by this
    // name.
    QString GetCommentFieldName() const override
    {
        return QStringLiteral("C_Content");
    }
    // Counts calls of ContactsChanged once a test has registered it as a handler; tests compare
    // the count before and after a change rather than expecting an exact number.
    int ContactsChangedCalls = 0;
    int FoldersChangedCalls = 0;
    // Signature matches what TInfoObjectHandler takes, so the test can register it with
    // AddContactsChangedHandler and later remove the same pairing.
    void ContactsChanged(TInfoObject *)
    {
        ++ContactsChangedCalls;
    }
};
KQ_DEFINE_DOMAIN_CLASS(TTestNote)

class TTestContact : public TInfoObject
{
    // Ties the contact record class to the kind definition found for the class name "TContact", as
    // TTestNote's meta-class does for notes.
    class TMeta : public TDomainClassOf<TTestContact, TInfoObject::TMetaClass>
    {
    public:
        const TInfoTypeDef *GetInfoTypeDef() const override
        {
            return TInfoTypeDefs::FindByClassName(QStringLiteral("TContact"));
        }
    };
    KQ_DOMAIN_CLASS_META(TTestContact, TInfoObject, TMeta)

protected:
    // Gives a new contact fixed values for a set of integer and boolean columns after the base
    // initialisation, so that NewContact can save a contact that has only a name set.
    void InitNew() override
    {
        TInfoObject::InitNew();
        // The three order and address-type columns all start at zero.
        for (const char *column : {"C_FullNameOrder", "C_TitleOrder", "C_MailingAddressType"})
            SetIntegerField(QLatin1String(column), 0);
        SetIntegerField(QStringLiteral("C_Gender"), 2);
        SetIntegerField(QStringLiteral("C_BirthdayCalendarID"), 1);
        SetIntegerField(QStringLiteral("C_AnniversaryCalendarID"), 1);
        FieldByName(QStringLiteral("C_RemindBirthday"))->SetAsBoolean(false);
        FieldByName(QStringLiteral("C_RemindAnniversary"))->SetAsBoolean(false);
    }
};
KQ_DEFINE_DOMAIN_CLASS(TTestContact)

const int NoteType = 4;
// Kind IDs as they appear in C_InfoTypeID of the link tables; NoteType is also the key of the note
// kind's root folder, as the folder tests rely on.
const int ContactType = 11;
const int EventType = 10;
const int TaskType = 1;

TSQLiteDatabase *Db()
{
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(GetDataFileConnection());
    KQ_ASSERT(connection != nullptr);
    return connection->Database();
}

// Reads the first column of the first row as an integer, so it also serves for single values such
// as a folder key; a NULL, a missing row or a text like "5,6" reads as 0.
int Count(const QString &ASQL)
{
    return Db()->SelectValue(ASQL).toInt();
}

void Exec(const QString &ASQL)
{
    GetDataFileConnection()->ExecSQL(ASQL);
}

// Inserts a row with every NOT NULL column filled: AValues first, then a neutral value by type.
void InsertRow(const QString &ATable, const QVariantMap &AValues)
{
    // Builds the column and value lists side by side, so both stay in the order the table reports
    // its columns.
    QStringList columns, values;
    TkqConnectionBase *connection = GetDataFileConnection();
    // Columns not in AValues and not required are left out, so they take the table's default;
    // required ones get a date, the text "x" or 0 by type.
    for (const TFieldDef &def : Db()->TableColumns(ATable))
    {
        QVariant value;
        if (AValues.contains(def.Name))
            value = AValues.value(def.Name);
        else if (!def.Required)
            continue;
        else if (def.DataType == TFieldType::ftDateTime)
            value = QStringLiteral("2020-01-01 00:00:00");
        else if (def.DataType == TFieldType::ftWideString || def.DataType == TFieldType::ftMemo)
            value = QStringLiteral("x");
        else
            value = 0;
        columns << def.Name;
        // Strings go through StrToSQL for quoting and everything else through VariantToSQL; a path
        // like "/p/a.jpg" arrives as a string and is quoted, a key like 7 is written bare.
        values << (value.typeId() == QMetaType::QString ? connection->StrToSQL(value.toString())
                                                        : connection->VariantToSQL(value));
    }
    // The statement uses the table's own column names, so a wrong key in AValues that is no column
    // is silently ignored rather than rejected.
    Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(ATable, columns.join(','), values.join(',')));
}

// Creates a new, unsaved note (MinInt stands for no key yet) with a title; callers add links
// before saving, so links can be checked as pending.
TDomainPtr<TTestNote> NewNote(const QString &ATitle)
{
    auto note = TTestNote::Create(MinInt, true);
    note->SetName(ATitle);
    return note;
}

using KqTest::NewFolder;

// Creates and saves a category of the given kind, returning its new key for use in link lists.
int NewCategory(int AInfoTypeID, const QString &AName)
{
    auto category = TCategory::Create(MinInt, true);
    category->SetInfoTypeID(AInfoTypeID);
    category->SetName(AName);
    category->Save();
    return category->GetID();
}

// Saves a contact with only a name; an empty name is allowed and later reads back as the unnamed
// placeholder.
int NewContact(const QString &ATitle)
{
    auto contact = TTestContact::Create(MinInt, true);
    contact->SetName(ATitle);
    contact->Save();
    return contact->GetID();
}

// Hears the notes' changes and deletes: one by one, or by batches when it follows them.
class TNoteObserver : public IDomainChangeObserver, public IDomainBatchObserver
{
public:
    // Registers for both changed and deleted notifications of the note class; the flag true
    // registers and the destructor repeats the calls with false to unregister, so an observer
    // lives exactly as long as its scope.
    explicit TNoteObserver(bool AFollowsBatches) : FFollowsBatches(AFollowsBatches)
    {
        TDomainNotificationMgr::GetInstance()->RegisterChangedObserver(this, TTestNote::ClassInfo(), true);
        TDomainNotificationMgr::GetInstance()->RegisterDeletedObserver(this, TTestNote::ClassInfo(), true);
    }
    ~TNoteObserver() override
    {
        TDomainNotificationMgr::GetInstance()->RegisterChangedObserver(this, TTestNote::ClassInfo(), false);
        TDomainNotificationMgr::GetInstance()->RegisterDeletedObserver(this, TTestNote::ClassInfo(), false);
    }
    void ObjectInserted(TDomainObject *) override
    {
    }
    // Logs the key together with the deleted flag, so an undelete shows up as a change with flag 0
    // rather than a separate event kind.
    void ObjectChanged(TDomainObject *AObject) override
    {
        Events << QStringLiteral("changed %1 flag %2")
                      .arg(AObject->GetID())
                      .arg(static_cast<TInfoObject *>(AObject)->GetDeletedFlag());
    }
    // Logs the key and the name, so a test can tell that the object handed over still carries the
    // record's title.
    void ObjectDeleted(TDomainObject *AObject) override
    {
        Events << QStringLiteral("deleted %1 %2").arg(AObject->GetID()).arg(AObject->GetName());
    }
    // The answer decides how this observer hears of a batch: one BatchWritten call for the whole
    // batch when true, one object notification per record when false, as the batch test checks
    // with one observer of each.
    bool FollowsBatch(const TDomainBatch &) const override
    {
        return FFollowsBatches;
    }
    // Records one line per batch with its kind, its deleted flag and its keys in batch order, such
    // as "batch deleted flag 1: 5,6".
    void BatchWritten(const TDomainBatch &ABatch) override
    {
        QStringList ids;
        for (int id : ABatch.IDs)
            ids << QString::number(id);
        Events << QStringLiteral("batch %1 flag %2: %3")
                      .arg(ABatch.Kind == TDomainBatch::bkDeleted ? "deleted" : "changed")
                      .arg(ABatch.DeletedFlag)
                      .arg(ids.join(','));
    }
    // Lines in the order the notifications arrived; tests compare the whole list and clear it
    // between phases.
    QStringList Events;

private:
    bool FFollowsBatches;
};

// Link rows that name a record missing from the table of their kind.
int OrphanLinks()
{
    // For every kind and each of the three link tables, counts link rows of that kind whose
    // C_InfoID has no row in the kind's table, and sums them; zero means no deletion left a
    // dangling link.
    int orphans = 0;
    for (const TInfoTypeDef &def : TInfoTypeDefs::All())
        for (const QString &link :
             {QStringLiteral("T_InfoFolder"), QStringLiteral("T_InfoCategory"), QStringLiteral("T_InfoContact")})
            orphans += Count(QStringLiteral("SELECT count(*) FROM %1 WHERE C_InfoTypeID = %2 AND C_InfoID NOT IN "
                                            "(SELECT C_ID FROM %3)")
                                 .arg(link)
                                 .arg(def.ID)
                                 .arg(def.TableName));
    return orphans;
}

bool ForeignKeysHold()
{
    return Db()->SelectValue(QStringLiteral("PRAGMA foreign_key_check")).isNull();
}

// Gives each column type a value that tests storage round trips: the seed's parity picks null or a
// value for dates and blobs, so seed 1 writes a leap-day date, a blob and true, and seed 2 writes
// nulls and false.
QVariant SampleValue(const TFieldDef &ADef, int ASeed)
{
    switch (ADef.DataType)
    {
    case TFieldType::ftDateTime:
        return ASeed % 2 == 0 ? QVariant() : QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
        // Text with non-Latin characters, corner quotes, a single quote and a character outside
        // the basic plane, so quoting and encoding are both exercised; the seed keeps the value
        // distinct per run.
        return QStringLiteral("中文「引号」'%1' 😀").arg(ASeed);
    case TFieldType::ftBlob:
        // The explicit length 12 keeps the leading zero byte, which the C string alone would end
        // at.
        return ASeed % 2 == 0 ? QVariant() : QVariant(QByteArray("\x00\xff{\\rtf1 中}", 12));
    case TFieldType::ftBoolean:
        return ASeed % 2 == 1;
    default:
        return ASeed;
    }
}
} // namespace

class TestInfoObject : public QObject
{
    Q_OBJECT

    QString FFileName;

    // Each call picks a new temporary file name, so no test sees data left by another; the file is
    // created with the same password Reopen uses.
    void OpenNewFile()
    {
        FFileName = KqTest::NewTempFileName();
        TQvDBFileBase::GetInstance()->NewFile(FFileName, QStringLiteral("密码"));
    }
    // Closing and opening the same file drops everything held in memory, so whatever a test reads
    // afterwards comes from the file itself.
    void Reopen()
    {
        TQvDBFileBase::GetInstance()->Close();
        TQvDBFileBase::GetInstance()->Open(FFileName, QStringLiteral("密码"));
    }

private slots:
    // Registers the data file, kind, option, record and folder units, then maps both test classes
    // to the record mapper and registers them under their kinds' GUIDs, so loading a record of
    // those kinds yields these classes.
    void initTestCase()
    {
        RegisterDataFileUnits();
        RegisterInfoTypeMgr();
        RegisterFileOptions();
        RegisterInfoObjectClasses();
        RegisterFolderClasses();
        TMapperRegistry::RegisterMapper(TTestNote::ClassInfo(), TInfoObjectMapper::ClassInfo());
        TMapperRegistry::RegisterMapper(TTestContact::ClassInfo(), TInfoObjectMapper::ClassInfo());
        TInfoTypeRegistry::RegisterInfoClass(TTestNote::ClassInfo()->GetInfoTypeGUID(), TTestNote::ClassInfo());
        TInfoTypeRegistry::RegisterInfoClass(TTestContact::ClassInfo()->GetInfoTypeGUID(), TTestContact::ClassInfo());
    }
    // A new file per test; the registrations from initTestCase stay in place across tests.
    void init()
    {
        OpenNewFile();
    }
    void cleanup()
    {
        TQvDBFileBase::GetInstance()->Close();
    }
    // Undoes initTestCase: finalises the units, frees the options instance and clears both
    // registries.
    void cleanupTestCase()
    {
        FinalizeDataFileUnits();
        TFileOptions::FreeInstance();
        TInfoTypeRegistry::Clear();
        TMapperRegistry::Clear();
    }

    // The class info's table, name column, captions, image and kind ID all come from the note kind
    // definition; the contact kind's default view settings differ from the note's.
    void kindDescriptionComesFromTheKindTable()
    {
        const TInfoObjectClass *note = TTestNote::ClassInfo();
        QCOMPARE(note->GetTableName(), QStringLiteral("T_Note"));
        QCOMPARE(note->GetNameFieldName(), QStringLiteral("C_Title"));
        QCOMPARE(note->GetAllItemsCaption(), QStringLiteral("所有备忘"));
        QCOMPARE(note->GetDeletedItemsCaption(), QStringLiteral("已删除备忘"));
        QCOMPARE(note->GetMyItemsCaption(), QStringLiteral("我的备忘"));
        QCOMPARE(note->GetImageIndex(), 36);
        QCOMPARE(note->GetInfoTypeID(), NoteType);
        QVERIFY(note->GetDefaultGeneralViewSetting().ShowComment);
        QCOMPARE(note->GetDefaultGeneralViewSetting().DetailsCommentHeightPercent, 50.0);
        const TGeneralViewSettingRec contact = TTestContact::ClassInfo()->GetDefaultGeneralViewSetting();
        QCOMPARE(contact.CommentWidthPercent, 60.0);
        QCOMPARE(contact.ShowDetailsFieldRange, 1);

        auto fresh = NewNote(QStringLiteral("会议"));
        QVERIFY(!fresh->GetDeletedFlag());
        QVERIFY(fresh->GetCommentField() != nullptr);
        // Duplicate prefixes the title with the copy marker and a space, as the expected name
        // shows.
        fresh->Duplicate();
        QCOMPARE(fresh->GetName(), QStringLiteral("复件 会议"));
    }

    void newRecordWritesLinksOnlyOnceSavedWithItems()
    {
        // One folder, two categories (the second added twice to the note), and a contact with an
        // empty name.
        const int folder = NewFolder(NoteType, NoteType, QStringLiteral("工作"));
        const int catA = NewCategory(NoteType, QStringLiteral("b"));
        const int catB = NewCategory(NoteType, QStringLiteral("A"));
        const int contact = NewContact(QString());
        auto note = NewNote(QStringLiteral("计划"));
        QVERIFY(note->GetFolders()->IsEmpty());
        QVERIFY(!note->IsFoldersModified());
        note->GetFolders()->Add(folder, QStringLiteral("工作"));
        note->GetCategories()->Add(catA, QStringLiteral("b"));
        note->GetCategories()->Add(catB, QStringLiteral("A"));
        // Adding an ID already in the list leaves it unchanged; the copy below expects two
        // categories, not three.
        note->GetCategories()->Add(catB, QStringLiteral("A")); // already there
        note->GetContacts()->Add(contact, QString());
        QVERIFY(note->GetModified());
        // Link rows are written only by Save; until then the additions live in memory only,
        // although the record already counts as modified.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoCategory")), 0);
        note->Save();
        QVERIFY(!note->GetModified());

        auto loaded = TTestNote::Create(note->GetID(), true);
        QCOMPARE(loaded->GetFolders()->GetIDs(), QList<int>{folder});
        QCOMPARE(loaded->GetCategories()->GetNamesText(), QStringLiteral("A, b"));
        // A contact saved with an empty name reads back as the unnamed placeholder text in the
        // link list.
        QCOMPARE(loaded->GetContacts()->GetItem(0)->Name, QStringLiteral("未命名"));
        // True when any of the given IDs is linked; 999 is no category, catA is.
        QVERIFY(loaded->GetCategories()->ContainsAnyID({999, catA}));
        // Through the base class pointer, GetModified still takes the link lists into account, so
        // code holding only a domain object sees pending link changes.
        TDomainObject *asRecord = loaded.get();
        QVERIFY(!asRecord->GetModified());
        loaded->GetCategories()->Remove(catA);
        QVERIFY(asRecord->GetModified()); // a changed list counts for every caller

        // A copy saved as a new record takes every link along.
        TDomainPtr<TTestNote> copy = TTestNote::CreateCopy(note.get(), true);
        // Clearing the key makes Save insert a new row; the copy's link lists go along and are
        // written as new link rows for the new key.
        copy->ClearID();
        copy->Duplicate();
        copy->Save();
        QCOMPARE(copy->GetName(), QStringLiteral("复件 计划"));
        auto reloaded = TTestNote::Create(copy->GetID(), false);
        QCOMPARE(reloaded->GetFolders()->GetIDs(), QList<int>{folder});
        QCOMPARE(reloaded->GetCategories()->GetIDs().size(), 2);
        QCOMPARE(reloaded->GetContacts()->GetIDs(), QList<int>{contact});
    }

    // A record's links are read through the link table's key and the linked rows' keys: a test of
    // every row of the linked table (all contacts) per record made a copy of many records take hours.
    // The lists come in the linked table's order, as before.
    void linksAreReadByKeyInTheLinkedTablesOrder()
    {
        // Folders, categories and contacts are made B first, then A, and the note links A before
        // B; the checks then show the lists in creation order, not in the order of adding.
        const int folderB = NewFolder(NoteType, NoteType, QStringLiteral("乙"));
        const int folderA = NewFolder(NoteType, NoteType, QStringLiteral("甲"));
        const int catB = NewCategory(NoteType, QStringLiteral("b"));
        const int catA = NewCategory(NoteType, QStringLiteral("a"));
        const int contactB = NewContact(QStringLiteral("乙"));
        const int contactA = NewContact(QStringLiteral("甲"));
        auto note = NewNote(QStringLiteral("会议"));
        note->GetFolders()->Add(folderA, QString());
        note->GetFolders()->Add(folderB, QString());
        note->GetCategories()->Add(catA, QString());
        note->GetCategories()->Add(catB, QString());
        note->GetContacts()->Add(contactA, QString());
        note->GetContacts()->Add(contactB, QString());
        note->Save();
        // Later keys earlier in the table: the lists follow the table, not the keys.
        GetDataFileConnection()->BeginTrans();
        Exec(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
        // Moves contact B to a key 1000 higher, so its key is now larger than contact A's while
        // the expected list still has it first.
        Exec(QStringLiteral("UPDATE T_Contact SET C_ID = C_ID + 1000 WHERE C_ID = %1").arg(contactB));
        Exec(QStringLiteral("UPDATE T_InfoContact SET C_ContactID = C_ContactID + 1000 WHERE C_ContactID = %1")
                 .arg(contactB));
        GetDataFileConnection()->CommitTrans();

        QStringList statements;
        Db()->SetTraceCallback([&statements](const QString &ASQL) { statements << ASQL; });
        // Clears the trace callback on every way out, since a failing QCOMPARE returns from the
        // test before the explicit reset further down.
        const TScopeExit untrace([] { Db()->SetTraceCallback(nullptr); });
        auto loaded = TTestNote::Create(note->GetID(), false);
        // Each list comes back in creation order, B before A, also for the contact whose key was
        // raised, so the order does not follow the keys.
        QCOMPARE(loaded->GetFolders()->GetIDs(), (QList<int>{folderB, folderA}));
        QCOMPARE(loaded->GetCategories()->GetIDs(), (QList<int>{catB, catA}));
        QCOMPARE(loaded->GetContacts()->GetIDs(), (QList<int>{contactB + 1000, contactA}));
        QCOMPARE(loaded->GetContacts()->GetItem(1)->Name, QStringLiteral("甲"));
        Db()->SetTraceCallback(nullptr);
        // The statements that read the folder, category and contact tables; one per list, three in
        // all.
        const QStringList reads =
            statements.filter(QRegularExpression(QStringLiteral("FROM T_(Folder|Category|Contact)\\b")));
        QCOMPARE(reads.size(), 3);
        for (const QString &read : reads)
        {
            // Every step of each read's plan is checked: a step beginning with SCAN of a T_ table
            // means the whole table is read, and the failure message shows the statement and the
            // step.
            IDataSetSourcePtr plan =
                GetDataFileConnection()->OpenQuery(QStringLiteral("EXPLAIN QUERY PLAN ") + read, 0);
            for (plan->First(); !plan->Eof(); plan->Next())
            {
                const QString step = plan->FieldByName(QStringLiteral("detail"))->AsString();
                static const QRegularExpression wholeTable(QStringLiteral("^SCAN (TABLE )?T_"));
                QVERIFY2(!step.contains(wholeTable), qPrintable(read + QStringLiteral(": ") + step));
            }
        }
    }

    // Records preloaded a batch at a time read each batch's rows and links with one query; what
    // their loads give is the same as loading them one by one: a copy of each, with its links, is
    // the same.
    void preloadedRecordsLoadAsOneByOne()
    {
        const int otherFolder = NewFolder(NoteType, NoteType, QStringLiteral("乙"));
        const int folder = NewFolder(NoteType, NoteType, QStringLiteral("甲"));
        const int otherCategory = NewCategory(NoteType, QStringLiteral("次要"));
        const int category = NewCategory(NoteType, QStringLiteral("重要"));
        const int otherContact = NewContact(QStringLiteral("李四"));
        const int contact = NewContact(QStringLiteral("张三"));
        QList<int> ids;
        // Five notes: every one has the folder and the contact, even ones also get the category,
        // odd ones add a second link of each kind, linked after the first.
        for (int i = 0; i < 5; ++i)
        {
            auto note = NewNote(QStringLiteral("便条%1").arg(i));
            note->FieldByName(QStringLiteral("C_Content"))->SetAsString(QStringLiteral("内容 %1").arg(i));
            note->GetFolders()->Add(folder, QString());
            if (i % 2 == 0)
                note->GetCategories()->Add(category, QString());
            note->GetContacts()->Add(contact, QString());
            // Two links of a kind: in the linked table's order, as a record's own read gives them.
            if (i % 2 == 1)
            {
                note->GetFolders()->Add(otherFolder, QString());
                note->GetCategories()->Add(otherCategory, QString());
                note->GetCategories()->Add(category, QString());
                note->GetContacts()->Add(otherContact, QString());
            }
            note->Save();
            ids << note->GetID();
        }
        // A copy of each record as a new one; the copies' values and links, by the original's title.
        const auto copyAll = [&ids](const TDomainClass *APreloaded) {
            QList<int> copies;
            for (qsizetype start = 0; start < ids.size(); start += 2)
            {
                const QList<int> batch = ids.mid(start, 2);
                RunInDataFileTransaction([&] {
                    std::optional<TPreloadedRows> rows;
                    std::optional<TPreloadedLinks> links;
                    if (APreloaded != nullptr)
                    {
                        // Constructed inside the transaction, before any record of the batch is
                        // loaded, so the loads below can take their rows and links from what the
                        // batch read.
                        rows.emplace(APreloaded, batch);
                        links.emplace(NoteType, batch);
                    }
                    for (int id : batch)
                    {
                        auto original = TTestNote::Create(id, false);
                        // Clone(false) followed by ClearID turns each original into an unsaved new
                        // record that Save inserts with its own key.
                        TDomainObjectPtr copy = original->Clone(false);
                        copy->ClearID();
                        copy->Save();
                        copies << copy->GetID();
                    }
                });
            }
            // Reads each copy back on its own and renders it as title, content, deleted flag, then
            // folder, category and contact keys, all joined by '|', so two runs compare as plain
            // strings.
            QStringList made;
            for (int id : copies)
            {
                auto copy = TTestNote::Create(id, false);
                QStringList values;
                for (const char *column : {"C_Title", "C_Content", "C_DeletedFlag"})
                    values << copy->GetFieldValue(QLatin1String(column)).toString();
                for (TAssociatedInfos *links : {static_cast<TAssociatedInfos *>(copy->GetFolders()),
                                                static_cast<TAssociatedInfos *>(copy->GetCategories()),
                                                static_cast<TAssociatedInfos *>(copy->GetContacts())})
                    for (int link : links->GetIDs())
                        values << QString::number(link);
                made << values.join(u'|');
            }
            return made;
        };
        // The baseline, loading one by one with no preloading; the run with preloading below must
        // give exactly the same strings.
        const QStringList oneByOne = copyAll(nullptr);
        QCOMPARE(oneByOne.size(), 5);
        QCOMPARE(oneByOne.at(0), QStringLiteral("便条0|内容 0|false|%1|%2|%3").arg(folder).arg(category).arg(contact));
        // Note 1 lists the other folder, category and contact before the main ones, since those
        // were created first, although the note added them second.
        QCOMPARE(oneByOne.at(1), QStringLiteral("便条1|内容 1|false|%1|%2|%3|%4|%5|%6")
                                     .arg(otherFolder)
                                     .arg(folder)
                                     .arg(otherCategory)
                                     .arg(category)
                                     .arg(otherContact)
                                     .arg(contact));

        QStringList statements;
        Db()->SetTraceCallback([&statements](const QString &ASQL) { statements << ASQL; });
        const TScopeExit untrace([] { Db()->SetTraceCallback(nullptr); });
        // Same copies and same links when the rows and links come from the preloaded batches.
        QCOMPARE(copyAll(TTestNote::ClassInfo()), oneByOne);
        Db()->SetTraceCallback(nullptr);
        // The originals' rows: a query per batch of two, none per record; the copies are read back
        // one by one above.
        const QString originals = QStringLiteral("SELECT * FROM T_Note WHERE C_ID IN (");
        // Three batches of originals, so three reads of their rows by key list.
        QCOMPARE(statements.filter(originals).size(), 3);
        // Their links: a query per link table and batch, none per record.
        QCOMPARE(statements.filter(QStringLiteral("FROM T_InfoFolder l JOIN")).size(), 3);
        // No statement reads an original's row or links by its own key; the copies have keys of
        // their own, so reading them back does not match.
        for (int id : ids)
        {
            QVERIFY(statements.filter(QRegularExpression(QStringLiteral("FROM T_Note WHERE C_ID = %1$").arg(id)))
                        .isEmpty());
            QVERIFY(
                statements.filter(QRegularExpression(QStringLiteral("SELECT .*C_InfoID = %1\\b").arg(id))).isEmpty());
        }
    }

    void linkSetsAreRewrittenOnlyWhenModified()
    {
        const int f3 = NewFolder(NoteType, NoteType, QStringLiteral("三"));
        const int f5 = NewFolder(NoteType, NoteType, QStringLiteral("五"));
        const int cat = NewCategory(NoteType, QStringLiteral("类"));
        auto note = NewNote(QStringLiteral("记录"));
        note->GetFolders()->Add(f3, QString());
        note->GetFolders()->Add(f5, QString());
        note->GetCategories()->Add(cat, QString());
        note->Save();

        QStringList statements;
        Db()->SetTraceCallback([&statements](const QString &ASQL) { statements << ASQL; });
        auto loaded = TTestNote::Create(note->GetID(), true);
        // Reading the category list loads it without marking it modified, so Save must not rewrite
        // it.
        loaded->GetCategories(); // read, not changed
        loaded->SetName(QStringLiteral("记录二"));
        loaded->GetFolders()->Remove(f5);
        loaded->Save();
        Db()->SetTraceCallback(nullptr);
        // No DELETE or INSERT touches the category links, which were only read.
        QCOMPARE(statements.filter(QStringLiteral("T_InfoCategory")).filter(QRegularExpression("^(DELETE|INSERT)")),
                 QStringList());
        // The folder list changed, so exactly two writing statements reach T_InfoFolder.
        QCOMPARE(statements.filter(QRegularExpression("^(DELETE|INSERT).*T_InfoFolder")).size(), 2);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoFolder WHERE C_InfoID = %1").arg(note->GetID())), 1);
        // The one folder left must be f3, the one not removed.
        QCOMPARE(Count(QStringLiteral("SELECT C_FolderID FROM T_InfoFolder WHERE C_InfoID = %1").arg(note->GetID())),
                 f3);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoCategory")), 1);
    }

    // A save whose transaction fails after its folders were written (here at the categories; a full
    // disk at the commit alike) is rolled back: the retry writes the same additions and removals.
    void aSaveRolledBackWritesTheSameLinksWhenRetried()
    {
        const int kept = NewFolder(NoteType, NoteType, QStringLiteral("留下"));
        const int removed = NewFolder(NoteType, NoteType, QStringLiteral("移走"));
        const int added = NewFolder(NoteType, NoteType, QStringLiteral("加入"));
        const int cat = NewCategory(NoteType, QStringLiteral("类"));
        auto note = NewNote(QStringLiteral("记录"));
        note->GetFolders()->Add(kept, QString());
        note->GetFolders()->Add(removed, QString());
        note->Save();
        const int id = note->GetID();

        note->GetFolders()->Remove(removed);
        note->GetFolders()->Add(added, QString());
        note->GetCategories()->Add(cat, QString());
        // A temporary trigger makes any insert into the category links abort, so Save fails after
        // the folder changes were already written in the same transaction.
        Exec(QStringLiteral(
            "CREATE TEMP TRIGGER refuse BEFORE INSERT ON T_InfoCategory BEGIN SELECT RAISE(ABORT, '拒绝'); END"));
        QVERIFY_THROWS_EXCEPTION(Exception, note->Save());
        Exec(QStringLiteral("DROP TRIGGER refuse"));
        // The failed save leaves no transaction open, and the folder rows below show its writes
        // undone.
        QVERIFY(!GetDataFileConnection()->InTransaction());
        // Reads the note's folder keys from the file in key order, so the comparison does not
        // depend on the list's own order.
        const auto folders = [id] {
            QList<int> ids;
            const IDataSetSourcePtr rows = GetDataFileConnection()->OpenQuery(
                QStringLiteral("SELECT C_FolderID FROM T_InfoFolder WHERE C_InfoID = %1 ORDER BY C_FolderID").arg(id),
                0);
            for (TDataSet *data = rows->GetDataSet(); !data->Eof(); data->Next())
                ids << data->Fields(0)->AsInteger();
            return ids;
        };
        // After the rollback the file still holds the folders as they were before the failed save.
        QCOMPARE(folders(), (QList<int>{kept, removed}));

        // The note still holds its pending changes, so the retry removes, adds and writes the
        // category just as the first attempt meant to.
        note->Save();
        QCOMPARE(folders(), (QList<int>{kept, added}));
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoCategory WHERE C_InfoID = %1").arg(id)), 1);
    }

    void newNamesAndDeletionsReachLoadedRecords()
    {
        const int folder = NewFolder(NoteType, NoteType, QStringLiteral("旧目录"));
        const int cat = NewCategory(NoteType, QStringLiteral("旧类"));
        const int contact = NewContact(QStringLiteral("张三"));
        auto note = NewNote(QStringLiteral("便条"));
        note->GetFolders()->Add(folder, QString());
        note->GetCategories()->Add(cat, QString());
        note->GetContacts()->Add(contact, QString());
        note->Save();
        auto loaded = TTestNote::Create(note->GetID(), true);
        // The three lists are loaded before the linked rows change, so the checks below test
        // updates to lists already in memory.
        loaded->GetFolders();
        loaded->GetCategories();
        loaded->GetContacts();
        // Registered so the test can see that a contact's change reaches the note's handler;
        // removed again at the end.
        loaded->AddContactsChangedHandler(TInfoObjectHandler(loaded.get(), &TTestNote::ContactsChanged));

        auto f = TFolder::Create(folder, true);
        f->SetName(QStringLiteral("新目录"));
        f->Save();
        auto c = TCategory::Create(cat, true);
        c->SetName(QStringLiteral("新类"));
        c->Save();
        // Clearing the contact's name makes the note's list show the unnamed placeholder.
        auto person = TTestContact::Create(contact, true);
        person->SetName(QString());
        person->Save();
        QCOMPARE(loaded->GetFolders()->GetItem(0)->Name, QStringLiteral("新目录"));
        QCOMPARE(loaded->GetCategories()->GetItem(0)->Name, QStringLiteral("新类"));
        QCOMPARE(loaded->GetContacts()->GetItem(0)->Name, QStringLiteral("未命名"));
        QVERIFY(loaded->ContactsChangedCalls > 0);
        // Updated names only refresh the lists in memory; the record has no pending change to
        // save.
        QVERIFY(!loaded->GetModified()); // new names change no link rows

        // Deleting a category drops it from the loaded list and marks the list modified, while its
        // link row is already gone from the file.
        TCategory::Create(cat, true)->Delete();
        QVERIFY(loaded->GetCategories()->IsEmpty());
        QVERIFY(loaded->IsCategoriesModified());
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoCategory")), 0);
        loaded->Save();
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Category")), 0);

        // A contact that only goes into the recycle bin stays linked, in memory and in the file.
        const int calls = loaded->ContactsChangedCalls;
        TTestContact::Create(contact, true)->Delete();
        QCOMPARE(loaded->GetContacts()->GetIDs(), QList<int>{contact});
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoContact WHERE C_ContactID = %1").arg(contact)), 1);
        TTestContact::Create(contact, true)->Delete();
        QVERIFY(loaded->GetContacts()->IsEmpty());
        QVERIFY(loaded->ContactsChangedCalls > calls);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoContact")), 0);
        QVERIFY(ForeignKeysHold());
        loaded->RemoveContactsChangedHandler(TInfoObjectHandler(loaded.get(), &TTestNote::ContactsChanged));
    }

    void deletingAFolderMovesRecordsOnlyInItToTheRoot()
    {
        const int f1 = NewFolder(NoteType, NoteType, QStringLiteral("甲"));
        const int f2 = NewFolder(NoteType, NoteType, QStringLiteral("乙"));
        auto both = NewNote(QStringLiteral("两处"));
        both->GetFolders()->Add(f1, QString());
        both->GetFolders()->Add(f2, QString());
        both->Save();
        auto only = NewNote(QStringLiteral("一处"));
        only->GetFolders()->Add(f1, QString());
        only->Save();
        // A view setting row bound to folder f1; deleting the folder must remove it too.
        InsertRow(QStringLiteral("T_ViewSetting"),
                  {{"C_ID", 100}, {"C_InfoTypeID", NoteType}, {"C_FolderID", f1}, {"C_ViewSettingType", 2}});
        // Loads the note's folders before the deletion, so the final check tests the update of a
        // list already in memory.
        both->GetFolders();

        TFolder::Create(f1, true)->Delete();
        // Concatenates a record's folder keys; with exactly one folder the text converts to that
        // key, while two would read as 0, so each check also proves a single link.
        const auto folderOf = [](int AInfoID) {
            return Count(
                QStringLiteral("SELECT group_concat(C_FolderID) FROM T_InfoFolder WHERE C_InfoID = %1").arg(AInfoID));
        };
        QCOMPARE(folderOf(both->GetID()), f2);
        // The note linked only to f1 now lies in the root folder, whose key is the kind ID.
        QCOMPARE(folderOf(only->GetID()), NoteType); // the root folder of the kind
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_ViewSetting WHERE C_ID = 100")), 0);
        QCOMPARE(both->GetFolders()->GetIDs(), QList<int>{f2});
        QVERIFY(ForeignKeysHold());
    }

    void folderOrderNamesAndHierarchy()
    {
        const int a = NewFolder(NoteType, NoteType, QStringLiteral("甲"));
        QCOMPARE(a, 12);
        QCOMPARE(TFolder::Create(a, false)->GetOrder(), 12); // after every folder of every kind
        const int a1 = NewFolder(NoteType, a, QStringLiteral("子"));
        const int b = NewFolder(NoteType, NoteType, QStringLiteral("乙"));
        const int b1 = NewFolder(NoteType, b, QStringLiteral("子")); // same name, other parent
        const int a11 = NewFolder(NoteType, a1, QStringLiteral("孙"));
        // Folder names are checked among the children of one parent: "子" exists under a but not
        // under a1.
        QVERIFY(TFolderGateway::FolderNameExists(NoteType, a, QStringLiteral("子")));
        QVERIFY(!TFolderGateway::FolderNameExists(NoteType, a1, QStringLiteral("子")));
        QVERIFY(TFolderGateway::FolderNameExists(NoteType, MinInt, QStringLiteral("备忘")));

        auto twin = TFolder::Create(MinInt, true);
        twin->SetInfoTypeID(NoteType);
        twin->SetParentID(a);
        twin->SetName(QStringLiteral("子"));
        // Validate refuses a second child of a with a name already used there.
        QVERIFY_THROWS_EXCEPTION(EkqInvalidFieldValueException, twin->Validate());

        // With false the start folder itself is left out, with true it is included; the order goes
        // depth first, each folder followed by its descendants, as the later checks after the swap
        // show.
        QCOMPARE(TFolderUtils::GetDescendantFolderIDs(NoteType, NoteType, false), (QList<int>{a, a1, a11, b, b1}));
        QCOMPARE(TFolderUtils::GetDescendantFolderIDs(NoteType, a, true), (QList<int>{a, a1, a11}));
        QVERIFY(TFolderUtils::IsDescendantFolder(NoteType, a11, a));
        // A folder is not its own descendant, and an unknown key or a folder of another branch is
        // not one either.
        QVERIFY(!TFolderUtils::IsDescendantFolder(NoteType, a, a));
        QVERIFY(!TFolderUtils::IsDescendantFolder(NoteType, b1, a));
        QVERIFY(!TFolderUtils::IsDescendantFolder(NoteType, 999, a));
        QVERIFY(TFolderGateway::HasChildFolders(NoteType, a));
        QVERIFY(!TFolderGateway::HasChildFolders(NoteType, a11));

        // Swapping the order values of a and b puts b and its subtree first in the descendant
        // list.
        TFolderMapper::SwapFolderOrders(a, b);
        QCOMPARE(TFolderUtils::GetDescendantFolderIDs(NoteType, NoteType, false), (QList<int>{b, b1, a, a1, a11}));
        QCOMPARE(TFolderMapper::GetInfoTypeIDOfFolder(b1), NoteType);

        // A folder with sub-folders is refused, and nothing of it goes.
        QVERIFY_THROWS_EXCEPTION(Exception, TFolder::Create(a, true)->Delete());
        QVERIFY(TQvDataGateway::ObjectExists(TFolder::ClassInfo(), a));

        // The rows carry each folder's parent, the kind's root folder at the top, in C_Order order.
        QHash<int, TFolderUtils::TFolderRow> rows;
        QList<int> order;
        // Rows of every folder of the kind, the root included, so six rows for the five folders
        // made here plus the root.
        for (const TFolderUtils::TFolderRow &row : TFolderUtils::GetFolderRows(NoteType))
        {
            rows.insert(row.ID, row);
            order << row.ID;
        }
        QCOMPARE(order.size(), 6);
        // The root folder's parent is MinInt, the marker for no parent.
        QCOMPARE(rows.value(NoteType).ParentID, MinInt);
        QCOMPARE(rows.value(a11).ParentID, a1);
        QCOMPARE(rows.value(a11).Name, QStringLiteral("孙"));
        QVERIFY(order.indexOf(b) < order.indexOf(a));
    }

    // The folder selections give the undeleted records of the kind linked to any of the folders,
    // each once, and find them through the keys: no step of the plan reads a whole table, also in
    // the form a list reads in parts.
    void folderSelectionsFindTheRecordsOfTheFoldersByKey_data()
    {
        // Each row names the folders to select and the titles expected: a selection covers only
        // records linked directly to a listed folder, never those of sub-folders, and each record
        // once.
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one folder") << QStringList{"甲"} << QStringList{"甲一", "甲乙", "甲丙"};
        QTest::newRow("a sub-folder alone") << QStringList{"丙"} << QStringList{"甲丙", "丙一"};
        QTest::newRow("a folder with its sub-folder")
            << QStringList{"甲", "丙"} << QStringList{"甲一", "甲乙", "甲丙", "丙一"};
        QTest::newRow("two folders, a record in both once")
            << QStringList{"甲", "乙"} << QStringList{"甲一", "甲乙", "甲丙", "乙一"};
        // Only the record linked to the root itself is found, not the records of the root's
        // sub-folders.
        QTest::newRow("the root folder: its own links only") << QStringList{"便笺"} << QStringList{"根一"};
        QTest::newRow("an empty folder") << QStringList{"空"} << QStringList{};
        QTest::newRow("no folder") << QStringList{} << QStringList{};
    }
    void folderSelectionsFindTheRecordsOfTheFoldersByKey()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, expected);
        // The root folder is known by the kind ID; the others get the keys NewFolder returns, with
        // 丙 under 甲 and 空 left empty.
        QHash<QString, int> ids{{QStringLiteral("便笺"), NoteType}};
        ids.insert(QStringLiteral("甲"), NewFolder(NoteType, NoteType, QStringLiteral("甲")));
        ids.insert(QStringLiteral("乙"), NewFolder(NoteType, NoteType, QStringLiteral("乙")));
        ids.insert(QStringLiteral("丙"), NewFolder(NoteType, ids.value(QStringLiteral("甲")), QStringLiteral("丙")));
        ids.insert(QStringLiteral("空"), NewFolder(NoteType, NoteType, QStringLiteral("空")));
        // Makes and saves a note linked to the named folders; with ADeleted it then goes into the
        // bin, where no selection may find it.
        const auto note = [&ids](const QString &ATitle, const QStringList &AFolders, bool ADeleted = false) {
            auto record = NewNote(ATitle);
            for (const QString &folder : AFolders)
                record->GetFolders()->Add(ids.value(folder), QString());
            record->Save();
            if (ADeleted)
                record->Delete();
            return record->GetID();
        };
        note(QStringLiteral("甲一"), {QStringLiteral("甲")});
        note(QStringLiteral("甲乙"), {QStringLiteral("甲"), QStringLiteral("乙")});
        note(QStringLiteral("甲丙"), {QStringLiteral("甲"), QStringLiteral("丙")});
        note(QStringLiteral("乙一"), {QStringLiteral("乙")});
        note(QStringLiteral("丙一"), {QStringLiteral("丙")});
        note(QStringLiteral("根一"), {QStringLiteral("便笺")});
        note(QStringLiteral("无"), {});
        // Linked to three folders but in the bin, so no row of the data may list it.
        note(QStringLiteral("甲删"), {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}, true);
        // A link of another kind whose record key is a note's: it names no note.
        const int stranger = note(QStringLiteral("他类"), {});
        Exec(QStringLiteral("INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (%1, %2, %3), "
                            "(%1, %2, %4), (%1, %2, %5), (%1, %2, %6)")
                 .arg(ContactType)
                 .arg(stranger)
                 .arg(ids.value(QStringLiteral("甲")))
                 .arg(ids.value(QStringLiteral("乙")))
                 .arg(ids.value(QStringLiteral("丙")))
                 .arg(NoteType));
        QList<int> folderIDs;
        for (const QString &folder : folders)
            folderIDs << ids.value(folder);

        // Collects the titles of a result set and sorts them, so the comparison does not depend on
        // the query's row order.
        const auto titles = [](const IDataSetSourcePtr &ARows) {
            QStringList result;
            for (ARows->First(); !ARows->Eof(); ARows->Next())
                result << ARows->FieldByName(QStringLiteral("C_Title"))->AsString();
            result.sort();
            return result;
        };
        expected.sort();
        const QString table = QStringLiteral("T_Note");
        QCOMPARE(titles(TInfoObjectGateway::SelectUndeletedInfosInFolders(table, 0, folderIDs)), expected);
        // With one folder, the single-folder selection must give the same rows as the list form.
        if (folderIDs.size() == 1)
            QCOMPARE(titles(TInfoObjectGateway::SelectUndeletedInfosInFolder(table, 0, folderIDs.first())), expected);

        // No folder is a condition that holds for no row: nothing is read, whatever the plan says.
        if (folderIDs.isEmpty())
            return;
        // The same conditions the selections use, checked as a full read and as a read of a rowid
        // range in the form a list reads in parts.
        QStringList conditions{TInfoObjectGateway::UndeletedInfosInFoldersCondition(NoteType, folderIDs)};
        if (folderIDs.size() == 1)
            conditions << TInfoObjectGateway::UndeletedInfosInFolderCondition(NoteType, folderIDs.first());
        for (const QString &condition : conditions)
            for (const QString &read :
                 {QStringLiteral("SELECT * FROM T_Note WHERE %1").arg(condition),
                  QStringLiteral("SELECT C_ID, C_Title FROM T_Note WHERE (%1) AND rowid >= 1 AND rowid < 1000")
                      .arg(condition)})
            {
                IDataSetSourcePtr plan =
                    GetDataFileConnection()->OpenQuery(QStringLiteral("EXPLAIN QUERY PLAN ") + read, 0);
                // A plan must have at least one step, so the loop below checks something.
                QVERIFY(!plan->GetDataSet()->IsEmpty());
                for (plan->First(); !plan->Eof(); plan->Next())
                {
                    const QString step = plan->FieldByName(QStringLiteral("detail"))->AsString();
                    static const QRegularExpression wholeTable(QStringLiteral("^SCAN (TABLE )?T_"));
                    QVERIFY2(!step.contains(wholeTable), qPrintable(read + QStringLiteral(": ") + step));
                }
            }
    }

    void recycleBinKeepsEveryLinkUntilTheFinalDelete()
    {
        const int folder = NewFolder(NoteType, NoteType, QStringLiteral("目录"));
        const int cat = NewCategory(NoteType, QStringLiteral("类"));
        const int contact = NewContact(QStringLiteral("李四"));
        auto note = NewNote(QStringLiteral("便条"));
        note->GetFolders()->Add(folder, QString());
        note->GetCategories()->Add(cat, QString());
        note->GetContacts()->Add(contact, QString());
        note->Save();
        const int id = note->GetID();
        const auto links = [id] {
            return Count(QStringLiteral("SELECT (SELECT count(*) FROM T_InfoFolder WHERE C_InfoID = %1) + "
                                        "(SELECT count(*) FROM T_InfoCategory WHERE C_InfoID = %1) + "
                                        "(SELECT count(*) FROM T_InfoContact WHERE C_InfoID = %1)")
                             .arg(id));
        };

        auto bin = TTestNote::Create(id, true);
        // Undeleting a record that is not in the bin fails an assertion.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TInfoObjectMapper().Undelete(bin.get()));
        // The first Delete only sets the deleted flag: the record stays unmodified, keeps its
        // three links, and moves from the folder selection to the deleted selection.
        bin->Delete();
        QVERIFY(bin->GetDeletedFlag());
        QVERIFY(!bin->GetModified());
        QCOMPARE(links(), 3);
        QCOMPARE(TInfoObjectGateway::SelectDeletedInfos(QStringLiteral("T_Note"), 0)->GetDataSet()->RecordCount(), 1);
        QVERIFY(TInfoObjectGateway::SelectUndeletedInfosInFolder(QStringLiteral("T_Note"), 0, folder)
                    ->GetDataSet()
                    ->IsEmpty());

        // The contact goes into the bin and comes back: the note's link to it survives.
        auto person = TTestContact::Create(contact, true);
        person->Delete();
        // The contact goes into the bin and back before the note is restored, so the note's link
        // to it is checked across both.
        TInfoObjectMapper().UndeleteInTransaction(person.get());
        TInfoObjectMapper().UndeleteInTransaction(bin.get());
        QVERIFY(!bin->GetDeletedFlag());
        auto restored = TTestNote::Create(id, true);
        QCOMPARE(restored->GetContacts()->GetIDs(), QList<int>{contact});
        QCOMPARE(restored->GetFolders()->GetIDs(), QList<int>{folder});
        QCOMPARE(restored->GetCategories()->GetIDs(), QList<int>{cat});
        // The extra text is appended as a further condition; 999 names no folder and adds nothing.
        QCOMPARE(TInfoObjectGateway::SelectUndeletedInfosInFolders(QStringLiteral("T_Note"), 0, {folder, 999},
                                                                   QStringLiteral("AND C_Title = '便条'"))
                     ->GetDataSet()
                     ->RecordCount(),
                 1);

        // The second Delete of a record in the bin removes its row and every link row.
        restored->Delete();
        restored->Delete();
        QVERIFY(!TQvDataGateway::ObjectExists(TTestNote::ClassInfo(), id));
        QCOMPARE(links(), 0);
        QCOMPARE(OrphanLinks(), 0);
        QVERIFY(ForeignKeysHold());
    }

    void manyRecordsGoToTheBinComeBackAndGoForGoodInBatches()
    {
        const int folder = NewFolder(NoteType, NoteType, QStringLiteral("目录"));
        const int contact = NewContact(QStringLiteral("李四"));
        QList<int> ids;
        for (int i = 0; i < 7; ++i)
        {
            auto note = NewNote(QStringLiteral("便条%1").arg(i));
            note->GetFolders()->Add(folder, QString());
            note->GetContacts()->Add(contact, QString());
            note->Save();
            ids << note->GetID();
        }
        // The first five notes; the last two are never part of any batch.
        const QList<int> chosen = ids.mid(0, 5);
        const auto deleted = [] {
            return Count(QStringLiteral("SELECT count(*) FROM T_Note WHERE C_DeletedFlag <> 0"));
        };
        // One observer hears whole batches, the other hears each record on its own, both for the
        // same commands.
        TNoteObserver batches(true);
        TNoteObserver single(false);

        TInfoBatchCommand toBin(TTestNote::ClassInfo(), TInfoBatchCommand::bcMoveToRecycleBin, chosen);
        // Two keys per batch, so RunBatch moves only the first two records to the bin.
        toBin.SetBatchSize(2);
        toBin.RunBatch();
        QCOMPARE(toBin.Done(), 2);
        QVERIFY(!GetDataFileConnection()->InTransaction());
        QCOMPARE(deleted(), 2);
        // The batch observer hears one event for the batch, with flag 1 and both keys in order;
        // the other hears one deleted notification per record, with its title.
        QCOMPARE(batches.Events, QStringList{QStringLiteral("batch deleted flag 1: %1,%2").arg(ids[0]).arg(ids[1])});
        // An observer that does not follow batches hears of each record as it is now.
        QCOMPARE(single.Events, (QStringList{QStringLiteral("deleted %1 便条0").arg(ids[0]),
                                             QStringLiteral("deleted %1 便条1").arg(ids[1])}));
        // The remaining three keys run as two more batches, three batch events in all.
        toBin.RunAll();
        QVERIFY(toBin.Finished());
        QCOMPARE(batches.Events.size(), 3);
        QCOMPARE(deleted(), 5);
        // Moving to the bin keeps every folder link of the seven notes.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoFolder WHERE C_InfoTypeID = %1").arg(NoteType)), 7);

        batches.Events.clear();
        single.Events.clear();
        // Only the first two come back; the batch observer hears one changed batch with flag 0,
        // the other one change per record.
        TInfoBatchCommand back(TTestNote::ClassInfo(), TInfoBatchCommand::bcUndelete, chosen.mid(0, 2));
        back.RunAll();
        QCOMPARE(deleted(), 3);
        QCOMPARE(batches.Events, QStringList{QStringLiteral("batch changed flag 0: %1,%2").arg(ids[0]).arg(ids[1])});
        QCOMPARE(single.Events, (QStringList{QStringLiteral("changed %1 flag 0").arg(ids[0]),
                                             QStringLiteral("changed %1 flag 0").arg(ids[1])}));

        // For good: only what is in the bin among the keys (the live ones stay), with its links;
        // observers that want objects see them as they were.
        single.Events.clear();
        // All five keys are given, but only the three still in the bin are deleted; the two
        // restored ones and the two never chosen remain, so four notes and four of each link are
        // left.
        TInfoBatchCommand forGood(TTestNote::ClassInfo(), TInfoBatchCommand::bcDeleteForGood, chosen);
        forGood.RunAll();
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Note")), 4);
        for (int i : {0, 1, 5, 6})
            QVERIFY(TQvDataGateway::ObjectExists(TTestNote::ClassInfo(), ids[i]));
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoFolder WHERE C_InfoTypeID = %1").arg(NoteType)), 4);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoContact WHERE C_InfoTypeID = %1").arg(NoteType)), 4);
        // The per-record observer hears only the three deleted, each with its title as it was.
        QCOMPARE(single.Events, (QStringList{QStringLiteral("deleted %1 便条2").arg(ids[2]),
                                             QStringLiteral("deleted %1 便条3").arg(ids[3]),
                                             QStringLiteral("deleted %1 便条4").arg(ids[4])}));
        QCOMPARE(OrphanLinks(), 0);
        QVERIFY(ForeignKeysHold());
    }

    void aFailedBatchLeavesTheBatchesBeforeItDone()
    {
        QList<int> ids;
        for (int i = 0; i < 4; ++i)
        {
            auto note = NewNote(QStringLiteral("便条%1").arg(i));
            note->Save();
            ids << note->GetID();
        }
        // A temporary trigger makes any update of the fourth note abort, so the second batch,
        // holding the third and fourth notes, fails.
        Exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON T_Note WHEN NEW.C_ID = %1 "
                            "BEGIN SELECT RAISE(ABORT, '拒绝'); END")
                 .arg(ids[3]));
        TInfoBatchCommand toBin(TTestNote::ClassInfo(), TInfoBatchCommand::bcMoveToRecycleBin, ids);
        toBin.SetBatchSize(2);
        toBin.RunBatch();
        // The failing batch throws and does not count; the first batch's two records stay in the
        // bin, the third note is not flagged either, and no transaction is left open.
        QVERIFY_THROWS_EXCEPTION(Exception, toBin.RunBatch());
        QCOMPARE(toBin.Done(), 2);
        QVERIFY(!GetDataFileConnection()->InTransaction());
        Exec(QStringLiteral("DROP TRIGGER refuse"));
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Note WHERE C_DeletedFlag <> 0")), 2);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Note WHERE C_DeletedFlag <> 0 AND C_ID IN (%1, %2)")
                           .arg(ids[0])
                           .arg(ids[1])),
                 2);
    }

    void emptyingTheBinLeavesNoDanglingRows()
    {
        const int folder = NewFolder(NoteType, NoteType, QStringLiteral("目录"));
        const int gone = NewContact(QStringLiteral("王五"));
        const int kept = NewContact(QStringLiteral("赵六"));
        // A photo of the contact that will be deleted; emptying the bin must remove it.
        InsertRow(QStringLiteral("T_ContactPhoto"),
                  {{"C_ContactID", gone}, {"C_Order", 1}, {"C_PhotoFilePathName", "/p/a.jpg"}, {"C_PhotoType", "jpg"}});
        // The contact's birthday event, with an occurrence, a deleted occurrence, an attachment and
        // a link to the other contact.
        InsertRow(QStringLiteral("T_Event"), {{"C_ID", 7}, {"C_AnniversaryContactID", gone}, {"C_CalendarID", 1}});
        InsertRow(QStringLiteral("T_EventItem"), {{"C_ID", 1}, {"C_EventID", 7}});
        InsertRow(QStringLiteral("T_DeletedEventItem"), {{"C_EventID", 7}});
        InsertRow(QStringLiteral("T_EventAttachment"),
                  {{"C_EventID", 7}, {"C_Order", 1}, {"C_AttachmentFilePathName", "/a"}});
        Exec(TAssociatedInfoTypeUtils::GetInsertSQL(TAssociatedInfoType::aitContact, EventType, 7, kept));
        // A task series in the bin whose completed copy is live.
        InsertRow(QStringLiteral("T_Task"), {{"C_ID", 1}, {"C_DeletedFlag", -1}, {"C_CalendarID", 1}});
        InsertRow(QStringLiteral("T_Task"),
                  {{"C_ID", 2}, {"C_DeletedFlag", 0}, {"C_RegularTaskID", 1}, {"C_CalendarID", 1}});
        InsertRow(QStringLiteral("T_TaskAttachment"),
                  {{"C_TaskID", 1}, {"C_Order", 1}, {"C_AttachmentFilePathName", "/t"}});
        auto note = NewNote(QStringLiteral("便条"));
        note->GetContacts()->Add(gone, QString());
        note->GetFolders()->Add(folder, QString());
        note->Save();
        // A note in the bin with a folder link, next to a live note linked to the contact that
        // goes.
        auto deletedNote = NewNote(QStringLiteral("旧便条"));
        deletedNote->GetFolders()->Add(folder, QString());
        deletedNote->Save();
        deletedNote->Delete();
        TTestContact::Create(gone, true)->Delete();

        // Emptying removes the contact in the bin with its photo and event, the event's rows, the
        // binned task and the binned note with their links, and clears the live task's reference;
        // the kept contact and the live note stay.
        TRecycleBinManager::EmptyAll();
        QVERIFY(!TQvDataGateway::ObjectExists(TTestContact::ClassInfo(), gone));
        QVERIFY(TQvDataGateway::ObjectExists(TTestContact::ClassInfo(), kept));
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Event")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_EventItem")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_ContactPhoto")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Task")), 1);
        QVERIFY(Db()->SelectValue(QStringLiteral("SELECT C_RegularTaskID FROM T_Task WHERE C_ID = 2")).isNull());
        // Both contact links are gone: the live note's to the deleted contact, and the deleted
        // event's to the kept one.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoContact")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoFolder WHERE C_InfoTypeID = %1").arg(NoteType)), 1);
        QVERIFY(TQvDataGateway::ObjectExists(TTestNote::ClassInfo(), note->GetID()));
        QCOMPARE(OrphanLinks(), 0);
        QVERIFY(ForeignKeysHold());

        // Nothing in the bin: every statement runs and nothing changes.
        TRecycleBinManager::EmptyAll();
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Note")), 1);
        TRecycleBinManager::EmptyInfoType(NoteType);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Note")), 1);
    }

    // Deleting for good finds the rows that refer to what goes through an index, not by reading
    // their whole table once for every row that goes: each statement that picks rows by a key or a
    // reference searches an index of that column.
    void deletingForGoodFindsTheReferringRowsByIndex_data()
    {
        // Each row names a deletion and the table.column pairs that must appear among its lookups;
        // every lookup found must be answered by an index search.
        QTest::addColumn<QString>("deletion");
        QTest::addColumn<QStringList>("lookups");
        QTest::newRow("emptying the recycle bin")
            << "bin"
            << QStringList{"T_InfoContact.C_ContactID", "T_ContactPhoto.C_ContactID", "T_Event.C_AnniversaryContactID",
                           "T_EventItem.C_EventID",     "T_Task.C_RegularTaskID",     "T_InfoFolder.C_InfoTypeID"};
        QTest::newRow("deleting a folder")
            << "folder" << QStringList{"T_ViewSetting.C_FolderID", "T_InfoFolder.C_FolderID"};
        QTest::newRow("deleting a category") << "category" << QStringList{"T_InfoCategory.C_CategoryID"};
    }
    void deletingForGoodFindsTheReferringRowsByIndex()
    {
        QFETCH(QString, deletion);
        QFETCH(QStringList, lookups);
        const int folder = NewFolder(NoteType, NoteType, QStringLiteral("目录"));
        InsertRow(QStringLiteral("T_ViewSetting"),
                  {{"C_ID", 100}, {"C_InfoTypeID", NoteType}, {"C_FolderID", folder}, {"C_ViewSettingType", 2}});
        const int category = NewCategory(NoteType, QStringLiteral("类别"));
        const int contact = NewContact(QStringLiteral("王五"));
        InsertRow(
            QStringLiteral("T_ContactPhoto"),
            {{"C_ContactID", contact}, {"C_Order", 1}, {"C_PhotoFilePathName", "/p/a.jpg"}, {"C_PhotoType", "jpg"}});
        InsertRow(QStringLiteral("T_Event"), {{"C_ID", 7}, {"C_AnniversaryContactID", contact}, {"C_CalendarID", 1}});
        InsertRow(QStringLiteral("T_EventItem"), {{"C_ID", 1}, {"C_EventID", 7}});
        InsertRow(QStringLiteral("T_Task"), {{"C_ID", 1}, {"C_DeletedFlag", -1}, {"C_CalendarID", 1}});
        InsertRow(QStringLiteral("T_Task"),
                  {{"C_ID", 2}, {"C_DeletedFlag", 0}, {"C_RegularTaskID", 1}, {"C_CalendarID", 1}});
        // One live note and one in the bin, each linked to the folder, the category and the
        // contact, so every kind of referring row exists for each deletion.
        for (const bool deleted : {false, true})
        {
            auto note = NewNote(QStringLiteral("便条"));
            note->GetFolders()->Add(folder, QString());
            note->GetCategories()->Add(category, QString());
            note->GetContacts()->Add(contact, QString());
            note->Save();
            if (deleted)
                note->Delete();
        }
        // The contact goes into the bin, so emptying the bin has a contact to delete with its
        // references.
        TTestContact::Create(contact, true)->Delete();

        QStringList statements;
        Db()->SetTraceCallback([&statements](const QString &ASQL) { statements << ASQL; });
        const TScopeExit untrace([] { Db()->SetTraceCallback(nullptr); });
        if (deletion == QLatin1String("bin"))
            TRecycleBinManager::EmptyAll();
        else if (deletion == QLatin1String("folder"))
            TFolder::Create(folder, true)->Delete();
        else
            TCategory::Create(category, true)->Delete();
        Db()->SetTraceCallback(nullptr);
        QVERIFY(ForeignKeysHold());

        // Captures the table and the key column of every part of a statement that picks rows by a
        // key column with = or IN, after FROM or after UPDATE with an optional SET; one statement
        // can hold several such parts.
        static const QRegularExpression lookup(
            QStringLiteral("\\b(?:FROM|UPDATE) (T_\\w+)(?: SET .*?)? WHERE (C_\\w*ID) (?:=|IN) "));
        QSet<QString> checked;
        for (const QString &statement : std::as_const(statements))
            for (auto match = lookup.globalMatch(statement); match.hasNext();)
            {
                const QRegularExpressionMatch found = match.next();
                const QString table = found.captured(1);
                const QString column = found.captured(2);
                checked << table + QLatin1Char('.') + column;
                // The plan of the statement must contain a SEARCH of that table through an index
                // whose first constrained column is that key column, as a covering index or not.
                const QRegularExpression searched(
                    QStringLiteral("^SEARCH (?:TABLE )?%1(?: AS \\w+)? USING (?:COVERING )?INDEX \\w+ \\(%2=")
                        .arg(table, column));
                QStringList steps;
                IDataSetSourcePtr plan =
                    GetDataFileConnection()->OpenQuery(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, 0);
                for (plan->First(); !plan->Eof(); plan->Next())
                    steps << plan->FieldByName(QStringLiteral("detail"))->AsString();
                QVERIFY2(std::any_of(steps.cbegin(), steps.cend(),
                                     [&searched](const QString &AStep) { return AStep.contains(searched); }),
                         qPrintable(statement + QStringLiteral("\n  ") + steps.join(QStringLiteral("\n  "))));
            }
        // Each expected lookup must have been seen, so a statement rewritten outside the pattern
        // fails the test instead of passing unchecked.
        for (const QString &expected : std::as_const(lookups))
            QVERIFY2(checked.contains(expected), qPrintable(expected));
    }

    // Emptying the recycle bin reads each kind's table once, for the keys of its records there, and
    // finds every other row by those keys, a batch of them at a time: no table is read whole again,
    // and a kind with nothing there costs its one read and nothing else.
    void emptyingTheRecycleBinReadsEachKindOnce_data()
    {
        QTest::addColumn<int>("notes");
        QTest::newRow("a few records") << 2;
        // A count of notes larger than one batch of keys, so the batched lookups run more than
        // once.
        QTest::newRow("more notes than a batch holds") << 4500;
    }
    void emptyingTheRecycleBinReadsEachKindOnce()
    {
        QFETCH(int, notes);
        const int folder = NewFolder(NoteType, NoteType, QStringLiteral("目录"));
        const int contact = NewContact(QStringLiteral("王五"));
        const int kept = NewContact(QStringLiteral("赵六"));
        // Event 7 refers to the contact that goes into the bin; event 8 sits in the bin on its
        // own, so the event kind has records to empty.
        InsertRow(QStringLiteral("T_Event"), {{"C_ID", 7}, {"C_AnniversaryContactID", contact}, {"C_CalendarID", 1}});
        InsertRow(QStringLiteral("T_EventItem"), {{"C_ID", 1}, {"C_EventID", 7}});
        InsertRow(QStringLiteral("T_Event"), {{"C_ID", 8}, {"C_DeletedFlag", -1}, {"C_CalendarID", 1}});
        // A live note linked to another contact; emptying must leave it and its link alone.
        auto live = NewNote(QStringLiteral("留下"));
        live->GetContacts()->Add(kept, QString());
        live->Save();
        auto note = NewNote(QStringLiteral("便条"));
        note->GetFolders()->Add(folder, QString());
        note->GetContacts()->Add(contact, QString());
        note->Save();
        note->Delete();
        // The other notes as copies of it, links and all.
        Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO T_Note SELECT C_ID + 1000 + i, C_CreationTime, C_LastModificationTime, "
                            "C_DeletedFlag, C_Title, C_Content FROM T_Note, n WHERE C_ID = %2")
                 .arg(notes - 1)
                 .arg(note->GetID()));
        // Copies the binned note's folder and contact links for every copy, found as the notes
        // with keys above id + 1000.
        for (const QString &link : {QStringLiteral("T_InfoFolder"), QStringLiteral("T_InfoContact")})
            Exec(QStringLiteral("INSERT INTO %1 SELECT l.C_InfoTypeID, n.C_ID, l.%2 FROM %1 l, T_Note n WHERE "
                                "l.C_InfoTypeID = %3 AND l.C_InfoID = %4 AND n.C_ID > %4 + 1000")
                     .arg(link, link == QLatin1String("T_InfoFolder") ? "C_FolderID" : "C_ContactID")
                     .arg(NoteType)
                     .arg(note->GetID()));
        TTestContact::Create(contact, true)->Delete();
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Note WHERE C_DeletedFlag = -1")), notes);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoContact WHERE C_ContactID = %1").arg(contact)),
                 notes);

        QStringList statements;
        Db()->SetTraceCallback([&statements](const QString &ASQL) { statements << ASQL; });
        const TScopeExit untrace([] { Db()->SetTraceCallback(nullptr); });
        TRecycleBinManager::EmptyAll();
        Db()->SetTraceCallback(nullptr);

        // The statements of each kind, from its read of the keys on.
        static const QRegularExpression keyRead(QStringLiteral("^SELECT C_ID FROM (T_\\w+) WHERE C_DeletedFlag"));
        QStringList kinds;
        QHash<QString, QStringList> statementsOfKind;
        QHash<QString, int> scans;
        static const QRegularExpression scan(QStringLiteral("^SCAN (?:TABLE )?(T_\\w+)"));
        // (Not the transaction's statements, nor the reads of a table's columns.)
        static const QRegularExpression apart(
            QStringLiteral("^(?:BEGIN|COMMIT|SAVEPOINT|RELEASE|PRAGMA|SELECT name FROM sqlite_master)\\b"));
        for (const QString &statement : std::as_const(statements))
        {
            if (apart.match(statement).hasMatch())
                continue;
            if (const QRegularExpressionMatch read = keyRead.match(statement); read.hasMatch())
                kinds << read.captured(1);
            // The first statement that counts must be a kind's key read, otherwise it belongs to
            // no kind.
            QVERIFY2(!kinds.isEmpty(), qPrintable(statement));
            statementsOfKind[kinds.last()] << statement;
            IDataSetSourcePtr plan =
                GetDataFileConnection()->OpenQuery(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, 0);
            // Counts, per table, the plan steps that read the whole table, over all statements of
            // the emptying.
            for (plan->First(); !plan->Eof(); plan->Next())
                if (const QRegularExpressionMatch step =
                        scan.match(plan->FieldByName(QStringLiteral("detail"))->AsString());
                    step.hasMatch())
                    ++scans[step.captured(1)];
        }
        QStringList everyKind;
        for (const TInfoTypeDef &def : TInfoTypeDefs::All())
            everyKind << def.TableName;
        QStringList readKinds = kinds;
        everyKind.sort();
        readKinds.sort();
        // Every kind's table is read for its keys, and each just once, since a second read would
        // make the sorted lists differ.
        QCOMPARE(readKinds, everyKind);
        for (const QString &kind : std::as_const(everyKind))
        {
            // The key read is the single whole-table read a kind may have.
            QCOMPARE(scans.value(kind), 1);
            // Only notes, contacts and events have records in the bin here; every other kind must
            // stop at its key read.
            const bool inTheBin = kind == QLatin1String("T_Note") || kind == QLatin1String("T_Contact") ||
                                  kind == QLatin1String("T_Event");
            if (!inTheBin)
                QVERIFY2(statementsOfKind.value(kind).size() == 1,
                         qPrintable(statementsOfKind.value(kind).join(QLatin1Char('\n'))));
            scans.remove(kind);
        }
        // No other table is read whole.
        QVERIFY2(scans.isEmpty(), qPrintable(QStringList(scans.keys()).join(QLatin1Char(','))));

        // The live note and the kept contact remain; both events go, 7 with its contact and 8 from
        // the bin, along with the event items and every link of the binned notes.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Note")), 1);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Contact")), 1);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Event")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_EventItem")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoFolder WHERE C_InfoTypeID = %1").arg(NoteType)), 0);
        QCOMPARE(TTestNote::Create(live->GetID(), true)->GetContacts()->GetIDs(), QList<int>{kept});
        QCOMPARE(OrphanLinks(), 0);
        QVERIFY(ForeignKeysHold());
    }

    void aFailedEmptyingRaisesAndKeepsEveryRow()
    {
        const int contact = NewContact(QStringLiteral("孙七"));
        auto note = NewNote(QStringLiteral("便条"));
        note->GetContacts()->Add(contact, QString());
        note->Save();
        note->Delete();
        TTestContact::Create(contact, true)->Delete();
        // A temporary trigger makes every delete of a note abort, so emptying fails at the notes.
        Exec(QStringLiteral(
            "CREATE TEMP TRIGGER refuse BEFORE DELETE ON T_Note BEGIN SELECT RAISE(ABORT, '拒绝'); END"));
        QVERIFY_THROWS_EXCEPTION(Exception, TRecycleBinManager::EmptyAll());
        // Emptying the note kind alone fails the same way.
        QVERIFY_THROWS_EXCEPTION(Exception, TRecycleBinManager::EmptyInfoType(NoteType));
        Exec(QStringLiteral("DROP TRIGGER refuse"));
        // Both failures leave no transaction open and every row in place: the contact in the bin,
        // the note and the link between them.
        QVERIFY(!GetDataFileConnection()->InTransaction());
        QVERIFY(TQvDataGateway::ObjectExists(TTestContact::ClassInfo(), contact));
        QVERIFY(TQvDataGateway::ObjectExists(TTestNote::ClassInfo(), note->GetID()));
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_InfoContact")), 1);
        // With the trigger gone, emptying only the note kind deletes the note and keeps the
        // contact in the bin, which emptying the contact kind then deletes.
        TRecycleBinManager::EmptyInfoType(NoteType);
        QVERIFY(!TQvDataGateway::ObjectExists(TTestNote::ClassInfo(), note->GetID()));
        QVERIFY(TQvDataGateway::ObjectExists(TTestContact::ClassInfo(), contact));
        TRecycleBinManager::EmptyInfoType(ContactType);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM T_Contact")), 0);
        QVERIFY(ForeignKeysHold());
    }

    void everyColumnSurvivesReopening_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("seed");
        // Folder, category and two note runs; seed 1 writes dates and a blob, seed 2 writes nulls
        // there.
        QTest::newRow("folder, dates and texts") << "T_Folder" << 1;
        QTest::newRow("category") << "T_Category" << 1;
        QTest::newRow("note with a blob") << "T_Note" << 1;
        QTest::newRow("note with empty blob") << "T_Note" << 2;
    }
    void everyColumnSurvivesReopening()
    {
        QFETCH(QString, table);
        QFETCH(int, seed);
        // The note class unless the table is the folder or category table.
        const TDomainClass *domainClass = TTestNote::ClassInfo();
        if (table == QLatin1String("T_Folder"))
            domainClass = TFolder::ClassInfo();
        else if (table == QLatin1String("T_Category"))
            domainClass = TCategory::ClassInfo();
        TDomainObjectPtr record = domainClass->Create(MinInt, true);
        QMap<QString, QVariant> written;
        // Fills every column the table has with a sample value, so a column the mapper does not
        // read or write fails the check after reopening.
        for (const TFieldDef &def : Db()->TableColumns(table))
        {
            QVariant value = SampleValue(def, seed);
            // The key and columns ending in Time are set by the mapper, so they are neither
            // written nor compared.
            if (def.Name == QLatin1String("C_ID") || def.Name.endsWith(QLatin1String("Time")))
                continue; // the key and the stamps are the mapper's
            // The kind, the parent and the deleted flag must hold valid values: the note kind, its
            // root folder, and not deleted.
            if (def.Name == QLatin1String("C_InfoTypeID"))
                value = NoteType;
            else if (def.Name == QLatin1String("C_ParentID"))
                value = NoteType;
            else if (def.Name == QLatin1String("C_DeletedFlag"))
                value = false;
            record->FieldByName(def.Name)->SetValue(value);
            written.insert(def.Name, value);
        }
        record->Save();
        const int id = record->GetID();
        // Drops the record before the file closes, so only what Save wrote can come back.
        record.reset();
        Reopen();
        TDomainObjectPtr loaded = domainClass->Create(id, false);
        for (auto it = written.cbegin(); it != written.cend(); ++it)
        {
            const QVariant value = loaded->GetFieldValue(it.key());
            // A null written must read back as null; any other value must compare equal to what
            // was written.
            QVERIFY2(it.value().isNull() ? value.isNull() : TDataSetUtils::SameFieldValue(value, it.value()),
                     qPrintable(it.key()));
        }
    }

    void fileOptionsStartFromDefaultsAndSurviveReopening()
    {
        // A new file's options show the defaults checked below before anything is set.
        TFileOptions *options = TFileOptions::GetInstance(false);
        QVERIFY(options != nullptr);
        TGeneralFileOptions *general = options->GetGeneralFileOptions();
        QCOMPARE(general->StartupShowWorkPageKind(), TWorkPageKind::wpkInfo);
        QCOMPARE(general->StartupShowInfoTypeGUIDString(), QStringLiteral("{110E1CE1-5702-4992-8160-FE3E9D078F36}"));
        QCOMPARE(general->CalendarViewKind(), TCalendarViewKind::cvkMonth);
        QCOMPARE(general->CalendarTaskPaneViewKind(), TCalendarTaskPaneViewKind::ctpvkTasksOfSelectedDays);
        QCOMPARE(general->ShowDaysInToday(), 7);
        QVERIFY(general->ShowCalendarTaskPane());
        QCOMPARE(options->GetCalendarTaskPaneGridViewSetting()->StretchColumnName(), QStringLiteral("C_Content"));

        // No explicit save follows; the changed values must still be there after reopening.
        general->SetCalendarViewKind(TCalendarViewKind::cvkWeek);
        general->SetShowDaysInToday(3);
        Reopen();
        general = TFileOptions::GetInstance(false)->GetGeneralFileOptions();
        QCOMPARE(general->CalendarViewKind(), TCalendarViewKind::cvkWeek);
        QCOMPARE(general->ShowDaysInToday(), 3);
        // A value not set keeps its default across the reopening.
        QVERIFY(general->ShowNoEndTimeTaskInTodayTaskView());
    }

    void fileOptionsKeepDefaultsForMissingOrDamagedText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("viewKind");
        QTest::addColumn<int>("days");
        // The expected 2 and 7 are the view kind and the days a new file shows: each missing
        // attribute keeps its default, damaged text keeps every default, and an out-of-range view
        // kind is ignored.
        QTest::newRow("only the view") << "<TGeneralFileOptions CalendarViewKind=\"0\"/>" << 0 << 7;
        QTest::newRow("only the days") << "<TGeneralFileOptions ShowDaysInToday=\"5\"/>" << 2 << 5;
        QTest::newRow("damaged") << "<TGeneralFileOptions ShowDaysInToday=" << 2 << 7;
        QTest::newRow("view out of range") << "<TGeneralFileOptions CalendarViewKind=\"9\"/>" << 2 << 7;
    }
    void fileOptionsKeepDefaultsForMissingOrDamagedText()
    {
        QFETCH(QString, stored);
        QFETCH(int, viewKind);
        QFETCH(int, days);
        // Writes the stored text straight into the options row, then reopens so the options are
        // read from it.
        Exec(QStringLiteral("UPDATE T_FileOptions SET C_GeneralFileOptions = %1")
                 .arg(GetDataFileConnection()->StrToSQL(stored)));
        Reopen();
        TGeneralFileOptions *general = TFileOptions::GetInstance(false)->GetGeneralFileOptions();
        QCOMPARE(static_cast<int>(general->CalendarViewKind()), viewKind);
        QCOMPARE(general->ShowDaysInToday(), days);
        QVERIFY(general->ShowCalendarTaskPane());
        // The startup kind was in none of the stored texts, so it always keeps its default.
        QCOMPARE(general->StartupShowInfoTypeGUIDString(), TGeneralFileOptions::DefaultStartupInfoTypeGUIDString());
    }

    void fileOptionsNeverReadKeepTheirStoredText()
    {
        // Stored text with an attribute the options do not know; it must survive unchanged.
        const QString stored = QStringLiteral("<TGeneralFileOptions ShowDaysInToday=\"5\" Extra=\"保留\"/>");
        Exec(QStringLiteral("UPDATE T_FileOptions SET C_GeneralFileOptions = %1")
                 .arg(GetDataFileConnection()->StrToSQL(stored)));
        // The grid setting column is read first, to prove that reopening without reading it leaves
        // it unchanged too.
        const QString grid = Db()->SelectValue(QStringLiteral("SELECT C_CalendarTaskPaneGridViewSetting FROM "
                                                              "T_FileOptions"))
                                 .toString();
        Reopen();
        // The text read back is the stored text itself, unknown attribute and all.
        QCOMPARE(TFileOptions::GetInstance(false)->GetGeneralFileOptionsText(), stored);
        Reopen();
        QCOMPARE(Db()->SelectValue(QStringLiteral("SELECT C_GeneralFileOptions FROM T_FileOptions")).toString(),
                 stored);
        QCOMPARE(
            Db()->SelectValue(QStringLiteral("SELECT C_CalendarTaskPaneGridViewSetting FROM T_FileOptions")).toString(),
            grid);
        TQvDBFileBase::GetInstance()->Close();
        // Reading the options text with no file open fails an assertion.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TFileOptions::GetInstance(false)->GetGeneralFileOptionsText());
        // Reopens the file, so cleanup has a file to close as after every other test.
        TQvDBFileBase::GetInstance()->Open(FFileName, QStringLiteral("密码"));
    }

    // A file opened read-only: the options change for the session (the calendar saves at each
    // change), nothing is written, and closing it or opening another file raises nothing.
    void fileOptionsOfAReadOnlyFileHoldForTheSessionAlone()
    {
        // The file is closed and opened again read-only, with the same password.
        TQvDBFileBase *file = TQvDBFileBase::GetInstance();
        file->Close();
        file->OpenReadOnly(FFileName, QStringLiteral("密码"));
        QVERIFY(file->IsReadOnly());
        TFileOptions *options = TFileOptions::GetInstance(false);
        const QString stored = options->GetGeneralFileOptionsText();
        TGeneralFileOptions *general = options->GetGeneralFileOptions();
        general->SetCalendarViewKind(TCalendarViewKind::cvkDay);
        // Loads the grid setting too, so Save has it to handle along with the general options.
        options->GetCalendarTaskPaneGridViewSetting();
        // Saving on a read-only file must not raise; the changed view kind still holds for the
        // session.
        options->Save();
        QCOMPARE(options->GetGeneralFileOptions()->CalendarViewKind(), TCalendarViewKind::cvkDay);
        file->Close();
        file->Open(FFileName, QStringLiteral("密码"));
        // After a normal reopening the stored text is as it was, so nothing of the read-only
        // session reached the file.
        QCOMPARE(TFileOptions::GetInstance(false)->GetGeneralFileOptionsText(), stored);
        QVERIFY(TFileOptions::GetInstance(false)->GetGeneralFileOptions()->CalendarViewKind() !=
                TCalendarViewKind::cvkDay);
    }
};

// Defines the test program's entry point that runs this class's test slots.
KQ_TEST_MAIN(TestInfoObject)
#include "tst_InfoObject.moc"
