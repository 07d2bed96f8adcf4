#include "model/contacts/Contact.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/EventItem.h"
#include "model/events/EventTaskUtils.h"
#include "model/events/Task.h"
#include "model/records/Folder.h"
#include "model/records/InfoLinksJob.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/Note.h"
#include "model/records/PasswordObject.h"
#include "model/records/StickyNote.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/listpage/InfoCommentFram.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/listpage/ViewSetting.h"
#include "shell/saving/SaveConflictQuestion.h"
#include "foundation/domain/kqSaveConflict.h"
#include "foundation/core/kqEncryption.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "foundation/ui/kqUIUtils.h"
#include "platform/system/DialogService.h"
#include "platform/widgets/DBRichTextEdit.h"
#include "platform/widgets/GridView.h"
#include "KqTest.h"
#include "TestEditWindows.h"
#include "TestTyping.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

// One record held in two places of one program at once: its edit window, its row in the list page
// (a field typed in the grid, a note typed in the comment pane, the row of an event's changed
// occurrence), a command on many selected rows (所属文件夹, 所属类别), and the clipboard (a cut
// pasted into a folder). Place A edits first and keeps its edit pending (a command runs at once, a
// cut waits for its paste); place B edits and saves; place A saves last. Edits of different fields
// are both kept, with nothing asked; a field edited in both places makes one question that names
// the field, and 是 keeps place A's value, 否 the value place B saved.
namespace
{
// The day the clock stands on; an event's changed occurrence is today's.
const QDateTime Now(QDate(2026, 12, 16), QTime(9, 0));
// Every record with a secret starts with this one.
const QString Secret = QStringLiteral("原来的密码");
// The links a record starts with, and those the places give it.
const QString FirstCategory = QStringLiteral("甲");
const QStringList CategoryNames{FirstCategory, QStringLiteral("乙"), QStringLiteral("丙")};
const QString FolderName = QStringLiteral("同学");
// Keys of the expected values that are no column of the record's row.
const QString Categories = QStringLiteral("categories");
const QString Folders = QStringLiteral("folders");
const QString OccurrencePrefix = QStringLiteral("occurrence:");
// The check box of an edit window's recurrence tab that makes the record recur.
const QString RecurrenceCheck = QStringLiteral("chkRecurrence");
// After a kind: its records are stored with their full name only.
const QString FullNameOnly = QStringLiteral(", full name only");
// After a kind: the record is added through a new window while the list is shown.
const QString AddedInWindow = QStringLiteral(", added in a window");
// After the event kind: the window is opened on the changed occurrence of today, not on the series.
const QString OccurrenceWindow = QStringLiteral(", occurrence window");
// After a kind: the question waits for the user, the program going on meanwhile.
const QString QuestionWaits = QStringLiteral(", the question waits");

const TInfoObjectClass *KindClass(const QString &AClassName)
{
    const QList<const TInfoObjectClass *> kinds{
        TPassword::ClassInfo(),    TSoftRegCode::ClassInfo(), TEmailAccount::ClassInfo(), TFTPAccount::ClassInfo(),
        TFavoriteURL::ClassInfo(), TNote::ClassInfo(),        TContact::ClassInfo(),      Qv::TEvent::ClassInfo(),
        TTask::ClassInfo(),        TStickyNote::ClassInfo()};
    for (const TInfoObjectClass *infoClass : kinds)
        if (infoClass->ClassName() == AClassName)
            return infoClass;
    return nullptr;
}

QStringList SecretFields(const TInfoObjectClass *AClass)
{
    if (const auto *secrets = dynamic_cast<const TPasswordObjectClass *>(AClass))
        return secrets->GetScrambledFieldNames();
    return {};
}

bool IsSecret(const TInfoObjectClass *AClass, const QString &AField)
{
    return SecretFields(AClass).contains(AField, Qt::CaseInsensitive);
}

bool IsComment(const QString &AField)
{
    return AField.endsWith(QLatin1String("C_Comment"));
}

TDateTime Today(int AHour)
{
    return EncodeDate(Now.date().year(), Now.date().month(), Now.date().day()) + EncodeTime(AHour, 0, 0);
}

QString CommentText(const QVariant &AValue)
{
    return AValue.typeId() == QMetaType::QByteArray ? QString::fromUtf8(AValue.toByteArray()) : AValue.toString();
}

using KqTest::TypeInto;

// The words a window shows: its labels, the texts of its buttons, check boxes and commands, the
// titles of its tabs, each without its access key, its colon and its dots.
QStringList ShownWords(const QWidget *AWindow)
{
    QStringList texts;
    for (const QLabel *label : AWindow->findChildren<QLabel *>())
        texts << label->text();
    for (const QAbstractButton *button : AWindow->findChildren<QAbstractButton *>())
        texts << button->text();
    for (const QAction *action : AWindow->findChildren<QAction *>())
        texts << action->text();
    for (const QTabWidget *tabs : AWindow->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    QStringList words;
    for (QString text : std::as_const(texts))
    {
        text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
        text.remove(QLatin1Char('&'));
        text = text.trimmed();
        while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A)) || text.endsWith(QLatin1Char('.')))
            text.chop(1);
        if (!text.isEmpty())
            words << text;
    }
    return words;
}
} // namespace

class TestRecordInManyPlaces : public TEditWindowTest
{
    Q_OBJECT

    std::unique_ptr<QWidget> FMain;
    TInfoViewBaseForm *FPage = nullptr;
    TEditInfoBaseForm *FWindow = nullptr;
    const TInfoObjectClass *FClass = nullptr;
    int FID = MinInt;
    int FOther = MinInt;
    QMap<QString, int> FLinks;
    bool FFullNameOnly = false;
    bool FAddedInWindow = false;
    bool FOccurrenceWindow = false;
    // An event of today that does not recur, in place of a series with a changed occurrence.
    bool FSingleEvent = false;

