#include "model/records/InfoCopier.h"

#include "model/contacts/Contact.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/EventGateway.h"
#include "model/events/Task.h"
#include "model/options/Options.h"
#include "model/records/Folder.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/PasswordObject.h"
#include "model/records/StickyNote.h"
#include "KqTest.h"
#include "TestEventTimes.h"
#include "foundation/domain/kqDomainClipbrd.h"
#include "foundation/domain/kqLiveDomainDataSet.h"
#include "foundation/db/kqSQLiteDB.h"
#include "platform/system/Clock.h"
#include "platform/system/ScopeExit.h"

#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QSet>

// Copies of records into a folder: what TInfoCopier writes is what the copy of one record writes
// (clone, new key, "复件" name, the target as the only folder, save), column by column and row by
// row, for every kind that can be copied to a folder, one record at a time and several in one call.
namespace
{
using KqTest::At;

TkqConnectionBase *Connection()
{
    return GetDataFileConnection();
}

int Value(const QString &ASQL)
{
    return KqTest::QueryCount(ASQL);
}

using TRowValues = QList<QPair<QString, QVariant>>;

// Every row the query gives, each as its columns' names and values in the table's order.
QList<TRowValues> ReadRows(const QString &ASQL)
{
    QList<TRowValues> rows;
    IDataSetSourcePtr source = Connection()->OpenQuery(ASQL, 0);
    TDataSet *dataSet = source->GetDataSet();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
    {
        TRowValues row;
        for (int i = 0; i < dataSet->FieldCount(); ++i)
            row.append({dataSet->Fields(i)->FieldName(), dataSet->Fields(i)->Value()});
        rows.append(row);
    }
    return rows;
}

QString Shown(const QVariant &AValue)
{
    if (!AValue.isValid() || AValue.isNull())
        return QStringLiteral("NULL");
    if (AValue.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(AValue.toByteArray().toHex());
    return AValue.toString();
}

// The rows of the two queries are equal, column by column, but for AExcluded; the first
// difference names the rows, the column and both values.
bool SameRows(const QString &AWhat, const QString &AReferenceSQL, const QString &ACandidateSQL,
              const QStringList &AExcluded, QString &AMessage)
{
    const QList<TRowValues> reference = ReadRows(AReferenceSQL);
    const QList<TRowValues> candidate = ReadRows(ACandidateSQL);
    if (reference.size() != candidate.size())
    {
        AMessage = QStringLiteral("%1: %2 rows in the reference copy, %3 in the candidate")
                       .arg(AWhat)
                       .arg(reference.size())
                       .arg(candidate.size());
        return false;
    }
    for (int row = 0; row < reference.size(); ++row)
        for (int column = 0; column < reference.at(row).size(); ++column)
        {
            const auto &[name, expected] = reference.at(row).at(column);
            if (AExcluded.contains(name))
                continue;
            const QVariant actual = candidate.at(row).at(column).second;
            if (expected.isNull() != actual.isNull() || Shown(expected) != Shown(actual))
            {
                AMessage = QStringLiteral("%1, row %2, %3: reference %4, candidate %5")
                               .arg(AWhat)
                               .arg(row + 1)
                               .arg(name, Shown(expected), Shown(actual));
                return false;
            }
        }
    return true;
}

// What the copy of one record does, as the list page's command "复制到文件夹" does it.
int CopyOneRecord(const TInfoObjectClass *AClass, int AID, int AFolderID)
{
    TDomainObjectPtr record = AClass->Create(AID, false);
    auto *info = dynamic_cast<TInfoObject *>(record.get());
    KQ_ASSERT(info != nullptr && !info->IsNew());
    return TInfoCopier::CopyRecord(info, AFolderID, TDomainObject::GetNameOfID(TFolder::ClassInfo(), AFolderID));
}

bool IsBookkeeping(const QString &AName)
{
    return AName == QLatin1String("C_ID") || AName == QLatin1String("C_CreationTime") ||
           AName == QLatin1String("C_LastModificationTime") || AName == QLatin1String("C_DeletedFlag");
}

// A value of its own in every text and comment column: the column's name with ATag, so that a
// value copied into the wrong column shows. The other columns are the kind's to set.
void FillTexts(TInfoObject *AInfo, const QString &ATag)
{
    TDataSet *dataSet = AInfo->GetDataSet();
    for (int i = 0; i < dataSet->FieldCount(); ++i)
    {
        TField *field = dataSet->Fields(i);
        const QString name = field->FieldName();
        if (IsBookkeeping(name))
            continue;
        const QString text = QStringLiteral("%1·%2").arg(name.mid(2), ATag);
        switch (field->DataType())
        {
        case TFieldType::ftString:
        case TFieldType::ftWideString:
            field->SetAsString(text);
            break;
        case TFieldType::ftMemo:
        case TFieldType::ftBlob:
            field->SetAsBytes(QStringLiteral("<p>%1</p>").arg(text).toUtf8());
            break;
        default:
            break;
        }
    }
}

int FirstKey(const QString &ATable)
{
    return Value(QStringLiteral("SELECT MIN(C_ID) FROM %1").arg(ATable));
}

void FillEventTaskBase(TEventTaskBase *AItem, const QString &ATag)
{
    AItem->SetColor(0x336699);
    AItem->SetPriority(epHigh);
    AItem->SetRemindType(rtSpecialTime);
    AItem->SetRemindBeforeMinutes(45);
    AItem->SetRemindSpecialTime(At(2031, 3, 4, 7, 30));
    AItem->SetRemindSoundFile(QStringLiteral("/usr/share/sounds/%1.wav").arg(ATag));
    AItem->GetAttachments()->Add(QStringLiteral("/home/user/附件一-%1.pdf").arg(ATag), QStringLiteral("第一个附件"));
    AItem->GetAttachments()->Add(QStringLiteral("/home/user/附件二-%1.doc").arg(ATag), QStringLiteral("第二个附件"));
}

// The kind's own columns, with values its rules accept; every column left empty by FillTexts gets
// one. AVariant tells the rows of one kind apart ("single", "recurring").
void FillKind(TInfoObject *AInfo, const QString &AVariant, const QString &ATag)
{
    if (auto *contact = dynamic_cast<TContact *>(AInfo))
    {
        TContactNameParts parts;
        parts.LastName = QStringLiteral("欧阳");
        parts.MiddleName = QStringLiteral("中");
        parts.FirstName = QStringLiteral("明%1").arg(ATag);
        contact->SetGivenName(parts, QStringLiteral("欧阳中明%1").arg(ATag));
        contact->SetFullNameOrder(1);
        // Filed by company, the title stays when the full name becomes "复件 ...".
        contact->SetTitleOrder(AVariant == QLatin1String("filed by company") ? 2 : 1);
        contact->SetGender(1);
        contact->SetMailingAddressType(1);
        contact->SetCompany(QStringLiteral("星河贸易%1").arg(ATag));
        contact->SetBirthday(EncodeDate(1980, 5, 17));
        contact->SetRemindBirthday(true);
        contact->SetAnniversary(EncodeDate(2005, 10, 1));
        contact->SetRemindAnniversary(true);
        contact->GetPhotos()->AddPhoto(QStringLiteral("/home/user/照片-%1.jpg").arg(ATag), QStringLiteral("证件照"));
    }
    else if (auto *event = dynamic_cast<Qv::TEvent *>(AInfo))
    {
        FillEventTaskBase(event, ATag);
        event->SetLabelID(FirstKey(QStringLiteral("T_EventLabel")));
        event->SetStartTime(At(2031, 3, 4, 9, 15));
        event->SetEndTime(At(2031, 3, 4, 11, 45));
        event->SetConsiderDST(true);
        if (AVariant == QLatin1String("recurring"))
        {
            TEventTaskRecurrence *recurrence = event->GetRecurrenceInfo();
            recurrence->SetPattern(rpWeekly);
            recurrence->SetWeekdays(quint8((1 << 1) | (1 << 3)));
            recurrence->SetFrequency(2);
            recurrence->SetFirstDayOfWeek(7);
            recurrence->SetWorkdays(quint8(62));
            recurrence->SetRangeType(rrtTimes);
            recurrence->SetTimes(12);
            recurrence->SetRangeStartDate(EncodeDate(2031, 3, 3));
        }
    }
    else if (auto *task = dynamic_cast<TTask *>(AInfo))
    {
        FillEventTaskBase(task, ATag);
        task->SetLabelID(FirstKey(QStringLiteral("T_TaskLabel")));
        task->SetStartTime(At(2031, 3, 4, 9, 15));
        task->SetEndTime(At(2031, 3, 6, 18));
        task->SetState(tsInProgress);
        task->SetCompletionPercent(40);
        task->SetConsiderDST(true);
        TEventTaskRecurrence *recurrence = task->GetRecurrenceInfo();
        recurrence->SetPattern(rpMonthly);
        recurrence->SetMonthlySubPattern(mspDayNumber);
        recurrence->SetFrequency(1);
        recurrence->SetFirstDayOfWeek(1);
        recurrence->SetWorkdays(quint8(62));
        recurrence->SetRangeType(rrtEndDate);
        recurrence->SetRangeStartDate(EncodeDate(2031, 3, 4));
        recurrence->SetRangeEndDate(EncodeDate(2032, 3, 4));
    }
    else if (auto *note = dynamic_cast<TStickyNote *>(AInfo))
    {
        note->SetShowOnDesktop(true);
        note->SetFont(QFont(QStringLiteral("Noto Sans CJK SC"), 13, QFont::Bold, true));
        note->SetFontColor(0x123456);
        note->SetBackColor(0xC0FFEE);
        note->SetFormLeft(120);
        note->SetFormTop(80);
        note->SetFormWidth(260);
        note->SetFormHeight(190);
        note->GetSettings()->SetFormUseGradientBackground(true);
        note->GetSettings()->SetFormTransparency(30);
    }
    else if (auto *email = dynamic_cast<TEmailAccount *>(AInfo))
    {
        email->SetOutgoingSameAsIncoming(false);
        email->SetEmailAddress(QStringLiteral("zhang%1@example.cn").arg(ATag));
        email->SetOutgoingUserName(QStringLiteral("发送用户%1").arg(ATag));
        email->SetOutgoingPassword(QStringLiteral("发送密码%1").arg(ATag));
        email->SetIncomingPort(995);
        email->SetOutgoingPort(465);
        email->SetOutgoingAuthenticationType(2);
        email->SetIncomingUseSecurePasswordAuth(true);
        email->SetIncomingRequireSSL(true);
        email->SetOutgoingUseSecurePasswordAuth(true);
        email->SetOutgoingRequireSSL(true);
    }
    else if (auto *ftp = dynamic_cast<TFTPAccount *>(AInfo))
        ftp->SetPort(2121);
}

struct TFixtureLinks
{
    int Folder = MinInt;
    int Target = MinInt;
    QList<int> Categories;
};
} // namespace

class TestInfoCopier : public QObject
{
    Q_OBJECT

