/*
 * Drives TContact and TContactMapper end to end against one data file that initTestCase creates
 * under a temporary name and every slot then shares. initTestCase registers the data-file,
 * info-type, folder and contact classes plus the local TNote kind. It also points the options at
 * the surname and abbreviation settings and gives the mapper a TFakeAnniversaryEvents that logs
 * each reminder request as text. Options live in the TOptions singleton, so init restores the name
 * options and clears the log before each slot. Results are read back through freshly created
 * TContact objects, through Reopen or by direct SQL through CountRows.
 */
#include "model/contacts/Contact.h"
#include "model/contacts/ContactMapper.h"
#include "model/datafile/DataFileRegistration.h"
#include "model/records/Folder.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "KqTest.h"
#include "model/options/Options.h"
#include "model/datafile/QvDBFileBase.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/domain/kqSaveConflict.h"
#include "platform/system/ScopeExit.h"

// The contact record on a real data file: every column through save and reopen, the name rules
// through the field handlers, photos, the phone groups, the reminder events and the recycle bin.
namespace Dom
{
// A second kind that links to contacts, to watch what a loaded record sees.
class TNote : public TInfoObject
{
    // Adds no members of its own; initTestCase registers it with the generic TInfoObjectMapper,
    // and the tests link contacts through its GetContacts list.
    KQ_DOMAIN_CLASS(TNote, TInfoObject)
};
KQ_DEFINE_DOMAIN_CLASS(TNote)
} // namespace Dom

namespace
{
// Written under Contact as SurnameManager and AbbrArithmetic in initTestCase, so these select the
// surname split and the abbreviation the name tests expect.
const QString SurnameGUID = QStringLiteral("{053E96C7-6E09-4EF3-A722-CD818A949C7E}");
const QString AbbrGUID = QStringLiteral("{9FBBC9F2-6363-48AF-AFF7-D62C7B026CAB}");

// Records what the contact mapper asks of the event side.
class TFakeAnniversaryEvents : public IContactAnniversaryEvents
{
public:
    // Logs "save <id> <kind> <minutes>"; the tests expect kind 1 for a birthday and 2 for an
    // anniversary.
    void SaveAnniversaryEvent(TContact *AContact, int AKind, int ARemindBeforeMinutes) override
    {
        Calls << QStringLiteral("save %1 %2 %3").arg(AContact->GetID()).arg(AKind).arg(ARemindBeforeMinutes);
    }
    void DeleteAnniversaryEvents(TContact *AContact, int AKind) override
    {
        Calls << QStringLiteral("delete %1 %2").arg(AContact->GetID()).arg(AKind);
    }
    // Logs the direction and the keys as passed, and returns a default-constructed batch.
    TDomainBatch MoveAnniversaryEvents(const QString &AContactKeys, bool ADeleted) override
    {
        Calls << QStringLiteral("%1 %2").arg(ADeleted ? "into the recycle bin" : "back", AContactKeys);
        return {};
    }
    // Read and cleared by the tests; init empties it before each slot.
    QStringList Calls;
};

// The query must name its count column N; the value is read from the data set's current row after
// opening.
int CountRows(const QString &ASQL)
{
    IDataSetSourcePtr source = TQvDataGateway::GetConnection()->OpenQuery(ASQL, 0);
    return source->GetDataSet()->FieldByName(QStringLiteral("N"))->AsInteger();
}

// Every value of the row by column name.
QVariantMap RowValues(TDomainObject *AObject)
{
    // Keyed by field name, so two snapshots can be compared column by column.
    QVariantMap values;
    TDataSet *dataSet = AObject->GetDataSet();
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        values.insert(dataSet->Fields(i)->FieldName(), dataSet->Fields(i)->Value());
    return values;
}
} // namespace

class TestContact : public QObject
{
    Q_OBJECT

    QString FFileName;
    // Handed to TContactMapper in initTestCase and removed in cleanupTestCase, so it must stay
    // alive for every save and delete in between.
    TFakeAnniversaryEvents FEvents;

    // Closes the shared file and opens it again, so records read afterwards come from what was
    // saved.
    void Reopen()
    {
        TQvDBFileBase::GetInstance()->Close();
        TQvDBFileBase::GetInstance()->Open(FFileName, QString());
    }