    int NewRecord(const QString &AName)
    {
        const TDomainObjectPtr record = FClass->Create(MinInt, true);
        auto *info = dynamic_cast<TInfoObject *>(record.get());
        Fill(info, AName);
        info->Save();
        return info->GetID();
    }

    // As a person adds it while the list is shown: typed into a new window (Ctrl+N) and saved there,
    // the window then closed.
    int NewRecordInWindow(const QString &AName)
    {
        TEditInfoBaseForm *window = TEditInfoBaseForm::OpenNewInfoEditor(nullptr, FClass, {}, MinInt);
        if (!window)
            return MinInt;
        Fill(window->GetInfo(), AName);
        window->actFileSave->trigger();
        const int id = window->GetInfo()->GetID();
        delete window;
        return id;
    }

    void Fill(TInfoObject *AInfo, const QString &AName)
    {
        if (auto *contact = dynamic_cast<TContact *>(AInfo))
        {
            // With its name parts, or as an import or an older file holds it, its full name only.
            if (FFullNameOnly)
                contact->SetFullName(AName);
            else
            {
                contact->SetLastName(AName.left(1));
                contact->SetFirstName(AName.mid(1));
            }
        }
        else
            AInfo->FieldByName(FClass->GetMainFieldName())->SetAsString(AName);
        for (const QString &secret : SecretFields(FClass))
            AInfo->FieldByName(secret)->SetAsString(Secret);
        if (TInfoCategories *categories = AInfo->GetCategories())
            categories->Add(FLinks.value(FirstCategory), FirstCategory);
        if (auto *event = dynamic_cast<Qv::TEvent *>(AInfo); event && FSingleEvent)
        {
            event->SetStartTime(Today(10));
            event->SetEndTime(Today(11));
        }
        else if (event)
        {
            // A daily series whose occurrence of today was changed.
            event->SetStartTime(EncodeDate(2025, 1, 6) + EncodeTime(9, 0, 0));
            event->SetEndTime(EncodeDate(2025, 1, 6) + EncodeTime(10, 0, 0));
            TEventTaskRecurrence *recurrence = event->GetRecurrenceInfo();
            recurrence->SetPattern(rpDaily);
            recurrence->SetCalendarID(1);
            recurrence->SetFrequency(1);
            recurrence->SetDailySubPattern(dspEveryNDays);
            recurrence->SetRangeStartDate(EncodeDate(2025, 1, 6));
            recurrence->SetRangeType(rrtNoEnd);
            event->Save();
            TEventItem *item = event->GetOrCreateSpecialItem(Today(9));
            item->SetContent(QStringLiteral("改过的") + AName);
            item->SetStartTime(Today(14));
            item->SetEndTime(Today(15));
        }
    }

    // The categories and the folder of FClass's kind that the records and places link to.
    void NewLinks()
    {
        const int typeID = FClass->GetInfoTypeID();
        for (const QString &name : CategoryNames)
        {
            auto category = TCategory::Create(MinInt, true);
            category->SetInfoTypeID(typeID);
            category->SetName(name);
            category->Save();
            FLinks.insert(name, category->GetID());
        }
        FLinks.insert(FolderName,
                      KqTest::NewFolder(typeID, TInfoTypeMgr::GetInstance()->GetRootFolderID(typeID), FolderName));
    }

    void ShowPage()
    {
        FMain = std::make_unique<QWidget>();
        FMain->resize(1000, 620);
        auto *layout = new QVBoxLayout(FMain.get());
        layout->setContentsMargins(0, 0, 0, 0);
        TUIUtils::SetMainForm(FMain.get());
        FPage = TInfoViewBaseForm::FindViewClass(FClass)->Create(FMain.get());
        layout->addWidget(FPage);
        FPage->SetInfoTypeID(FClass->GetInfoTypeID());
        FPage->ShowAllInfos();
        if (!FPage->GetViewSetting()->GetGeneralSetting()->GetShowComment())
            FPage->ToggleShowComment();
        FMain->show();
        QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    }