    QList<int> FContacts;
    QHash<int, TFixtureLinks> FLinks;
    std::unique_ptr<TMockClock> FClock;

    static const TInfoObjectClass *ClassByName(const QString &AName)
    {
        const TInfoTypeDef *def = TInfoTypeDefs::FindByClassName(AName);
        return def == nullptr ? nullptr
                              : dynamic_cast<const TInfoObjectClass *>(TInfoTypeRegistry::FindInfoClass(def->GUID));
    }

    // The folders and categories of the kind, made on first use.
    const TFixtureLinks &LinksOf(const TInfoObjectClass *AClass)
    {
        const int typeID = AClass->GetInfoTypeID();
        TFixtureLinks &links = FLinks[typeID];
        if (links.Folder != MinInt)
            return links;
        const int root = TInfoTypeMgr::GetInstance(false)->GetRootFolderID(typeID);
        links.Folder = KqTest::NewFolder(typeID, root, QStringLiteral("原文件夹"));
        links.Target = KqTest::NewFolder(typeID, root, QStringLiteral("目标文件夹"));
        for (const QString &name : {QStringLiteral("甲类"), QStringLiteral("乙类")})
        {
            auto category = TCategory::Create(MinInt, true);
            category->SetInfoTypeID(typeID);
            category->SetName(name);
            category->Save();
            links.Categories << category->GetID();
        }
        return links;
    }

