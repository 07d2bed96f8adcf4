/*
 * Drives each password record kind and the note through a temporary data file that initTestCase
 * creates once and every test shares, so records from earlier tests stay in the file. The helpers
 * read and write raw columns with SQL through the data gateway, bypassing the domain objects. That
 * lets a test compare the plain value in memory with the scrambled stored text, or plant a secret
 * that will not unscramble. FillRow fills every column of any kind from its field list, and Reopen
 * closes and reopens the file so later loads read what was written. Conflict tests install a
 * TSaveConflicts hook and remove it with a TScopeExit, so later tests run without it.
 */
#include "model/datafile/DataFileRegistration.h"
#include "model/records/Folder.h"
#include "model/records/InfoLinksJob.h"
#include "model/records/InfoTypeMgr.h"
#include "foundation/domain/kqLiveDomainDataSet.h"
#include "model/records/InfoObjectMapperBase.h"
#include "KqTest.h"
#include "model/records/Note.h"
#include "model/records/PasswordObject.h"
#include "model/records/PasswordUtils.h"
#include "model/datafile/QvDBFileBase.h"
#include "foundation/domain/kqDataSchema.h"
#include "foundation/core/kqEncryption.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/domain/kqSaveConflict.h"
#include "platform/system/ScopeExit.h"

// The password kinds and the note on a real data file: every column through save and reopen, the
// secret columns scrambled on disk and plain in memory, damaged secrets kept as stored, and the
// field rules of e-mail accounts and favourites.
namespace
{
// Maps a class name to its type definition, then looks up the registered class by the definition's
// GUID. Returns null only when no definition carries that name; otherwise it returns whatever the
// registry holds. Callers check the result with QVERIFY.
const TDomainClass *ClassByName(const QString &AName)
{
    const TInfoTypeDef *def = TInfoTypeDefs::FindByClassName(AName);
    return def == nullptr ? nullptr : TInfoTypeRegistry::FindInfoClass(def->GUID);
}

// Reads the column exactly as SQL returns it, so a secret column comes back in its scrambled form
// and a cleared column comes back as a null QVariant. Table and column names are spliced into the
// query text, so callers pass only fixed names.
QVariant StoredValue(const QString &ATable, const QString &AColumn, int AID)
{
    IDataSetSourcePtr source = TQvDataGateway::GetConnection()->OpenQuery(
        QStringLiteral("SELECT %1 FROM %2 WHERE C_ID = %3").arg(AColumn, ATable).arg(AID), 0);
    return source->GetDataSet()->FieldByName(AColumn)->Value();
}

// StrToSQL quotes the text and the value goes straight into the row without the domain object's
// scrambling. This is how the tests plant a stored secret that does not unscramble.
void SetStored(const QString &ATable, const QString &AColumn, int AID, const QString &AValue)
{
    TkqConnectionBase *connection = TQvDataGateway::GetConnection();
    connection->ExecSQL(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE C_ID = %4")
                            .arg(ATable, AColumn, connection->StrToSQL(AValue))
                            .arg(AID));
}

// These columns are kept by the object and the file, not by the test. FillRow leaves them alone,
// so they never appear in its returned map or in the comparisons built on it.
bool IsBookkeeping(const QString &AName)
{
    return AName == "C_ID" || AName == "C_CreationTime" || AName == "C_LastModificationTime" ||
           AName == "C_DeletedFlag";
}

// Sets every column but the key and the time stamps; AEmpty clears every column that may be
// empty. Returns the values set.
QVariantMap FillRow(TDomainObject *AObject, const QString &AText, const QByteArray &ABlob, bool AEmpty)
{
    // Built from each field's value after it is set, keyed by column name.
    QVariantMap values;
    TDataSet *dataSet = AObject->GetDataSet();
    // BeginUpdate and EndUpdate bracket all the sets, so the object takes them as one update
    // instead of one per column.
    AObject->BeginUpdate();
    for (int i = 0; i < dataSet->FieldCount(); ++i)
    {
        TField *field = dataSet->Fields(i);
        const QString name = field->FieldName();
        if (IsBookkeeping(name))
            continue;
        // In the empty row only required columns get a value, so the record still has what it must
        // have while every optional column is saved empty.
        if (AEmpty && !field->Required())
            field->Clear();
        else
            switch (field->DataType())
            {
            case TFieldType::ftString:
                // The index suffix makes each text column distinct. For example, text "abc" in
                // field 3 becomes "abc3", so a value that lands in the wrong column shows up as a
                // mismatch.
                field->SetAsString(AText + QString::number(i));
                break;
            case TFieldType::ftBlob:
            case TFieldType::ftMemo:
                // Blob and memo columns both take the raw bytes, including the zero and high bytes
                // of the binary row.
                field->SetAsBytes(ABlob);
                break;
            case TFieldType::ftBoolean:
                // Alternates by position: field 4 gets true and field 5 gets false.
                field->SetAsBoolean(i % 2 == 0);
                break;
            case TFieldType::ftDateTime:
                // A fixed date and time, so the comparison after reopen checks that both the date
                // and the time survive.
                field->SetAsDateTime(EncodeDate(2008, 2, 29) + EncodeTime(13, 5, 7));
                break;
            default:
                // Integer and other columns get 0 or 1 by index parity. Validate is never called
                // here, so range rules on such columns do not apply.
                field->SetAsInteger(i % 2);
                break;
            }
        // Stores the field's own Value rather than the input, so the map holds whatever the field
        // converted the input to, including the empty value of a cleared column.
        values.insert(name, field->Value());
    }
    AObject->EndUpdate();
    return values;
}
} // namespace