    // The four options the name rules read: entry kind (0 enters the parts, 1 the full name as a
    // whole), default full-name order, western order and title order.
    void SetNameOptions(int AEnterKind, int ADefaultOrder, int AEngOrder, int ATitleOrder)
    {
        TOptions *options = TOptions::GetInstance();
        options->SetEnterContactNameKind(AEnterKind);
        options->SetDefaultFullNameOrder(ADefaultOrder);
        options->SetDefaultEngFullNameOrder(AEngOrder);
        options->SetDefaultContactTitleOrder(ATitleOrder);
    }

private slots:
    void initTestCase()
    {
        // Units and classes are registered before the file is created; TNote is added with its
        // info type GUID and the generic mapper.
        RegisterDataFileUnits();
        RegisterInfoTypeMgr();
        RegisterInfoObjectClasses();
        RegisterFolderClasses();
        RegisterContactClasses();
        TInfoTypeRegistry::RegisterInfoClass(Dom::TNote::ClassInfo()->GetInfoTypeGUID(), Dom::TNote::ClassInfo());
        TMapperRegistry::RegisterMapper(Dom::TNote::ClassInfo(), TInfoObjectMapper::ClassInfo());
        TContactMapper::SetAnniversaryEvents(&FEvents);
        TOptions *options = TOptions::GetInstance();
        options->Ini()->WriteString(QStringLiteral("Contact"), QStringLiteral("SurnameManager"), SurnameGUID);
        options->Ini()->WriteString(QStringLiteral("Contact"), QStringLiteral("AbbrArithmetic"), AbbrGUID);
        // The country that new contacts get for home and business, checked in newContactDefaults.
        options->SetDefaultCountry(QStringLiteral("中国"));
        FFileName = KqTest::NewTempFileName();
        TQvDBFileBase::GetInstance()->NewFile(FFileName, QString());
    }
    void cleanupTestCase()
    {
        // The event sink is detached before the units are finalized, and the registries are
        // cleared last.
        TContactMapper::SetAnniversaryEvents(nullptr);
        FinalizeDataFileUnits();
        TMapperRegistry::Clear();
        TInfoTypeRegistry::Clear();
    }
    void init()
    {
        // The standard set: parts entry, order 2 for names, 1 for western names and 1 for titles.
        SetNameOptions(0, 2, 1, 1);
        FEvents.Calls.clear();
    }

    void newContactDefaults()
    {
        // Set before Create, and the new contact takes title order 3 from it.
        TOptions::GetInstance()->SetDefaultContactTitleOrder(3);
        auto contact = TContact::Create(MinInt, true);
        QVERIFY(!contact->GetDeletedFlag());
        QCOMPARE(contact->GetBirthdayCalendarID(), 1);
        QCOMPARE(contact->GetAnniversaryCalendarID(), 1);
        QVERIFY(!contact->GetRemindBirthday() && !contact->GetRemindAnniversary());
        // The full-name order starts at 0 whatever the option says; entering a name sets it (see
        // namesFollowTheRules).
        QCOMPARE(contact->GetFullNameOrder(), 0);
        QCOMPARE(contact->GetTitleOrder(), 3);
        QCOMPARE(contact->GetGender(), 2);
        QCOMPARE(contact->GetMailingAddressType(), 0);
        QCOMPARE(contact->GetHomeCountry(), QString("中国"));
        QCOMPARE(contact->GetBusinessCountry(), QString("中国"));
        // Defaults do not count as changes.
        QVERIFY(!contact->GetModified());
        QCOMPARE(TContact::ClassInfo()->GetAbbreviationFieldNames(), QStringList({"C_FullNameAbbr", "C_TitleAbbr"}));
        QCOMPARE(TContact::ClassInfo()->GetTableName(), QString("T_Contact"));
        QCOMPARE(TContact::ClassInfo()->GetNameFieldName(), QString("C_Title"));
    }

