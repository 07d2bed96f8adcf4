#include "KqTest.h"
#include "TestEditWindows.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/core/kqUtils.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/StickyNote.h"
#include "model/records/StickyNoteMapper.h"
#include "platform/system/DialogService.h"
#include "shell/desktopnotes/DesktopStickyNoteFrm.h"
#include "shell/desktopnotes/DesktopStickyNoteManager.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "shell/simplekinds/EditStickyNoteFrm.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>

#include <memory>

// The desktop sticky notes: one window per marked note of the open file, following the notes'
// changes, moved and resized with the mouse, and remembering where they stand.
namespace
{
// A saved note; with ABounds, the note is marked for the desktop only once it stands there, as a
// note the user placed and sized earlier.
int NewNote(const QString &AContent, bool AOnDesktop, const QRect &ABounds = QRect())
{
    auto note = TStickyNote::Create(MinInt, true);
    note->SetContent(AContent);
    note->SetShowOnDesktop(AOnDesktop && !ABounds.isValid());
    note->Save();
    const int id = note->GetID();
    if (!ABounds.isValid())
        return id;
    note->SetFormLeft(ABounds.left());
    note->SetFormTop(ABounds.top());
    note->SetFormWidth(ABounds.width());
    note->SetFormHeight(ABounds.height());
    TStickyNoteMapper().UpdateFormBounds(note.get());
    if (AOnDesktop)
    {
        auto stored = TStickyNote::Create(id, true);
        stored->SetShowOnDesktop(true);
        stored->Save();
    }
    return id;
}

TDesktopStickyNoteManager *Manager()
{
    return TDesktopStickyNoteManager::GetInstance();
}

TDesktopStickyNoteForm *WindowOf(int AID)
{
    return Manager()->FindWindow(AID);
}

bool IsMarked(int AID)
{
    return TStickyNote::Create(AID, false)->GetShowOnDesktop();
}

// A left-button drag with the mouse from APos (inside the window) by ADelta.
void Drag(QWidget *AWindow, const QPoint &APos, const QPoint &ADelta)
{
    const QPoint global = AWindow->mapToGlobal(APos);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(APos), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(AWindow, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(APos + ADelta), QPointF(global + ADelta), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(AWindow, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(APos + ADelta), QPointF(global + ADelta), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(AWindow, &release);
}

using KqTest::EditWindows;
} // namespace

class TestDesktopStickyNotes : public QObject
{
    Q_OBJECT

    QString FFileName;
    std::unique_ptr<TScriptedDialogService> FDialogs;

    QRect Screen() const
    {
        return QGuiApplication::primaryScreen()->availableGeometry();
    }

private slots:
    void initTestCase()
    {
        KqTest::StartShellUnits();
        TEditStickyNoteForm::SetLayeredWindowsAvailable(1);
    }

    void cleanupTestCase()
    {
        TEditStickyNoteForm::SetLayeredWindowsAvailable(-1);
        FinalizeShellUnits();
        FinalizeModelUnits();
    }

    void init()
    {
        FFileName = KqTest::NewTempFileName();
        TQvDBFileBase::GetInstance(true)->NewFile(FFileName, QString());
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        TDesktopStickyNoteManager::Start();
    }

    void cleanup()
    {
        KqTest::DeleteEditWindows();
        TDesktopStickyNoteManager::FreeInstance();
        FDialogs.reset();
        if (TQvDBFileBase::GetInstance()->IsOpen())
            TQvDBFileBase::GetInstance()->Close();
    }

    // The file's marked notes come up with it, each in a frameless window of its own below the
    // others; unmarked and deleted notes do not; the windows go with the file.
    void markedNotesComeUpWithTheFile()
    {
        TDesktopStickyNoteManager::FreeInstance();
        const int shown = NewNote(QStringLiteral("买牛奶\n还有面包"), true, QRect(40, 50, 160, 90));
        const int hidden = NewNote(QStringLiteral("不上桌面"), false);
        const int deleted = NewNote(QStringLiteral("已删除"), true);
        TStickyNote::Create(deleted, true)->Delete();
        TQvDBFileBase::GetInstance()->Close();

        TDesktopStickyNoteManager::Start();
        QVERIFY(Manager()->Windows().isEmpty());
        TQvDBFileBase::GetInstance()->Open(FFileName, QString());
        QCOMPARE(Manager()->Windows().size(), 1);
        TDesktopStickyNoteForm *window = WindowOf(shown);
        QVERIFY(window);
        QVERIFY(!WindowOf(hidden) && !WindowOf(deleted));
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindow());
        QVERIFY(!window->parentWidget());
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnBottomHint));
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(window->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
        QCOMPARE(window->geometry(), QRect(40, 50, 160, 90));
        QCOMPARE(window->windowTitle(), QStringLiteral("买牛奶"));
        QCOMPARE(window->GetNote()->GetContent(), QStringLiteral("买牛奶\n还有面包"));
        // A new note is 30 percent transparent with a gradient.
        QCOMPARE(qRound(window->windowOpacity() * 255), 179);
        QVERIFY(window->GetNote()->GetSettings()->GetFormUseGradientBackground());
        QCOMPARE(window->pmMain->actions(),
                 (QList<QAction *>{window->actProperties, window->actClose, window->actDelete}));
        QCOMPARE(window->actProperties->text(), QStringLiteral("编辑"));
        QCOMPARE(window->actProperties->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(window->actDelete->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
        QVERIFY(window->grab().save(KqTest::ShotPath(QStringLiteral("desktop-sticky-note.png"))));

        QPointer<TDesktopStickyNoteForm> guard = window;
        TQvDBFileBase::GetInstance()->Close();
        QVERIFY(!guard);
        QVERIFY(Manager()->Windows().isEmpty());
    }

    void opacityFollowsTheTransparency_data()
    {
        QTest::addColumn<int>("transparency");
        QTest::addColumn<int>("alpha");
        QTest::newRow("opaque") << 0 << 255;
        QTest::newRow("30 percent") << 30 << 179;
        QTest::newRow("90 percent") << 90 << 26;
        QTest::newRow("out of range") << 150 << 26;
    }
    void opacityFollowsTheTransparency()
    {
        QFETCH(int, transparency);
        QFETCH(int, alpha);
        QCOMPARE(qRound(TDesktopStickyNoteForm::OpacityOf(transparency) * 255), alpha);
    }

    // Inserts, changes and deletes of notes open, update and close the windows.
    void windowsFollowTheNotes()
    {
        const int id = NewNote(QStringLiteral("会议"), false);
        QVERIFY(!WindowOf(id));
        auto note = TStickyNote::Create(id, true);
        note->SetShowOnDesktop(true);
        note->Save();
        QVERIFY(WindowOf(id));
        note->SetShowOnDesktop(false);
        note->Save();
        QVERIFY(!WindowOf(id));
        note->SetShowOnDesktop(true);
        note->Save();
        QVERIFY(WindowOf(id));
        note->Delete();
        QVERIFY(!WindowOf(id));
        // Restored from the recycle bin: back on the desktop.
        TDomainPtr<TStickyNote> restored = TStickyNote::Create(id, true);
        dynamic_cast<TInfoObjectMapper *>(TDataMapper::GetMapperSource(TStickyNote::ClassInfo())->GetMapper())
            ->UndeleteInTransaction(restored.get());
        QVERIFY(WindowOf(id));
        // Emptying the recycle bin of sticky notes does not touch a live note's window.
        TRecycleBinManager::EmptyInfoType(TStickyNote::ClassInfo()->GetInfoTypeID());
        QVERIFY(WindowOf(id));
        QCOMPARE(Manager()->Windows().size(), 1);
        // A note saved as marked (as an import saves it) stands on the desktop at once.
        const int inserted = NewNote(QStringLiteral("导入的便笺"), true);
        QVERIFY(WindowOf(inserted));
        QVERIFY(WindowOf(inserted)->isVisible());
        QCOMPARE(Manager()->Windows().size(), 2);
    }

    // The window follows an edit of its note in the edit window: new text and colour at once, at
    // the place and size the user gave it.
    void followsAnEditInTheEditWindow()
    {
        const int id = NewNote(QStringLiteral("草稿"), true, QRect(30, 30, 60, 40));
        TDesktopStickyNoteForm *window = WindowOf(id);
        QVERIFY(window);
        // The user drags the window away and enlarges it from the bottom-right corner.
        Drag(window, QPoint(30, 20), QPoint(100, 70));
        QCOMPARE(window->geometry(), QRect(130, 100, 60, 40));
        Drag(window, QPoint(58, 38), QPoint(140, 60));
        QCOMPARE(window->geometry(), QRect(130, 100, 200, 100));

        window->actProperties->trigger();
        // The rectangle was stored before the edit window read the note.
        QCOMPARE(TStickyNoteGateway::GetFormBounds(id), QRect(130, 100, 200, 100));
        QCOMPARE(EditWindows().size(), 1);
        auto *editor = qobject_cast<TEditStickyNoteForm *>(EditWindows().constFirst());
        QVERIFY(editor);
        QCOMPARE(editor->GetInfoID(), id);
        editor->mmContent->setPlainText(QStringLiteral("定稿\n第二行"));
        editor->cpBackColor->ChooseColor(QColor(204, 255, 204));
        QVERIFY(editor->ValidateAndSave());

        QCOMPARE(WindowOf(id), window);
        QCOMPARE(window->GetNote()->GetContent(), QStringLiteral("定稿\n第二行"));
        QCOMPARE(window->windowTitle(), QStringLiteral("定稿"));
        QCOMPARE(window->palette().color(QPalette::Window), QColor(204, 255, 204));
        QCOMPARE(window->geometry(), QRect(130, 100, 200, 100));
    }

    // A window moved with the mouse is where it was left when the file is opened again.
    void aMovedWindowIsInTheFileAfterAReopen()
    {
        const int id = NewNote(QStringLiteral("搬家"), true, QRect(20, 20, 80, 60));
        Drag(WindowOf(id), QPoint(40, 30), QPoint(200, 150));
        QCOMPARE(WindowOf(id)->geometry(), QRect(220, 170, 80, 60));
        TQvDBFileBase::GetInstance()->Close();
        QVERIFY(Manager()->Windows().isEmpty());
        TQvDBFileBase::GetInstance()->Open(FFileName, QString());
        QCOMPARE(TStickyNoteGateway::GetFormBounds(id), QRect(220, 170, 80, 60));
        QVERIFY(WindowOf(id));
        QCOMPARE(WindowOf(id)->geometry(), QRect(220, 170, 80, 60));
    }

    // "关闭" keeps the note but takes it off the desktop; "删除" moves it to the recycle bin without
    // a question. Both store the rectangle first.
    void closeAndDeleteCommands()
    {
        const int kept = NewNote(QStringLiteral("留下"), true, QRect(10, 10, 80, 60));
        const int gone = NewNote(QStringLiteral("丢掉"), true, QRect(200, 10, 80, 60));
        QPointer<TDesktopStickyNoteForm> keptWindow = WindowOf(kept);
        Drag(keptWindow, QPoint(40, 30), QPoint(5, 5));
        keptWindow->actClose->trigger();
        QVERIFY(!WindowOf(kept));
        QVERIFY(!keptWindow || !keptWindow->isVisible());
        QTRY_VERIFY(!keptWindow);
        QVERIFY(!IsMarked(kept));
        QVERIFY(!TStickyNote::Create(kept, false)->GetDeletedFlag());
        QCOMPARE(TStickyNoteGateway::GetFormBounds(kept), QRect(15, 15, 80, 60));

        QPointer<TDesktopStickyNoteForm> goneWindow = WindowOf(gone);
        goneWindow->actDelete->trigger();
        QVERIFY(!WindowOf(gone));
        QTRY_VERIFY(!goneWindow);
        QVERIFY(TStickyNote::Create(gone, false)->GetDeletedFlag());
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
    }

    // A note stored on a screen that is no longer there comes up on one that is.
    void aNoteOffEveryScreenIsBroughtBack()
    {
        const QRect screen = Screen();
        const int id =
            NewNote(QStringLiteral("第二个显示器"), true, QRect(screen.right() + 500, screen.bottom() + 300, 120, 80));
        const QRect placed = WindowOf(id)->geometry();
        QCOMPARE(placed.size(), QSize(120, 80));
        QVERIFY(screen.contains(placed));
        // Its place is stored only as the window leaves.
        TQvDBFileBase::GetInstance()->Close();
        TQvDBFileBase::GetInstance()->Open(FFileName, QString());
        QCOMPARE(TStickyNoteGateway::GetFormBounds(id), placed);
    }

    void clampKeepsARectangleReachable_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("inside") << QRect(100, 100, 200, 150) << QRect(100, 100, 200, 150);
        QTest::newRow("mostly off but reachable") << QRect(1260, 780, 200, 150) << QRect(1260, 780, 200, 150);
        QTest::newRow("on the second screen") << QRect(1500, 100, 200, 150) << QRect(1500, 100, 200, 150);
        QTest::newRow("beyond the second screen")
            << QRect(5000, 100, 200, 150) << QRect(1280 + 1024 - 200, 100, 200, 150);
        QTest::newRow("above every screen") << QRect(300, -900, 200, 150) << QRect(300, 0, 200, 150);
        QTest::newRow("left of every screen") << QRect(-3000, 500, 200, 150) << QRect(0, 500, 200, 150);
        QTest::newRow("a sliver left") << QRect(-195, 10, 200, 150) << QRect(0, 10, 200, 150);
        QTest::newRow("larger than the screen") << QRect(-5000, -5000, 3000, 2000) << QRect(0, 0, 1280, 800);
    }
    void clampKeepsARectangleReachable()
    {
        QFETCH(QRect, rect);
        QFETCH(QRect, expected);
        const QList<QRect> screens = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)};
        QCOMPARE(TDesktopStickyNoteForm::ClampToScreens(rect, screens), expected);
    }

    void hitTestFindsTheEdges_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("edges");
        const int top = Qt::TopEdge, bottom = Qt::BottomEdge, left = Qt::LeftEdge, right = Qt::RightEdge;
        QTest::newRow("inside moves") << QPoint(100, 50) << 0;
        QTest::newRow("top edge") << QPoint(100, 2) << top;
        QTest::newRow("top-left corner along the top") << QPoint(10, 1) << (top | left);
        QTest::newRow("top-right corner along the top") << QPoint(190, 3) << (top | right);
        QTest::newRow("bottom edge") << QPoint(100, 98) << bottom;
        QTest::newRow("bottom-right corner") << QPoint(198, 98) << (bottom | right);
        QTest::newRow("bottom-left corner along the left") << QPoint(1, 90) << (bottom | left);
        QTest::newRow("left edge") << QPoint(2, 50) << left;
        QTest::newRow("right edge") << QPoint(198, 50) << right;
        QTest::newRow("top-right corner along the right") << QPoint(197, 12) << (top | right);
    }
    void hitTestFindsTheEdges()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, edges);
        QCOMPARE(int(TDesktopStickyNoteForm::HitTest(pos, QSize(200, 100))), edges);
    }

    // The program's end frees the windows while the file is open, so their places are kept.
    void freeingTheManagerStoresThePlaces()
    {
        const int id = NewNote(QStringLiteral("关机前"), true, QRect(10, 10, 80, 60));
        Drag(WindowOf(id), QPoint(40, 30), QPoint(30, 40));
        TDesktopStickyNoteManager::FreeInstance();
        QCOMPARE(TStickyNoteGateway::GetFormBounds(id), QRect(40, 50, 80, 60));
    }
};

KQ_TEST_MAIN(TestDesktopStickyNotes)
#include "tst_DesktopStickyNotes.moc"
