/*
 * Helpers for edit-window tests. They find and delete open edit forms, measure where controls
 * stand within a window or page, and compare Tab order with reading order. Reading order comes
 * from geometry alone: rows first, then x within a row. Tab order comes from Qt's focus chain,
 * walked either statically or by pressing Tab. TEditWindowTest sets up a mock clock, scripted
 * dialogs and a new temporary data file in BeginTest; EndTest tears these down in reverse order.
 */
#include "TestEditWindows.h"

#include "KqTest.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "platform/system/Clock.h"
#include "platform/system/DialogService.h"
#include "shell/editwindow/EditInfoBaseFrm.h"

#include <QApplication>
#include <QTest>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <numeric>

namespace
{
// Where a control stands on its page.
QRect OnPage(const QWidget *AControl, const QWidget *APage)
{
    // mapTo needs APage to be an ancestor of AControl.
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
    // Each QPointer turns null when its window goes down with one deleted earlier, and deleting
    // null does nothing.
    for (TEditInfoBaseForm *window : EditWindows())
        windows << window;
    for (const QPointer<TEditInfoBaseForm> &window : std::as_const(windows))
        delete window.data();
}

QList<QRect> PlacesIn(QWidget *AWindow, std::initializer_list<QWidget *> ABoxes)
{
    // Pending events are processed and posted layout requests flushed, so the geometry read next
    // is the laid-out one.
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
    // The walk stops on coming back to the window. Widgets with a focus proxy are skipped because
    // Tab lands on the proxy instead.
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
    // Same line when the centres are closer vertically than half the smaller height. Example:
    // heights 20 and 24 with centres at y 100 and 108 give 8 < 10, so both are on one line.
    const bool sameLine = qAbs(from.center().y() - to.center().y()) < qMin(from.height(), to.height()) / 2;
    if (sameLine && to.center().x() <= from.center().x())
        return step + QStringLiteral(": back along the line");
    // Moving up counts as wrong when the target starts left of the source's right edge. Example:
    // from spans x 100–200; a box above at left 150 fails, while one at left 210 lies in a column
    // further right.
    if (!sameLine && to.center().y() < from.center().y() && to.left() < from.right())
        return step + QStringLiteral(": up the same column");
    return QString();
}

QStringList NamesInReadingOrder(QWidget *AWindow, const QList<QWidget *> &ABoxes)
{
    const auto rect = [AWindow](QWidget *ABox) { return QRect(ABox->mapTo(AWindow, QPoint()), ABox->size()); };
    QList<QWidget *> reading = ABoxes;
    // Sorting by centre y first lets rows be gathered in a single top-down pass.
    std::sort(reading.begin(), reading.end(),
              [&](QWidget *A, QWidget *B) { return rect(A).center().y() < rect(B).center().y(); });
    QList<QPair<int, int>> keys; // row, x
    int row = 0;
    int rowBottom = -1;
    for (QWidget *box : reading)
    {
        // rowBottom stays the bottom of the row's first box. Example: first box at y 0–20; a box
        // with top 15 joins row 1, while one with top 21 starts row 2.
        if (rect(box).top() > rowBottom)
        {
            ++row;
            rowBottom = rect(box).bottom();
        }
        keys << qMakePair(row, rect(box).left());
    }
    QList<int> index(reading.size());
    std::iota(index.begin(), index.end(), 0);
    // Indices sorted by the (row, left) pair give row-then-x order without moving the boxes.
    std::sort(index.begin(), index.end(), [&](int A, int B) { return keys.at(A) < keys.at(B); });
    QStringList names;
    for (int i : index)
        names << reading.at(i)->objectName();
    return names;
}

QStringList NamesInTabOrder(QWidget *AWindow, QWidget *AFirst, const QList<QWidget *> &ABoxes)
{
    AFirst->setFocus(Qt::TabFocusReason);
    QStringList walked;
    // Capping at four steps per box ends the walk when Tab cycles through other widgets without
    // reaching every box.
    for (int step = 0; step < 4 * ABoxes.size() && walked.size() < ABoxes.size(); ++step)
    {
        QWidget *focus = AWindow->focusWidget();
        if (!focus)
            break;
        for (QWidget *box : ABoxes)
            if ((box == focus || box->isAncestorOf(focus)) && (walked.isEmpty() || walked.last() != box->objectName()))
                walked << box->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return walked;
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
    // The clock and dialog service exist before the data file is made; EndTest releases them only
    // after the windows and file are gone.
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