    // The record's row made current in the grid (a row being edited stays where it is).
    TDataSet *ListRow()
    {
        TDataSet *rows = FPage->GetDataSet()->GetDataSet();
        if (rows->State() == TDataSetState::dsEdit)
            return rows;
        if (!rows->Locate(QStringLiteral("C_ID"), FID, 0))
            return nullptr;
        TGridView *grid = FPage->GetGridView();
        grid->selectionModel()->setCurrentIndex(grid->model()->index(rows->RecNo() - 1, 1),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return rows;
    }

    TkqDBRichViewEditFrame *Pane()
    {
        auto *pane = qobject_cast<TInfoRichViewEditCommentFrame *>(FPage->GetCommentFrame());
        return pane ? pane->edtComment : nullptr;
    }

    QList<int> LinkIDs(const QStringList &ANames)
    {
        QList<int> ids;
        for (const QString &name : ANames)
            ids << FLinks.value(name);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    void Edit(const QString &APlace, const QString &AField, const QVariant &AValue)
    {
        if (APlace == QLatin1String("window"))
        {
            if (AField == Categories)
            {
                for (const QString &name : AValue.toStringList())
                    FWindow->GetInfo()->GetCategories()->Add(FLinks.value(name), name);
            }
            else if (FOccurrenceWindow)
            {
                TEventItem *item = static_cast<Qv::TEvent *>(FWindow->GetInfo())->FindSpecialItem(Today(9));
                QVERIFY(item);
                item->FieldByName(AField)->SetValue(AValue);
            }
            else
                FWindow->GetInfo()->FieldByName(AField)->SetValue(AValue);
        }
        else if (APlace == QLatin1String("grid"))
        {
            TDataSet *rows = ListRow();
            QVERIFY(rows);
            rows->Edit();
            FPage->GetDataSet()->GetRowObject()->FieldByName(AField)->SetValue(AValue);
        }
        else if (APlace == QLatin1String("pane") || APlace == QLatin1String("occurrence"))
        {
            QVERIFY(ListRow());
            QVERIFY(Pane());
            Pane()->rveMain->setFocus();
            Pane()->rveMain->selectAll();
            TypeInto(Pane()->rveMain, AValue.toString());
        }
        else if (APlace == QLatin1String("batch"))
        {
            // On this record and another, both selected.
            const bool folders = AField == Folders;
            TInfoLinksJob job(FClass, folders ? TAssociatedInfoType::aitFolder : TAssociatedInfoType::aitCategory,
                              LinkIDs(AValue.toStringList()), {FOther, FID});
            while (!job.Finished())
                job.RunBatch();
        }
        else if (APlace == QLatin1String("clipboard"))
        {
            QVERIFY(ListRow());
            FPage->CutToClipboard();
            QTRY_VERIFY(!FPage->IsBusy());
        }
        else
            QFAIL(qPrintable(APlace));
    }

    void Save(const QString &APlace)
    {
        if (APlace == QLatin1String("window"))
            FWindow->actFileSave->trigger();
        else if (APlace == QLatin1String("grid") || APlace == QLatin1String("pane") ||
                 APlace == QLatin1String("occurrence"))
            FPage->GetDataSet()->PostIfEditing();
        else if (APlace == QLatin1String("clipboard"))
        {
            FPage->ShowFolder(FLinks.value(FolderName));
            FPage->PasteFromClipboard();
            QTRY_VERIFY(!FPage->IsBusy());
        }
    }

    // What the file holds for AKey, a column in the form the program shows it (a secret
    // unscrambled), the record's links, or a column of today's changed occurrence.
    QVariant Stored(int AID, const QString &AKey)
    {
        if (AKey == Categories || AKey == Folders)
        {
            const TDomainObjectPtr record = FClass->Create(AID, false);
            auto *info = dynamic_cast<TInfoObject *>(record.get());
            QList<int> ids = AKey == Categories ? info->GetCategories()->GetIDs() : info->GetFolders()->GetIDs();
            std::sort(ids.begin(), ids.end());
            return QVariant::fromValue(ids);
        }
        if (AKey.startsWith(OccurrencePrefix))
        {
            TDomainPtr<Qv::TEvent> event = Qv::TEvent::Create(AID, false);
            TEventItem *item = event->FindSpecialItem(Today(9));
            if (!item)
                return QStringLiteral("<no changed occurrence>");
            return item->FieldByName(AKey.mid(OccurrencePrefix.size()))->Value();
        }
        const QVariant value =
            TQvDBFileBase::GetInstance()
                ->GetConnection()
                ->OpenQuery(
                    QStringLiteral("SELECT %1 FROM %2 WHERE C_ID = %3").arg(AKey, FClass->GetTableName()).arg(AID), 0)
                ->Fields(0)
                ->Value();
        if (!IsSecret(FClass, AKey) || value.isNull())
            return value;
        QString plain;
        if (!TkqEncryption::TryUnscramble(value.toString(), TQvDBFileBase::GetScramblerKey(), plain))
            return QStringLiteral("<not unscrambled: %1>").arg(value.toString());
        return plain;
    }

    void CheckStored(const QString &AKey, const QVariant &AExpected)
    {
        const QVariant stored = Stored(FID, AKey);
        if (IsComment(AKey))
            QVERIFY2(CommentText(stored).contains(AExpected.toString()), qPrintable(AKey + ": " + CommentText(stored)));
        else if (AKey == Categories || AKey == Folders)
            QCOMPARE(stored.value<QList<int>>(), LinkIDs(AExpected.toStringList()));
        else
            QVERIFY2(TDataSetUtils::SameFieldValue(stored, AExpected),
                     qPrintable(QStringLiteral("%1: %2, not %3").arg(AKey, stored.toString(), AExpected.toString())));
    }

private slots:
    void init()
    {
        BeginTest(Now);
        FLinks.clear();
        FFullNameOnly = false;
        FAddedInWindow = false;
        FOccurrenceWindow = false;
        FSingleEvent = false;
        FWindow = nullptr;
        FPage = nullptr;
    }
    void cleanup()
    {
        KqTest::DeleteEditWindows();
        FWindow = nullptr;
        TUIUtils::SetMainForm(nullptr);
        FPage = nullptr;
        FMain.reset();
        EndTest();
    }

    void editsInTwoPlacesAreBothKeptOrAsked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("placeA");
        QTest::addColumn<QString>("fieldA");
        QTest::addColumn<QVariant>("valueA");
        QTest::addColumn<QString>("placeB");
        QTest::addColumn<QString>("fieldB");
        QTest::addColumn<QVariant>("valueB");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QVariantMap>("expected");
        const int none = QMessageBox::NoButton;
        const int yes = QMessageBox::Yes;
        const int no = QMessageBox::No;
        const QVariant note = QStringLiteral("页面备注");
        const QVariant windowNote = QStringLiteral("窗口备注");
        const QVariant secret = QStringLiteral("新密码");
        const QVariant inFolder = QStringList{FolderName};

        // Plain text, each place its own field, and both the same field.
        QTest::newRow("contact: 单位 in the grid, 职务 in the window")
            << "TContact"
            << "grid"
            << "C_Company" << QVariant("新公司") << "window"
            << "C_WorkPosition" << QVariant("经理") << none << QString()
            << QVariantMap{{"C_Company", "新公司"}, {"C_WorkPosition", "经理"}};
        QTest::newRow("contact: 单位 in both, 是")
            << "TContact"
            << "grid"
            << "C_Company" << QVariant("列表的公司") << "window"
            << "C_Company" << QVariant("窗口的公司") << yes << "单位名称" << QVariantMap{{"C_Company", "列表的公司"}};
        QTest::newRow("contact: 单位 in both, 否")
            << "TContact"
            << "window"
            << "C_Company" << QVariant("窗口的公司") << "grid"
            << "C_Company" << QVariant("列表的公司") << no << "单位名称" << QVariantMap{{"C_Company", "列表的公司"}};
        // Derived fields: the full name, the title and their abbreviations follow the parts kept.
        QTest::newRow("contact: 姓 in the grid, 名 in the window")
            << "TContact"
            << "grid"
            << "C_LastName" << QVariant("王") << "window"
            << "C_FirstName" << QVariant("五") << none << QString()
            << QVariantMap{{"C_LastName", "王"}, {"C_FirstName", "五"}, {"C_FullName", "王五"}, {"C_Title", "王五"}};
        QTest::newRow("contact: 名 in the window, 姓 in the grid")
            << "TContact"
            << "window"
            << "C_FirstName" << QVariant("五") << "grid"
            << "C_LastName" << QVariant("王") << none << QString()
            << QVariantMap{{"C_LastName", "王"}, {"C_FirstName", "五"}, {"C_FullName", "王五"}, {"C_Title", "王五"}};
        // Stored with its full name only: the window splits it into 姓 and 名 as it opens, which is
        // no edit of its own.
        QTest::newRow("contact, full name only: 名 in the window, 姓 in the grid")
            << "TContact" + FullNameOnly << "window"
            << "C_FirstName" << QVariant("五") << "grid"
            << "C_LastName" << QVariant("王") << none << QString()
            << QVariantMap{{"C_LastName", "王"}, {"C_FirstName", "五"}, {"C_FullName", "王五"}, {"C_Title", "王五"}};
        QTest::newRow("contact, full name only: renamed in the grid, 单位 in the window")
            << "TContact" + FullNameOnly << "grid"
            << "C_FullName" << QVariant("李四") << "window"
            << "C_Company" << QVariant("新公司") << none << QString()
            << QVariantMap{{"C_FullName", "李四"}, {"C_Title", "李四"}, {"C_Company", "新公司"}};
        QTest::newRow("contact, full name only: 姓 in the grid, 单位 in the window")
            << "TContact" + FullNameOnly << "window"
            << "C_Company" << QVariant("新公司") << "grid"
            << "C_LastName" << QVariant("王") << none << QString()
            << QVariantMap{{"C_LastName", "王"}, {"C_Company", "新公司"}};
        QTest::newRow("contact, full name only: 名 in the grid, 单位 in the window")
            << "TContact" + FullNameOnly << "window"
            << "C_Company" << QVariant("新公司") << "grid"
            << "C_FirstName" << QVariant("五") << none << QString()
            << QVariantMap{{"C_FirstName", "五"}, {"C_Company", "新公司"}};
        // A date, a yes/no.
        QTest::newRow("contact: date in the window, 单位 in the grid")
            << "TContact"
            << "window"
            << "C_Anniversary" << QVariant(EncodeDate(2021, 3, 4)) << "grid"
            << "C_Company" << QVariant("新公司") << none << QString()
            << QVariantMap{{"C_Anniversary", EncodeDate(2021, 3, 4)}, {"C_Company", "新公司"}};
        QTest::newRow("contact: date in both, 否") << "TContact"
                                                   << "grid"
                                                   << "C_Birthday" << QVariant(EncodeDate(1990, 1, 2)) << "window"
                                                   << "C_Birthday" << QVariant(EncodeDate(1991, 5, 6)) << no << "生日"
                                                   << QVariantMap{{"C_Birthday", EncodeDate(1991, 5, 6)}};
        QTest::newRow("e-mail: yes/no in the window, address in the grid")
            << "TEmailAccount"
            << "window"
            << "C_IncomingRequireSSL" << QVariant(true) << "grid"
            << "C_EmailAddress" << QVariant("a@b.cn") << none << QString()
            << QVariantMap{{"C_IncomingRequireSSL", true}, {"C_EmailAddress", "a@b.cn"}};
        // Rich text: the note in the comment pane and in the window.
        QTest::newRow("contact: note in the pane, 单位 in the window")
            << "TContact"
            << "pane"
            << "C_Comment" << note << "window"
            << "C_Company" << QVariant("新公司") << none << QString()
            << QVariantMap{{"C_Comment", note}, {"C_Company", "新公司"}};
        QTest::newRow("contact: note in both, 是")
            << "TContact"
            << "pane"
            << "C_Comment" << note << "window"
            << "C_Comment" << windowNote << yes << "备注" << QVariantMap{{"C_Comment", note}};
        // Secrets: a new one saved in the window beside a note pending in the pane, a note typed in
        // the pane after a command on many rows.
        for (const QString kind : {"TPassword", "TSoftRegCode", "TEmailAccount", "TFTPAccount", "TFavoriteURL"})
        {
            const QString field = SecretFields(KindClass(kind)).value(0);
            QVariantMap kept{{"C_Comment", note}, {field, secret}};
            // An e-mail account's outgoing password is the incoming one unless set apart.
            if (kind == QLatin1String("TEmailAccount"))
                kept.insert(QStringLiteral("C_OutgoingPassword"), secret);
            QTest::addRow("%s: note in the pane, secret in the window", qPrintable(kind))
                << kind << "pane"
                << "C_Comment" << note << "window" << field << secret << none << QString() << kept;
            QTest::addRow("%s added in a window: note in the pane, secret in the window", qPrintable(kind))
                << kind + AddedInWindow << "pane"
                << "C_Comment" << note << "window" << field << secret << none << QString() << kept;
            QTest::addRow("%s: 所属文件夹 on two rows, then note in the pane", qPrintable(kind))
                << kind << "batch" << Folders << inFolder << "pane"
                << "C_Comment" << note << none << QString()
                << QVariantMap{{"C_Comment", note}, {field, Secret}, {Folders, inFolder}};
        }
        QTest::newRow("password: secret in the grid and the window, 否")
            << "TPassword"
            << "grid"
            << "C_Password" << QVariant("列表的密码") << "window"
            << "C_Password" << secret << no << "密码" << QVariantMap{{"C_Password", secret}};
        // Links: a category added in the window, 所属类别 on two rows meanwhile.
        QTest::newRow("note: category added in the window, 所属类别 on two rows")
            << "TNote"
            << "window" << Categories << QVariant(QStringList{"丙"}) << "batch" << Categories
            << QVariant(QStringList{"乙"}) << none << QString() << QVariantMap{{Categories, QStringList{"乙", "丙"}}};
        // The clipboard: a note cut, its title changed in its window and saved, then pasted.
        QTest::newRow("note: cut, title in the window, pasted")
            << "TNote"
            << "clipboard" << QString() << QVariant() << "window"
            << "C_Title" << QVariant("剪切后改的") << none << QString()
            << QVariantMap{{"C_Title", "剪切后改的"}, {"C_DeletedFlag", false}, {Folders, inFolder}};
        // An event's changed occurrence: a note typed into its row, the series saved in the window.
        QTest::newRow("event: note in the changed occurrence's row, place in the window")
            << "TEvent"
            << "occurrence"
            << "C_Comment" << note << "window"
            << "C_Place" << QVariant("三楼") << none << QString()
            << QVariantMap{{"C_Place", "三楼"},
                           {"C_Content", "这一条"},
                           {OccurrencePrefix + "C_Content", "改过的这一条"},
                           {OccurrencePrefix + "C_Comment", note}};
        // The changed occurrence in its own window and in its row of the event list.
        QTest::newRow("event, occurrence window: place in the window, subject in the row")
            << "TEvent" + OccurrenceWindow << "window"
            << "C_Place" << QVariant("窗口的地点") << "grid"
            << "C_Content" << QVariant("列表的主题") << none << QString()
            << QVariantMap{{OccurrencePrefix + "C_Place", "窗口的地点"},
                           {OccurrencePrefix + "C_Content", "列表的主题"},
                           {"C_Content", "这一条"}};
        QTest::newRow("event, occurrence window: place in both, the window asks, 是")
            << "TEvent" + OccurrenceWindow << "window"
            << "C_Place" << QVariant("窗口的地点") << "grid"
            << "C_Place" << QVariant("列表的地点") << yes << "地点"
            << QVariantMap{{OccurrencePrefix + "C_Place", "窗口的地点"}, {"C_Place", QVariant()}};
        QTest::newRow("event, occurrence window: place in both, the window asks, 否")
            << "TEvent" + OccurrenceWindow << "window"
            << "C_Place" << QVariant("窗口的地点") << "grid"
            << "C_Place" << QVariant("列表的地点") << no << "地点"
            << QVariantMap{{OccurrencePrefix + "C_Place", "列表的地点"}};
        QTest::newRow("event, occurrence window: place in both, the window asks, the question waits, 否")
            << "TEvent" + OccurrenceWindow + QuestionWaits << "window"
            << "C_Place" << QVariant("窗口的地点") << "grid"
            << "C_Place" << QVariant("列表的地点") << no << "地点"
            << QVariantMap{{OccurrencePrefix + "C_Place", "列表的地点"}};
        QTest::newRow("event, occurrence window: place in both, the row asks, 否")
            << "TEvent" + OccurrenceWindow << "grid"
            << "C_Place" << QVariant("列表的地点") << "window"
            << "C_Place" << QVariant("窗口的地点") << no << "地点"
            << QVariantMap{{OccurrencePrefix + "C_Place", "窗口的地点"}};
        QTest::newRow("event, occurrence window: note in the row, subject in the window")
            << "TEvent" + OccurrenceWindow << "occurrence"
            << "C_Comment" << note << "window"
            << "C_Content" << QVariant("窗口的主题") << none << QString()
            << QVariantMap{{OccurrencePrefix + "C_Content", "窗口的主题"}, {OccurrencePrefix + "C_Comment", note}};
    }
    void editsInTwoPlacesAreBothKeptOrAsked()
    {
        QFETCH(QString, kind);
        QFETCH(QString, placeA);
        QFETCH(QString, fieldA);
        QFETCH(QVariant, valueA);
        QFETCH(QString, placeB);
        QFETCH(QString, fieldB);
        QFETCH(QVariant, valueB);
        QFETCH(int, answer);
        QFETCH(QString, asked);
        QFETCH(QVariantMap, expected);
        FFullNameOnly = kind.endsWith(FullNameOnly);
        FAddedInWindow = kind.endsWith(AddedInWindow);
        FOccurrenceWindow = kind.contains(OccurrenceWindow);
        if (kind.endsWith(QuestionWaits))
            TSaveConflicts::SetHook([](const TSaveConflict &AConflict) {
                // As the question's own event loop does while the user reads it.
                QTest::qWait(300);
                return TSaveConflictQuestion::Ask(AConflict);
            });
        const auto unhook = qScopeGuard([] { TSaveConflicts::SetHook(&TSaveConflictQuestion::Ask); });
        FClass = KindClass(kind.section(QLatin1Char(','), 0, 0));
        QVERIFY(FClass);
        NewLinks();
        if (FAddedInWindow)
        {
            ShowPage();
            FOther = NewRecordInWindow(QStringLiteral("另一条"));
            FID = NewRecordInWindow(QStringLiteral("这一条"));
        }
        else
        {
            FOther = NewRecord(QStringLiteral("另一条"));
            FID = NewRecord(QStringLiteral("这一条"));
            ShowPage();
        }
        QVERIFY(ListRow());
        FWindow = FOccurrenceWindow
                      ? TEditInfoBaseForm::OpenEditorWithKey(nullptr, FClass, MinInt, DateTimeToVariant(Today(9)), FID)
                      : TEditInfoBaseForm::OpenEditor(nullptr, FClass, MinInt, FID);
        QVERIFY(FWindow);
        if (answer != QMessageBox::NoButton)
            FDialogs->AnswerMessageBox(QMessageBox::StandardButton(answer));

        Edit(placeA, fieldA, valueA);
        Edit(placeB, fieldB, valueB);
        Save(placeB);
        // A window on the changed occurrence shows at once what the row saved in a field it has not
        // changed itself.
        if (FOccurrenceWindow && placeB == QLatin1String("grid") && fieldB != fieldA)
        {
            TEventItem *item = static_cast<Qv::TEvent *>(FWindow->GetInfo())->FindSpecialItem(Today(9));
            QVERIFY(item);
            QCOMPARE(item->FieldByName(fieldB)->Value(), valueB);
        }
        Save(placeA);
        // The row left and the window saved again: nothing more is written, nothing asked.
        FPage->GetDataSet()->PostIfEditing();
        FWindow->actFileSave->trigger();

        if (asked.isEmpty())
            QVERIFY2(FDialogs->MessageBoxes.isEmpty(), qPrintable(FDialogs->MessageBoxes.value(0).Text));
        else
        {
            QCOMPARE(FDialogs->MessageBoxes.size(), 1);
            QCOMPARE(FDialogs->MessageBoxes.first().Icon, QMessageBox::Question);
            QVERIFY2(FDialogs->MessageBoxes.first().Text.contains(QStringLiteral("的“%1”在").arg(asked)),
                     qPrintable(FDialogs->MessageBoxes.first().Text));
        }
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        {
            CheckStored(it.key(), it.value());
            if (QTest::currentTestFailed())
                return;
        }
        // Secrets nobody edited unscramble to what was typed, in both records.
        for (const QString &secret : SecretFields(FClass))
            if (!expected.contains(secret))
            {
                QCOMPARE(Stored(FID, secret), QVariant(Secret));
                QCOMPARE(Stored(FOther, secret), QVariant(Secret));
            }
        // The list, the window and the file agree, secrets in the form they are shown (an event's
        // row shows its occurrence, not the series).
        if (kind.startsWith(QLatin1String("TEvent")))
            return;
        TDataSet *row = ListRow();
        QVERIFY(row);
        TDataSet *window = FWindow->GetInfo()->GetDataSet();
        for (int i = 0; i < row->FieldCount(); ++i)
        {
            const QString name = row->Fields(i)->FieldName();
            if (IsComment(name))
                continue;
            const QVariant stored = Stored(FID, name);
            QVERIFY2(TDataSetUtils::SameFieldValue(row->Fields(i)->Value(), stored),
                     qPrintable(
                         QStringLiteral("list %1: %2 / %3").arg(name, row->Fields(i)->AsString(), stored.toString())));
            if (const TField *field = window->FindField(name))
                QVERIFY2(
                    TDataSetUtils::SameFieldValue(field->Value(), stored),
                    qPrintable(QStringLiteral("window %1: %2 / %3").arg(name, field->AsString(), stored.toString())));
        }
    }

    // A field no label beside it names (a choice made with a check box, a toolbar command, a colour
    // palette, a tab of its own) changed in two places, to two values: the question names it with
    // the word the edit window shows for it, whichever of the two places asks, and nothing else. A
    // yes/no cannot be changed to two values: both places setting it alike ask nothing, and the
    // question would name it all the same. 是 keeps the value of the place that asks.
    void uncaptionedFieldIsNamedAsTheWindowShowsIt_data()
    {
        QTest::addColumn<QString>("kind");
        // Each place's edit: field -> value (a label as its place in the kind's label list).
        QTest::addColumn<QVariantMap>("inWindow");
        QTest::addColumn<QVariantMap>("inList");
        // The place that edits first, keeps its edit pending, saves last and asks.
        QTest::addColumn<QString>("asker");
        QTest::addColumn<QString>("name");
        // The text the window shows the name in.
        QTest::addColumn<QString>("shown");
        const auto edit = [](const QString &AField, const QVariant &AValue) { return QVariantMap{{AField, AValue}}; };
        // Every day, or every other day, from today on.
        const auto recurring = [](int AFrequency) {
            return QVariantMap{
                {"C_RecurrencePattern", rpDaily},      {"C_RecurrenceSubPattern", dspEveryNDays},
                {"C_RecurrenceFrequency", AFrequency}, {"C_CalendarID", 1},
                {"C_RecurrenceRangeType", rrtNoEnd},   {"C_RecurrenceStartDate", EncodeDate(2026, 12, 16)}};
        };
        QTest::newRow("event: label") << "TEvent" << edit("C_LabelID", 1) << edit("C_LabelID", 2) << "window"
                                      << "标签"
                                      << "标签";
        QTest::newRow("event: label, the list asks")
            << "TEvent" << edit("C_LabelID", 1) << edit("C_LabelID", 2) << "grid"
            << "标签"
            << "标签";
        // The list's row made a whole day as it is stored: from midnight to the next midnight.
        const QVariantMap wholeDay{{"C_WholeDayFlag", true}, {"C_StartTime", Today(0)}, {"C_EndTime", Today(0) + 1}};
        QTest::newRow("event: all day") << "TEvent" << edit("C_WholeDayFlag", true) << wholeDay << "window"
                                        << "全天事件"
                                        << "全天事件";
        QTest::newRow("event: reminder") << "TEvent" << edit("C_RemindBeforeMinutes", 15)
                                         << edit("C_RemindBeforeMinutes", 45) << "window"
                                         << "提醒"
                                         << "提醒";
        // The window's series is the one its recurrence tab starts with (every week from the event's
        // day), ticked there; the list's every other day.
        const QVariantMap recurringInWindow{{RecurrenceCheck, true}};
        QTest::newRow("event: recurrence") << "TEvent" << recurringInWindow << recurring(2) << "window"
                                           << "重复周期"
                                           << "重复周期";
        QTest::newRow("task: completed") << "TTask" << edit("C_CompletedFlag", true) << edit("C_CompletedFlag", true)
                                         << "window"
                                         << "状态"
                                         << "状态";
        QTest::newRow("task: reminder") << "TTask" << edit("C_RemindBeforeMinutes", 60)
                                        << edit("C_RemindBeforeMinutes", 120) << "window"
                                        << "提醒"
                                        << "提醒";
        QTest::newRow("task: recurrence") << "TTask" << recurringInWindow << recurring(2) << "window"
                                          << "重复周期"
                                          << "重复周期";
        QTest::newRow("task: label") << "TTask" << edit("C_LabelID", 1) << edit("C_LabelID", 2) << "window"
                                     << "标签"
                                     << "标签";
        QTest::newRow("contact: mailing address")
            << "TContact" << edit("C_MailingAddressType", 1) << edit("C_MailingAddressType", 2) << "window"
            << "通讯地址"
            << "此处为通讯地址";
        QTest::newRow("contact: mailing address, the list asks")
            << "TContact" << edit("C_MailingAddressType", 1) << edit("C_MailingAddressType", 2) << "grid"
            << "通讯地址"
            << "此处为通讯地址";
        QTest::newRow("sticky note: font") << "TStickyNote" << QVariantMap{{"C_FontName", "黑体"}, {"C_FontSize", 14}}
                                           << QVariantMap{{"C_FontName", "楷体"}, {"C_FontSize", 16}} << "window"
                                           << "字体"
                                           << "字体";
        QTest::newRow("sticky note: background colour")
            << "TStickyNote" << edit("C_BackColor", 0xC0FFC0) << edit("C_BackColor", 0xC0C0FF) << "window"
            << "背景色"
            << "背景色";
        QTest::newRow("sticky note: background colour, the list asks")
            << "TStickyNote" << edit("C_BackColor", 0xC0FFC0) << edit("C_BackColor", 0xC0C0FF) << "grid"
            << "背景色"
            << "背景色";
        QTest::newRow("sticky note: font colour")
            << "TStickyNote" << edit("C_FontColor", 0x800000) << edit("C_FontColor", 0x008000) << "window"
            << "字体颜色"
            << "字体颜色";
    }
    void uncaptionedFieldIsNamedAsTheWindowShowsIt()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, inWindow);
        QFETCH(QVariantMap, inList);
        QFETCH(QString, asker);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        FClass = KindClass(kind);
        QVERIFY(FClass);
        FSingleEvent = true;
        NewLinks();
        FOther = NewRecord(QStringLiteral("另一条"));
        FID = NewRecord(QStringLiteral("这一条"));
        ShowPage();
        QVERIFY(ListRow());
        FWindow = TEditInfoBaseForm::OpenEditor(nullptr, FClass, MinInt, FID);
        QVERIFY(FWindow);
        // The name is a word the window shows.
        QVERIFY2(shown.contains(name), qPrintable(shown));
        QVERIFY2(ShownWords(FWindow).contains(shown), qPrintable(ShownWords(FWindow).join(QLatin1Char('|'))));