// QtTest runs the private slots in declaration order against the one file named by FFileName.
// Records saved by one slot are still present in the later ones.
class TestPasswordKinds : public QObject
{
    Q_OBJECT

    QString FFileName;

    // Closing and reopening the same path means objects loaded afterwards with Create(id, false)
    // read what the save wrote, not state held by the open file.
    void Reopen()
    {
        TQvDBFileBase::GetInstance()->Close();
        TQvDBFileBase::GetInstance()->Open(FFileName, QString());
    }

    // Saves through the normal path, so the stored column holds the scrambled form of APlain.
    // Callers use the returned object mostly for the ID it has after Save.
    TDomainPtr<TPassword> NewStoredPassword(const QString &APlain)
    {
        auto password = TPassword::Create(MinInt, true);
        password->SetTitle(QStringLiteral("网银"));
        password->SetPassword(APlain);
        password->Save();
        return password;
    }

private slots:
    // Registers the units and the record and mapper classes that ClassByName and TMapperRegistry
    // look up, then creates the file every slot writes to.
    void initTestCase()
    {
        RegisterDataFileUnits();
        RegisterInfoTypeMgr();
        RegisterInfoObjectClasses();
        RegisterFolderClasses();
        RegisterNoteClasses();
        RegisterPasswordClasses();
        FFileName = KqTest::NewTempFileName();
        TQvDBFileBase::GetInstance()->NewFile(FFileName, QString());
    }
    // Finalizes the data file units and empties both registries, so nothing registered in
    // initTestCase outlives the test run.
    void cleanupTestCase()
    {
        FinalizeDataFileUnits();
        TMapperRegistry::Clear();
        TInfoTypeRegistry::Clear();
    }

    // Each record kind must map to its own mapper class; on failure the message names the expected
    // mapper.
    void eachKindIsStoredByItsOwnMapper()
    {
        const std::pair<const TDomainClass *, const TDataMapperClass *> kinds[] = {
            {TNote::ClassInfo(), TNoteMapper::ClassInfo()},
            {TPassword::ClassInfo(), TPasswordMapper::ClassInfo()},
            {TSoftRegCode::ClassInfo(), TSoftRegCodeMapper::ClassInfo()},
            {TEmailAccount::ClassInfo(), TEmailAccountMapper::ClassInfo()},
            {TFTPAccount::ClassInfo(), TFTPAccountMapper::ClassInfo()},
            {TFavoriteURL::ClassInfo(), TFavoriteURLMapper::ClassInfo()}};
        for (const auto &[infoClass, mapperClass] : kinds)
        {
            QVERIFY2(TMapperRegistry::GetMapperClass(infoClass) == mapperClass, qPrintable(mapperClass->ClassName()));
            // What the registry creates is an information mapper, so links and the recycle bin keep working.
            QVERIFY(dynamic_cast<TInfoObjectMapper *>(TMapperRegistry::GetMapperClass(infoClass)->Create().get()));
        }
        // The mapper's class name is reported as its C++ type name.
        QCOMPARE(TNoteMapper::ClassInfo()->ClassName(), QStringLiteral("TNoteMapper"));
    }

