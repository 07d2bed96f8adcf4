#include "KqTest.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/db/kqDB.h"
#include "model/contacts/Contact.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/Task.h"
#include "model/options/Options.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/system/IniFiles.h"
#include "shell/importexport/CSVImporter.h"
#include "shell/importexport/ImportFieldMatchRule.h"
#include "shell/mainwindow/ShellRegistration.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

// The CSV import: the matching rules and what they learn, the reader's handling of real and broken
// files, and the import into a data file.
namespace
{
int ContactType()
{
    return TContact::ClassInfo()->GetInfoTypeID();
}

QByteArray Gb18030(const QString &AText)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(AText);
}

QString WriteFile(const QByteArray &ABytes, const QString &ASuffix = QStringLiteral(".csv"))
{
    const QString name = KqTest::NewTempFileName(ASuffix);
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
        qFatal("cannot write %s", qPrintable(name));
    return name;
}

// A contact field's value in every stored contact, in key order.
QStringList StoredValues(const QString &AField)
{
    QStringList values;
    IDataSetSourcePtr rows = TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(
        QStringLiteral("SELECT %1 FROM T_Contact ORDER BY C_ID").arg(AField));
    for (rows->First(); !rows->Eof(); rows->Next())
        values << rows->Fields(0)->AsString();
    return values;
}

int Count(const QString &ASQL)
{
    IDataSetSourcePtr rows = TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(ASQL);
    return rows->Fields(0)->AsInteger();
}

struct TRun
{
    TImportResult Result;
    QStringList Targets; // the automatic mapping, one field name per column
    QString Error;       // the reader's refusal
    QList<TImportFileProblem> Problems;
};
} // namespace

class TestCSVImport : public QObject
{
    Q_OBJECT

    int FRoot = MinInt;

    TFieldNameDisplayNamePairDynArray ContactFields()
    {
        TFieldNameDisplayNamePairDynArray fields;
        TImportableFieldInfoProvider(ContactType()).GetImportableFields(fields);
        return fields;
    }

    // Reads the file, maps its columns automatically and imports it into contacts.
    TRun ImportContacts(const QString &AFileName, const TImporter::TProgressCallback &AProgress = {})
    {
        TRun run;
        TCSVFileReader reader(AFileName);
        run.Error = reader.GetErrorText();
        run.Problems = reader.GetProblems();
        if (!reader.IsValid())
            return run;
        TImportFieldMatchRuleManager rules(ContactType());
        TImportTableDataFieldMapping mapping(reader.GetFieldNames(), rules.MatchRule(), ContactFields());
        for (int i = 0; i < mapping.GetSourceCount(); ++i)
            run.Targets << mapping.GetTargetFieldAt(i);
        TImportOriginalDataParser parser(QStringLiteral("T_Contact"));
        run.Result = TImporter::Import(&mapping, &reader, AProgress, FRoot, ContactType(), &parser);
        return run;
    }

private slots:
    void initTestCase()
    {
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        RegisterFoundationUnits();
        RegisterModelUnits();
        RegisterShellUnits();
        if (!TImagesForm::Instance())
            new TImagesForm(qApp);
    }

    void cleanupTestCase()
    {
        TAppInfo::SetAppFolder(QString());
    }

    void init()
    {
        QDir(TAppInfo::GetCustomImportRuleFolder()).removeRecursively();
        for (int i = 1; i <= 4; ++i)
            TOptions::GetInstance()->SetIMTitle(i, QStringLiteral("IM%1").arg(i));
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        FRoot = TInfoTypeMgr::GetInstance()->GetRootFolderID(ContactType());
    }

    void cleanup()
    {
        TQvDBFileBase::GetInstance()->Close();
    }

    void commaTextKeepsQuotedItems()
    {
        const QStringList items{QStringLiteral("Mobile Phone"), QStringLiteral("a,b"), QStringLiteral("say \"hi\""),
                                QStringLiteral("手机")};
        const QString text = TCommaText::Join(items);
        QCOMPARE(text, QStringLiteral("\"Mobile Phone\",\"a,b\",\"say \"\"hi\"\"\",手机"));
        QCOMPARE(TCommaText::Split(text), items);
        QCOMPARE(TCommaText::Split(QStringLiteral("a b, c")), (QStringList{"a", "b", "c"}));
        QCOMPARE(TCommaText::Join({QString()}), QStringLiteral("\"\""));
    }