        // A label by its place in the kind's list of labels.
        const auto value = [this](const QString &AField, const QVariant &AValue) {
            if (AField != QLatin1String("C_LabelID"))
                return AValue;
            const QString table =
                FClass == TTask::ClassInfo() ? QStringLiteral("T_TaskLabel") : QStringLiteral("T_EventLabel");
            const IDataSetSourcePtr labels = TQvDBFileBase::GetInstance()->GetConnection()->OpenQuery(
                QStringLiteral("SELECT C_ID FROM %1 ORDER BY C_ID").arg(table), 0);
            labels->GetDataSet()->MoveBy(AValue.toInt());
            return labels->GetDataSet()->Fields(0)->Value();
        };
        const QString other = asker == QLatin1String("window") ? QStringLiteral("grid") : QStringLiteral("window");
        const QVariantMap askerEdit = asker == QLatin1String("window") ? inWindow : inList;
        const QVariantMap otherEdit = asker == QLatin1String("window") ? inList : inWindow;
        // Asked about what both changed to two values, nothing when they agree.
        const bool differ = std::any_of(inWindow.keyBegin(), inWindow.keyEnd(), [&](const QString &AField) {
            return !TDataSetUtils::SameFieldValue(inWindow.value(AField), inList.value(AField));
        });
        FDialogs->AnswerMessageBox(QMessageBox::Yes);

