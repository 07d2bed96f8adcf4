/*
 * Each test builds one list of record kinds that the user sees and compares it with
 * TInfoTypeRegistry::ShownInfoClasses, entry for entry and in order. The lists checked are the
 * work-page kinds, the New and Go-to menus, the recycle-bin and find panes, the recycle bin's
 * purge order and the help topics. Captions turns the registry list into the texts a list should
 * show by calling one caption getter on every kind. initTestCase must run before the windows and
 * panes are built, since it registers the units, sets the program folder and opens a new temporary
 * data file.
 */
#include "KqTest.h"
#include "foundation/ui/kqTreeView.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoObjectMapperBase.h"
#include "model/records/InfoTypeRegistry.h"
#include "platform/system/IniFiles.h"
#include "shell/find/AdvancedFindNavigatorFram.h"
#include "shell/mainwindow/HelpManager.h"
#include "shell/mainwindow/MainFrm.h"
#include "shell/workpage/WorkPageShower.h"
#include "shell/navigation/RecycleBinNavigatorFram.h"

#include <QComboBox>
#include <QMenu>
#include <QTreeWidget>

// Every place that lists the kinds reads the one list of the registry: each kind the program
// registers shows in each of them, in the registry's order.
namespace
{
// ACaption is a const member of TInfoObjectClass; the result holds one caption per shown kind in
// registry order, so a list compares equal only with the same kinds in the same order.
QStringList Captions(QString (TInfoObjectClass::*ACaption)() const)
{
    QStringList captions;
    for (const TDomainClass *infoClass : TInfoTypeRegistry::ShownInfoClasses())
        captions << (AsInfoClass(infoClass)->*ACaption)();
    return captions;
}
} // namespace

class TestInfoKindLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KqTest::RegisterProgramUnits();
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        // Created only when none exists yet, and parented to the application so that it lives as
        // long as the application does.
        if (!TImagesForm::Instance())
            new TImagesForm(qApp);
        // The forms and panes built by the tests read the open data file; each run gets a new
        // temporary one.
        TQvDBFileBase::GetInstance(true)->NewFile(KqTest::NewTempFileName(), QString());
    }

    void cleanupTestCase()
    {
        TQvDBFileBase::GetInstance()->Close();
    }

    // The shown order is the order every list had when each typed its own.
    void everyKindIsRegisteredInTheShownOrder()
    {
        QStringList names;
        for (const TDomainClass *infoClass : TInfoTypeRegistry::ShownInfoClasses())
            names << infoClass->ClassName();
        QCOMPARE(names, (QStringList{"TContact", "TEvent", "TTask", "TDiary", "TStickyNote", "TNote", "TPassword",
                                     "TSoftRegCode", "TEmailAccount", "TFTPAccount", "TFavoriteURL"}));
        // Together with the names above, equal counts mean no defined kind is left out of the
        // shown list.
        QCOMPARE(TInfoTypeRegistry::ShownInfoClasses().size(), TInfoTypeDefs::All().size());
    }

    void workPagesListEveryKind()
    {
        QList<const TDomainClass *> classes;
        // Only pages of kind wpkInfo stand for a record kind; pages of the other kinds are
        // skipped.
        for (const TWorkPageKindInfo &info : GetWorkPageKindInfos())
            if (info.Kind == wpkInfo)
                classes << info.InfoClass;
        QCOMPARE(classes, TInfoTypeRegistry::ShownInfoClasses());
    }

    void newMenusListEveryKind()
    {
        TMainForm form;
        QStringList texts;
        for (QAction *action : form.mnuNew->actions())
            texts << action->text();
        QCOMPARE(texts, Captions(&TInfoObjectClass::GetItemCaption));
    }

    // A kind reaches the Go-to menu through its panel of the navigation bar: one missing from the
    // panels would be missing from the menu.
    void gotoMenuListsEveryKind()
    {
        TMainForm form;
        const QList<TWorkPageKindInfo> pages = GetWorkPageKindInfos();
        QStringList texts;
        for (QAction *action : form.mnuGoto->actions())
        {
            // Each Go-to action carries the index of its work page as data; the range check keeps
            // the at() call below valid.
            const int page = action->data().toInt();
            QVERIFY(page >= 0 && page < pages.size());
            // Entries that lead to pages of other kinds are left out, so only the kinds are
            // compared.
            if (pages.at(page).Kind == wpkInfo)
                texts << action->text();
        }
        QCOMPARE(texts, Captions(&TInfoObjectClass::GetInfoTypeCaption));
    }

    void recycleBinPaneListsEveryKind()
    {
        TRecycleBinNavigatorFrame pane;
        QStringList texts;
        // Only top-level items are read; any children of a kind's item take no part in the
        // comparison.
        for (int i = 0; i < pane.tvInfoTypes->topLevelItemCount(); ++i)
            texts << pane.tvInfoTypes->topLevelItem(i)->text(0);
        QCOMPARE(texts, Captions(&TInfoObjectClass::GetDeletedItemsCaption));
    }

    void findPaneListsEveryKind()
    {
        TAdvancedFindNavigatorFrame pane;
        QStringList texts;
        for (int i = 0; i < pane.cbInfoType->count(); ++i)
            texts << pane.cbInfoType->itemText(i);
        QCOMPARE(texts, Captions(&TInfoObjectClass::GetItemCaption));
    }

    void recycleBinEmptiesEveryKind()
    {
        QStringList names;
        for (const TDomainClass *infoClass : TInfoTypeRegistry::ShownInfoClasses())
            names << infoClass->ClassName();
        // The purge order is compared by class name, so it must follow the registry's order
        // exactly.
        QCOMPARE(TRecycleBinManager::PurgeOrder(), names);
    }

    // Each kind's list page has its help topic among the shipped ones.
    void helpHasATopicForEveryKind()
    {
        TMemIniFile topics(TLocal::GetHelpInfoFileName());
        for (const TDomainClass *infoClass : TInfoTypeRegistry::ShownInfoClasses())
        {
            // The key is the help manager's key for a wpkInfo page of this kind's type ID; an
            // empty value under General means that the kind has no topic.
            const QString key = THelpManager::GetTopicKey(wpkInfo, AsInfoClass(infoClass)->GetInfoTypeID());
            QVERIFY2(!topics.ReadString(QStringLiteral("General"), key, QString()).isEmpty(), qPrintable(key));
        }
    }
};

KQ_TEST_MAIN(TestInfoKindLists)
#include "tst_InfoKindLists.moc"
