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

namespace
{
// Where a control stands on its page.
QRect OnPage(const QWidget *AControl, const QWidget *APage)
{
    return QRect(AControl->mapTo(APage, QPoint(0, 0)), AControl->size());
}
} // namespace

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
QList<QWidget *> TabChain(QWidget *AWindow, QWidget *APage)
{
    QList<QWidget *> chain;
    for (QWidget *w = AWindow->nextInFocusChain(); w != AWindow; w = w->nextInFocusChain())
        if (APage->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
            w->isVisibleTo(AWindow) && w->isEnabled())
            chain << w;
    return chain;
}

QString AgainstReadingOrder(const QWidget *AFrom, const QWidget *ATo, const QWidget *APage)
{
    const QRect from = OnPage(AFrom, APage);
    const QRect to = OnPage(ATo, APage);
    const auto name = [](const QWidget *AWidget) {
        QString result = AWidget->objectName();
        for (const QWidget *w = AWidget->parentWidget(); result.isEmpty() && w; w = w->parentWidget())
            result = w->objectName();
        return QStringLiteral("%1 (%2)").arg(result, QLatin1String(AWidget->metaObject()->className()));
    };
    const QString step = name(AFrom) + QStringLiteral(" -> ") + name(ATo);
    const bool sameLine = qAbs(from.center().y() - to.center().y()) < qMin(from.height(), to.height()) / 2;
    if (sameLine && to.center().x() <= from.center().x())
        return step + QStringLiteral(": back along the line");
    if (!sameLine && to.center().y() < from.center().y() && to.left() < from.right())
        return step + QStringLiteral(": up the same column");
    return QString();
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
