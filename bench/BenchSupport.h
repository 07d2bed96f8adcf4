#pragma once

// What the benchmarks share: the program set up for a run, a stopwatch, the row count from the
// command line and the line that prints a measured time as a ratio to its baseline.

#include "calendar-ui/CalendarUiRegistration.h"
#include "foundation/core/FoundationRegistration.h"
#include "model/datafile/ModelRegistration.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "platform/db/SQLiteDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace Bench
{
// The program for one run: the offscreen platform unless another is named, the user's folders in
// a temporary home (the settings and recently used texts of whoever runs it are not touched), the
// application, the program's units (finalized on the way out) and a temporary folder for the
// run's files.
class TProgram
{
public:
    TProgram(int &argc, char **argv) : FApp(argc, argv)
    {
        RegisterFoundationUnits();
        RegisterModelUnits();
        RegisterShellUnits();
        RegisterCalendarUiUnits();
    }
    ~TProgram()
    {
        FinalizeShellUnits();
    }
    TProgram(const TProgram &) = delete;
    TProgram &operator=(const TProgram &) = delete;

    // A file of the run's temporary folder.
    QString FilePath(const QString &AName) const
    {
        return FFiles.filePath(AName);
    }
    QTextStream &Out()
    {
        return FOut;
    }

private:
    // Made before the application, which reads them.
    struct TEnvironment
    {
        TEnvironment()
        {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
                qputenv(name, Home.path().toLocal8Bit());
        }
        QTemporaryDir Home;
    };

    TEnvironment FEnvironment;
    QApplication FApp;
    QTemporaryDir FFiles;
    QTextStream FOut{stdout};
};

// Keeps the baselines' reads from being optimised away.
inline volatile qint64 Checksum = 0;

// Reads the rows of ASql with a raw prepared statement, every column of every row as its value
// (texts decoded), the dates AParameters bound in order: the baselines.
__attribute__((noinline)) inline double RawRead(sqlite3 *ADb, const QByteArray &ASql,
                                                const QList<QByteArray> &AParameters, int &ARows)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(ADb, ASql.constData(), -1, &stmt, nullptr);
    for (int i = 0; i < AParameters.size(); ++i)
        sqlite3_bind_text(stmt, i + 1, AParameters.at(i).constData(), int(AParameters.at(i).size()), SQLITE_TRANSIENT);
    const int columns = sqlite3_column_count(stmt);
    qint64 checksum = 0;
    ARows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
    {
        ++ARows;
        for (int c = 0; c < columns; ++c)
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                checksum += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                              sqlite3_column_bytes(stmt, c))
                                .size();
            else
                checksum += sqlite3_column_int64(stmt, c);
    }
    sqlite3_finalize(stmt);
    Checksum = Checksum + checksum;
    return timer.nsecsElapsed() / 1e6;
}

// The peak resident memory of this process so far (VmHWM), in MB.
inline double PeakMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

inline double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues.empty() ? 0 : AValues[AValues.size() / 2];
}

// The large data file of a run: AFileName, or (empty) bigfile.qvf beside the benchmarks, made by
// ../tools/make_bigfile on first use; the run works on a copy in AWork, since opening writes the
// file's flags. The copy's path; empty, with the reason on standard error, when there is none.
inline QString CopyOfBigFile(const QString &AFileName, const QTemporaryDir &AWork)
{
    const QString benchFolder = QCoreApplication::applicationDirPath();
    const QString fileName = AFileName.isEmpty() ? benchFolder + QStringLiteral("/bigfile.qvf") : AFileName;
    QTextStream errors(stderr);
    if (!QFileInfo::exists(fileName))
    {
        QTextStream(stdout) << "making " << fileName << " with make_bigfile ..." << Qt::endl;
        const QString maker = benchFolder + QStringLiteral("/../tools/make_bigfile");
        if (QProcess::execute(maker, {benchFolder + QStringLiteral("/../bin"), fileName}) != 0)
        {
            errors << "cannot make " << fileName << " with " << maker << Qt::endl;
            return QString();
        }
    }
    const QString copy = AWork.filePath(QStringLiteral("bigfile.qvf"));
    if (!QFile::copy(fileName, copy))
    {
        errors << "cannot copy " << fileName << Qt::endl;
        return QString();
    }
    return copy;
}

// The number of rows given as the first argument (a smaller run for profiling), else ADefault.
inline int RowCountArgument(int ADefault)
{
    const QStringList arguments = QCoreApplication::arguments();
    return arguments.size() > 1 ? arguments.at(1).toInt() : ADefault;
}

// INSERT ... SELECT that copies the row ASourceID of ATable ACount times (n.i = 1 .. ACount), each
// column as it is but those AOverrides give an expression of n.i for.
inline QString CopiesOf(TSQLiteDatabase &ADb, const QString &ATable, int ASourceID, int ACount,
                        const QHash<QString, QString> &AOverrides, const QString &AWhere = QString())
{
    QStringList columns;
    QStringList values;
    for (const TFieldDef &def : ADb.TableColumns(ATable))
    {
        columns << def.Name;
        values << AOverrides.value(def.Name, QStringLiteral("t.") + def.Name);
    }
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO %2 (%3) SELECT %4 FROM %2 t, n WHERE t.C_ID = %5%6")
        .arg(ACount)
        .arg(ATable, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')))
        .arg(ASourceID)
        .arg(AWhere);
}

// Milliseconds since it was made or restarted.
class TStopwatch
{
public:
    TStopwatch()
    {
        FTimer.start();
    }
    void Restart()
    {
        FTimer.restart();
    }
    double Ms() const
    {
        return FTimer.nsecsElapsed() / 1e6;
    }

private:
    QElapsedTimer FTimer;
};

// "<label><baseline> 12.3 ms, <measured> 45.6 ms, ratio 3.71 (aim: within <aim>)" and a line end.
inline QString RatioLine(const QString &ALabel, const QString &ABaseline, double ABaselineMs, const QString &AMeasured,
                         double AMeasuredMs, const QString &AAim)
{
    return QStringLiteral("%1%2 %3 ms, %4 %5 ms, ratio %6 (aim: within %7)\n")
        .arg(ALabel, ABaseline)
        .arg(ABaselineMs, 0, 'f', 1)
        .arg(AMeasured)
        .arg(AMeasuredMs, 0, 'f', 1)
        .arg(AMeasuredMs / ABaselineMs, 0, 'f', 2)
        .arg(AAim);
}
} // namespace Bench