    // Three rows for each kind. The first has Chinese text with quotes and an apostrophe plus an
    // RTF-like blob. The second has SQL-like text plus a binary blob. The third is the empty row
    // that clears every optional column.
    void everyColumnSurvivesSaveAndReopen_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<bool>("empty");
        for (const char *name : {"TPassword", "TSoftRegCode", "TEmailAccount", "TFTPAccount", "TFavoriteURL", "TNote"})
        {
            QTest::addRow("%s chinese", name)
                << name << "密码“甲”：O'Neil 中文" << QByteArray("{\\rtf1 备注}") << false;
            QTest::addRow("%s binary blob", name)
                << name << "x; DROP TABLE T_Password" << QByteArray("\x00\x01\xff\xfe 二进制", 13) << false;
            QTest::addRow("%s empty", name) << name << QString() << QByteArray() << true;
        }
    }
    void everyColumnSurvivesSaveAndReopen()
    {
        QFETCH(QString, className);
        QFETCH(QString, text);
        QFETCH(QByteArray, blob);
        QFETCH(bool, empty);

        // Resolved by name, so one test body covers all six kinds.
        const TDomainClass *infoClass = ClassByName(className);
        QVERIFY(infoClass != nullptr);
        // MinInt with true gives a new record; its ID is read only after Save assigns it.
        TDomainObjectPtr object = infoClass->Create(MinInt, true);
        const QVariantMap values = FillRow(object.get(), text, blob, empty);
        object->Save();
        const int id = object->GetID();
        // The saved object reads plain text again.
        for (auto it = values.begin(); it != values.end(); ++it)
            QCOMPARE(object->FieldByName(it.key())->Value(), it.value());
        // Everything after this line reads the reopened file, not the objects created above.
        Reopen();

        TDomainObjectPtr loaded = infoClass->Create(id, false);
        for (auto it = values.begin(); it != values.end(); ++it)
            QVERIFY2(loaded->FieldByName(it.key())->Value() == it.value(), qPrintable(it.key()));

        auto *secretHolder = dynamic_cast<TPasswordObject *>(loaded.get());
        // Every kind except the note holds secrets; the note has no secret columns to check, so it
        // stops here.
        QCOMPARE(secretHolder != nullptr, className != "TNote");
        if (secretHolder == nullptr)
            return;
        QVERIFY(!secretHolder->HasUndecryptableFields());
        for (const QString &column : secretHolder->GetScrambledFieldNames())
        {
            const QVariant stored = StoredValue(infoClass->GetTableName(), column, id);
            // A cleared secret is stored as NULL, not as the scrambled form of an empty text.
            if (empty)
            {
                QVERIFY(stored.isNull());
                continue;
            }
            const QString plain = values.value(column).toString();
            QVERIFY(stored.toString() != plain);
            // The stored text has two characters per UTF-8 byte of the plain value. For example,
            // "原密码" is 9 bytes in UTF-8, so it is stored as 18 characters.
            QCOMPARE(stored.toString().size(), plain.toUtf8().size() * 2);
            // Unscrambling with the file's key must give back exactly what was typed.
            QCOMPARE(TkqEncryption::Unscramble(stored.toString(), TQvDBFileBase::GetScramblerKey()), plain);
        }
    }

    void scrambledColumnsPerKind()
    {
        // Each kind lists its own secret columns. Only these go through the scrambling checked by
        // the round-trip test.
        QCOMPARE(TPassword::ClassInfo()->GetScrambledFieldNames(), QStringList{"C_Password"});
        QCOMPARE(TSoftRegCode::ClassInfo()->GetScrambledFieldNames(), QStringList{"C_RegCode"});
        // The e-mail account has two secret columns, in this order.
        QCOMPARE(TEmailAccount::ClassInfo()->GetScrambledFieldNames(),
                 QStringList({"C_IncomingPassword", "C_OutgoingPassword"}));
        QCOMPARE(TFTPAccount::ClassInfo()->GetScrambledFieldNames(), QStringList{"C_Password"});
        QCOMPARE(TFavoriteURL::ClassInfo()->GetScrambledFieldNames(), QStringList{"C_Password"});
        // Each kind names the column that serves as the record's name.
        QCOMPARE(TSoftRegCode::ClassInfo()->GetNameFieldName(), QString("C_SoftwareName"));
        QCOMPARE(TEmailAccount::ClassInfo()->GetNameFieldName(), QString("C_EmailAddress"));
        QCOMPARE(TFTPAccount::ClassInfo()->GetNameFieldName(), QString("C_Name"));
        // The note has no secrets, but it exposes C_Content as its comment field with its own
        // caption.
        auto note = TNote::Create(MinInt, true);
        QCOMPARE(note->GetCommentFieldName(), QString("C_Content"));
        QCOMPARE(note->GetCommentCaption(), QString("备忘内容"));
        QVERIFY(note->GetCommentField() != nullptr);
    }

    // A stored secret that does not unscramble stays in the file exactly as it was through any
    // number of saves, while the other columns save normally.
    void damagedSecretSurvivesSave()
    {
        const int id = NewStoredPassword(QStringLiteral("原密码"))->GetID();
        // Plain text written where a scrambled value belongs. The test relies on it failing to
        // unscramble.
        const QString damaged = QStringLiteral("not scrambled, odd!");
        SetStored("T_Password", "C_Password", id, damaged);

        auto password = TPassword::Create(id, true);
        // Loading flags the column instead of failing, and the error message names it.
        QCOMPARE(password->GetUndecryptableFields(), QStringList{"C_Password"});
        QVERIFY(password->GetDecryptErrorMessage().contains("C_Password"));
        // The raw stored text is what the object shows as the password.
        QCOMPARE(password->GetPassword(), damaged);
        // Flagging the damaged column on load does not by itself mark the object modified.
        QVERIFY(!password->GetModified());

        password->SetLocation(QStringLiteral("招商银行"));
        password->Save();
        // Saving another column leaves the damaged text byte for byte as it was; it is not
        // scrambled again from its raw form.
        QCOMPARE(StoredValue("T_Password", "C_Password", id).toString(), damaged);
        QCOMPARE(StoredValue("T_Password", "C_Location", id).toString(), QString("招商银行"));
        QCOMPARE(password->GetPassword(), damaged);
        QCOMPARE(password->GetUndecryptableFields(), QStringList{"C_Password"});

        // A second save and a copy of the object keep it too.
        password->SetAccountID(QStringLiteral("6225"));
        password->Save();
        // A copy carries the damaged flag, so saving the copy also leaves the stored text alone.
        auto copy = TPassword::CreateCopy(password.get(), true);
        QCOMPARE(copy->GetUndecryptableFields(), QStringList{"C_Password"});
        copy->SetUserName(QStringLiteral("张三"));
        copy->Save();
        QCOMPARE(StoredValue("T_Password", "C_Password", id).toString(), damaged);

        // A value the user types in its place is an ordinary secret again.
        password = TPassword::Create(id, true);
        // Setting a new value clears the flag and the message, and the save then scrambles it like
        // any secret.
        password->SetPassword(QStringLiteral("新密码"));
        QVERIFY(!password->HasUndecryptableFields());
        QVERIFY(password->GetDecryptErrorMessage().isEmpty());
        password->Save();
        const QString stored = StoredValue("T_Password", "C_Password", id).toString();
        QCOMPARE(TkqEncryption::Unscramble(stored, TQvDBFileBase::GetScramblerKey()), QString("新密码"));
        QCOMPARE(TPassword::Create(id, false)->GetPassword(), QString("新密码"));
    }

    // A secret changed in two places is compared as the user typed it, not as scrambled on disk:
    // a save after another one of the same record asks only about the secret both changed, and
    // not at all when only one of them changed it or both typed the same.
    void secretChangedInTwoPlacesIsAskedAbout()
    {
        const int id = NewStoredPassword(QStringLiteral("原密码"))->GetID();
        QStringList asked;
        // Records the columns each conflict asks about and always answers KeepStored.
        TSaveConflicts::SetHook([&](const TSaveConflict &AConflict) {
            asked << AConflict.FieldNames;
            return TSaveConflictChoice::KeepStored;
        });
        // The destructor removes the hook even when a QVERIFY returns early.
        const TScopeExit unhook([] { TSaveConflicts::SetHook(nullptr); });

        // Case one: only the first object changes the secret and the second changes another
        // column. No question is asked, and the second ends up showing the first's secret.
        auto first = TPassword::Create(id, true);
        auto second = TPassword::Create(id, true);
        first->SetPassword(QStringLiteral("新密码"));
        first->Save();
        second->SetLocation(QStringLiteral("招商银行"));
        second->Save();
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join(",")));
        QCOMPARE(second->GetPassword(), QString("新密码"));

        // Case two: the same with the roles swapped. Both changes land in the file and nothing is
        // asked.
        first = TPassword::Create(id, true);
        second = TPassword::Create(id, true);
        first->SetLocation(QStringLiteral("工商银行"));
        first->Save();
        second->SetPassword(QStringLiteral("又一个密码"));
        second->Save();
        QVERIFY(asked.isEmpty());
        QCOMPARE(TPassword::Create(id, false)->GetPassword(), QString("又一个密码"));
        QCOMPARE(TPassword::Create(id, false)->GetLocation(), QString("工商银行"));

        // Case three: both objects type the same secret. The typed values are equal, so nothing is
        // asked.
        first = TPassword::Create(id, true);
        second = TPassword::Create(id, true);
        first->SetPassword(QStringLiteral("第三个密码"));
        first->Save();
        second->SetPassword(QStringLiteral("第三个密码"));
        second->Save();
        QVERIFY(asked.isEmpty());

        // Case four: the two objects type different secrets. Only C_Password is asked about, not
        // the user name that only the second changed.
        first = TPassword::Create(id, true);
        second = TPassword::Create(id, true);
        first->SetPassword(QStringLiteral("甲"));
        first->Save();
        second->SetPassword(QStringLiteral("乙"));
        second->SetUserName(QStringLiteral("李四"));
        second->Save();
        QCOMPARE(asked, QStringList{"C_Password"});
        // 否: the secret saved first stays, the other change is saved beside it.
        QCOMPARE(second->GetPassword(), QString("甲"));
        QCOMPARE(TPassword::Create(id, false)->GetPassword(), QString("甲"));
        QCOMPARE(TPassword::Create(id, false)->GetUserName(), QString("李四"));
    }

    // A list of passwords (its secrets unscrambled) beside a record's own object, as an edit
    // window holds it. A command on many rows (所属文件夹) tells the list the records as stored:
    // they reach it unscrambled, and a note saved in the list afterwards keeps every secret as
    // typed. A new secret saved by the object while the list has a pending edit of the same
    // record is kept, with nothing asked: the list's secret it never changed is no edit of it.
    void secretsStayAsTypedWhereAListMeetsAnObject_data()
    {
        // true runs the folder command on both rows; false saves a new secret from a separate
        // object while the list holds an unposted edit.
        QTest::addColumn<bool>("batch");
        QTest::newRow("所属文件夹 on two rows, then a note in the list") << true;
        QTest::newRow("a new secret saved beside the list's pending edit") << false;
    }
    void secretsStayAsTypedWhereAListMeetsAnObject()
    {
        // Both rows share one setup and one set of checks.
        QFETCH(bool, batch);
        const int first = NewStoredPassword(QStringLiteral("第一个密码"))->GetID();
        const int second = NewStoredPassword(QStringLiteral("第二个密码"))->GetID();
        QStringList asked;
        // Answers KeepThis, but both cases expect the hook never to be called.
        TSaveConflicts::SetHook([&](const TSaveConflict &AConflict) {
            asked << AConflict.FieldNames;
            return TSaveConflictChoice::KeepThis;
        });
        const TScopeExit unhook([] { TSaveConflicts::SetHook(nullptr); });
        // The list holds only the two new records, through the same gateway query the other list
        // test uses, and builds TPassword row objects.
        TLiveDomainDataSet list(TInfoObjectGateway::SelectUndeletedInfos(
                                    "T_Password", 1, QStringLiteral("AND C_ID IN (%1, %2)").arg(first).arg(second)),
                                nullptr, TPassword::ClassInfo());
        QVERIFY(list.LocateID(second));
        // The list row shows the plain secret, not the scrambled stored text.
        QCOMPARE(list.GetRowObjectAs<TPassword>()->GetPassword(), QString("第二个密码"));
        // Reads the stored secret of one record and unscrambles it with the file key, so the
        // checks compare typed values.
        const auto plain = [](int AID) {
            return TkqEncryption::Unscramble(StoredValue("T_Password", "C_Password", AID).toString(),
                                             TQvDBFileBase::GetScramblerKey());
        };
        QString expected = QStringLiteral("第二个密码");
        if (batch)
        {
            // The folder gets the password type and sits under that type's root folder, so the
            // link job can file both passwords in it.
            auto folder = TFolder::Create(MinInt, true);
            const int type = TPassword::ClassInfo()->GetInfoTypeID();
            folder->SetInfoTypeID(type);
            folder->SetParentID(TInfoTypeMgr::GetInstance()->GetRootFolderID(type));
            folder->SetName(QStringLiteral("网银"));
            folder->Save();
            TInfoLinksJob job(TPassword::ClassInfo(), TAssociatedInfoType::aitFolder, {folder->GetID()},
                              {first, second});
            // The job does its work in batches, and the test runs them until it is finished.
            while (!job.Finished())
                job.RunBatch();
            QVERIFY(list.LocateID(second));
            QCOMPARE(list.GetRowObjectAs<TPassword>()->GetPassword(), expected);
            // A note typed in the list after the job. Its post must not write back any secret it
            // received from the job.
            list.Edit();
            list.GetRowObjectAs<TPassword>()->SetLocation(QStringLiteral("列表里的备注"));
            list.PostIfEditing();
        }
        else
        {
            // The edit stays pending, not posted, while the separate object saves a new secret for
            // the same record.
            list.Edit();
            list.GetRowObjectAs<TPassword>()->SetLocation(QStringLiteral("列表里的备注"));
            auto window = TPassword::Create(second, true);
            expected = QStringLiteral("窗口里的新密码");
            window->SetPassword(expected);
            window->Save();
            QCOMPARE(window->GetPassword(), expected);
        }
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join(",")));
        // The second record holds whichever secret the case expects, and the first keeps its own
        // untouched.
        QCOMPARE(plain(second), expected);
        QCOMPARE(plain(first), QString("第一个密码"));
        QCOMPARE(StoredValue("T_Password", "C_Location", second).toString(), QString("列表里的备注"));
        QVERIFY(list.LocateID(second));
        QCOMPARE(list.GetRowObjectAs<TPassword>()->GetPassword(), expected);
        QVERIFY(list.LocateID(first));
        QCOMPARE(list.GetRowObjectAs<TPassword>()->GetPassword(), QString("第一个密码"));
    }

    // The 127-character rule measures what the user entered; a damaged stored text longer than
    // that must not block saving the record's other columns, while a typed secret still must fit.
    void longDamagedSecretPassesValidation()
    {
        const int id = NewStoredPassword(QStringLiteral("原密码"))->GetID();
        // 201 characters, well over the 127 a typed secret may have.
        const QString damaged = QString(200, QLatin1Char('x')) + QStringLiteral("!");
        SetStored("T_Password", "C_Password", id, damaged);
        auto password = TPassword::Create(id, true);
        QCOMPARE(password->GetUndecryptableFields(), QStringList{"C_Password"});
        password->SetLocation(QStringLiteral("工商银行"));
        // Validate passes because the long value is the damaged stored text, not something typed.
        password->Validate();
        password->Save();
        QCOMPARE(StoredValue("T_Password", "C_Password", id).toString(), damaged);

        // 128 characters is one over the limit, so a typed value is refused.
        password->SetPassword(QString(128, QLatin1Char('y')));
        QVERIFY_THROWS_EXCEPTION(EkqFieldSizeTooLongException, password->Validate());
    }

    void damagedSecretBesideAGoodOne()
    {
        auto account = TEmailAccount::Create(MinInt, true);
        // Turned off so the outgoing secret keeps its own value instead of following the incoming
        // one.
        account->SetOutgoingSameAsIncoming(false);
        account->SetIncomingPassword(QStringLiteral("收信"));
        account->SetOutgoingPassword(QStringLiteral("发信"));
        account->Save();
        const int id = account->GetID();
        const QString damaged = QStringLiteral("ZZ##");
        SetStored("T_EmailAccount", "C_OutgoingPassword", id, damaged);

        account = TEmailAccount::Create(id, true);
        // Only the outgoing column is flagged; the good incoming secret still reads plain.
        QCOMPARE(account->GetUndecryptableFields(), QStringList{"C_OutgoingPassword"});
        QCOMPARE(account->GetIncomingPassword(), QString("收信"));
        account->SetIncomingPassword(QStringLiteral("新收信"));
        account->Save();
        // After the save, the damaged column is unchanged and the incoming column holds the new
        // value in scrambled form.
        QCOMPARE(StoredValue("T_EmailAccount", "C_OutgoingPassword", id).toString(), damaged);
        QCOMPARE(TkqEncryption::Unscramble(StoredValue("T_EmailAccount", "C_IncomingPassword", id).toString(),
                                           TQvDBFileBase::GetScramblerKey()),
                 QString("新收信"));
    }

    // An object that views a list unscrambles every row and knows which row holds a damaged secret.
    void listViewUnscramblesEveryRow()
    {
        const int good = NewStoredPassword(QStringLiteral("好的"))->GetID();
        const int bad = NewStoredPassword(QStringLiteral("坏的"))->GetID();
        SetStored("T_Password", "C_Password", bad, QStringLiteral("???"));
        IDataSetSourcePtr list = TInfoObjectGateway::SelectUndeletedInfos(
            "T_Password", 1, QStringLiteral("AND C_ID IN (%1, %2) ORDER BY C_ID").arg(good).arg(bad));
        list->GetDataSet()->Last();
        // The view follows the data set's current row. Moving to First changes the ID, password
        // and flag the same view reports.
        auto view = TPassword::CreateOnSource(list, false, false, true);
        QCOMPARE(view->GetID(), bad);
        QCOMPARE(view->GetUndecryptableFields(), QStringList{"C_Password"});
        list->GetDataSet()->First();
        QCOMPARE(view->GetID(), good);
        QCOMPARE(view->GetPassword(), QString("好的"));
        QVERIFY(!view->HasUndecryptableFields());
    }

    void emailAccountRules()
    {
        auto account = TEmailAccount::Create(MinInt, true);
        // The incoming default is the usual POP3 port and the outgoing default is the usual SMTP
        // port. Security options start off.
        QCOMPARE(account->GetIncomingPort(), 110);
        QCOMPARE(account->GetOutgoingPort(), 25);
        QCOMPARE(account->GetOutgoingAuthenticationType(), 0);
        QVERIFY(account->GetOutgoingSameAsIncoming());
        QVERIFY(!account->GetIncomingUseSecurePasswordAuth() && !account->GetIncomingRequireSSL());
        QVERIFY(!account->GetOutgoingUseSecurePasswordAuth() && !account->GetOutgoingRequireSSL());

        account->SetIncomingUserName(QStringLiteral("zhang"));
        account->SetIncomingPassword(QStringLiteral("秘密"));
        account->SetIncomingUseSecurePasswordAuth(true);
        // While outgoing follows incoming, which is on by default, the incoming setters also set
        // the outgoing user name, password and secure password flag.
        QCOMPARE(account->GetOutgoingUserName(), QString("zhang"));
        QCOMPARE(account->GetOutgoingPassword(), QString("秘密"));
        QVERIFY(account->GetOutgoingUseSecurePasswordAuth());

        // Saving scrambles both secrets once each: the copy rule must not see the scrambled form.
        account->Save();
        const int id = account->GetID();
        QCOMPARE(account->GetOutgoingPassword(), QString("秘密"));
        auto loaded = TEmailAccount::Create(id, true);
        QCOMPARE(loaded->GetIncomingPassword(), QString("秘密"));
        QCOMPARE(loaded->GetOutgoingPassword(), QString("秘密"));

        // With the copy rule off, an incoming change no longer reaches the outgoing side.
        loaded->SetOutgoingSameAsIncoming(false);
        loaded->SetIncomingUserName(QStringLiteral("li"));
        QCOMPARE(loaded->GetOutgoingUserName(), QString("zhang"));
        loaded->SetOutgoingUserName(QStringLiteral("other"));
        // Turning the rule back on copies the current incoming user name over the outgoing one, so
        // "other" becomes "li".
        loaded->SetOutgoingSameAsIncoming(true);
        QCOMPARE(loaded->GetOutgoingUserName(), QString("li"));
    }

    // A port is 1 to 65535 (the fields take up to nine digits); an empty port is allowed.
    void portsOutsideTheirRangeAreRefused_data()
    {
        // Rows name a kind, a port column, the value to set and the expected refusal message.
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message"); // empty: valid
        const QString incoming = QStringLiteral("接收邮件服务器端口号必须是 1 到 65535 之间的整数。");
        // 65535 is the upper bound and is accepted.
        QTest::newRow("incoming 65535") << "TEmailAccount"
                                        << "C_IncomingPort" << QVariant(65535) << QString();
        // 99999 fits in the field's digits but is out of range.
        QTest::newRow("incoming 99999") << "TEmailAccount"
                                        << "C_IncomingPort" << QVariant(99999) << incoming;
        QTest::newRow("incoming empty") << "TEmailAccount"
                                        << "C_IncomingPort" << QVariant() << QString();
        // 0 is just below the lower bound.
        QTest::newRow("outgoing 0") << "TEmailAccount"
                                    << "C_OutgoingPort" << QVariant(0)
                                    << QStringLiteral("发送邮件服务器端口号必须是 1 到 65535 之间的整数。");
        // 1 is the lower bound and is accepted.
        QTest::newRow("ftp 1") << "TFTPAccount"
                               << "C_Port" << QVariant(1) << QString();
        QTest::newRow("ftp 70000") << "TFTPAccount"
                                   << "C_Port" << QVariant(70000)
                                   << QStringLiteral("端口号必须是 1 到 65535 之间的整数。");
    }
    void portsOutsideTheirRangeAreRefused()
    {
        QFETCH(QString, className);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        const TDomainClass *infoClass = ClassByName(className);
        QVERIFY(infoClass);
        TDomainObjectPtr account = infoClass->Create(MinInt, true);
        // Set through the field, so no typed setter can reject or convert the value before
        // Validate.
        account->FieldByName(column)->SetValue(value);
        if (message.isEmpty())
        {
            account->Validate();
            account->Save();
            const QVariant stored = StoredValue(infoClass->GetTableName(), column, account->GetID());
            // An empty port must be stored as NULL and a set port as its number.
            QCOMPARE(stored.isNull(), value.isNull());
            if (!value.isNull())
                QCOMPARE(stored.toLongLong(), value.toLongLong());
            return;
        }
        // Validate must throw this exception type with the exact message and column; if it
        // returns, QFAIL ends the test.
        try
        {
            account->Validate();
            QFAIL("the port was accepted");
        }
        catch (const EkqInvalidFieldValueException &E)
        {
            QCOMPARE(E.Message(), message);
            QCOMPARE(E.FieldName(), column);
        }
    }

    void favoriteTitleFollowsUrlWhileEmpty()
    {
        // While the title is empty, setting the URL copies it into the title.
        auto favorite = TFavoriteURL::Create(MinInt, true);
        favorite->SetURL(QStringLiteral("https://例子.cn/"));
        QCOMPARE(favorite->GetTitle(), QString("https://例子.cn/"));
        // Once the title has a value, a later URL change leaves it alone, and the name reads the
        // title.
        favorite->SetURL(QStringLiteral("https://other.cn/"));
        QCOMPARE(favorite->GetTitle(), QString("https://例子.cn/"));
        QCOMPARE(favorite->GetName(), QString("https://例子.cn/"));

        auto titled = TFavoriteURL::Create(MinInt, true);
        // A title set before the URL is kept.
        titled->SetTitle(QStringLiteral("书签"));
        titled->SetURL(QStringLiteral("https://a.cn/"));
        QCOMPARE(titled->GetTitle(), QString("书签"));
    }

    void ftpAccountDefaults()
    {
        auto account = TFTPAccount::Create(MinInt, true);
        // The default is the usual FTP port, 21.
        QCOMPARE(account->GetPort(), 21);
        account->SetName(QStringLiteral("服务器"));
        QCOMPARE(account->GetName(), QString("服务器"));
    }

    void passwordUtils()
    {
        // "密码ab" has four characters and masks to four asterisks; an empty value stays empty.
        QCOMPARE(TPasswordUtils::MaskPassword(QStringLiteral("密码ab")), QString("****"));
        QCOMPARE(TPasswordUtils::MaskPassword(QString()), QString());
        // Only 0 and 1 have a text; 2 fails an assertion.
        QCOMPARE(TPasswordUtils::AuthenticationToText(0), QString("不要求身份验证"));
        QCOMPARE(TPasswordUtils::AuthenticationToText(1), QString("要求身份验证"));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TPasswordUtils::AuthenticationToText(2));
        // "要求身份验证" and "AUTH Login" read as requiring authentication; "不要求身份验证" and "login" do
        // not.
        QVERIFY(TPasswordUtils::TextToAuthentication(QStringLiteral("要求身份验证")));
        QVERIFY(TPasswordUtils::TextToAuthentication(QStringLiteral("AUTH Login")));
        QVERIFY(!TPasswordUtils::TextToAuthentication(QStringLiteral("不要求身份验证")));
        QVERIFY(!TPasswordUtils::TextToAuthentication(QStringLiteral("login")));
        // 1 is a valid outgoing authentication type and -1 is not.
        QVERIFY(TPasswordUtils::IsValidOutgoingAuthenticationType(1));
        QVERIFY(!TPasswordUtils::IsValidOutgoingAuthenticationType(-1));
    }
};

KQ_TEST_MAIN(TestPasswordKinds)
#include "tst_PasswordKinds.moc"
