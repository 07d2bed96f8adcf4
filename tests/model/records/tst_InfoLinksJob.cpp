#include "model/records/InfoLinksJob.h"

#include "model/contacts/Contact.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/Task.h"
#include "model/options/Options.h"
#include "model/records/Folder.h"
#include "model/records/InfoLinksMerge.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/StickyNote.h"
#include "KqTest.h"
#include "TestEventTimes.h"
#include "foundation/domain/kqDomainNotificationMgr.h"
#include "foundation/db/kqSQLiteDB.h"
#include "platform/system/Clock.h"
#include "platform/system/ScopeExit.h"

#include <QFile>

// The folders, categories or contacts chosen once for many records: what the job stores is what a
// save of each record with that one list changed stores, file for file, and only for the records
// still live in the file.
namespace
{
using KqTest::At;

TkqConnectionBase *Connection()
{
    return GetDataFileConnection();
}

QString Shown(const QVariant &AValue)
{
    if (!AValue.isValid() || AValue.isNull())
        return QStringLiteral("NULL");
    if (AValue.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(AValue.toByteArray().toHex());
    return AValue.toString();
}

// The rows of the query, each as one line of its values.
QStringList Lines(const QString &ASQL)
{
    QStringList lines;
    const IDataSetSourcePtr source = Connection()->OpenQuery(ASQL, 0);
    TDataSet *dataSet = source->GetDataSet();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
    {
        QStringList values;
        for (int i = 0; i < dataSet->FieldCount(); ++i)
            values << Shown(dataSet->Fields(i)->Value());
        lines << values.join(u'|');
    }
    return lines;
}

// Every row of every table of the open file, each table's rows in the order of all their columns
// (the order rows were written in leaves no trace in what a load reads).
QStringList WholeFile()
{
    QStringList lines;
    for (const QString &table : Lines(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name")))
    {
        const int columns = Connection()
                                ->OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE 0").arg(table), 0)
                                ->GetDataSet()
                                ->FieldCount();
        QStringList order;
        for (int i = 1; i <= columns; ++i)
            order << QString::number(i);
        for (const QString &line :
             Lines(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order.join(QStringLiteral(", ")))))
            lines << table + QStringLiteral(": ") + line;
    }
    return lines;
}

// The links of the record of that kind, by the linked row's key.
QStringList LinksOf(TAssociatedInfoType AType, int AInfoTypeID, int AID)
{
    const QString word = TAssociatedInfoTypeUtils::GetWord(AType);
    return Lines(QStringLiteral("SELECT C_%1ID FROM T_Info%1 WHERE C_InfoTypeID = %2 AND C_InfoID = %3 ORDER BY 1")
                     .arg(word)
                     .arg(AInfoTypeID)
                     .arg(AID));
}

const TInfoObjectClass *ClassByName(const QString &AName)
{
    const TInfoTypeDef *def = TInfoTypeDefs::FindByClassName(AName);
    return def == nullptr ? nullptr
                          : dynamic_cast<const TInfoObjectClass *>(TInfoTypeRegistry::FindInfoClass(def->GUID));
}

// A value of its own in every text column, and what the kind keeps beside: a contact's reminded
// birthday, an event's series with a changed and a deleted occurrence, a task's series, a sticky
// note sized to its text.
void FillRecord(TInfoObject *AInfo, const QString &ATag)
{
    TDataSet *dataSet = AInfo->GetDataSet();
    for (int i = 0; i < dataSet->FieldCount(); ++i)
    {
        TField *field = dataSet->Fields(i);
        const QString text = QStringLiteral("%1·%2").arg(field->FieldName().mid(2), ATag);
        if (field->DataType() == TFieldType::ftString || field->DataType() == TFieldType::ftWideString)
            field->SetAsString(text);
        else if (field->DataType() == TFieldType::ftMemo || field->DataType() == TFieldType::ftBlob)
            field->SetAsBytes(QStringLiteral("<p>%1</p>").arg(text).toUtf8());
    }
    if (auto *contact = dynamic_cast<TContact *>(AInfo))
    {
        contact->SetFullName(QStringLiteral("欧阳明%1").arg(ATag));
        contact->SetBirthday(EncodeDate(1980, 5, 17));
        contact->SetRemindBirthday(true);
    }
    else if (auto *event = dynamic_cast<Qv::TEvent *>(AInfo))
    {
        event->SetRemindType(rtBeforeStart);
        event->SetRemindBeforeMinutes(15);
        event->SetStartTime(At(2031, 3, 4, 9, 15));
        event->SetEndTime(At(2031, 3, 4, 11, 45));
        TEventTaskRecurrence *recurrence = event->GetRecurrenceInfo();
        recurrence->SetPattern(rpWeekly);
        recurrence->SetWeekdays(quint8((1 << 1) | (1 << 3)));
        recurrence->SetFrequency(1);
        recurrence->SetRangeType(rrtTimes);
        recurrence->SetTimes(12);
        recurrence->SetRangeStartDate(EncodeDate(2031, 3, 3));
    }
    else if (auto *task = dynamic_cast<TTask *>(AInfo))
    {
        task->SetRemindType(rtBeforeEnd);
        task->SetRemindBeforeMinutes(30);
        task->SetStartTime(At(2031, 3, 4, 9, 15));
        task->SetEndTime(At(2031, 3, 6, 18));
        task->SetState(tsInProgress);
        TEventTaskRecurrence *recurrence = task->GetRecurrenceInfo();
        recurrence->SetPattern(rpMonthly);
        recurrence->SetMonthlySubPattern(mspDayNumber);
        recurrence->SetFrequency(1);
        recurrence->SetRangeType(rrtEndDate);
        recurrence->SetRangeStartDate(EncodeDate(2031, 3, 4));
        recurrence->SetRangeEndDate(EncodeDate(2032, 3, 4));
    }
    else if (auto *note = dynamic_cast<TStickyNote *>(AInfo))
        note->SetContent(QStringLiteral("贴在桌面上的便笺 %1").arg(ATag));
}
} // namespace

class TestInfoLinksJob : public QObject
{
    Q_OBJECT

    std::unique_ptr<TMockClock> FClock;

    // The records and what they can be linked to in the file made for a case.
    struct TFixture
    {
        QList<int> Live;    // live records, linked to a folder, a category and a contact
        int InBin = MinInt; // a record in the recycle bin, linked as the live ones
        int Gone = MinInt;  // a record deleted for good
        QList<int> Folders;
        QList<int> Categories;
        QList<int> Contacts;
        QList<int> Linked(TAssociatedInfoType AType) const
        {
            return AType == TAssociatedInfoType::aitFolder     ? Folders
                   : AType == TAssociatedInfoType::aitCategory ? Categories
                                                               : Contacts;
        }
    };

    // A new file AFileName (left closed) with four live records of the kind and the rest of
    // TFixture, made at the clock's time.
    TFixture MakeFile(const QString &AFileName, const TInfoObjectClass *AClass)
    {
        TFixture fixture;
        TQvDBFileBase *file = TQvDBFileBase::GetInstance(true);
        file->NewFile(AFileName, QString());
        const int typeID = AClass->GetInfoTypeID();
        const int root = TInfoTypeMgr::GetInstance(false)->GetRootFolderID(typeID);
        for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")})
        {
            fixture.Folders << KqTest::NewFolder(typeID, root, name);
            auto category = TCategory::Create(MinInt, true);
            category->SetInfoTypeID(typeID);
            category->SetName(name + QStringLiteral("类"));
            category->Save();
            fixture.Categories << category->GetID();
            auto contact = TContact::Create(MinInt, true);
            contact->SetFullName(QStringLiteral("联系人") + name);
            contact->Save();
            fixture.Contacts << contact->GetID();
        }
        for (int i = 0; i < 6; ++i)
        {
            TDomainObjectPtr record = AClass->Create(MinInt, true);
            auto *info = dynamic_cast<TInfoObject *>(record.get());
            FillRecord(info, QString::number(i));
            info->GetFolders()->Add(fixture.Folders.at(0), QString());
            info->GetCategories()->Add(fixture.Categories.at(0), QString());
            info->GetContacts()->Add(fixture.Contacts.at(0), QString());
            info->Save();
            if (auto *event = dynamic_cast<Qv::TEvent *>(info))
            {
                event->DeleteOccurrence(At(2031, 3, 5, 9, 15));
                TEventItem *item = event->GetOrCreateSpecialItem(At(2031, 3, 17, 9, 15));
                item->SetContent(QStringLiteral("改过的一次%1").arg(i));
                item->SetStartTime(At(2031, 3, 17, 14));
                item->SetEndTime(At(2031, 3, 17, 15, 30));
                event->Save();
            }
            if (i == 4)
            {
                info->Delete();
                fixture.InBin = info->GetID();
            }
            else if (i == 5)
            {
                info->Delete();
                info->Delete();
                fixture.Gone = info->GetID();
            }
            else
                fixture.Live << info->GetID();
        }
        file->Close();
        return fixture;
    }

private slots:
    void initTestCase()
    {
        TAppInfo::SetAppFolder(KqTest::NewAppFolderWithAllCalendars());
        RegisterModelUnits();
        FClock = std::make_unique<TMockClock>(QDateTime(QDate(2030, 6, 1), QTime(8, 0)));
    }

    void cleanupTestCase()
    {
        FClock.reset();
        FinalizeModelUnits();
        TAppInfo::SetAppFolder(QString());
    }

    void storesWhatSavingEachRecordStores_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("type");
        const auto row = [](const char *AKind, TAssociatedInfoType AType, const char *AWhat) {
            QTest::addRow("%s %s", AKind, AWhat) << QString::fromLatin1(AKind) << int(AType);
        };
        for (const char *kind : {"TContact", "TNote", "TPassword", "TEvent", "TTask", "TStickyNote", "TDiary"})
            row(kind, TAssociatedInfoType::aitFolder, "folders");
        for (const char *kind : {"TContact", "TEvent"})
        {
            row(kind, TAssociatedInfoType::aitCategory, "categories");
            row(kind, TAssociatedInfoType::aitContact, "contacts");
        }
    }

    // The same file twice: in one each live record is loaded, its list of links replaced and the
    // record saved, one by one; in the other the job runs, in batches. Both files then hold the
    // same rows in every table.
    void storesWhatSavingEachRecordStores()
    {
        QFETCH(QString, kind);
        QFETCH(int, type);
        const auto linkType = static_cast<TAssociatedInfoType>(type);
        const TInfoObjectClass *infoClass = ClassByName(kind);
        QVERIFY(infoClass != nullptr);
        const QString reference = KqTest::NewTempFileName();
        const QString candidate = KqTest::NewTempFileName();
        const TFixture fixture = MakeFile(reference, infoClass);
        QVERIFY(QFile::copy(reference, candidate));
        // The second and third of the kind's links, the first one dropped.
        const QList<int> chosen = fixture.Linked(linkType).mid(1);
        TQvDBFileBase *file = TQvDBFileBase::GetInstance(true);

        FClock->AdvanceSecs(86400);
        file->Open(reference, QString());
        const int typeID = infoClass->GetInfoTypeID();
        const QStringList inBinBefore = LinksOf(linkType, typeID, fixture.InBin);
        for (const int id : fixture.Live)
        {
            TDomainObjectPtr record = infoClass->Create(id, false);
            auto *info = dynamic_cast<TInfoObject *>(record.get());
            TAssociatedInfos *links = info->GetFolders();
            if (linkType == TAssociatedInfoType::aitCategory)
                links = info->GetCategories();
            else if (linkType == TAssociatedInfoType::aitContact)
                links = info->GetContacts();
            links->Clear();
            for (const int linked : chosen)
                links->Add(linked, QString());
            info->Save();
        }
        const QStringList saved = WholeFile();
        file->Close();

        file->Open(candidate, QString());
        // The records in any order, the deleted ones among them, one given twice.
        TInfoLinksJob job(infoClass, linkType, chosen,
                          {fixture.Live.at(2), fixture.Gone, fixture.Live.at(0), fixture.InBin, fixture.Live.at(3),
                           fixture.Live.at(1), fixture.Live.at(0)});
        job.SetBatchSize(2);
        while (!job.Finished())
            job.RunBatch();
        QCOMPARE(job.Done(), 6);
        const QStringList written = WholeFile();
        // The record in the recycle bin keeps its links.
        QCOMPARE(LinksOf(linkType, typeID, fixture.InBin), inBinBefore);
        for (const int id : fixture.Live)
            QCOMPARE(LinksOf(linkType, typeID, id).size(), chosen.size());
        file->Close();

        QCOMPARE(written.size(), saved.size());
        for (qsizetype i = 0; i < saved.size(); ++i)
            QCOMPARE(written.at(i), saved.at(i));
    }

    // A record held in a place (a window's copy) while the job changes its links: the place's save
    // applies what it added and removed to what the file holds, so the job's links stay beside
    // its own. A place that takes in the job's save shows both before it saves.
    void aPlaceHoldingTheRecordKeepsTheJobsLinks_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("folders") << int(TAssociatedInfoType::aitFolder);
        QTest::newRow("categories") << int(TAssociatedInfoType::aitCategory);
        QTest::newRow("related contacts") << int(TAssociatedInfoType::aitContact);
    }