        // A recurrence's kind is set last, once what it needs is there.
        const auto edit = [&](const QString &APlace, const QVariantMap &AEdit) {
            QStringList fields = AEdit.keys();
            if (fields.removeAll(QStringLiteral("C_RecurrencePattern")) > 0)
                fields << QStringLiteral("C_RecurrencePattern");
            for (const QString &field : std::as_const(fields))
                if (field == RecurrenceCheck)
                {
                    auto *check = FWindow->findChild<QAbstractButton *>(RecurrenceCheck);
                    QVERIFY(check);
                    check->click();
                }
                else
                    Edit(APlace, field, value(field, AEdit.value(field)));
        };
        edit(asker, askerEdit);
        edit(other, otherEdit);
        Save(other);
        Save(asker);
        FPage->GetDataSet()->PostIfEditing();
        FWindow->actFileSave->trigger();

        if (differ)
        {
            QCOMPARE(FDialogs->MessageBoxes.size(), 1);
            const TMessageBoxRequest &question = FDialogs->MessageBoxes.first();
            QCOMPARE(question.Icon, QMessageBox::Question);
            // The record's name, then this field's name alone.
            QVERIFY2(
                question.Text.contains(QStringLiteral("”的“%1”在%2和别处")
                                           .arg(name, asker == QLatin1String("window") ? QStringLiteral("编辑窗口中")
                                                                                       : QStringLiteral("主窗口中"))),
                qPrintable(question.Text));
        }
        else
            QVERIFY2(FDialogs->MessageBoxes.isEmpty(), qPrintable(FDialogs->MessageBoxes.value(0).Text));
        // The name the question gives each of these fields.
        TSaveConflict conflict;
        conflict.Object = FWindow->GetInfo();
        conflict.FieldNames = askerEdit.keys();
        conflict.FieldNames.replaceInStrings(RecurrenceCheck, QStringLiteral("C_RecurrencePattern"));
        QCOMPARE(TSaveConflictQuestion::FieldCaptions(conflict), QStringList{name});
        for (auto it = askerEdit.cbegin(); it != askerEdit.cend(); ++it)
            if (it.key() == RecurrenceCheck)
                CheckStored(QStringLiteral("C_RecurrencePattern"), rpWeekly);
            else
                CheckStored(it.key(), value(it.key(), it.value()));
    }

    // 取消 in the question of a list's pending edit: the edit stays as typed, and the list shows
    // what the file holds in every other column, of that row and of the others. Asked when the
    // window saves 单位 typed in the grid too, and asked again when a command on many rows
    // (所属文件夹) runs over the row meanwhile.
    void cancelledQuestionLeavesTheListShowingTheFile_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("window save") << false;
        QTest::newRow("window save, then a command on many rows") << true;
    }
    void cancelledQuestionLeavesTheListShowingTheFile()
    {
        QFETCH(bool, batch);
        FClass = TContact::ClassInfo();
        NewLinks();
        FOther = NewRecord(QStringLiteral("另一条"));
        FID = NewRecord(QStringLiteral("这一条"));
        ShowPage();
        QVERIFY(ListRow());
        FWindow = TEditInfoBaseForm::OpenEditor(nullptr, FClass, MinInt, FID);
        QVERIFY(FWindow);
        TDataSet *rows = FPage->GetDataSet()->GetDataSet();
        // Every column of the row of AID that differs from the file, but for AExcept.
        const auto differing = [&](int AID, const QString &AExcept) {
            QStringList result;
            TDataSet *row = AID == FID ? ListRow() : rows;
            if (AID != FID && !rows->Locate(QStringLiteral("C_ID"), AID, 0))
                return QStringList{QStringLiteral("no row %1").arg(AID)};
            for (int i = 0; i < row->FieldCount(); ++i)
            {
                const QString field = row->Fields(i)->FieldName();
                if (IsComment(field) || field == AExcept)
                    continue;
                const QVariant stored = Stored(AID, field);
                if (!TDataSetUtils::SameFieldValue(row->Fields(i)->Value(), stored))
                    result << QStringLiteral("%1: %2 / %3").arg(field, row->Fields(i)->AsString(), stored.toString());
            }
            return result;
        };

        Edit(QStringLiteral("grid"), QStringLiteral("C_Company"), QStringLiteral("列表的公司"));
        Edit(QStringLiteral("window"), QStringLiteral("C_Company"), QStringLiteral("窗口的公司"));
        Edit(QStringLiteral("window"), QStringLiteral("C_WorkPosition"), QStringLiteral("经理"));
        FDialogs->AnswerMessageBox(QMessageBox::Cancel);
        Save(QStringLiteral("window"));
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        QVERIFY2(FDialogs->MessageBoxes.first().Text.contains(QStringLiteral("”的“单位名称”在主窗口中和别处")),
                 qPrintable(FDialogs->MessageBoxes.first().Text));
        CheckStored(QStringLiteral("C_Company"), QStringLiteral("窗口的公司"));
        CheckStored(QStringLiteral("C_WorkPosition"), QStringLiteral("经理"));
        if (batch)
        {
            FDialogs->AnswerMessageBox(QMessageBox::Cancel);
            Edit(QStringLiteral("batch"), Folders, QStringList{FolderName});
            QCOMPARE(FDialogs->MessageBoxes.size(), 2);
            CheckStored(Folders, QStringList{FolderName});
        }
        // The edit stays as typed, pending; the rest shows the file.
        QCOMPARE(rows->State(), TDataSetState::dsEdit);
        QCOMPARE(rows->FieldByName(QStringLiteral("C_ID"))->AsInteger(), FID);
        QCOMPARE(rows->FieldByName(QStringLiteral("C_Company"))->AsString(), QStringLiteral("列表的公司"));
        QStringList wrong = differing(FID, QStringLiteral("C_Company"));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        // The edit given up: the row shows the file whole, and so do the others.
        FPage->GetDataSet()->CancelRow();
        wrong = differing(FID, QString()) + differing(FOther, QString());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        QCOMPARE(FDialogs->MessageBoxes.size(), batch ? 2 : 1);
    }
};

KQ_TEST_MAIN(TestRecordInManyPlaces)
#include "tst_RecordInManyPlaces.moc"
