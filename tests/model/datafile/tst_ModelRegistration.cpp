#include "model/contacts/Contact.h"
#include "model/records/InfoTypeMgr.h"
#include "KqTest.h"
#include "model/datafile/ModelRegistration.h"
#include "model/options/Options.h"
#include "model/datafile/QvDBFileBase.h"
#include "foundation/domain/kqDomainClipbrd.h"

// The model's start-up registration, as the program runs it: a new file is created and opened,
// a contact saved and found again, the clipboard emptied when the file closes.
class TestModelRegistration : public QObject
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

    // Program end with a file still open: the file is closed through its listeners (the per-file
    // options are saved) and its close flag written.
    void finalizingClosesAnOpenFile()
    {
        const QString fileName = KqTest::NewTempFileName();
        TQvDBFileBase::GetInstance(true)->NewFile(fileName, QString());
        FinalizeModelUnits();
        RegisterModelUnits();
        TQvDBFileBase *file = TQvDBFileBase::GetInstance(true);
        file->Open(fileName, QString()); // raises "文件未正常关闭。" when the flag was not written
        QVERIFY(file->IsOpen());
        file->Close();
    }

    void newFileThroughTheRegisteredUnits()
    {
        const QString fileName = KqTest::NewTempFileName();
        TQvDBFileBase *file = TQvDBFileBase::GetInstance(true);
        file->NewFile(fileName, QStringLiteral("密码"));
        QVERIFY(file->IsOpen());
        QVERIFY(TInfoTypeMgr::GetInstance(false) != nullptr);

        auto contact = TContact::Create(MinInt, true);
        contact->FieldByName(QStringLiteral("C_FullName"))->SetAsString(QStringLiteral("张三"));
        contact->Save();
        QVERIFY(!contact->IsNew());
        const int id = contact->GetID();
        contact.reset();

        TDomainClipboard::GetInstance(true)->CopyByIDs(TContact::ClassInfo(), {id});
        QVERIFY(TDomainClipboard::GetInstance(false)->HasData(TContact::ClassInfo()));
        file->Close();
        QVERIFY(!TDomainClipboard::GetInstance(false)->HasData(TContact::ClassInfo()));

        file->Open(fileName, QStringLiteral("密码"));
        auto loaded = TContact::Create(id, false);
        QCOMPARE(loaded->FieldByName(QStringLiteral("C_FullName"))->AsString(), QStringLiteral("张三"));
        file->Close();
    }
};

KQ_TEST_MAIN(TestModelRegistration)
#include "tst_ModelRegistration.moc"