    void aPlaceHoldingTheRecordKeepsTheJobsLinks()
    {
        QFETCH(int, type);
        const auto linkType = static_cast<TAssociatedInfoType>(type);
        const TInfoObjectClass *noteClass = ClassByName(QStringLiteral("TNote"));
        const QString fileName = KqTest::NewTempFileName();
        const TFixture fixture = MakeFile(fileName, noteClass);
        TQvDBFileBase *file = TQvDBFileBase::GetInstance(true);
        file->Open(fileName, QString());
        const TScopeExit close([file] { file->Close(); });
        const QList<int> linked = fixture.Linked(linkType); // A (held), B, C
        const int typeID = noteClass->GetInfoTypeID();
        const int id = fixture.Live.at(0);
        const auto listOf = [linkType](TDomainObject *AObject) {
            auto *info = dynamic_cast<TInfoObject *>(AObject);
            return linkType == TAssociatedInfoType::aitFolder ? static_cast<TAssociatedInfos *>(info->GetFolders())
                   : linkType == TAssociatedInfoType::aitCategory
                       ? static_cast<TAssociatedInfos *>(info->GetCategories())
                       : info->GetContacts();
        };
        const auto stored = [&] { return LinksOf(linkType, typeID, id); };

        // Saved without taking in: A is replaced by B elsewhere, C added here.
        TDomainObjectPtr held = noteClass->Create(id, true);
        QCOMPARE(listOf(held.get())->GetIDs(), QList<int>{linked.at(0)});
        TInfoLinksJob job(noteClass, linkType, {linked.at(1)}, {id, fixture.Live.at(1)});
        while (!job.Finished())
            job.RunBatch();
        listOf(held.get())->Add(linked.at(2), QString());
        held->Save();
        QCOMPARE(stored(), (QStringList{QString::number(linked.at(1)), QString::number(linked.at(2))}));
        QCOMPARE(listOf(held.get())->GetIDs(), (QList<int>{linked.at(2), linked.at(1)}));
        QVERIFY(!held->GetModified());

        // Taken in before the save: B removed here, A added elsewhere; the place shows C and A.
        TDomainObjectPtr window = noteClass->Create(id, true);
        listOf(window.get())->Remove(linked.at(1));
        TInfoLinksJob again(noteClass, linkType, {linked.at(0), linked.at(1), linked.at(2)}, {id});
        while (!again.Finished())
            again.RunBatch();
        TDomainObjectPtr saved = noteClass->Create(id, false);
        TInfoLinksMerge::TakeIn(dynamic_cast<TInfoObject *>(window.get()), dynamic_cast<TInfoObject *>(saved.get()));
        QCOMPARE(listOf(window.get())->GetIDs(), (QList<int>{linked.at(2), linked.at(0)}));
        QVERIFY(listOf(window.get())->GetModified());
        window->Save();
        QCOMPARE(stored(), (QStringList{QString::number(linked.at(0)), QString::number(linked.at(2))}));
    }

