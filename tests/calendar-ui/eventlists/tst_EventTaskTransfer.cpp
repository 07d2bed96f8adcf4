#include "KqTest.h"
#include "foundation/db/kqDB.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/Task.h"
#include "model/options/Options.h"
#include "model/records/Diary.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/system/Clock.h"
#include "shell/importexport/CSVImporter.h"
#include "shell/importexport/Exporter.h"

#include <QFile>

#include <functional>

// Events, tasks and diary entries go out to CSV through the fields their list pages offer and come
// back through the import as the same records.
namespace
{
int TypeOf(const QString &AClassName)
{
    return TInfoTypeMgr::GetInstance()->FindByClassName(AClassName)->GetID();
}

QString ExportCSV(int AType)
{
    TExportableFieldInfoDynArray fields;
    TExportableFieldInfoProvider(AType).GetExportableFields(nullptr, fields);
    const QString table = TInfoTypeMgr::GetInstance()->GetInfoClass(AType)->GetTableName();
    IDataSetSourcePtr rows = TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(
        QStringLiteral("SELECT * FROM %1 ORDER BY C_ID").arg(table));
    const QString fileName = KqTest::NewTempFileName(QStringLiteral(".csv"));
    TExportFieldFormatter formatter(table);
    TCSVFileWriter writer(fileName);
    TExporter::Export(AType, rows->GetDataSet(), {}, &formatter, &writer, fields, nullptr);
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("<no byte-order mark>");
    return QString::fromUtf8(bytes.mid(3));
}

int ImportCSV(int AType, const QString &AText)
{
    const QString fileName = KqTest::NewTempFileName(QStringLiteral(".csv"));
    KqTest::WriteTextFile(fileName, AText);
    TCSVFileReader reader(fileName);
    TImportFieldMatchRuleManager rules(AType);
    TFieldNameDisplayNamePairDynArray fields;
    TImportableFieldInfoProvider(AType).GetImportableFields(fields);
    TImportTableDataFieldMapping mapping(reader.GetFieldNames(), rules.MatchRule(), fields);
    TImportOriginalDataParser parser(TInfoTypeMgr::GetInstance()->GetInfoClass(AType)->GetTableName());
    return TImporter::Import(&mapping, &reader, {}, TInfoTypeMgr::GetInstance()->GetRootFolderID(AType), AType,
                             &parser)
        .Imported;
}
} // namespace

class TestEventTaskTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KqTest::RegisterProgramUnits();
        KqTest::EnsureImagesForm();
    }

    void init()
    {
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
    }

    void cleanup()
    {
        TQvDBFileBase::GetInstance()->Close();
    }

    // The event page offers the start and end as date and time fields and the priority.
    void eventFields()
    {
        TFieldNameDisplayNamePairDynArray fields;
        TImportableFieldInfoProvider(TypeOf("TEvent")).GetImportableFields(fields);
        QStringList names;
        for (const TFieldNameDisplayNamePair &field : fields)
            names << field.FieldName + QLatin1Char('=') + field.DisplayName;
        for (const char *expected : {"StartTime_Date=开始日期", "StartTime_Time=开始时间", "EndTime_Date=结束日期",
                                     "EndTime_Time=结束时间", "C_Priority=优先级", "C_Content=主题"})
            QVERIFY2(names.contains(QString::fromUtf8(expected)), qPrintable(names.join(QLatin1Char(' '))));
        QVERIFY(!names.join(QLatin1Char(' ')).contains(QStringLiteral("DaysLeft")));
    }

    void readsBack_data()
    {
        QTest::addColumn<QString>("className");
        QTest::newRow("events") << "TEvent";
        QTest::newRow("tasks") << "TTask";
        QTest::newRow("diary") << "TDiary";
    }

    void readsBack()
    {
        QFETCH(QString, className);
        TMockClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        const int type = TypeOf(className);
        const TDomainClass *infoClass = TInfoTypeMgr::GetInstance()->GetInfoClass(type);
        for (int i = 0; i < 3; ++i)
        {
            TDomainObjectPtr info = infoClass->Create(MinInt, true);
            const auto set = [&](const char *AField, const QVariant &AValue) {
                if (TField *field = info->GetDataSet()->FindField(QLatin1String(AField)))
                    field->SetValue(AValue);
            };
            const QString text = QStringLiteral("第%1条, \"引号\"\n第二行").arg(i);
            set("C_Content", text);
            set("C_Place", QStringLiteral("会议室 %1").arg(i));
            set("C_Title", text);
            set("C_Priority", i);
            set("C_State", i + 2);
            set("C_IconKind", i * 4);
            set("C_Date", DateTimeToVariant(EncodeDate(2024, 3, 5 + i)));
            // The second record lasts whole days, the others from 14:30 to 16:00.
            const TDateTime day = EncodeDate(2024, 3, 5 + i);
            set("C_StartTime", DateTimeToVariant(i == 1 ? day : day + EncodeTime(14, 30, 0)));
            set("C_EndTime", DateTimeToVariant(i == 1 ? day + 2 : day + EncodeTime(16, 0, 0)));
            info->Save();
        }
        const QString exported = ExportCSV(type);
        QCOMPARE(exported.count(QStringLiteral("\r\n")), 4);
        QVERIFY(exported.contains(QStringLiteral("第二行")));

        TQvDBFileBase::GetInstance()->Close();
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
        QCOMPARE(ImportCSV(type, exported), 3);
        QCOMPARE(ExportCSV(type), exported);
    }
};

KQ_TEST_MAIN(TestEventTaskTransfer)
#include "tst_EventTaskTransfer.moc"
