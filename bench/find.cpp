// Advanced-find benchmark: a data file of 100,000 contacts; a "[不限]" contains-search for a name
// through the find form and the contact list page (condition built, rows loaded into the page's
// list, grid filled) against the same query run raw on the database (prepared and stepped to the
// last row), both measured in the same run.

#include "BenchSupport.h"
#include "foundation/db/kqSQLiteDB.h"
#include "model/contacts/Contact.h"
#include "model/datafile/QvDBFileBase.h"
#include "platform/widgets/GridView.h"
#include "shell/find/AdvancedFindFrm.h"
#include "shell/find/AdvancedFindNavigatorFram.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"

#include <sqlcipher/sqlite3.h>

#include <QComboBox>

#include <memory>

namespace
{
int RowCount = 100000;

const char *const Surnames[] = {"王", "李", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐"};
const char *const Cities[] = {"北京", "上海", "广州", "深圳", "成都", "杭州", "武汉", "南京"};

void FillContacts(sqlite3 *ADb)
{
    int calendarID = 1;
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(ADb, "SELECT C_ID FROM T_Calendar ORDER BY C_ID", -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            calendarID = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_exec(ADb, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(ADb,
                       "INSERT INTO T_Contact (C_ID, C_CreationTime, C_LastModificationTime, C_DeletedFlag, "
                       "C_FullNameOrder, C_TitleOrder, C_Gender, C_BirthdayCalendarID, C_RemindBirthday, "
                       "C_AnniversaryCalendarID, C_RemindAnniversary, C_MailingAddressType, C_FullName, "
                       "C_FullNameAbbr, C_Company, C_HomeCity, C_Mobile, C_Email) "
                       "VALUES (?, '2024-01-01 10:00:00', '2024-01-01 10:00:00', 0, 0, 0, 0, ?, 0, ?, 0, 0, ?, ?, ?, "
                       "?, ?, ?)",
                       -1, &stmt, nullptr);
    for (int row = 1; row <= RowCount; ++row)
    {
        // One contact in a hundred is a 张.
        const QString surname = row % 100 == 0 ? QStringLiteral("张") : QString::fromUtf8(Surnames[row % 10]);
        const QByteArray name = (surname + QStringLiteral("某%1").arg(row)).toUtf8();
        const QByteArray abbr = QStringLiteral(";xm%1;").arg(row).toUtf8();
        const QByteArray company = QStringLiteral("第%1有限公司").arg(row % 977).toUtf8();
        const QByteArray city = QString::fromUtf8(Cities[row % 8]).toUtf8();
        const QByteArray mobile = QStringLiteral("139%1").arg(row, 8, 10, QLatin1Char('0')).toUtf8();
        const QByteArray email = QStringLiteral("user%1@example.com").arg(row).toUtf8();
        sqlite3_bind_int(stmt, 1, 10000000 + row);
        sqlite3_bind_int(stmt, 2, calendarID);
        sqlite3_bind_int(stmt, 3, calendarID);
        int column = 4;
        for (const QByteArray *text : {&name, &abbr, &company, &city, &mobile, &email})
        {
            sqlite3_bind_text(stmt, column, text->constData(), int(text->size()), SQLITE_TRANSIENT);
            ++column;
        }
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(ADb, "COMMIT", nullptr, nullptr, nullptr);
}

// The query the page ran, run raw: prepared and stepped through, every column of every row read.
__attribute__((noinline)) double RawQuery(sqlite3 *ADb, const QString &ASQL, int &ARows)
{
    const Bench::TStopwatch watch;
    const QByteArray sql = ASQL.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(ADb, sql.constData(), int(sql.size()), &stmt, nullptr);
    ARows = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW)
    {
        for (int i = 0; i < columns; ++i)
            sqlite3_column_text(stmt, i);
        ++ARows;
    }
    sqlite3_finalize(stmt);
    return watch.Ms();
}

__attribute__((noinline)) double FindThroughPage(TInfoViewBaseForm *APage, int &ARows)
{
    const Bench::TStopwatch watch;
    TAdvancedFindForm *form = APage->GetFindForm();
    form->NewFind();
    form->Find();
    QCoreApplication::processEvents();
    ARows = APage->GetGridView()->model()->rowCount();
    return watch.Ms();
}
} // namespace

int main(int argc, char *argv[])
{
    // The find form keeps its recently used texts in the user's folders: the program's run keeps
    // them in its own.
    Bench::TProgram program(argc, argv);
    RowCount = Bench::RowCountArgument(RowCount);
    QTextStream &out = program.Out();

    TQvDBFileBase *file = TQvDBFileBase::GetInstance();
    file->NewFile(program.FilePath(QStringLiteral("bench.qvf")), QString());
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(file->GetConnection());
    sqlite3 *db = connection->Database()->Handle();
    FillContacts(db);

    {
        // The pane gives the folder condition (the root and its sub-folders: every record not in the
        // recycle bin); the page shows the find form with "[不限]" contains "张".
        auto pane = std::make_unique<TAdvancedFindNavigatorFrame>();
        pane->ShowWorkPage(wpkAdvancedFind, TContact::ClassInfo()->GetInfoTypeID());
        std::unique_ptr<TInfoViewBaseForm> page(
            TInfoViewBaseForm::FindViewClass(TContact::ClassInfo())->Create(nullptr));
        page->resize(1000, 700);
        page->SetInfoTypeID(TContact::ClassInfo()->GetInfoTypeID());
        page->SetFindFoldersInfo(pane.get());
        page->ShowFindPage();
        page->show();
        TAdvancedFindForm *form = page->GetFindForm();
        form->cbTextField->setCurrentIndex(0);
        form->cbTextCondition->setCurrentIndex(tckContains);
        form->edtText->setEditText(QStringLiteral("张"));
        const QString rawSQL = QStringLiteral("SELECT * FROM T_Contact WHERE (%1) AND (%2)")
                                   .arg(form->BuildFindSQL(), pane->GetFoldersCondition());

        int rawRows = 0;
        int pageRows = 0;
        double raw = 1e300;
        double found = 1e300;
        FindThroughPage(page.get(), pageRows); // warms the caches and the layout
        // Each measured five times in turn, the best run counting.
        for (int run = 0; run < 5; ++run)
        {
            raw = std::min(raw, RawQuery(db, rawSQL, rawRows));
            found = std::min(found, FindThroughPage(page.get(), pageRows));
        }
        out << QStringLiteral("advanced find benchmark, %1 contacts, \"[不限]\" contains \"张\" over %2 columns "
                              "(raw query %3 rows, page %4 rows)\n")
                   .arg(RowCount)
                   .arg(form->GetTextFieldInfos().at(0).FieldNames.size())
                   .arg(rawRows)
                   .arg(pageRows);
        out << Bench::RatioLine(QStringLiteral("find:  "), QStringLiteral("same query raw"), raw,
                                QStringLiteral("find through the form and page"), found, QStringLiteral("1.5"));
        page.reset();
    }
    file->Close();
    return 0;
}
