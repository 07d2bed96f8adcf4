#include "KqTest.h"
#include "TestEditWindows.h"
#include "foundation/core/FoundationRegistration.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoObject.h"
#include "platform/system/DialogService.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/mainwindow/ShellRegistration.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>

namespace
{
// The edit window of a new record of the kind AInfoClass, or none when the kind has no window.
QPointer<TEditInfoBaseForm> OpenNewEditor(const QString &AInfoClass)
{
    const TEditInfoFormClass *editorClass = TEditInfoBaseForm::FindEditorClass(AInfoClass);
    if (editorClass == nullptr)
        return nullptr;
    return TEditInfoBaseForm::OpenNewInfoEditor(nullptr, editorClass->InfoClass(), {}, MinInt);
}
} // namespace

// Every edit window on a small screen (the offscreen screen is 800x600): it opens no larger than
// the screen, can be made smaller still, and its pages scroll what does not fit; and Tab walks each
// page through its controls alone, in the order the page reads.
class TestEditWindowFit : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedDialogService> FDialogs;

private slots:
    void initTestCase()
    {
        KqTest::RegisterEditWindowUnits();
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
    }

    void cleanupTestCase()
    {
        TQvDBFileBase::GetInstance()->Close();
        TAppInfo::SetAppFolder(QString());
    }

    void fitsTheScreen_data()
    {
        QTest::addColumn<QString>("infoClass");
        for (const char *name : {"TContact", "TEmailAccount", "TFTPAccount", "TPassword", "TSoftRegCode",
                                 "TFavoriteURL", "TNote", "TStickyNote", "TEvent", "TTask", "TDiary"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // Each Tab stops on a control the user sees: the scroll area that holds a page's fields is no
    // stop of its own (a Tab there would show no focus anywhere). From one control to the next, Tab
    // goes along a line to the right, down a column, then on to the next column.
    void tabGoesThroughTheControlsAsThePageReads_data()
    {
        fitsTheScreen_data();
    }

    void tabGoesThroughTheControlsAsThePageReads()
    {
        QFETCH(QString, infoClass);
        QPointer<TEditInfoBaseForm> form = OpenNewEditor(infoClass);
        QVERIFY2(form, qPrintable(infoClass));
        const auto close = qScopeGuard([&form] { delete form.data(); });
        QVERIFY(QTest::qWaitForWindowExposed(form));
        auto *pages = form->findChild<QTabWidget *>(QStringLiteral("pcMain"));
        for (int i = 0; i < (pages ? pages->count() : 1); ++i)
        {
            if (pages)
                pages->setCurrentIndex(i);
            QCoreApplication::processEvents();
            QWidget *page = pages ? pages->widget(i) : form.data();
            const QList<QWidget *> chain = KqTest::TabChain(form, page);
            QVERIFY2(!chain.isEmpty(), qPrintable(page->objectName()));
            for (int k = 0; k < chain.size(); ++k)
            {
                if (const auto *area = qobject_cast<QScrollArea *>(chain.at(k)); area && area->widget())
                {
                    const QList<QWidget *> inside = area->widget()->findChildren<QWidget *>();
                    QVERIFY2(
                        std::none_of(inside.cbegin(), inside.cend(),
                                     [](const QWidget *AControl) { return AControl->focusPolicy() & Qt::TabFocus; }),
                        qPrintable(QStringLiteral("%1: %2 is a Tab stop").arg(infoClass, area->objectName())));
                }
                if (k == 0)
                    continue;
                // A rich-text or plain-text editor keeps Tab for itself: no step of Tab leads out of it.
                if (auto *text = qobject_cast<QTextEdit *>(chain.at(k - 1)); text && !text->tabChangesFocus())
                    continue;
                if (auto *text = qobject_cast<QPlainTextEdit *>(chain.at(k - 1)); text && !text->tabChangesFocus())
                    continue;
                const QString fault = KqTest::AgainstReadingOrder(chain.at(k - 1), chain.at(k), page);
                QVERIFY2(fault.isEmpty(),
                         qPrintable(QStringLiteral("%1, %2: %3").arg(infoClass, page->objectName(), fault)));
            }
        }
    }

    void fitsTheScreen()
    {
        QFETCH(QString, infoClass);
        QPointer<TEditInfoBaseForm> form = OpenNewEditor(infoClass);
        QVERIFY2(form, qPrintable(infoClass));
        const auto close = qScopeGuard([&form] { delete form.data(); });
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Room is left for the frame and title bar of the window manager.
        QVERIFY2(form->height() <= screen.height() - 40 && form->width() <= screen.width(),
                 qPrintable(QStringLiteral("%1x%2").arg(form->width()).arg(form->height())));
        QVERIFY(screen.contains(form->frameGeometry()));
        // 1024x600 less a panel and the title bar.
        const QSize minimum = form->minimumSizeHint();
        QVERIFY2(minimum.height() <= 500 && minimum.width() <= 1000,
                 qPrintable(QStringLiteral("%1x%2").arg(minimum.width()).arg(minimum.height())));

        // At its smallest, every control of every page can still be reached.
        form->resize(minimum);
        QTest::qWait(20);
        // Windows without pages (notes, sticky notes) are one editor that shrinks with them.
        const auto *pages = form->findChild<QTabWidget *>(QStringLiteral("pcMain"));
        if (pages == nullptr)
            return;
        for (int i = 0; i < pages->count(); ++i)
        {
            QWidget *page = pages->widget(i);
            const_cast<QTabWidget *>(pages)->setCurrentIndex(i);
            QTest::qWait(10);
            const auto *area = page->findChild<QScrollArea *>(page->objectName() + QStringLiteral("Scroll"));
            QWidget *content = area ? area->widget() : page;
            const int shown = area ? area->viewport()->height() : page->height();
            const int needed = content->minimumSizeHint().height();
            QVERIFY2(needed <= shown || (area && area->verticalScrollBar()->maximum() >= needed - shown - 1),
                     qPrintable(QStringLiteral("%1: page %2 needs %3 pixels, shows %4")
                                    .arg(infoClass, page->objectName())
                                    .arg(needed)
                                    .arg(shown)));
        }
    }
};

KQ_TEST_MAIN(TestEditWindowFit)
#include "tst_EditWindowFit.moc"
