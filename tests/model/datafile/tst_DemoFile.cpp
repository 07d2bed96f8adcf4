#include "KqTest.h"
#include "model/datafile/ModelRegistration.h"
#include "model/options/Options.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/InfoTypeRegistry.h"

#include <QFile>

// The demo data file that the build makes for the program folder.
class TestDemoFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        RegisterModelUnits();
    }

    void cleanupTestCase()
    {
        FinalizeModelUnits();
        TAppInfo::SetAppFolder(QString());
    }

    void opensAsAValidDataFileWithRecordsInFolders()
    {
        const QString demo = KqTest::ProgramFolder() + QStringLiteral("/Demo.qvf");
        QVERIFY2(QFile::exists(demo), qPrintable(demo));
        // Opening writes the close flag: work on a copy, as the program does.
        const QString copy = KqTest::NewTempFileName();
        QVERIFY(QFile::copy(demo, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        TQvDBFileBase *file = TQvDBFileBase::GetInstance(true);
        file->Open(copy, QString());
        QVERIFY(file->IsOpen());
        TkqConnectionBase *connection = file->GetConnection();
        auto count = [connection](const QString &ASQL) {
            return connection->OpenQuery(ASQL, 0)->Fields(0)->AsInteger();
        };
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM T_Contact")) >= 5);
        // Every contact sits in a folder below the root, and its abbreviation was computed.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM T_Contact c WHERE NOT EXISTS (SELECT 1 FROM T_InfoFolder f "
                                      "JOIN T_Folder d ON d.C_ID = f.C_FolderID WHERE f.C_InfoID = c.C_ID "
                                      "AND d.C_ParentID IS NOT NULL)")),
                 0);
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM T_Contact WHERE C_FullNameAbbr IS NULL OR C_FullNameAbbr = ''")),
            0);
        // The contacts carry their name parts, composed surname first as Chinese names are.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM T_Contact WHERE C_LastName IS NULL OR C_LastName = '' "
                                      "OR C_FirstName IS NULL OR C_FirstName = ''")),
                 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM T_Contact WHERE C_FullName = '欧阳明' "
                                      "AND C_LastName = '欧阳' AND C_FirstName = '明'")),
                 1);
        // Records of every kind, each in a folder of its kind (the top one when none other), and
        // links to contacts.
        for (const QString &kind :
             {QStringLiteral("Task"), QStringLiteral("Diary"), QStringLiteral("StickyNote"), QStringLiteral("Note"),
              QStringLiteral("Password"), QStringLiteral("SoftRegCode"), QStringLiteral("EmailAccount"),
              QStringLiteral("FTPAccount"), QStringLiteral("FavoriteURL"), QStringLiteral("Event")})
        {
            const QString table = QStringLiteral("T_") + kind;
            QVERIFY2(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) > 0, qPrintable(table));
            const int typeID = TInfoTypeDefs::FindByClassName(QStringLiteral("T") + kind)->ID;
            QVERIFY2(count(QStringLiteral("SELECT COUNT(*) FROM %1 t WHERE NOT EXISTS (SELECT 1 FROM T_InfoFolder f "
                                          "WHERE f.C_InfoID = t.C_ID AND f.C_InfoTypeID = %2)")
                               .arg(table)
                               .arg(typeID)) == 0,
                     qPrintable(table));
        }
        // A series of so many times ends on its last date.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_RecurrenceRangeType = 2 AND "
                                      "(C_RecurrenceEndDate IS NULL OR C_RecurrenceEndDate >= '9999-01-01')")),
                 0);
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_RecurrenceRangeType = 2")) > 0);
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM T_InfoContact")) >= 3);
        file->Close();
    }
};

KQ_TEST_MAIN(TestDemoFile)
#include "tst_DemoFile.moc"
