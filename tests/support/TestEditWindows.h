#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

class QWidget;
class TEditInfoBaseForm;
class TMockClock;
class TScriptedDialogService;

namespace KqTest
{
// The edit windows open now (the top-level ones), in no set order.
QList<TEditInfoBaseForm *> EditWindows();
// Deletes every edit window still open; one that goes with another is not deleted twice.
void DeleteEditWindows();
// Where the boxes ABoxes stand in AWindow once its pending layout is done.
QList<QRect> PlacesIn(QWidget *AWindow, std::initializer_list<QWidget *> ABoxes);
// The controls of a page in the order Tab visits them: the window's focus chain as Qt walks it,
// keeping what takes the focus by Tab and shows on that page.
QList<QWidget *> TabChain(QWidget *AWindow, QWidget *APage);
// Why Tab going from AFrom to ATo goes against the reading order of the page (empty when it does
// not): on one line it goes right; up the page only into a column further right; down it may go
// anywhere (the next line, or below a column).
QString AgainstReadingOrder(const QWidget *AFrom, const QWidget *ATo, const QWidget *APage);
// The object names of ABoxes in their reading order in AWindow: row by row from the top (a box starts
// a new row when it lies wholly below the row's first box), left to right within a row.
QStringList NamesInReadingOrder(QWidget *AWindow, const QList<QWidget *> &ABoxes);
// The object names of ABoxes in the order Tab from AFirst reaches them, each once however many of
// its parts take the focus; AWindow must be the active window.
QStringList NamesInTabOrder(QWidget *AWindow, QWidget *AFirst, const QList<QWidget *> &ABoxes);
} // namespace KqTest

// The base of an edit window's test program: the units up to the edit windows and the program
// folder for the whole program; for each test (the test class's init and cleanup call BeginTest and
// EndTest) a mock clock, scripted message boxes and a new data file, and at its end the edit windows
// left open go, then the file.
class TEditWindowTest : public QObject
{
    Q_OBJECT

public:
    TEditWindowTest();
    ~TEditWindowTest() override;

protected:
    // ANow is where the clock stands.
    void BeginTest(const QDateTime &ANow);
    void EndTest();

    std::unique_ptr<TScriptedDialogService> FDialogs;
    std::unique_ptr<TMockClock> FClock;

private slots:
    void initTestCase();
    void cleanupTestCase();
};