    // The precedence of the rules: caption, learned rules, the program folder's; an expression that
    // does not compile is left out and the file's other rules still work.
    void rulesFollowTheirPrecedence()
    {
        const QString custom = TAppInfo::GetCustomImportRuleFolder() + QStringLiteral("Contact.ini");
        KqTest::WriteTextFile(custom, QStringLiteral("[GeneralRule]\nFullName=\"Company\",Kontakt\n"
                                                     "Nickname=Rufname\n[RegExprRule]\n"
                                                     "Office=([unclosed\n"));
        TImportFieldMatchRuleManager rules(ContactType());
        const TFieldNameDisplayNamePairDynArray fields = ContactFields();
        TImportTableDataFieldMapping mapping(
            {QStringLiteral("  手机 "), QStringLiteral("Company"), QStringLiteral("kontakt"), QStringLiteral("Rufname"),
             QStringLiteral("E-Mail Address"), QStringLiteral("Unheard Of"), QStringLiteral("Mobile Phone")},
            rules.MatchRule(), fields);
        QCOMPARE(mapping.GetTargetFieldAt(0), QStringLiteral("C_Mobile"));   // the caption, blanks trimmed
        QCOMPARE(mapping.GetTargetFieldAt(1), QStringLiteral("C_FullName")); // custom beats the default file
        QCOMPARE(mapping.GetTargetFieldAt(2), QStringLiteral("C_FullName"));
        QCOMPARE(mapping.GetTargetFieldAt(3), QStringLiteral("C_Nickname")); // the broken expression spoils nothing
        QCOMPARE(mapping.GetTargetFieldAt(4), QStringLiteral("C_Email"));    // the shipped default rules
        QCOMPARE(mapping.GetTargetFieldAt(5), QString());
        QCOMPARE(mapping.GetTargetFieldAt(6), QStringLiteral("C_Mobile"));
    }

    // Columns of the same name keep mappings of their own.
    void duplicateHeadersKeepTheirOwnMapping()
    {
        TImportFieldMatchRuleManager rules(ContactType());
        TImportTableDataFieldMapping mapping({QStringLiteral("手机"), QStringLiteral("手机")}, rules.MatchRule(),
                                             ContactFields());
        mapping.SetTargetFieldAt(1, QStringLiteral("C_Mobile2"));
        QCOMPARE(mapping.GetTargetFieldAt(0), QStringLiteral("C_Mobile"));
        QCOMPARE(mapping.GetTargetFieldAt(1), QStringLiteral("C_Mobile2"));
    }

