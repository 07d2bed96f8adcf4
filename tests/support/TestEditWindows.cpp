#include "TestEditWindows.h"

#include "KqTest.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "platform/system/Clock.h"
#include "platform/system/DialogService.h"
#include "shell/editwindow/EditInfoBaseFrm.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace KqTest
{
QList<TEditInfoBaseForm *> EditWindows()
{
    QList<TEditInfoBaseForm *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TEditInfoBaseForm *>(widget))
            windows << form;
    return windows;
}

void DeleteEditWindows()
{
    // Collected first: a window takes its own popup menus, and may take other windows, with it.
    QList<QPointer<TEditInfoBaseForm>> windows;
    for (TEditInfoBaseForm *window : EditWindows())
        windows << window;
    for (const QPointer<TEditInfoBaseForm> &window : std::as_const(windows))
        delete window.data();
}

QList<QRect> PlacesIn(QWidget *AWindow, std::initializer_list<QWidget *> ABoxes)
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QRect> result;
    for (QWidget *box : ABoxes)
        result << QRect(box->mapTo(AWindow, QPoint()), box->size());
    return result;
}
} // namespace KqTest

TEditWindowTest::TEditWindowTest() = default;

TEditWindowTest::~TEditWindowTest() = default;

void TEditWindowTest::initTestCase()
{
    KqTest::RegisterEditWindowUnits();
    TAppInfo::SetAppFolder(KqTest::ProgramFolder());
}

void TEditWindowTest::cleanupTestCase()
{
    TAppInfo::SetAppFolder(QString());
}

void TEditWindowTest::BeginTest(const QDateTime &ANow)
{
    FClock = std::make_unique<TMockClock>(ANow);
    FDialogs = std::make_unique<TScriptedDialogService>();
    FDialogs->Install();
    TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
}

void TEditWindowTest::EndTest()
{
    KqTest::DeleteEditWindows();
    TQvDBFileBase::GetInstance()->Close();
    FDialogs.reset();
    FClock.reset();
}
