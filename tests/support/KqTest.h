#pragma once

#include "platform/db/DataSet.h"
#include "platform/system/SysUtils.h"

#include <QFont>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

// Test harness shared by every test program: each run gets a fresh temporary HOME and XDG folders,
// so nothing touches the real home, and an application with the program's CJK font: a QApplication
// where the test links QtWidgets, a QGuiApplication in the widget-free tests of the model and the
// layers below it.
#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TKqTestApplication = QApplication;
#else
#include <QGuiApplication>
using TKqTestApplication = QGuiApplication;
#endif

namespace KqTest
{
// Whether AAction fails one of the program's own assertions (KQ_ASSERT).
template <class F> bool RaisesAssertion(F AAction)
{
    try
    {
        AAction();
    }
    catch (const EAssertionFailed &)
    {
        return true;
    }
    return false;
}
// A column of a data set made in the test, without a table behind it.
inline TFieldDef Column(const QString &AName, TFieldType AType, int ASize = 0)
{
    TFieldDef field;
    field.Name = AName;
    field.DataType = AType;
    field.Size = ASize;
    return field;
}
// Prepares the environment; must run before the QApplication is made.
void PrepareEnvironment();
// Sets the CJK font once the application exists.
QFont ProgramFont();
template <class TApplication> void PrepareApplication(TApplication &AApp)
{
    AApp.setFont(ProgramFont());
}
// A folder private to this test run, removed when the run ends.
QString TempPath();
// A new file name inside TempPath() (the file is not created).
QString NewTempFileName(const QString &ASuffix = QStringLiteral(".qvf"));
// The build's program folder (build/bin) and the committed test fixtures.
QString ProgramFolder();
QString FixturePath(const QString &AName);
// Writes the text as UTF-8, making the folders; fails the test when it cannot.
void WriteTextFile(const QString &AFileName, const QString &AText);
// A new program folder inside TempPath() whose locale allows every calendar (so the lunar
// calendar is usable), with a trailing slash.
QString NewAppFolderWithAllCalendars();
// Where a test saves a picture for a look by eye: the folder named by KQ_SCREENSHOTS when set,
// otherwise a folder inside TempPath(); the folder is made. AName is a file name ("page.png").
QString ShotPath(const QString &AName);
// The text of a PDF file as pdftotext reads it (with AOptions, "-f 2 -l 2" for one page), in
// Unicode's compatibility form (NFKC): pdftotext reads some fonts' characters as their look-alikes
// (人 as the Kangxi radical U+2F08 under Noto Sans CJK), though the PDF is right. A null text when
// pdftotext is missing or fails. What is looked for in it goes through Nfkc too (a full-width comma
// is a comma there).
QString PdfText(const QString &AFileName, const QStringList &AOptions = {});
QString Nfkc(const QString &AText);
// A new data file whose program folder (returned, from NewAppFolderWithAllCalendars) allows every
// calendar, with the data-file units and the calendars registered; CloseCalendarDataFile undoes it.
QString OpenCalendarDataFile();
void CloseCalendarDataFile();
// A folder of records of kind AInfoTypeID, saved under AParentID; its id.
int NewFolder(int AInfoTypeID, int AParentID, const QString &AName);
// Registers the units of every layer of the program (foundation, model, shell, calendar interface),
// as the program does at start.
void RegisterProgramUnits();
// The same with the edit windows' registry and data-checker messages, and the image lists: what an
// edit window of any kind needs.
void RegisterEditWindowUnits();
// The program's image lists, made once for the test run.
void EnsureImagesForm();
// The program folder as the application's, the units of foundation, model and shell registered and the
// image lists made: what a test of the shell's pages and import and export needs.
void StartShellUnits();
} // namespace KqTest

#define KQ_TEST_MAIN(TestObject)                                                                                       \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        KqTest::PrepareEnvironment();                                                                                  \
        TKqTestApplication app(argc, argv);                                                                            \
        KqTest::PrepareApplication(app);                                                                               \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