    // What the user maps by hand is written under the field's key and proposed for the next file;
    // a caption is never learned; an IM column is learned under the user's title for it.
    void learnedMappingIsProposedAgain()
    {
        const TFieldNameDisplayNamePairDynArray fields = ContactFields();
        const auto field = [&](const QString &AName) {
            for (const TFieldNameDisplayNamePair &pair : fields)
                if (pair.FieldName == AName)
                    return pair;
            return TFieldNameDisplayNamePair();
        };
        {
            TImportFieldMatchRuleManager rules(ContactType());
            TImportTableDataFieldMapping mapping({QStringLiteral("Handy Nr"), QStringLiteral("QQ号")},
                                                 rules.MatchRule(), fields);
            QCOMPARE(mapping.GetTargetFieldAt(0), QString());
            rules.Storage()->Learn(QStringLiteral(" Handy Nr "), field(QStringLiteral("C_Mobile")));
            rules.Storage()->Learn(QStringLiteral("手机"), field(QStringLiteral("C_Mobile")));
            rules.Storage()->Learn(QStringLiteral("QQ号"), field(QStringLiteral("C_IM")));
            rules.Storage()->Save();
        }
        TMemIniFile custom(TAppInfo::GetCustomImportRuleFolder() + QStringLiteral("Contact.ini"));
        QCOMPARE(custom.ReadString(QStringLiteral("GeneralRule"), QStringLiteral("Mobile"), QString()),
                 QStringLiteral("\"Handy Nr\""));
        QCOMPARE(custom.ReadString(QStringLiteral("GeneralRule"), QStringLiteral("IM1"), QString()),
                 QStringLiteral("QQ号"));

        TImportFieldMatchRuleManager again(ContactType());
        TImportTableDataFieldMapping mapping({QStringLiteral("handy nr"), QStringLiteral("QQ号")}, again.MatchRule(),
                                             ContactFields());
        QCOMPARE(mapping.GetTargetFieldAt(0), QStringLiteral("C_Mobile"));
        QCOMPARE(mapping.GetTargetFieldAt(1), QStringLiteral("C_IM"));

        TOptions::GetInstance()->SetIMTitle(1, QStringLiteral("微信"));
        TImportFieldMatchRuleManager renamed(ContactType());
        TImportTableDataFieldMapping after({QStringLiteral("QQ号")}, renamed.MatchRule(), ContactFields());
        QCOMPARE(after.GetTargetFieldAt(0), QString());
    }

    // Contact files as other programs write them map by themselves and import every row.
    void realWorldFilesImport_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("mobiles");
        QTest::addColumn<QStringList>("streets");

