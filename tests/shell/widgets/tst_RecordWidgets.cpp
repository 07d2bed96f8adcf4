#include "shell/widgets/FolderTreeWidgets.h"
#include "shell/widgets/PasswordWidgets.h"
#include "shell/widgets/StickyNoteWidgets.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/Folder.h"
#include "model/records/FolderUtils.h"
#include "model/records/ImagesForm.h"
#include "model/records/InfoObject.h"
#include "model/records/Note.h"
#include "model/options/Options.h"
#include "foundation/core/FoundationRegistration.h"
#include "foundation/core/kqUtils.h"
#include "KqTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

// The folder trees, password fields and sticky-note boxes that the editors and navigators fill.
using KqTest::NewFolder;

class TestRecordWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TAppInfo::SetAppFolder(KqTest::ProgramFolder());
        RegisterFoundationUnits();
        RegisterModelUnits();
        if (!TImagesForm::Instance())
            new TImagesForm(qApp);
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
    }

    void cleanupTestCase()
    {
        TQvDBFileBase::GetInstance()->Close();
        TAppInfo::SetAppFolder(QString());
    }

    void folderTreeHasTheSpecialNodesAndNestedFolders()
    {
        const auto *notes = dynamic_cast<const TInfoObjectClass *>(TNote::ClassInfo());
        QVERIFY(notes != nullptr);
        const int type = notes->GetInfoTypeID();
        const int a = NewFolder(type, type, QStringLiteral("甲"));
        const int a1 = NewFolder(type, a, QStringLiteral("子"));
        const int b = NewFolder(type, type, QStringLiteral("乙"));

        QTreeWidget tree;
        TFolderTreeWidgets::FillFolderTree(type, &tree, true, true);
        QVERIFY(tree.updatesEnabled());
        QCOMPARE(tree.topLevelItemCount(), 3);
        QTreeWidgetItem *all = tree.topLevelItem(0);
        QVERIFY(TFolderTreeWidgets::IsAllItemsNode(all));
        QCOMPARE(all->text(0), notes->GetAllItemsCaption());
        QTreeWidgetItem *deleted = tree.topLevelItem(1);
        QVERIFY(TFolderTreeWidgets::IsDeletedItemsNode(deleted));
        QCOMPARE(deleted->data(0, TFolderUtils::ImageIndexRole).toInt(), notes->GetDeletedItemsImageIndex());
        QTreeWidgetItem *root = tree.topLevelItem(2);
        QVERIFY(TFolderTreeWidgets::IsFolderNode(root));
        QCOMPARE(TFolderTreeWidgets::NodeData(root), type);
        QCOMPARE(root->data(0, TFolderUtils::ImageIndexRole).toInt(), notes->GetRootFolderImageIndex());
        QCOMPARE(root->childCount(), 2);
        QCOMPARE(TFolderTreeWidgets::NodeData(root->child(0)), a);
        QCOMPARE(TFolderTreeWidgets::NodeData(root->child(1)), b);
        QCOMPARE(root->child(0)->child(0)->text(0), QStringLiteral("子"));
        QCOMPARE(root->child(0)->data(0, TFolderUtils::ImageIndexRole).toInt(), notes->GetFolderImageIndex());
        QCOMPARE(TFolderTreeWidgets::FindNode(&tree, a1), root->child(0)->child(0));
        QCOMPARE(TFolderTreeWidgets::FindNode(&tree, 99999), nullptr);

        // A folder made later goes under the node of its parent.
        const int a11 = NewFolder(type, a1, QStringLiteral("孙"));
        QTreeWidgetItem *added = TFolderTreeWidgets::AddFolderNodeOfID(TNote::ClassInfo(), a11, &tree);
        QCOMPARE(added->parent(), root->child(0)->child(0));

        // Without the special nodes only the folders remain.
        TFolderTreeWidgets::FillFolderTree(type, &tree, false, false);
        QCOMPARE(tree.topLevelItemCount(), 1);
        QCOMPARE(TFolderTreeWidgets::NodeData(tree.topLevelItem(0)), type);
    }

    void passwordFields()
    {
        QComboBox box;
        box.addItem(QStringLiteral("旧"));
        TPasswordWidgets::FillAuthenticationItems(&box);
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemText(0), QString("不要求身份验证"));
        QCOMPARE(box.itemText(1), QString("要求身份验证"));
        QCOMPARE(box.itemData(1).toInt(), 1);

        QLineEdit edit;
        edit.setText(QStringLiteral("secret"));
        TPasswordWidgets::SetPasswordHidden(&edit, true);
        QCOMPARE(edit.echoMode(), QLineEdit::Password);
        QVERIFY(edit.displayText() != edit.text());
        TPasswordWidgets::SetPasswordHidden(&edit, false);
        QCOMPARE(edit.echoMode(), QLineEdit::Normal);
        QCOMPARE(edit.displayText(), QStringLiteral("secret"));
    }

    void stickyNoteTransparencyBox()
    {
        QComboBox box;
        TStickyNoteWidgets::FillTransparencyItems(&box);
        TStickyNoteWidgets::FillTransparencyItems(&box);
        QCOMPARE(box.count(), 10);
        QCOMPARE(box.itemText(0), QString("不透明"));
        QCOMPARE(box.itemText(9), QString("90% 透明"));
        QCOMPARE(box.itemData(9).toInt(), 90);
    }
};

KQ_TEST_MAIN(TestRecordWidgets)
#include "tst_RecordWidgets.moc"