    // A stored record of the kind with every column filled, linked to two categories, two
    // contacts and a folder; a recurring event also has a changed and a deleted occurrence.
    int NewRecord(const TInfoObjectClass *AClass, const QString &AVariant, const QString &ATag)
    {
        const TFixtureLinks &links = LinksOf(AClass);
        TDomainObjectPtr record = AClass->Create(MinInt, true);
        auto *info = dynamic_cast<TInfoObject *>(record.get());
        FillTexts(info, ATag);
        FillKind(info, AVariant, ATag);
        info->GetFolders()->Add(links.Folder, QStringLiteral("原文件夹"));
        for (const int category : links.Categories)
            info->GetCategories()->Add(category, TDomainObject::GetNameOfID(TCategory::ClassInfo(), category));
        for (const int contact : FContacts)
            info->GetContacts()->Add(contact, TDomainObject::GetNameOfID(TContact::ClassInfo(), contact));
        info->Save();
        if (auto *event = dynamic_cast<Qv::TEvent *>(info); event != nullptr && event->IsRecurring())
        {
            event->DeleteOccurrence(At(2031, 3, 5, 9, 15));
            TEventItem *item = event->GetOrCreateSpecialItem(At(2031, 3, 17, 9, 15));
            item->SetContent(QStringLiteral("改过的一次%1").arg(ATag));
            item->SetPlace(QStringLiteral("二楼会议室"));
            item->SetStartTime(At(2031, 3, 17, 14));
            item->SetEndTime(At(2031, 3, 17, 15, 30));
            event->Save();
        }
        return info->GetID();
    }

    // The rows that stay empty after FillKind, as the kind's own rules leave them.
    static QStringList EmptyColumns(const QString &ATable, int AID)
    {
        QStringList empty;
        for (const auto &[name, value] :
             ReadRows(QStringLiteral("SELECT * FROM %1 WHERE C_ID = %2").arg(ATable).arg(AID)).value(0))
            if (value.isNull())
                empty << name;
        return empty;
    }