    // Each case sets every column (the name rules held off, so each value stays as set), saves,
    // reopens the file and reads every value back.
    void everyColumnSurvivesSaveAndReopen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withDates");
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<QStringList>("photos");
        QTest::newRow("chinese text, dates, photos")
            << "联系人“张三”：北京市海淀区 1号" << true << QByteArray("{\\rtf1 张三的备注}")
            << QStringList{"/home/张三/照片 1.jpg", "/tmp/b.PNG"};
        QTest::newRow("empty dates and blob, no photos")
            << "Ann O'Neil; DROP TABLE T_Contact" << false << QByteArray() << QStringList{};
        QTest::newRow("binary blob, photo without type")
            << "x" << true << QByteArray("\x00\x01\xff\xfe 二进制", 13) << QStringList{"/照片/无扩展名"};
    }
    void everyColumnSurvivesSaveAndReopen()
    {
        QFETCH(QString, text);
        QFETCH(bool, withDates);
        QFETCH(QByteArray, comment);
        QFETCH(QStringList, photos);

        auto contact = TContact::Create(MinInt, true);
        TDataSet *dataSet = contact->GetDataSet();
        contact->BeginUpdate();
        int number = 1;
        for (int i = 0; i < dataSet->FieldCount(); ++i)
        {
            TField *field = dataSet->Fields(i);
            const QString name = field->FieldName();
            // ID, the two time stamps, the deleted flag and the calendar ids are left as the
            // record sets them; every other column gets a value.
            if (name == "C_ID" || name == "C_CreationTime" || name == "C_LastModificationTime" ||
                name == "C_DeletedFlag" || name.endsWith("CalendarID"))
                continue;
            // The column counter makes each string and integer differ.
            ++number;
            switch (field->DataType())
            {
            case TFieldType::ftString:
                // The first column set gets the text followed by "2".
                field->SetAsString(text + QString::number(number));
                break;
            case TFieldType::ftBlob:
            case TFieldType::ftMemo:
                // A null comment clears the column, so the empty-blob row stores no bytes at all.
                if (comment.isNull())
                    field->Clear();
                else
                    field->SetAsBytes(comment);
                break;
            case TFieldType::ftDateTime:
                // Dates vary with the column number, e.g. number 3 gives 29 April 1983.
                if (withDates)
                    contact->SetDateTimeField(name, EncodeDate(1980 + number % 20, 1 + number % 12, 29) +
                                                        EncodeTime(0, 0, 0, 0));
                else
                    contact->SetDateTimeField(name, NullDateTime);
                break;
            case TFieldType::ftBoolean:
                field->SetAsBoolean(withDates);
                break;
            default:
                // Gender and mailing address type get 1; other integer columns get number % 6.
                field->SetAsInteger(name == "C_Gender" || name == "C_MailingAddressType" ? 1 : number % 6);
                break;
            }
        }
        contact->EndUpdate();
        for (const QString &photo : photos)
            contact->GetPhotos()->AddPhoto(photo, QStringLiteral("备注 ") + photo);
        // Snapshot taken before Save, which fills ID and the time columns, so those are skipped in
        // the comparison below.
        const QVariantMap expected = RowValues(contact.get());
        contact->Save();
        const int id = contact->GetID();
        // The in-memory object is released before the file is reopened.
        contact.reset();

        Reopen();
        auto loaded = TContact::Create(id, false);
        const QVariantMap actual = RowValues(loaded.get());
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        {
            if (it.key() == "C_ID" || it.key().endsWith("Time"))
                continue;
            QVERIFY2(actual.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1: %2 != %3")
                                    .arg(it.key(), actual.value(it.key()).toString(), it.value().toString())));
        }
        // The birthday is null exactly when no dates were set.
        QCOMPARE(loaded->GetBirthday() == NullDateTime, !withDates);
        QCOMPARE(loaded->GetDeletedFlag(), false);
        TContactPhotos *loadedPhotos = loaded->GetPhotos();
        QCOMPARE(loadedPhotos->GetCount(), photos.size());
        for (int i = 0; i < photos.size(); ++i)
        {
            QCOMPARE(loadedPhotos->GetItem(i)->GetFilePathName(), photos.at(i));
            QCOMPARE(loadedPhotos->GetItem(i)->GetComment(), QStringLiteral("备注 ") + photos.at(i));
            // Each loaded photo is owned by the loaded contact's list.
            QCOMPARE(loadedPhotos->GetItem(i)->GetOwner(), loadedPhotos);
        }
        QVERIFY(!loaded->GetModified());
        // Only paths are stored: no picture, never a relative path; the type is the extension.
        IDataSetSourcePtr rows = TQvDataGateway::GetConnection()->OpenQuery(
            QStringLiteral("SELECT * FROM T_ContactPhoto WHERE C_ContactID = %1 ORDER BY C_Order").arg(id), 0);
        TDataSet *photoRows = rows->GetDataSet();
        QStringList types;
        // The stored type is the file suffix as written, so "b.PNG" keeps PNG and the path without
        // an extension stores an empty type.
        for (photoRows->First(); !photoRows->Eof(); photoRows->Next())
        {
            QVERIFY(photoRows->FieldByName("C_Photo")->IsNull());
            QVERIFY(!photoRows->FieldByName("C_IsRelativePath")->AsBoolean());
            types << photoRows->FieldByName("C_PhotoType")->AsString();
        }
        QStringList expectedTypes;
        for (const QString &photo : photos)
            expectedTypes << QFileInfo(photo).suffix();
        QCOMPARE(types, expectedTypes);
    }

    void photosRewrittenOnlyWhenModified()
    {
        auto contact = TContact::Create(MinInt, true);
        contact->GetPhotos()->AddPhoto("/a.jpg", "一");
        contact->GetPhotos()->AddPhoto("/b.gif", "二");
        contact->Save();
        const int id = contact->GetID();

        // Loaded without changes, so the contact is not modified until the comment edit.
        auto loaded = TContact::Create(id, true);
        QVERIFY(!loaded->GetModified());
        // Editing one photo's comment marks both the photo list and the contact modified.
        loaded->GetPhotos()->GetItem(1)->SetComment("改");
        QVERIFY(loaded->IsPhotosModified() && loaded->GetModified());
        // Deleting photo 0 leaves "/b.gif" as the only photo.
        loaded->GetPhotos()->Delete(0);
        loaded->Save();
        QVERIFY(!loaded->GetModified());

        auto again = TContact::Create(id, false);
        QCOMPARE(again->GetPhotos()->GetCount(), 1);
        QCOMPARE(again->GetPhotos()->GetItem(0)->GetFilePathName(), QString("/b.gif"));
        QCOMPARE(again->GetPhotos()->GetItem(0)->GetComment(), QString("改"));
        // After the rewrite the remaining photo is stored with C_Order 1.
        QCOMPARE(CountRows(QStringLiteral("SELECT COUNT(*) AS N FROM T_ContactPhoto WHERE C_ContactID = %1 AND "
                                          "C_Order = 1")
                               .arg(id)),
                 1);

        // A copy carries the photos with their comments, in a list of its own.
        auto copy = TContact::CreateCopy(again.get(), true);
        QCOMPARE(copy->GetPhotos()->GetCount(), 1);
        QCOMPARE(copy->GetPhotos()->GetItem(0)->GetComment(), QString("改"));
        QCOMPARE(copy->GetPhotos()->GetItem(0)->GetOwner(), copy->GetPhotos());
        // A copy starts with its photos marked modified, so its first save writes them.
        QVERIFY(copy->IsPhotosModified());
    }

    void aContactOverAListFollowsItsRow()
    {
        QList<int> ids;
        for (const char *name : {"甲一", "乙二"})
        {
            auto contact = TContact::Create(MinInt, true);
            contact->SetFullName(QString::fromUtf8(name));
            contact->GetPhotos()->AddPhoto(QStringLiteral("/%1.jpg").arg(QString::fromUtf8(name)));
            contact->Save();
            ids << contact->GetID();
        }
        IDataSetSourcePtr list = TInfoObjectGateway::SelectUndeletedInfos(
            QStringLiteral("T_Contact"), 1,
            QStringLiteral("AND C_ID IN (%1, %2) ORDER BY C_ID").arg(ids[0]).arg(ids[1]));
        // The contact sits on the list's current row; moving the data set's cursor moves the
        // contact and reloads its photos.
        auto row = TContact::CreateOnSource(list, false, false, true);
        QCOMPARE(row->GetPhotos()->GetItem(0)->GetFilePathName(), QString("/甲一.jpg"));
        list->GetDataSet()->Next();
        QCOMPARE(row->GetID(), ids[1]);
        QCOMPARE(row->GetPhotos()->GetItem(0)->GetFilePathName(), QString("/乙二.jpg"));
        // Moving to another row does not count as a name change.
        QVERIFY(!row->IsNameChanged());
    }

    void phoneGroupsAreCompactedOnSave()
    {
        auto contact = TContact::Create(MinInt, true);
        // Phones 3 and 4, mobiles 1 and 3 and only email 4 are filled; on save each group's values
        // move up into its first slots.
        contact->SetBusinessPhone3("123");
        contact->SetBusinessPhone4("456");
        contact->SetMobile("1");
        contact->SetMobile3("3");
        contact->SetEmail4("a@b.cn");
        contact->SetHomePhone2("");
        contact->Save();
        auto loaded = TContact::Create(contact->GetID(), false);
        QCOMPARE(QStringList({loaded->GetBusinessPhone(), loaded->GetBusinessPhone2(), loaded->GetBusinessPhone3(),
                              loaded->GetBusinessPhone4()}),
                 QStringList({"123", "456", "", ""}));
        // Mobile 3's value moves to slot 2, leaving slots 3 and 4 empty.
        QCOMPARE(QStringList({loaded->GetMobile(), loaded->GetMobile2(), loaded->GetMobile3(), loaded->GetMobile4()}),
                 QStringList({"1", "3", "", ""}));
        // Email 4 becomes the first email.
        QCOMPARE(loaded->GetEmail(), QString("a@b.cn"));
        QVERIFY(loaded->GetEmail4().isEmpty());
    }

    void namesFollowTheRules()
    {
        // John Smith with order 0 takes the western default order; the title follows.
        SetNameOptions(0, 2, 1, 1);
        auto contact = TContact::Create(MinInt, true);
        contact->SetFirstName("John");
        contact->SetLastName("Smith");
        QCOMPARE(contact->GetFullName(), QString("John Smith"));
        // Order 0 is resolved on entry: a Latin name takes the western default, 1.
        QCOMPARE(contact->GetFullNameOrder(), 1);
        QCOMPARE(contact->GetTitle(), QString("John Smith"));
        QCOMPARE(contact->GetTitleOrder(), 1);
        QVERIFY(contact->GetFullNameAbbr().isEmpty());

        // Name parts with two readings of the surname.
        auto dan = TContact::Create(MinInt, true);
        dan->SetLastName("单");
        dan->SetFirstName("田芳");
        // Chinese parts take the default order 2: surname first, then a blank.
        QCOMPARE(dan->GetFullNameOrder(), 2);
        QCOMPARE(dan->GetFullName(), QString("单 田芳"));
        // The abbreviation lists each reading between semicolons: 单 read as D or S gives
        // ;DTF;STF;.
        QCOMPARE(dan->GetFullNameAbbr(), QString(";DTF;STF;"));
        // The title keeps its blank: its abbreviation is taken over the whole text.
        QCOMPARE(dan->GetTitleAbbr(), QString(";D TF;"));

        // A title typed by hand matches no rule: order 0, and it stays when the name changes.
        dan->SetTitle("单老师");
        QCOMPARE(dan->GetTitleOrder(), 0);
        // The typed title's abbreviation is computed from its own text.
        QCOMPARE(dan->GetTitleAbbr(), QString(";DLS;"));
        dan->SetFirstName("芳");
        QCOMPARE(dan->GetFullName(), QString("单 芳"));
        QCOMPARE(dan->GetTitle(), QString("单老师"));
        // Choosing a rule again composes the title from it.
        dan->SetCompany("评书社");
        // Order 4 composes the company, a comma and the full name.
        dan->SetTitleOrder(4);
        QCOMPARE(dan->GetTitle(), QString("评书社, 单 芳"));
    }

    void fullNameTypedAsAWholeIsSplit()
    {
        // Entry kind 1: a full name typed whole is split into parts.
        SetNameOptions(1, 2, 1, 1);
        auto contact = TContact::Create(MinInt, true);
        contact->SetMiddleName("旧");
        contact->SetFullName("张三");
        QCOMPARE(contact->GetLastName(), QString("张"));
        QCOMPARE(contact->GetFirstName(), QString("三"));
        // The split clears the middle name that was set before.
        QVERIFY(contact->GetMiddleName().isEmpty());
        // Not composed again from the parts (that would give "张 三").
        QCOMPARE(contact->GetFullName(), QString("张三"));
        QCOMPARE(contact->GetFullNameAbbr(), QString(";ZS;"));
        QCOMPARE(contact->GetTitle(), QString("张三"));
        QCOMPARE(contact->GetTitleAbbr(), QString(";ZS;"));

        contact->SetFullName("欧阳锋");
        // A two-character surname is recognized.
        QCOMPARE(contact->GetLastName(), QString("欧阳"));
        QCOMPARE(contact->GetFirstName(), QString("锋"));

        // With separate entry the typed name stays whole and the parts stay as they were.
        TOptions::GetInstance()->SetEnterContactNameKind(0);
        contact->SetFullName("令狐冲");
        QCOMPARE(contact->GetLastName(), QString("欧阳"));
        // The typed name matches no order of the parts, so the order is 0 and the abbreviation
        // comes from the typed text.
        QCOMPARE(contact->GetFullNameOrder(), 0);
        QCOMPARE(contact->GetFullNameAbbr(), QString(";LHC;"));

        QStringList suggestions;
        // Suggestions are built from the parts 欧阳 and 锋: the spaced, surname-first form comes
        // first, other orders follow, and none repeats.
        TContactFullNameMgr(contact.get(), TContactNameSettings::FromOptions()).GetFullNameSuggestions(suggestions);
        QCOMPARE(suggestions.first(), QString("欧阳 锋"));
        QVERIFY(suggestions.contains("欧阳锋") && suggestions.contains("锋欧阳"));
        QCOMPARE(suggestions.size(), QSet<QString>(suggestions.begin(), suggestions.end()).size());
    }

    void aFullNameStoredWithoutPartsIsSplitOnLoad_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("newFirstName");
        QTest::addColumn<QString>("newFullName");
        QTest::newRow("one-character surname") << "张伟"
                                               << "张"
                                               << "伟"
                                               << "强"
                                               << "张强";
        QTest::newRow("two-character surname") << "欧阳明"
                                               << "欧阳"
                                               << "明"
                                               << "锋"
                                               << "欧阳锋";
        QTest::newRow("western name") << "John Smith"
                                      << "Smith"
                                      << "John"
                                      << "Jane"
                                      << "Jane Smith";
    }

    void aFullNameStoredWithoutPartsIsSplitOnLoad()
    {
        QFETCH(QString, fullName);
        // Entered as parts, so typing the full name alone leaves them empty, as in older files.
        SetNameOptions(0, 2, 1, 1);
        // Saved and released inside the block, so the later Create reads the stored row.
        int id = 0;
        {
            auto stored = TContact::Create(MinInt, true);
            stored->SetFullName(fullName);
            // With parts entry, setting only the full name leaves the parts empty.
            QVERIFY(stored->GetLastName().isEmpty() && stored->GetFirstName().isEmpty());
            stored->Save();
            id = stored->GetID();
        }
        auto contact = TContact::Create(id, true);
        // On load the stored full name is split: surname first for the Chinese rows, the last word
        // as surname for the western row.
        QTEST(contact->GetLastName(), "lastName");
        QTEST(contact->GetFirstName(), "firstName");
        QCOMPARE(contact->GetFullName(), fullName);
        // Nothing the user did: closing asks no save question.
        QVERIFY(!contact->GetModified());

        QFETCH(QString, newFirstName);
        // Changing a part recomposes the full name in the stored style, unspaced for the Chinese
        // rows, so 张 with 强 gives 张强.
        contact->SetFirstName(newFirstName);
        QTEST(contact->GetFullName(), "newFullName");
        // This change is the user's, so the contact is now modified.
        QVERIFY(contact->GetModified());
        contact->Save();
        auto reloaded = TContact::Create(id, true);
        // The split parts were saved along with the change.
        QTEST(reloaded->GetLastName(), "lastName");
        QTEST(reloaded->GetFullName(), "newFullName");
    }

    // One contact held twice (an edit window's object and another place's): a part changed in one,
    // another part changed or cleared in the other. The full name, the title and their abbreviations
    // follow the parts kept, and nobody is asked about fields neither place typed.
    void namePartsChangedInTwoPlacesMakeOneName_data()
    {
        QTest::addColumn<QStringList>("storedParts"); // 姓, 中间名, 名
        QTest::addColumn<QString>("windowField");
        QTest::addColumn<QString>("windowValue");
        QTest::addColumn<QString>("otherField");
        QTest::addColumn<QString>("otherValue");
        QTest::addColumn<QStringList>("keptParts");
        // Stored 张 三; the window sets 名 to 五 and the other place sets 姓 to 王, so 王 五 is kept.
        QTest::newRow("名 here, 姓 there") << QStringList{"张", "", "三"} << "C_FirstName"
                                           << "五"
                                           << "C_LastName"
                                           << "王" << QStringList{"王", "", "五"};
        QTest::newRow("名 here, 中间名 cleared there") << QStringList{"张", "小", "三"} << "C_FirstName"
                                                       << "五"
                                                       << "C_MiddleName" << QString() << QStringList{"张", "", "五"};
    }
    void namePartsChangedInTwoPlacesMakeOneName()
    {
        QFETCH(QStringList, storedParts);
        QFETCH(QString, windowField);
        QFETCH(QString, windowValue);
        QFETCH(QString, otherField);
        QFETCH(QString, otherValue);
        QFETCH(QStringList, keptParts);
        SetNameOptions(0, 2, 1, 1);
        auto stored = TContact::Create(MinInt, true);
        stored->SetLastName(storedParts.at(0));
        stored->SetMiddleName(storedParts.at(1));
        stored->SetFirstName(storedParts.at(2));
        stored->Save();
        const int id = stored->GetID();
        QStringList asked;
        // Every question is recorded and answered KeepThis; the test expects none to be asked.
        TSaveConflicts::SetHook([&](const TSaveConflict &AConflict) {
            asked << AConflict.FieldNames;
            return TSaveConflictChoice::KeepThis;
        });
        // Removes the hook when the slot returns, also when a check returns early.
        const TScopeExit unhook([] { TSaveConflicts::SetHook(nullptr); });
        // Both objects load the same stored row before either changes it.
        auto window = TContact::Create(id, true);
        auto other = TContact::Create(id, true);
        window->FieldByName(windowField)->SetAsString(windowValue);
        if (otherValue.isNull())
            other->FieldByName(otherField)->Clear();
        else
            other->FieldByName(otherField)->SetAsString(otherValue);
        // other saves first, so window's save then meets a row that changed after it loaded.
        other->Save();
        window->Save();
        // Each place changed a different field, so no question may be asked.
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join(QLatin1Char(','))));
        auto reloaded = TContact::Create(id, false);
        QCOMPARE(reloaded->GetLastName(), keptParts.at(0));
        QCOMPARE(reloaded->GetMiddleName(), keptParts.at(1));
        QCOMPARE(reloaded->GetFirstName(), keptParts.at(2));
        // Composed in the contact's name order (spaced or not), from the parts kept.
        QCOMPARE(reloaded->GetFullName().remove(QLatin1Char(' ')), keptParts.at(0) + keptParts.at(1) + keptParts.at(2));
        QCOMPARE(reloaded->GetTitle(), reloaded->GetFullName());
        // After its save the window object holds the merged name too.
        QCOMPARE(window->GetFullName(), reloaded->GetFullName());
        QCOMPARE(window->GetMiddleName(), reloaded->GetMiddleName());
        QCOMPARE(reloaded->GetFullNameAbbr(), window->GetFullNameAbbr());
    }

    // The question about a field changed in two places waits for the user; a save made elsewhere
    // meanwhile is what the file holds, and the place that asked shows it once it has saved.
    void aSaveMadeWhileTheQuestionWaitsIsShownAfter()
    {
        auto stored = TContact::Create(MinInt, true);
        stored->SetLastName(QStringLiteral("张"));
        stored->SetFirstName(QStringLiteral("三"));
        stored->SetCompany(QStringLiteral("甲公司"));
        stored->Save();
        const int id = stored->GetID();
        auto window = TContact::Create(id, true);
        auto other = TContact::Create(id, true);
        // A third object on the same row, saved from inside the hook while the question waits.
        auto meanwhile = TContact::Create(id, true);
        window->SetCompany(QStringLiteral("窗口的公司"));
        other->SetCompany(QStringLiteral("另一处的公司"));
        // other's saved company makes window's company change a conflict.
        other->Save();
        int asked = 0;
        TSaveConflicts::SetHook([&](const TSaveConflict &) {
            ++asked;
            meanwhile->SetWorkPosition(QStringLiteral("经理"));
            meanwhile->Save();
            return TSaveConflictChoice::KeepThis;
        });
        const TScopeExit unhook([] { TSaveConflicts::SetHook(nullptr); });
        // One question is asked, for the company.
        window->Save();
        QCOMPARE(asked, 1);
        auto reloaded = TContact::Create(id, false);
        // KeepThis keeps the window's company.
        QCOMPARE(reloaded->GetCompany(), QStringLiteral("窗口的公司"));
        QCOMPARE(reloaded->GetWorkPosition(), QStringLiteral("经理"));
        // The window shows the position saved meanwhile.
        QCOMPARE(window->GetWorkPosition(), QStringLiteral("经理"));
    }

    void storedNamePartsAreLeftAsTheyAre()
    {
        SetNameOptions(0, 2, 1, 1);
        auto stored = TContact::Create(MinInt, true);
        stored->SetLastName("司马");
        stored->SetFirstName("相如");
        // A full name typed by hand that no order composes from the parts stays with them.
        stored->SetFullName("长卿");
        stored->Save();
        // The parts are present, so nothing is split on load and the contact is not modified.
        auto contact = TContact::Create(stored->GetID(), true);
        QCOMPARE(contact->GetLastName(), QString("司马"));
        QCOMPARE(contact->GetFirstName(), QString("相如"));
        QCOMPARE(contact->GetFullName(), QString("长卿"));
        QVERIFY(!contact->GetModified());
    }

    void duplicateNamesTheCopy()
    {
        auto contact = TContact::Create(MinInt, true);
        contact->SetLastName("张");
        contact->SetFirstName("三");
        // The copy's name starts with 复件 and a blank; the title follows it, and its abbreviation
        // keeps the blanks.
        contact->Duplicate();
        QCOMPARE(contact->GetFullName(), QString("复件 张 三"));
        QCOMPARE(contact->GetTitle(), QString("复件 张 三"));
        QCOMPARE(contact->GetTitleAbbr(), QString(";FJ Z S;"));

        // Names typed as a whole: the copy's name is not split into new parts.
        SetNameOptions(1, 2, 1, 1);
        auto typed = TContact::Create(MinInt, true);
        typed->SetFullName("张三");
        // With whole-name entry the prefixed name stays as it is and the parts keep 张 and 三.
        typed->Duplicate();
        QCOMPARE(typed->GetFullName(), QString("复件 张三"));
        QCOMPARE(typed->GetLastName(), QString("张"));
        QCOMPARE(typed->GetFirstName(), QString("三"));
        QCOMPARE(typed->GetTitle(), QString("复件 张三"));
        // Typing goes on splitting afterwards.
        typed->SetFullName("李四");
        QCOMPARE(typed->GetLastName(), QString("李"));
    }

    void reminderEventsFollowTheContact()
    {
        auto contact = TContact::Create(MinInt, true);
        contact->SetFullName("王五");
        // No birthday and no reminder yet, so the first save asks nothing of the event side.
        contact->Save();
        QVERIFY(FEvents.Calls.isEmpty());
        const int id = contact->GetID();

        contact->SetBirthday(EncodeDate(1990, 5, 1));
        contact->SetRemindBirthday(true);
        // Set after the flag but before Save, and the days are read at save time: 3 days × 1440 =
        // 4320 minutes.
        TOptions::GetInstance()->SetDefaultRemindBirthdayBeforeDays(3);
        contact->Save();
        QCOMPARE(FEvents.Calls, QStringList({QStringLiteral("save %1 1 4320").arg(id)}));

        // A new name or date updates the event; nothing else does.
        FEvents.Calls.clear();
        // A nickname change leaves the event alone.
        contact->SetNickname("小王");
        contact->Save();
        QVERIFY(FEvents.Calls.isEmpty());
        // A new full name saves the event again.
        contact->SetFullName("王六");
        contact->Save();
        QCOMPARE(FEvents.Calls, QStringList({QStringLiteral("save %1 1 4320").arg(id)}));

        // Clearing the date clears the reminder on save, which deletes the event.
        FEvents.Calls.clear();
        contact->SetBirthday(NullDateTime);
        contact->Save();
        // Without a date the save clears the reminder flag.
        QVERIFY(!contact->GetRemindBirthday());
        QCOMPARE(FEvents.Calls, QStringList({QStringLiteral("delete %1 1").arg(id)}));

        FEvents.Calls.clear();
        contact->SetAnniversary(EncodeDate(2010, 10, 10));
        contact->SetRemindAnniversary(true);
        contact->Save();
        // Anniversary events have kind 2 and use the anniversary default, converted to minutes.
        QCOMPARE(FEvents.Calls,
                 QStringList({QStringLiteral("save %1 2 %2")
                                  .arg(id)
                                  .arg(TOptions::GetInstance()->GetDefaultRemindAnniversaryBeforeDays() * 1440)}));
        // The save resets the anniversary reminder's change flag.
        QVERIFY(!contact->IsRemindAnniversaryChanged());

        // The events go into the recycle bin with the contact and come back with it; deleted for
        // good, it takes them along (the rows that depend on it).
        FEvents.Calls.clear();
        // Delete, undelete, delete, delete: the first and third calls move the contact to the bin,
        // the undelete brings it back, and the last deletes it for good, which logs no call.
        contact->Delete();
        TContactMapper().UndeleteInTransaction(contact.get());
        contact->Delete();
        contact->Delete();
        QCOMPARE(FEvents.Calls,
                 QStringList({QStringLiteral("into the recycle bin %1").arg(id), QStringLiteral("back %1").arg(id),
                              QStringLiteral("into the recycle bin %1").arg(id)}));
    }

    void recycleBinKeepsOtherRecordsLinks()
    {
        auto contact = TContact::Create(MinInt, true);
        contact->SetFullName("李四");
        contact->GetPhotos()->AddPhoto("/李四.jpg");
        contact->Save();
        const int id = contact->GetID();

        auto note = Dom::TNote::Create(MinInt, true);
        note->SetName("会议");
        // The note links the contact by id, with its title as the shown name.
        note->GetContacts()->Add(id, contact->GetTitle());
        note->Save();
        const int noteID = note->GetID();
        const QString links = QStringLiteral("SELECT COUNT(*) AS N FROM T_InfoContact WHERE C_ContactID = %1").arg(id);
        const QString photos =
            QStringLiteral("SELECT COUNT(*) AS N FROM T_ContactPhoto WHERE C_ContactID = %1").arg(id);
        QCOMPARE(CountRows(links), 1);

        // A new name reaches the loaded record.
        auto loadedNote = Dom::TNote::Create(noteID, true);
        QCOMPARE(loadedNote->GetContacts()->GetNamesText(), QString("李四"));
        contact->SetFullName("李小四");
        contact->Save();
        // The loaded note's list shows the new name after the contact's save, and the note is not
        // modified by it.
        QCOMPARE(loadedNote->GetContacts()->GetNamesText(), QString("李小四"));
        QVERIFY(!loadedNote->GetModified());

        // Into the recycle bin: the link and the photos stay, for the loaded record too.
        contact->Delete();
        QVERIFY(contact->GetDeletedFlag());
        QCOMPARE(CountRows(links), 1);
        QCOMPARE(CountRows(photos), 1);
        // The loaded note keeps the id while the contact is in the bin.
        QVERIFY(loadedNote->GetContacts()->ContainsID(id));

        // Restored, it is linked as before.
        TInfoObjectMapper().UndeleteInTransaction(contact.get());
        QVERIFY(!contact->GetDeletedFlag());
        // A freshly loaded note lists the contact again.
        QCOMPARE(Dom::TNote::Create(noteID, false)->GetContacts()->GetIDs(), QList<int>{id});

        // Deleted for good: the links, the photos and the loaded record's item go.
        contact->Delete();
        // A second Delete on a contact already in the bin deletes it for good.
        contact->Delete();
        QVERIFY(!TQvDataGateway::ObjectExists(TContact::ClassInfo(), id));
        QCOMPARE(CountRows(links), 0);
        QCOMPARE(CountRows(photos), 0);
        // The loaded note's item goes too.
        QVERIFY(!loadedNote->GetContacts()->ContainsID(id));
    }

    void emptyingTheRecycleBinRemovesTheLinks()
    {
        auto contact = TContact::Create(MinInt, true);
        contact->SetFullName("赵六");
        contact->GetPhotos()->AddPhoto("/x.png");
        contact->Save();
        const int id = contact->GetID();
        auto note = Dom::TNote::Create(MinInt, true);
        note->GetContacts()->Add(id, contact->GetTitle());
        note->Save();
        // The contact goes into the bin, and its link stays until the bin is emptied.
        contact->Delete();
        const QString links = QStringLiteral("SELECT COUNT(*) AS N FROM T_InfoContact WHERE C_ContactID = %1").arg(id);
        QCOMPARE(CountRows(links), 1);
        // Emptying the bin deletes the contact and its link rows, while the note remains.
        TRecycleBinManager::EmptyAll();
        QCOMPARE(CountRows(links), 0);
        QVERIFY(!TQvDataGateway::ObjectExists(TContact::ClassInfo(), id));
        QVERIFY(TQvDataGateway::ObjectExists(Dom::TNote::ClassInfo(), note->GetID()));
    }

    void deleteAssertsAContact()
    {
        auto note = Dom::TNote::Create(MinInt, true);
        note->Save();
        TContactMapper mapper;
        // The contact mapper raises an assertion when given a record of another kind, for delete
        // and save alike.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, mapper.Delete(note.get()));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, mapper.Save(note.get()));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this source file.
KQ_TEST_MAIN(TestContact)
#include "tst_Contact.moc"