        // A mail program: every header quoted, multi-word names, a street over two lines, a comma in
        // a company name, LF line ends.
        QTest::newRow("mail program") << QString::fromUtf8(
            "\"First Name\",\"Last Name\",\"E-mail Address\",\"Mobile Phone\",\"Company\",\"Home Street\"\n"
            "\"Wei\",\"Zhang\",\"zhang.wei@example.com\",\"13800000001\",\"Acme, Ltd.\",\"1 Long Road\nFlat 2\"\n"
            "\"Ann\",\"Lee\",\"ann@example.org\",\"13800000002\",\"\",\"\"\n").toUtf8()
            << QStringList{"C_FirstName", "C_LastName", "C_Email", "C_Mobile", "C_Company", "C_HomeStreet"}
            << QStringList{"", ""} << QStringList{"13800000001", "13800000002"}
            << QStringList{"1 Long Road\nFlat 2", ""};
        // A web address book: UTF-8 with a byte-order mark, bare headers, CR LF.
        QTest::newRow("web address book")
            << QByteArray("\xEF\xBB\xBF") +
                   QString::fromUtf8("Name,Given Name,Family Name,Nickname,Gender,Birthday,Email Address,Mobile,"
                                     "Organization\r\n"
                                     "王小明,小明,王,明明,Male,1985-04-12,xm@example.cn,13900000001,星光科技\r\n"
                                     "李丽,丽,李,,Female,1990/5/6,lili@example.cn,13900000002,\r\n")
                       .toUtf8()
            << QStringList{"C_FullName", "C_FirstName", "C_LastName", "C_Nickname", "C_Gender", "C_Birthday",
                           "C_Email",    "C_Mobile",    "C_Company"}
            << QStringList{"王小明", "李丽"} << QStringList{"13900000001", "13900000002"} << QStringList{"", ""};
        // A spreadsheet saved in the Chinese code page: Chinese headers, trailing blank lines.
        QTest::newRow("spreadsheet GB18030")
            << Gb18030(QStringLiteral("姓名,单位,职位,手机号码,办公电话,电子邮箱,家庭地址\r\n"
                                      "赵六,红星机械厂,厂长,13700000001,010-66668888,zl@example.com,北京市朝阳区\r\n"
                                      "钱七,,,13700000002,,,\r\n\r\n\r\n"))
            << QStringList{"C_FullName", "C_Company", "C_WorkPosition", "C_Mobile", "C_BusinessPhone", "C_Email",
                           "C_HomeStreet"}
            << QStringList{"赵六", "钱七"} << QStringList{"13700000001", "13700000002"}
            << QStringList{"北京市朝阳区", ""};
    }

    void realWorldFilesImport()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, targets);
        QFETCH(QStringList, names);
        QFETCH(QStringList, mobiles);
        QFETCH(QStringList, streets);
        const TRun run = ImportContacts(WriteFile(bytes));
        QCOMPARE(run.Error, QString());
        QCOMPARE(run.Targets, targets);
        QCOMPARE(run.Result.Imported, 2);
        QCOMPARE(run.Result.Failed, 0);
        QVERIFY(run.Problems.isEmpty());
        QCOMPARE(StoredValues(QStringLiteral("C_Mobile")), mobiles);
        QCOMPARE(StoredValues(QStringLiteral("C_HomeStreet")), streets);
        if (targets.contains(QStringLiteral("C_FullName")))
            QCOMPARE(StoredValues(QStringLiteral("C_FullName")), names);
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_InfoFolder WHERE C_FolderID = %1").arg(FRoot)), 2);
    }

    void valuesAreConverted()
    {
        const TRun run = ImportContacts(WriteFile(QString::fromUtf8(
            "姓名,性别,生日,Home Street,Home Street\n"
            "甲,Female,1985-04-12 13:30,一号路,二楼\n"
            "乙,男,3/5/1990,一号路,\n"
            "丙,unknown,not a date,,\n").toUtf8()));
        QCOMPARE(run.Result.Imported, 3);
        QCOMPARE(StoredValues(QStringLiteral("C_Gender")), (QStringList{"1", "0", "2"}));
        // A birthday keeps its date; one that is no date stays empty.
        QCOMPARE(StoredValues(QStringLiteral("C_Birthday")).at(0).left(10), QStringLiteral("1985-04-12"));
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Contact WHERE C_Birthday IS NULL")), 1);
        // Two columns into the street: two lines; an empty second value leaves the first.
        QCOMPARE(StoredValues(QStringLiteral("C_HomeStreet")), (QStringList{"一号路\n二楼", "一号路", ""}));
        // The record's own preparation ran: the abbreviation of the name is made.
        QVERIFY(!StoredValues(QStringLiteral("C_FullNameAbbr")).at(0).isEmpty());
    }

    // Broken files are refused or lose only their broken records, with the line named.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("imported");
        QTest::addColumn<int>("problemLine");

        QTest::newRow("empty") << QByteArray() << QStringLiteral("该文件是空的。") << 0 << 0;
        QTest::newRow("blank lines only") << QByteArray("\r\n\r\n") << QStringLiteral("该文件是空的。") << 0 << 0;
        QTest::newRow("only a header") << QByteArray("姓名,手机\r\n") << QStringLiteral("该文件只有标题行，没有记录。")
                                       << 0 << 0;
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29)
                                << QStringLiteral("该文件不是文本文件。") << 0 << 0;
        QTest::newRow("short line") << QString::fromUtf8("姓名,手机,单位\n甲,1,A\n乙,2\n丙,3,C\n").toUtf8() << QString() << 2
                                    << 3;
        QTest::newRow("long line") << QString::fromUtf8("姓名,手机\n甲,1,多余\n乙,3,,\n").toUtf8() << QString() << 1 << 2;
        QTest::newRow("unclosed quote") << QString::fromUtf8("姓名,手机\n甲,1\n乙,\"2\n丙,3\n").toUtf8() << QString()
                                        << 2 << 3;
    }

    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(int, imported);
        QFETCH(int, problemLine);
        const TRun run = ImportContacts(WriteFile(bytes));
        QCOMPARE(run.Error, error);
        QCOMPARE(run.Result.Imported, imported);
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Contact")), imported);
        if (problemLine)
        {
            QCOMPARE(run.Problems.size(), 1);
            QCOMPARE(run.Problems.first().Line, problemLine);
            QVERIFY(run.Problems.first().Text.startsWith(QStringLiteral("第 %1 行").arg(problemLine)));
        }
        // Records after a bad one are never shifted into the wrong fields.
        for (const QString &mobile : StoredValues(QStringLiteral("C_Mobile")))
            QVERIFY(mobile == QLatin1String("1") || mobile == QLatin1String("3"));
    }

    // One record that the field rules refuse fails alone; the others are stored and linked.
    void oneBadRowAmongAThousand()
    {
        QByteArray bytes = "姓名,手机,单位\r\n";
        for (int i = 0; i < 1000; ++i)
        {
            const QString name = i == 637 ? QString(300, QLatin1Char('x')) : QStringLiteral("联系人%1").arg(i);
            bytes += QStringLiteral("%1,139%2,公司%3\r\n").arg(name).arg(i, 8, 10, QLatin1Char('0')).arg(i).toUtf8();
        }
        int calls = 0;
        const TRun run = ImportContacts(WriteFile(bytes), [&](int, bool &, int ATotal) {
            ++calls;
            QCOMPARE(ATotal, 1000);
        });
        QCOMPARE(run.Result.Imported, 999);
        QCOMPARE(run.Result.Failed, 1);
        QCOMPARE(run.Result.Failures.first().Line, 639);
        QVERIFY(run.Result.Failures.first().Text.contains(QStringLiteral("姓名")));
        QCOMPARE(calls, 1002);
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Contact")), 999);
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_InfoFolder i JOIN T_Contact c ON c.C_ID = i.C_InfoID "
                                      "WHERE i.C_InfoTypeID = %1 AND i.C_FolderID = %2")
                           .arg(ContactType())
                           .arg(FRoot)),
                 999);
        // Keys are new and the records carry their times.
        QCOMPARE(Count(QStringLiteral("SELECT Count(DISTINCT C_ID) FROM T_Contact")), 999);
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Contact WHERE C_CreationTime IS NULL")), 0);
    }

    // Records the database refuses (the contact itself, or its folder link after the contact was
    // written) fail alone wherever they stand among the records written together, and leave
    // nothing of themselves behind.
    void databaseRefusalsFailAlone_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("contact refused")
            << "CREATE TEMP TRIGGER refuse BEFORE INSERT ON T_Contact WHEN NEW.C_Mobile IN ('m3', 'm300', 'm599') "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END";
        QTest::newRow("folder link refused")
            << "CREATE TEMP TRIGGER refuse BEFORE INSERT ON T_InfoFolder WHEN NEW.C_InfoID IN "
               "(SELECT C_ID FROM T_Contact WHERE C_Mobile IN ('m3', 'm300', 'm599')) "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END";
    }

    void databaseRefusalsFailAlone()
    {
        QFETCH(QString, trigger);
        TQvDBFileBase::GetInstance()->GetConnection()->ExecSQL(trigger);
        QByteArray bytes = "姓名,手机\r\n";
        for (int i = 0; i < 600; ++i)
            bytes += QStringLiteral("联系人%1,m%1\r\n").arg(i).toUtf8();
        const TRun run = ImportContacts(WriteFile(bytes));
        QCOMPARE(run.Result.Imported, 597);
        QCOMPARE(run.Result.Failed, 3);
        QList<int> lines;
        for (const TImportFileProblem &failure : run.Result.Failures)
        {
            lines << failure.Line;
            QVERIFY2(failure.Text.startsWith(QStringLiteral("第 %1 行：").arg(failure.Line)), qPrintable(failure.Text));
        }
        QCOMPARE(lines, (QList<int>{5, 302, 601}));
        QStringList expected;
        for (int i = 0; i < 600; ++i)
            if (i != 3 && i != 300 && i != 599)
                expected << QStringLiteral("m%1").arg(i);
        QCOMPARE(StoredValues(QStringLiteral("C_Mobile")), expected);
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_InfoFolder i JOIN T_Contact c ON c.C_ID = i.C_InfoID "
                                      "WHERE i.C_InfoTypeID = %1 AND i.C_FolderID = %2")
                           .arg(ContactType())
                           .arg(FRoot)),
                 597);
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_InfoFolder")), 597);
        QCOMPARE(TQvDBFileBase::GetInstance()->GetConnection()->GetTransactionLevel(), 0);
    }

    void cancelLeavesNothing()
    {
        QByteArray bytes = "姓名\n";
        // The cancel comes after records written in an earlier savepoint and in the open one.
        for (int i = 0; i < 300; ++i)
            bytes += "x" + QByteArray::number(i) + "\n";
        const TRun run = ImportContacts(WriteFile(bytes), [](int APosition, bool &AAbort, int) {
            AAbort = APosition == 280;
        });
        QVERIFY(run.Result.Cancelled);
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_Contact")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM T_InfoFolder")), 0);
        QCOMPARE(TQvDBFileBase::GetInstance()->GetConnection()->GetTransactionLevel(), 0);
        // The file works on: a later import stores its records.
        QCOMPARE(ImportContacts(WriteFile("姓名\nA\n")).Result.Imported, 1);
    }

    // Events and tasks: start and end from separate columns, the enumeration texts, the repairs.
    void eventsAndTasks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");

        const QStringList eventTargets{"C_Content", "StartTime_Date", "StartTime_Time", "EndTime_Date", "C_Priority"};
        QTest::newRow("event start from date and time")
            << "TEvent" << QStringLiteral("主题,开始日期,开始时间,结束日期,优先级\n会议,2024/3/5,下午 2:30,2024/3/5,高\n")
            << eventTargets << "SELECT C_StartTime || '|' || C_Priority FROM T_Event"
            << QStringList{"2024-03-05 14:30:00|2"};
        QTest::newRow("event priorities")
            << "TEvent" << QStringLiteral("主题,优先级\na,High\nb,2\nc,低\nd,7\ne,x\n")
            << QStringList{"C_Content", "C_Priority"} << "SELECT C_Priority FROM T_Event ORDER BY C_Content"
            << QStringList{"2", "2", "0", "1", "1"};
        QTest::newRow("event ends before it starts")
            << "TEvent" << QStringLiteral("主题,开始日期,结束日期\na,2024-3-5,2024-3-1\n")
            << QStringList{"C_Content", "StartTime_Date", "EndTime_Date"}
            << "SELECT substr(C_StartTime,1,10) || '|' || substr(C_EndTime,1,10) FROM T_Event"
            << QStringList{"2024-03-05|2024-03-05"};
        QTest::newRow("task states and dates")
            << "TTask" << QStringLiteral("主题,开始,截止,状态\na,2024-3-5 10:00,2024-3-1,Waiting (Await)\nb,,,已完成\n")
            << QStringList{"C_Content", "C_StartTime", "C_EndTime", "C_State"}
            << "SELECT ifnull(C_StartTime,'') || '|' || ifnull(C_EndTime,'') || '|' || C_State FROM T_Task "
               "ORDER BY C_Content"
            << QStringList{"2024-03-05 00:00:00|2024-03-05 00:00:00|3", "||2"};
    }

    void eventsAndTasks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, csv);
        QFETCH(QStringList, targets);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const TInfoType *type = TInfoTypeMgr::GetInstance()->FindByClassName(kind);
        QVERIFY(type);
        TCSVFileReader reader(WriteFile(csv.toUtf8()));
        QVERIFY(reader.IsValid());
        TImportTableDataFieldMapping mapping(reader.GetFieldNames(), nullptr, {});
        for (int i = 0; i < targets.size(); ++i)
            mapping.SetTargetFieldAt(i, targets.at(i));
        TImportOriginalDataParser parser(type->GetInfoClass()->GetTableName());
        const TImportResult result = TImporter::Import(&mapping, &reader, {}, TInfoTypeMgr::GetInstance()->GetRootFolderID(type->GetID()),
                                                       type->GetID(), &parser);
        QCOMPARE(result.Failed, 0);
        QStringList values;
        IDataSetSourcePtr rows = TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(query);
        for (rows->First(); !rows->Eof(); rows->Next())
            values << rows->Fields(0)->AsString();
        QCOMPARE(values, expected);
    }
};

KQ_TEST_MAIN(TestCSVImport)
#include "tst_CSVImport.moc"