    // A link added in one place and removed in another: the place that acts on it last decides.
    // Each save keeps the links it added and drops those it removed, whatever the file holds.
    void aLinkAddedHereAndRemovedThereFollowsTheLastSave()
    {
        const TInfoObjectClass *noteClass = ClassByName(QStringLiteral("TNote"));
        const QString fileName = KqTest::NewTempFileName();
        const TFixture fixture = MakeFile(fileName, noteClass);
        TQvDBFileBase *file = TQvDBFileBase::GetInstance(true);
        file->Open(fileName, QString());
        const TScopeExit close([file] { file->Close(); });
        const int id = fixture.Live.at(0);
        const int a = fixture.Categories.at(0);
        const int b = fixture.Categories.at(1);
        const auto categories = [noteClass](int AID) {
            return dynamic_cast<TInfoObject *>(noteClass->Create(AID, false).get())->GetCategories()->GetIDs();
        };
        const auto save = [noteClass, id](const std::function<void(TAssociatedInfos *)> &AEdit) {
            TDomainObjectPtr place = noteClass->Create(id, true);
            AEdit(dynamic_cast<TInfoObject *>(place.get())->GetCategories());
            place->Save();
        };

        // Held with A only; elsewhere B is added, then removed again; here B is added, saved last.
        TDomainObjectPtr adding = noteClass->Create(id, true);
        TAssociatedInfos *addingList = dynamic_cast<TInfoObject *>(adding.get())->GetCategories();
        save([b](TAssociatedInfos *AList) { AList->Add(b, QString()); });
        save([b](TAssociatedInfos *AList) { AList->Remove(b); });
        addingList->Add(b, QString());
        adding->Save();
        QCOMPARE(categories(id), (QList<int>{a, b}));

        // Held with A and B; elsewhere B is removed, then added again; here B is removed, saved last.
        TDomainObjectPtr removing = noteClass->Create(id, true);
        TAssociatedInfos *removingList = dynamic_cast<TInfoObject *>(removing.get())->GetCategories();
        save([b](TAssociatedInfos *AList) { AList->Remove(b); });
        save([b](TAssociatedInfos *AList) { AList->Add(b, QString()); });
        removingList->Remove(b);
        removing->Save();
        QCOMPARE(categories(id), QList<int>{a});
    }