    // Every row the copy ACandidate has in the file equals the reference copy's AReference.
    void CompareCopies(const TInfoObjectClass *AClass, int AReference, int ACandidate)
    {
        const QString table = AClass->GetTableName();
        const int typeID = AClass->GetInfoTypeID();
        QString message;
        const QString rowOf = QStringLiteral("SELECT * FROM %1 WHERE C_ID = %2");
        QVERIFY2(SameRows(table, rowOf.arg(table).arg(AReference), rowOf.arg(table).arg(ACandidate),
                          {QStringLiteral("C_ID"), QStringLiteral("C_LastModificationTime")}, message),
                 qPrintable(message));
        for (const auto &[linkTable, column] :
             {std::pair(QStringLiteral("T_InfoFolder"), QStringLiteral("C_FolderID")),
              std::pair(QStringLiteral("T_InfoCategory"), QStringLiteral("C_CategoryID")),
              std::pair(QStringLiteral("T_InfoContact"), QStringLiteral("C_ContactID"))})
        {
            const QString links =
                QStringLiteral("SELECT * FROM %1 WHERE C_InfoTypeID = %2 AND C_InfoID = %3 ORDER BY %4");
            QVERIFY2(SameRows(linkTable, links.arg(linkTable).arg(typeID).arg(AReference).arg(column),
                              links.arg(linkTable).arg(typeID).arg(ACandidate).arg(column),
                              {QStringLiteral("C_InfoID")}, message),
                     qPrintable(message));
        }
        // The rows that belong to the record alone, by the column that points to it.
        QList<std::tuple<QString, QString, QString>> owned;
        if (table == QLatin1String("T_Contact"))
            owned = {{QStringLiteral("T_ContactPhoto"), QStringLiteral("C_ContactID"), QStringLiteral("C_Order")}};
        else if (table == QLatin1String("T_Event"))
            owned = {
                {QStringLiteral("T_EventAttachment"), QStringLiteral("C_EventID"), QStringLiteral("C_Order")},
                {QStringLiteral("T_EventItem"), QStringLiteral("C_EventID"), QStringLiteral("C_ScheduledTime")},
                {QStringLiteral("T_DeletedEventItem"), QStringLiteral("C_EventID"), QStringLiteral("C_ScheduledTime")}};
        else if (table == QLatin1String("T_Task"))
            owned = {{QStringLiteral("T_TaskAttachment"), QStringLiteral("C_TaskID"), QStringLiteral("C_Order")}};
        for (const auto &[ownedTable, owner, order] : owned)
        {
            const QString rows = QStringLiteral("SELECT * FROM %1 WHERE %2 = %3 ORDER BY %4");
            QVERIFY2(SameRows(ownedTable, rows.arg(ownedTable, owner).arg(AReference).arg(order),
                              rows.arg(ownedTable, owner).arg(ACandidate).arg(order),
                              {QStringLiteral("C_ID"), owner, QStringLiteral("C_LastModificationTime")}, message),
                     qPrintable(message));
        }
        // The birthday and anniversary events that the copy of a contact gets.
        if (table == QLatin1String("T_Contact"))
        {
            const QString events =
                QStringLiteral("SELECT * FROM T_Event WHERE C_AnniversaryContactID = %1 ORDER BY C_AnniversaryType");
            QVERIFY2(SameRows(QStringLiteral("anniversary events"), events.arg(AReference), events.arg(ACandidate),
                              {QStringLiteral("C_ID"), QStringLiteral("C_AnniversaryContactID"),
                               QStringLiteral("C_LastModificationTime")},
                              message),
                     qPrintable(message));
        }
    }

private slots:
    void initTestCase()
    {
        TAppInfo::SetAppFolder(KqTest::NewAppFolderWithAllCalendars());
        RegisterModelUnits();
        // The name tables, so that a contact's abbreviations are filled too.
        TOptions *options = TOptions::GetInstance();
        options->Ini()->WriteString(QStringLiteral("Contact"), QStringLiteral("SurnameManager"),
                                    QStringLiteral("{053E96C7-6E09-4EF3-A722-CD818A949C7E}"));
        options->Ini()->WriteString(QStringLiteral("Contact"), QStringLiteral("AbbrArithmetic"),
                                    QStringLiteral("{9FBBC9F2-6363-48AF-AFF7-D62C7B026CAB}"));
        TQvDBFileBase::GetInstance(true)->NewFile(KqTest::NewTempFileName(), QString());
        FClock = std::make_unique<TMockClock>(QDateTime(QDate(2030, 6, 1), QTime(8, 0)));
        for (const QString &name : {QStringLiteral("联系人甲"), QStringLiteral("联系人乙")})
        {
            auto contact = TContact::Create(MinInt, true);
            contact->SetFullName(name);
            contact->Save();
            FContacts << contact->GetID();
        }
    }

    void cleanupTestCase()
    {
        TQvDBFileBase::GetInstance(false)->Close();
        FClock.reset();
        FinalizeModelUnits();
        TAppInfo::SetAppFolder(QString());
    }

    void copyEqualsTheCopyOfOneRecord_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("variant");
        // Columns the kind leaves empty by its own rules.
        QTest::addColumn<QStringList>("mayBeEmpty");
        const QStringList recurrence{
            "C_RecurrenceFrequency", "C_RecurrenceSubPattern", "C_RecurrenceFestivalIdentifier",
            "C_RecurrenceRangeType", "C_RecurrenceStartDate",  "C_RecurrenceEndDate",
            "C_RecurrenceTimes"};
        const auto row = [](const char *AName, const char *AKind, const char *AVariant, const QStringList &AEmpty) {
            QTest::newRow(AName) << QString::fromLatin1(AKind) << QString::fromLatin1(AVariant) << AEmpty;
        };
        row("contact filed by name", "TContact", "filed by name", {});
        row("contact filed by company", "TContact", "filed by company", {});
        row("note", "TNote", "", {});
        row("password", "TPassword", "", {});
        row("software registration code", "TSoftRegCode", "", {});
        row("e-mail account", "TEmailAccount", "", {});
        row("FTP account", "TFTPAccount", "", {});
        row("favourite address", "TFavoriteURL", "", {});
        row("single event", "TEvent", "single", QStringList{"C_AnniversaryContactID"} + recurrence);
        row("recurring event", "TEvent", "recurring",
            {"C_AnniversaryContactID", "C_NextRemindTime", "C_RecurrenceFestivalIdentifier", "C_RecurrenceEndDate"});
        row("task", "TTask", "",
            {"C_RegularTaskID", "C_CompletionTime", "C_RecurrenceFestivalIdentifier", "C_RecurrenceTimes",
             "C_RecurrenceLeftTimes"});
        row("sticky note", "TStickyNote", "", {});
    }

