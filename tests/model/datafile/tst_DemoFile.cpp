#include "KqTest.h"
#include "model/datafile/ModelRegistration.h"
#include "model/options/Options.h"
#include "model/datafile/QvDBFileBase.h"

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
        // Records of every kind, and links to contacts.
        for (const QString &table :
             {QStringLiteral("T_Task"), QStringLiteral("T_Diary"), QStringLiteral("T_StickyNote"),
              QStringLiteral("T_Note"), QStringLiteral("T_Password"), QStringLiteral("T_SoftRegCode"),
              QStringLiteral("T_EmailAccount"), QStringLiteral("T_FTPAccount"), QStringLiteral("T_FavoriteURL"),
              QStringLiteral("T_Event")})
            QVERIFY2(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) > 0, qPrintable(table));
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM T_InfoContact")) >= 3);
        file->Close();
    }
};

KQ_TEST_MAIN(TestDemoFile)
#include "tst_DemoFile.moc"