    // A run stopped after its first batch (the progress window's 取消): the records of that batch
    // have their new links and were told to the observers, the others keep theirs, untouched.
    void aRunStoppedHalfWayLeavesTheRestAsItWas()
    {
        const TInfoObjectClass *noteClass = ClassByName(QStringLiteral("TNote"));
        const QString fileName = KqTest::NewTempFileName();
        const TFixture fixture = MakeFile(fileName, noteClass);
        TQvDBFileBase *file = TQvDBFileBase::GetInstance(true);
        file->Open(fileName, QString());
        const int typeID = noteClass->GetInfoTypeID();
        const auto rowOf = [](int AID) {
            return Lines(QStringLiteral("SELECT * FROM T_Note WHERE C_ID = %1").arg(AID));
        };
        QList<QStringList> rowsBefore;
        for (const int id : fixture.Live)
            rowsBefore << rowOf(id);

        // Who hears of the batch, and what it sees of each record's folders.
        struct TObserver : IDomainChangeObserver
        {
            QStringList Heard;
            void ObjectInserted(TDomainObject *) override
            {
            }
            void ObjectChanged(TDomainObject *AObject) override
            {
                auto *info = dynamic_cast<TInfoObject *>(AObject);
                QStringList folders;
                for (const int id : info->GetFolders()->GetIDs())
                    folders << QString::number(id);
                Heard << QStringLiteral("%1:%2").arg(info->GetID()).arg(folders.join(u','));
            }
            void ObjectDeleted(TDomainObject *) override
            {
            }
        } observer;
        TDomainNotificationMgr::GetInstance()->RegisterChangedObserver(&observer, noteClass, true);
        const TScopeExit unregister([&observer, noteClass] {
            TDomainNotificationMgr::GetInstance()->RegisterChangedObserver(&observer, noteClass, false);
        });

        FClock->AdvanceSecs(3600);
        const QList<int> chosen{fixture.Folders.at(2), fixture.Folders.at(1)};
        TInfoLinksJob job(noteClass, TAssociatedInfoType::aitFolder, chosen, fixture.Live);
        job.SetBatchSize(2);
        job.RunBatch();
        QCOMPARE(job.Done(), 2);
        QVERIFY(!job.Finished());
        // The folders in their own order, as a record's list loads them.
        const QString newFolders = QStringLiteral("%1,%2").arg(fixture.Folders.at(1)).arg(fixture.Folders.at(2));
        QCOMPARE(observer.Heard, (QStringList{QStringLiteral("%1:%2").arg(fixture.Live.at(0)).arg(newFolders),
                                              QStringLiteral("%1:%2").arg(fixture.Live.at(1)).arg(newFolders)}));
        for (int i = 0; i < fixture.Live.size(); ++i)
        {
            const int id = fixture.Live.at(i);
            auto note = ClassByName(QStringLiteral("TNote"))->Create(id, false);
            auto *info = dynamic_cast<TInfoObject *>(note.get());
            if (i < 2)
            {
                QCOMPARE(info->GetFolders()->GetIDs(), (QList<int>{fixture.Folders.at(1), fixture.Folders.at(2)}));
                QCOMPARE(dynamic_cast<TQvModificationTrackObjectBase *>(info)->GetLastModificationTime(),
                         NowDateTime());
            }
            else
            {
                QCOMPARE(rowOf(id), rowsBefore.at(i));
                QCOMPARE(LinksOf(TAssociatedInfoType::aitFolder, typeID, id),
                         QStringList{QString::number(fixture.Folders.at(0))});
            }
        }
        file->Close();
    }
};

KQ_TEST_MAIN(TestInfoLinksJob)
#include "tst_InfoLinksJob.moc"