    void copyEqualsTheCopyOfOneRecord()
    {
        QFETCH(QString, kind);
        QFETCH(QString, variant);
        QFETCH(QStringList, mayBeEmpty);
        const TInfoObjectClass *infoClass = ClassByName(kind);
        QVERIFY(infoClass != nullptr);
        const QString table = infoClass->GetTableName();
        const int typeID = infoClass->GetInfoTypeID();
        const int target = LinksOf(infoClass).Target;

        FClock->AdvanceSecs(3600);
        const int first = NewRecord(infoClass, variant, QStringLiteral("一"));
        const int second = NewRecord(infoClass, variant, QStringLiteral("二"));
        const int gone = NewRecord(infoClass, variant, QStringLiteral("三"));
        const QStringList empty = EmptyColumns(table, first);
        QVERIFY2(empty == mayBeEmpty, qPrintable(QStringLiteral("empty columns: %1").arg(empty.join(u' '))));
        const QList<TRowValues> firstBefore =
            ReadRows(QStringLiteral("SELECT * FROM %1 WHERE C_ID = %2").arg(table).arg(first));
        // A record deleted for good is passed over.
        RunInDataFileTransaction([&] {
            TDomainObjectPtr record = infoClass->Create(gone, true);
            dynamic_cast<TInfoObject *>(record.get())->SetDeletedFlag(true);
            record->Save();
            record->Delete();
        });
        QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE C_ID = %2").arg(table).arg(gone)), 0);

        // The copies are made later than the records: a copy that took the clock's time where the
        // copy of one record keeps the record's would differ.
        FClock->AdvanceSecs(86400);
        const int reference = CopyOneRecord(infoClass, first, target);
        const int candidate = TInfoCopier(infoClass, target).Copy({first}).value(0, MinInt);
        QVERIFY(candidate != MinInt && candidate != reference && candidate != first);
        CompareCopies(infoClass, reference, candidate);
        if (QTest::currentTestFailed())
            return;

        // Several in one call: the keys in the order asked for, the record no longer there left out.
        const int secondReference = CopyOneRecord(infoClass, second, target);
        const int firstReference = CopyOneRecord(infoClass, first, target);
        const QList<int> copies = TInfoCopier(infoClass, target).Copy({second, gone, first});
        QCOMPARE(copies.size(), 2);
        CompareCopies(infoClass, secondReference, copies.at(0));
        if (QTest::currentTestFailed())
            return;
        CompareCopies(infoClass, firstReference, copies.at(1));
        if (QTest::currentTestFailed())
            return;

        // The facts themselves, beyond the equality with the reference.
        for (const int copy : {candidate, copies.at(0), copies.at(1)})
        {
            TDomainObjectPtr stored = infoClass->Create(copy, false);
            // A contact's mark is in its full name; its title follows it only when it is filed by name.
            const QString name = kind == QLatin1String("TContact")
                                     ? stored->GetFieldValue(QStringLiteral("C_FullName")).toString()
                                     : stored->GetName();
            QVERIFY2(name.startsWith(QStringLiteral("复件 ")), qPrintable(name));
            // A contact copied reminds of its birthday and anniversary as the record does, filed by
            // company too (its title, the name of the events, stays as it was).
            if (kind == QLatin1String("TContact"))
                QCOMPARE(
                    Value(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_AnniversaryContactID = %1").arg(copy)),
                    2);
            // A series keeps its changed and its deleted occurrence.
            for (const QString &occurrences : {QStringLiteral("T_EventItem"), QStringLiteral("T_DeletedEventItem")})
            {
                const QString times = QStringLiteral("SELECT C_ScheduledTime FROM %1 WHERE C_EventID = %2 ORDER BY 1");
                QCOMPARE(ReadRows(times.arg(occurrences).arg(copy)), ReadRows(times.arg(occurrences).arg(first)));
            }
            QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM T_InfoFolder WHERE C_InfoTypeID = %1 AND C_InfoID = "
                                          "%2 AND C_FolderID = %3")
                               .arg(typeID)
                               .arg(copy)
                               .arg(target)),
                     1);
            QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM T_InfoFolder WHERE C_InfoTypeID = %1 AND C_InfoID = %2")
                               .arg(typeID)
                               .arg(copy)),
                     1);
            QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM T_InfoCategory WHERE C_InfoTypeID = %1 AND "
                                          "C_InfoID = %2")
                               .arg(typeID)
                               .arg(copy)),
                     2);
            QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM T_InfoContact WHERE C_InfoTypeID = %1 AND "
                                          "C_InfoID = %2")
                               .arg(typeID)
                               .arg(copy)),
                     2);
        }
        // The record copied is as it was, in its own folder.
        QVERIFY(ReadRows(QStringLiteral("SELECT * FROM %1 WHERE C_ID = %2").arg(table).arg(first)) == firstBefore);
        QCOMPARE(Value(QStringLiteral("SELECT C_FolderID FROM T_InfoFolder WHERE C_InfoTypeID = %1 AND C_InfoID = %2")
                           .arg(typeID)
                           .arg(first)),
                 LinksOf(infoClass).Folder);
    }

    // The copies made in one transaction reach a list of the kind that is open, once it commits.
    void copiesReachAnOpenList_data()
    {
        copyEqualsTheCopyOfOneRecord_data();
    }

    void copiesReachAnOpenList()
    {
        QFETCH(QString, kind);
        QFETCH(QString, variant);
        const TInfoObjectClass *infoClass = ClassByName(kind);
        const QString table = infoClass->GetTableName();
        const int target = LinksOf(infoClass).Target;
        const QList<int> records{NewRecord(infoClass, variant, QStringLiteral("四")),
                                 NewRecord(infoClass, variant, QStringLiteral("五")),
                                 NewRecord(infoClass, variant, QStringLiteral("六"))};
        TLiveDomainDataSet list(
            Connection()->OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE C_DeletedFlag = 0 ORDER BY C_ID").arg(table),
                                    1),
            nullptr, infoClass);
        // The value of a column in the list's row of the record; "<no row>" when it is not listed.
        const auto listed = [&](int AID, const QString &AColumn) {
            TDataSet *dataSet = list.GetDataSet();
            const int key = dataSet->FieldByName(QStringLiteral("C_ID"))->Index();
            for (int row = 0; row < dataSet->RecordCount(); ++row)
                if (dataSet->ValueAt(row, key).toInt() == AID)
                    return dataSet->ValueAt(row, dataSet->FieldByName(AColumn)->Index());
            return QVariant(QStringLiteral("<no row>"));
        };
        const int rowsBefore = list.GetDataSet()->RecordCount();
        const qint64 position = Connection()->WritePosition();
        QList<int> copies;
        RunInDataFileTransaction([&] {
            copies = TInfoCopier(infoClass, target).Copy(records);
            // Nothing is told before the transaction commits.
            QCOMPARE(list.GetDataSet()->RecordCount(), rowsBefore);
        });
        QCOMPARE(copies.size(), records.size());
        QCOMPARE(list.GetDataSet()->RecordCount(), rowsBefore + int(copies.size()));
        // The writes the lists look at to know whether they are still current: the copies' rows,
        // and nothing of the table of keys a copy fills for its statements.
        std::vector<TkqRowWrite> writes;
        QVERIFY(Connection()->RowsWrittenSince(position, writes));
        QSet<QString> written;
        for (const TkqRowWrite &write : writes)
            written << write.Table.toLower();
        QVERIFY(written.contains(table.toLower()));
        QVERIFY2(!written.contains(TQvDBFileBase::CopiedKeysTable().toLower()),
                 qPrintable(QStringList(written.values()).join(u',')));
        // Each copy's row holds what a load of the copy holds, secrets read back as for a saved record.
        TDataSet *rows = list.GetDataSet();
        for (const int copy : copies)
        {
            TDomainObjectPtr stored = infoClass->Create(copy, false);
            for (int i = 0; i < rows->FieldCount(); ++i)
            {
                const QString column = rows->Fields(i)->FieldName();
                QVERIFY2(listed(copy, column) == stored->GetFieldValue(column),
                         qPrintable(QStringLiteral("%1: listed %2, stored %3")
                                        .arg(column, listed(copy, column).toString(),
                                             stored->GetFieldValue(column).toString())));
            }
        }
    }

    // A series pasted from the clipboard keeps its changed and deleted occurrences, as its copy into
    // a folder does.
    void aPastedSeriesKeepsItsOccurrences()
    {
        const TInfoObjectClass *eventClass = ClassByName(QStringLiteral("TEvent"));
        const int series = NewRecord(eventClass, QStringLiteral("recurring"), QStringLiteral("七"));
        TDomainClipboard *clipboard = TDomainClipboard::GetInstance(true);
        clipboard->CopyByIDs(eventClass, {series});
        const int before = Value(QStringLiteral("SELECT MAX(C_ID) FROM T_Event"));
        QVERIFY(clipboard->Paste(eventClass, nullptr, {}));
        const int pasted = Value(QStringLiteral("SELECT MAX(C_ID) FROM T_Event"));
        QVERIFY(pasted > before);
        const QString times = QStringLiteral("SELECT C_ScheduledTime FROM %1 WHERE C_EventID = %2 ORDER BY 1");
        for (const QString &occurrences : {QStringLiteral("T_EventItem"), QStringLiteral("T_DeletedEventItem")})
        {
            const QList<TRowValues> original = ReadRows(times.arg(occurrences).arg(series));
            QCOMPARE(original.size(), 1);
            QCOMPARE(ReadRows(times.arg(occurrences).arg(pasted)), original);
        }
        clipboard->Clear();
    }

    // A cut and paste moves the record as the file holds it at the paste, under its key: whatever
    // links to it still does, also once the recycle bin is emptied; edits saved after the cut are
    // pasted, nothing goes to the bin, and the cut is spent by its paste. A copy still copies.
    void aCutAndPasteMovesTheRecordAsTheFileHoldsIt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("column"); // edited after the cut
        QTest::newRow("contact named by a task") << "TContact"
                                                 << "filed by name"
                                                 << "C_Company";
        QTest::newRow("note") << "TNote"
                              << ""
                              << "C_Title";
        QTest::newRow("task") << "TTask"
                              << ""
                              << "C_Content";
    }

    void aCutAndPasteMovesTheRecordAsTheFileHoldsIt()
    {
        QFETCH(QString, kind);
        QFETCH(QString, variant);
        QFETCH(QString, column);
        const TInfoObjectClass *infoClass = ClassByName(kind);
        const QString table = infoClass->GetTableName();
        const int typeID = infoClass->GetInfoTypeID();
        const int id = NewRecord(infoClass, variant, QStringLiteral("剪"));
        // A task that names the record as its related contact.
        auto linking = TTask::Create(MinInt, true);
        linking->SetName(QStringLiteral("联系此人"));
        if (kind == QLatin1String("TContact"))
            linking->GetContacts()->Add(id, TDomainObject::GetNameOfID(infoClass, id));
        linking->Save();
        const int rows = Value(QStringLiteral("SELECT count(*) FROM %1").arg(table));

        TDomainClipboard *clipboard = TDomainClipboard::GetInstance(true);
        const TScopeExit clear([clipboard] { clipboard->Clear(); });
        QVERIFY(clipboard->CutByIDs(infoClass, {id}, nullptr));
        // Edited and saved elsewhere (its window) after the cut.
        {
            TDomainObjectPtr edited = infoClass->Create(id, true);
            edited->FieldByName(column)->SetAsString(QStringLiteral("剪切之后改的"));
            edited->Save();
        }
        const int target = LinksOf(infoClass).Target;
        const TDomainClipboard::TPrepareMethod intoTarget(
            [target](TDomainObject *AObject) {
                TInfoFolders *folders = dynamic_cast<TInfoObject *>(AObject)->GetFolders();
                folders->Clear();
                folders->Add(target, QStringLiteral("目标文件夹"));
            },
            this);
        QVERIFY(clipboard->Paste(infoClass, nullptr, intoTarget));

        const QString stored = QStringLiteral("SELECT count(*) FROM %1 WHERE C_ID = %2 AND %3 = '剪切之后改的' AND "
                                              "C_DeletedFlag = %4")
                                   .arg(table)
                                   .arg(id)
                                   .arg(column, Connection()->BoolToSQL(false));
        QCOMPARE(Value(stored), 1);
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM %1").arg(table)), rows);
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM %1 WHERE C_DeletedFlag = %2")
                           .arg(table, Connection()->BoolToSQL(true))),
                 0);
        const QString folders = QStringLiteral("SELECT C_FolderID FROM T_InfoFolder WHERE C_InfoTypeID = %1 AND "
                                               "C_InfoID = %2");
        QCOMPARE(ReadRows(folders.arg(typeID).arg(id)), (QList<TRowValues>{{{"C_FolderID", target}}}));
        // Spent: nothing more to paste, and nothing offered.
        QVERIFY(!clipboard->HasData(infoClass));
        QVERIFY(!clipboard->Paste(infoClass, nullptr, intoTarget));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM %1").arg(table)), rows);

        TRecycleBinManager::EmptyAll();
        QCOMPARE(Value(stored), 1);
        if (kind == QLatin1String("TContact"))
            QCOMPARE(TTask::Create(linking->GetID(), false)->GetContacts()->GetIDs(), QList<int>{id});

        // A copy still copies, and may be pasted again.
        clipboard->CopyByIDs(infoClass, {id});
        QVERIFY(clipboard->Paste(infoClass, nullptr, intoTarget));
        QVERIFY(clipboard->Paste(infoClass, nullptr, intoTarget));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM %1").arg(table)), rows + 2);
    }

    // A cut record deleted before its paste stays deleted: into the recycle bin, or for good.
    void aCutRecordDeletedMeanwhileIsNotPasted_data()
    {
        QTest::addColumn<bool>("forGood");
        QTest::newRow("into the recycle bin") << false;
        QTest::newRow("for good") << true;
    }

    void aCutRecordDeletedMeanwhileIsNotPasted()
    {
        QFETCH(bool, forGood);
        const TInfoObjectClass *noteClass = ClassByName(QStringLiteral("TNote"));
        const int kept = NewRecord(noteClass, QString(), QStringLiteral("留"));
        const int deleted = NewRecord(noteClass, QString(), QStringLiteral("删"));
        TDomainClipboard *clipboard = TDomainClipboard::GetInstance(true);
        const TScopeExit clear([clipboard] { clipboard->Clear(); });
        QVERIFY(clipboard->CutByIDs(noteClass, {deleted, kept}, nullptr));
        noteClass->Create(deleted, false)->Delete();
        if (forGood)
            TRecycleBinManager::EmptyInfoClass(noteClass);
        const int rows = Value(QStringLiteral("SELECT count(*) FROM T_Note"));
        QVERIFY(clipboard->Paste(noteClass, nullptr, {}));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM T_Note")), rows);
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM T_Note WHERE C_ID = %1 AND C_DeletedFlag = %2")
                           .arg(deleted)
                           .arg(Connection()->BoolToSQL(true))),
                 forGood ? 0 : 1);
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM T_Note WHERE C_ID = %1 AND C_DeletedFlag = %2")
                           .arg(kept)
                           .arg(Connection()->BoolToSQL(false))),
                 1);
        QVERIFY(!clipboard->HasData(noteClass));
    }

    // A contact cut and pasted is moved: the calendar shows its birthday and anniversary once, and
    // reminds of each once.
    void aContactMovedByCutAndPasteShowsItsDaysOnce()
    {
        const TInfoObjectClass *contactClass = ClassByName(QStringLiteral("TContact"));
        auto contact = TContact::Create(MinInt, true);
        contact->SetFullName(QStringLiteral("剪切的人"));
        contact->SetBirthday(EncodeDate(1990, 6, 3));
        contact->SetRemindBirthday(true);
        contact->SetAnniversary(EncodeDate(2015, 6, 20));
        contact->SetRemindAnniversary(true);
        contact->Save();
        const int original = contact->GetID();
        contact.reset();

        // The calendar's items of the year and the reminders due by its end, by their subject.
        const auto shown = [] {
            QStringList items;
            IDataSetSourcePtr rows = TEventGateway::FindEventsInRange(EncodeDate(2030, 1, 1), EncodeDate(2030, 12, 31),
                                                                      0, QStringLiteral("*"));
            for (TDataSet *dataSet = rows->GetDataSet(); !dataSet->Eof(); dataSet->Next())
                items << dataSet->FieldByName(QStringLiteral("C_Content"))->AsString();
            IDataSetSourcePtr reminders = TEventGateway::FindEventsToRemind(EncodeDate(2031, 1, 1));
            for (TDataSet *dataSet = reminders->GetDataSet(); !dataSet->Eof(); dataSet->Next())
                items << QStringLiteral("提醒:") + dataSet->FieldByName(QStringLiteral("C_Content"))->AsString();
            items.sort();
            return items.filter(QStringLiteral("剪切的人"));
        };
        const QStringList once{"剪切的人的生日", "剪切的人的纪念日", "提醒:剪切的人的生日", "提醒:剪切的人的纪念日"};
        QCOMPARE(shown(), once);

        TDomainClipboard *clipboard = TDomainClipboard::GetInstance(true);
        QVERIFY(clipboard->CutByIDs(contactClass, {original}, nullptr));
        QVERIFY(clipboard->Paste(contactClass, nullptr, {}));
        clipboard->Clear();
        QCOMPARE(Value(QStringLiteral("SELECT MAX(C_ID) FROM T_Contact")), original);
        QCOMPARE(shown(), once);
        const QString events =
            QStringLiteral("SELECT count(*) FROM T_Event WHERE C_AnniversaryContactID = %1 AND C_DeletedFlag = %2");
        QCOMPARE(Value(events.arg(original).arg(Connection()->BoolToSQL(false))), 2);
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM T_Event WHERE C_DeletedFlag = %1")
                           .arg(Connection()->BoolToSQL(true))),
                 0);
    }

    // A copy reads the links of the records it copies, not every link of their kind: copying a few
    // records is as much work in a file where many other records have categories and related
    // contacts as in one where none has (counted in the steps SQLite ran, not timed).
    void aCopyReadsTheLinksOfItsOwnRecords_data()
    {
        QTest::addColumn<QString>("linkTable");
        QTest::addColumn<QString>("linkedColumn");
        QTest::newRow("categories") << "T_InfoCategory"
                                    << "C_CategoryID";
        QTest::newRow("related contacts") << "T_InfoContact"
                                          << "C_ContactID";
    }

    void aCopyReadsTheLinksOfItsOwnRecords()
    {
        QFETCH(QString, linkTable);
        QFETCH(QString, linkedColumn);
        const TInfoObjectClass *infoClass = ClassByName(QStringLiteral("TContact"));
        const int typeID = infoClass->GetInfoTypeID();
        const TFixtureLinks &links = LinksOf(infoClass);
        QList<int> records;
        for (int i = 0; i < 20; ++i)
            records << NewRecord(infoClass, QStringLiteral("filed by name"), QStringLiteral("多%1").arg(i));
        sqlite3 *db = dynamic_cast<TkqSQLiteConnection *>(Connection())->Database()->Handle();
        const auto stepsOfCopy = [&] {
            qint64 steps = 0;
            sqlite3_progress_handler(
                db, 100,
                [](void *ASteps) {
                    ++*static_cast<qint64 *>(ASteps);
                    return 0;
                },
                &steps);
            const TScopeExit stopCounting([db] { sqlite3_progress_handler(db, 0, nullptr, nullptr); });
            RunInDataFileTransaction([&] { QCOMPARE(TInfoCopier(infoClass, links.Target).Copy(records).size(), 20); });
            return steps;
        };
        const qint64 alone = stepsOfCopy();
        // 20,000 links of other records of the kind.
        const int linked = linkTable == QLatin1String("T_InfoCategory") ? links.Categories.first() : FContacts.first();
        const TScopeExit removeLinks([&] {
            Connection()->ExecSQL(QStringLiteral("DELETE FROM %1 WHERE C_InfoTypeID = %2 AND C_InfoID > 10000000")
                                      .arg(linkTable)
                                      .arg(typeID));
        });
        Connection()->ExecSQL(
            QStringLiteral("WITH RECURSIVE N (C_I) AS (SELECT 1 UNION ALL SELECT C_I + 1 FROM N WHERE "
                           "C_I < 20000) INSERT INTO %1 (C_InfoTypeID, C_InfoID, %2) SELECT %3, "
                           "10000000 + C_I, %4 FROM N")
                .arg(linkTable, linkedColumn)
                .arg(typeID)
                .arg(linked));
        const qint64 beside = stepsOfCopy();
        QVERIFY2(beside < 2 * alone,
                 qPrintable(QStringLiteral("%1 steps beside the other links, %2 without them").arg(beside).arg(alone)));
    }
};

KQ_TEST_MAIN(TestInfoCopier)
#include "tst_InfoCopier.moc"
