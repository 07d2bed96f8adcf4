// Passwords list benchmark: a data file of 20,000 passwords (the first argument gives another
// count); the passwords page opened on all of them, its rows read where the user's thread stays
// free, against the same page over the same rows without their secrets (nothing to unscramble),
// both measured in the same run. Two figures each: the time until the rows show, and the longest
// time the user's thread did not get back to its event loop (the window could not repaint).

#include "BenchSupport.h"
#include "foundation/core/kqEncryption.h"
#include "foundation/db/kqSQLiteDB.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/PasswordObject.h"
#include "platform/widgets/GridView.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/simplekinds/PasswordViewFrm.h"

#include <sqlcipher/sqlite3.h>

#include <QTimer>

#include <memory>

namespace
{
int RowCount = 20000;

// AWithSecrets: each row holds its password, scrambled as the program stores it; else none.
void FillPasswords(sqlite3 *ADb, bool AWithSecrets)
{
    const int key = TQvDBFileBase::GetScramblerKey();
    sqlite3_exec(ADb, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(ADb,
                       "INSERT INTO T_Password (C_ID, C_CreationTime, C_LastModificationTime, C_DeletedFlag, "
                       "C_Title, C_Location, C_UserName, C_AccountID, C_Password) VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?)",
                       -1, &stmt, nullptr);
    for (int row = 1; row <= RowCount; ++row)
    {
        const QByteArray time = QStringLiteral("2024-%1-%2 10:%3:00")
                                    .arg(1 + row % 12, 2, 10, QLatin1Char('0'))
                                    .arg(1 + row % 28, 2, 10, QLatin1Char('0'))
                                    .arg(row % 60, 2, 10, QLatin1Char('0'))
                                    .toUtf8();
        // Titles in an order unlike the keys, so that the sort has work to do.
        const QByteArray title =
            QStringLiteral("网站 %1").arg((row * 7919) % RowCount, 6, 10, QLatin1Char('0')).toUtf8();
        const QByteArray location = QStringLiteral("https://example%1.test/login").arg(row % 500).toUtf8();
        const QByteArray user = QStringLiteral("user%1").arg(row).toUtf8();
        const QByteArray account = QStringLiteral("帐号-%1").arg(row % 1000).toUtf8();
        const QByteArray secret =
            TkqEncryption::Scramble(QStringLiteral("Pa55-密码-%1-%2").arg(row).arg(row * 31 % 9973), key).toUtf8();
        sqlite3_bind_int(stmt, 1, 10000000 + row);
        sqlite3_bind_text(stmt, 2, time.constData(), int(time.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, time.constData(), int(time.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 5, location.constData(), int(location.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 6, user.constData(), int(user.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 7, account.constData(), int(account.size()), SQLITE_TRANSIENT);
        if (AWithSecrets)
            sqlite3_bind_text(stmt, 8, secret.constData(), int(secret.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(stmt, 8);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(ADb, "COMMIT", nullptr, nullptr, nullptr);
}

struct TOpening
{
    double ShownMs = 0;   // until the rows show
    double BlockedMs = 0; // the longest stretch without the event loop
    int Rows = 0;
};

// Opens the page as the main window does and lets the event loop run until its rows show; a timer
// ticking every millisecond meanwhile measures the longest stretch the loop did not run.
__attribute__((noinline)) TOpening OpenPage()
{
    TOpening opening;
    const Bench::TStopwatch watch;
    Bench::TStopwatch sinceTick;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        opening.BlockedMs = std::max(opening.BlockedMs, sinceTick.Ms());
        sinceTick.Restart();
    });
    ticker.start();
    std::unique_ptr<TInfoViewBaseForm> page(TInfoViewClass::Of<TPasswordViewForm>()->Create(nullptr));
    page->resize(1000, 700);
    page->SetInfoTypeID(TPassword::ClassInfo()->GetInfoTypeID());
    page->ShowAllInfos();
    page->show();
    while (page->IsLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
    opening.BlockedMs = std::max(opening.BlockedMs, sinceTick.Ms());
    opening.Rows = page->GetGridView()->model()->rowCount();
    opening.ShownMs = watch.Ms();
    page.reset();
    // The next opening reads again rather than taking these rows back.
    TQvDBFileBase::GetInstance()->GetConnection()->DropKeptRows();
    return opening;
}

TOpening BestOfFive(const QString &AFileName)
{
    TQvDBFileBase::GetInstance()->Open(AFileName, QString());
    TOpening best{1e300, 1e300, 0};
    OpenPage(); // warms the file's pages and the page's classes
    for (int run = 0; run < 5; ++run)
    {
        const TOpening opening = OpenPage();
        best.ShownMs = std::min(best.ShownMs, opening.ShownMs);
        best.BlockedMs = std::min(best.BlockedMs, opening.BlockedMs);
        best.Rows = opening.Rows;
    }
    TQvDBFileBase::GetInstance()->Close();
    return best;
}
} // namespace

int main(int argc, char *argv[])
{
    Bench::TProgram program(argc, argv);
    RowCount = Bench::RowCountArgument(RowCount);
    QTextStream &out = program.Out();

    TQvDBFileBase *file = TQvDBFileBase::GetInstance();
    const QString plainFile = program.FilePath(QStringLiteral("without-secrets.qvf"));
    const QString secretFile = program.FilePath(QStringLiteral("with-secrets.qvf"));
    for (const QString &name : {plainFile, secretFile})
    {
        file->NewFile(name, QString());
        FillPasswords(dynamic_cast<TkqSQLiteConnection *>(file->GetConnection())->Database()->Handle(),
                      name == secretFile);
        file->Close();
    }

    // Each measured five times, the best run counting.
    const TOpening without = BestOfFive(plainFile);
    const TOpening with = BestOfFive(secretFile);
    out << QStringLiteral("passwords list benchmark, %1 passwords (page without secrets %2 rows, with %3 rows)\n")
               .arg(RowCount)
               .arg(without.Rows)
               .arg(with.Rows);
    out << Bench::RatioLine(QStringLiteral("shown:   "), QStringLiteral("page without secrets"), without.ShownMs,
                            QStringLiteral("page with secrets"), with.ShownMs, QStringLiteral("1.3"));
    out << Bench::RatioLine(QStringLiteral("blocked: "), QStringLiteral("page without secrets"), without.BlockedMs,
                            QStringLiteral("page with secrets"), with.BlockedMs, QStringLiteral("1.3"));
    return 0;
}
