#include "model/contacts/Contact.h"
#include "model/events/Event.h"
#include "model/events/Task.h"
#include "model/records/StickyNote.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/Folder.h"
#include "model/records/InfoLinksJob.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/Note.h"
#include "model/records/PasswordObject.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/listpage/InfoCommentFram.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/listpage/InfoViewDataSet.h"
#include "shell/listpage/SaveConflictQuestion.h"
#include "shell/listpage/ViewSetting.h"
#include "foundation/core/kqEncryption.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "foundation/ui/kqUIUtils.h"
#include "platform/system/DialogService.h"
#include "platform/widgets/DBRichTextEdit.h"
#include "KqTest.h"
#include "TestEditWindows.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

// One record held in several places of one program at once: its edit window, its row in the list
// page and the grid, the list's comment pane, and a command on many selected rows. Each place edits
// a field (plain text, a secret, a date, a yes/no, the rich-text note) and saves in turn: the file,
// the list and the window then agree and hold both edits, or, for a field both changed, the later
// save asks once, naming the field.
namespace
{
// Every kind's record starts with these; the edits give each field another value.
const QString Secret = QStringLiteral("原来的密码");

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

// The kind's secret column, empty for a kind without one.
QString SecretField(const TInfoObjectClass *AClass)
{
    if (const auto *secrets = dynamic_cast<const TPasswordObjectClass *>(AClass))
        return secrets->GetScrambledFieldNames().value(0);
    return QString();
}

bool IsSecret(const TInfoObjectClass *AClass, const QString &AField)
{
    const auto *secrets = dynamic_cast<const TPasswordObjectClass *>(AClass);
    return secrets != nullptr && secrets->GetScrambledFieldNames().contains(AField, Qt::CaseInsensitive);
}

// The value place APlace gives AField: another one for each place.
QVariant EditedValue(const TField *AField, const QString &APlace)
{
    const int n = APlace == QLatin1String("window") ? 1 : 2;
    switch (AField->DataType())
    {
    case TFieldType::ftBoolean:
        return n == 1;
    case TFieldType::ftDateTime:
        return EncodeDate(2020 + n, 3, 4);
    default:
        return QStringLiteral("%1的%2").arg(APlace).arg(n);
    }
}

// A column as the file holds it, in the form the program shows it (a secret unscrambled).
QVariant Stored(const TInfoObjectClass *AClass, int AID, const QString &AField)
{
    const QVariant value =
        TQvDBFileBase::GetInstance()
            ->GetConnection()
            ->OpenQuery(
                QStringLiteral("SELECT %1 FROM %2 WHERE C_ID = %3").arg(AField, AClass->GetTableName()).arg(AID), 0)
            ->Fields(0)
            ->Value();
    if (!IsSecret(AClass, AField) || value.isNull())
        return value;
    QString plain;
    if (!TkqEncryption::TryUnscramble(value.toString(), TQvDBFileBase::GetScramblerKey(), plain))
        return QStringLiteral("<not unscrambled: %1>").arg(value.toString());
    return plain;
}

bool Same(const QVariant &A, const QVariant &B)
{
    return TDataSetUtils::SameFieldValue(A, B);
}

void TypeInto(QWidget *AControl, const QString &AText)
{
    for (const QChar ch : AText)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(AControl, &press);
        QApplication::sendEvent(AControl, &release);
    }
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

    int NewRecord(const QString &AName)
    {
        const TDomainObjectPtr info = FClass->Create(MinInt, true);
        if (auto *contact = dynamic_cast<TContact *>(info.get()))
            contact->SetFullName(AName);
        else
            info->FieldByName(FClass->GetMainFieldName())->SetAsString(AName);
        if (const QString secret = SecretField(FClass); !secret.isEmpty())
            info->FieldByName(secret)->SetAsString(Secret);
        info->Save();
        return info->GetID();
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
        QVERIFY(FPage->GetDataSet()->GetDataSet()->Locate(QStringLiteral("C_ID"), FID, 0));
    }

    TDataSet *ListRow()
    {
        TDataSet *rows = FPage->GetDataSet()->GetDataSet();
        if (rows->State() != TDataSetState::dsEdit)
            [&] { QVERIFY(rows->Locate(QStringLiteral("C_ID"), FID, 0)); }();
        return rows;
    }

    TkqDBRichViewEditFrame *Pane()
    {
        auto *pane = qobject_cast<TInfoRichViewEditCommentFrame *>(FPage->GetCommentFrame());
        return pane ? pane->edtComment : nullptr;
    }

    // Place APlace edits AField to its value (a command on many rows writes at once).
    void Edit(const QString &APlace, const QString &AField)
    {
        if (APlace == QLatin1String("window"))
        {
            TField *field = FWindow->GetInfo()->FieldByName(AField);
            field->SetValue(EditedValue(field, APlace));
        }
        else if (APlace == QLatin1String("grid"))
        {
            TInfoObject *row = FPage->GetDataSet()->GetRowObject();
            ListRow();
            row->Edit();
            TField *field = row->FieldByName(AField);
            field->SetValue(EditedValue(field, APlace));
        }
        else if (APlace == QLatin1String("pane"))
        {
            ListRow();
            QVERIFY(Pane());
            Pane()->rveMain->setFocus();
            Pane()->rveMain->selectAll();
            TypeInto(Pane()->rveMain, QStringLiteral("备注的2"));
        }
        else if (APlace == QLatin1String("batch"))
        {
            // 所属文件夹 on the record and another one (two rows selected).
            auto folder = TFolder::Create(MinInt, true);
            folder->SetInfoTypeID(FClass->GetInfoTypeID());
            folder->SetParentID(TInfoTypeMgr::GetInstance()->GetRootFolderID(FClass->GetInfoTypeID()));
            folder->SetName(QStringLiteral("同学"));
            folder->Save();
            TInfoLinksJob job(FClass, TAssociatedInfoType::aitFolder, {folder->GetID()}, {FOther, FID});
            while (!job.Finished())
                job.RunBatch();
        }
    }

    void Save(const QString &APlace)
    {
        if (APlace == QLatin1String("window"))
            FWindow->actFileSave->trigger();
        else if (APlace == QLatin1String("grid") || APlace == QLatin1String("pane"))
        {
            // The row is left: its pending edit is saved.
            FPage->GetDataSet()->PostIfEditing();
        }
    }

    // What place APlace's edit of AField leaves in the file.
    QVariant Expected(const QString &APlace, const QString &AField)
    {
        if (APlace == QLatin1String("pane"))
            return QStringLiteral("备注的2");
        const TField *field = FWindow->GetInfo()->FindField(AField);
        return field ? EditedValue(field, APlace) : QVariant();
    }

    bool Holds(const QString &AField, const QVariant &AValue)
    {
        const QVariant stored = Stored(FClass, FID, AField);
        if (AField == QLatin1String("C_Comment"))
            return stored.toString().contains(AValue.toString()) ||
                   QString::fromUtf8(stored.toByteArray()).contains(AValue.toString());
        return Same(stored, AValue);
    }

private slots:
    void init()
    {
        BeginTest(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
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

    // place1 edits first and keeps its edit pending (a command on many rows writes at once);
    // place2 then edits and saves; place1 saves last (a pending list row is saved when the other
    // save is told to it). Each field keeps what was typed for it; a field changed in both places
    // makes the later save ask once, naming it, and 是 keeps that place's value.
    void editsInTwoPlacesAreBothKeptOrAsked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("place1");
        QTest::addColumn<QString>("field1");
        QTest::addColumn<QString>("place2");
        QTest::addColumn<QString>("field2");
        QTest::addColumn<QString>("asked");
        const QStringList secretKinds{"TPassword", "TSoftRegCode", "TEmailAccount", "TFTPAccount", "TFavoriteURL"};
        const QMap<QString, QString> plainOf{{"TPassword", "C_Location"},
                                             {"TSoftRegCode", "C_SoftwareVersion"},
                                             {"TEmailAccount", "C_IncomingHost"},
                                             {"TFTPAccount", "C_Host"},
                                             {"TFavoriteURL", "C_URL"}};
        for (const QString &kind : secretKinds)
        {
            const QString secret = SecretField(KindClass(kind));
            const QString plain = plainOf.value(kind);
            // A command on many rows, then the note in the comment pane: the secret stays as typed.
            QTest::addRow("%s: batch, then note in the pane", qPrintable(kind))
                << kind << "batch" << QString() << "pane"
                << "C_Comment" << QString();
            // The note pending in the pane while a command on many rows runs.
            QTest::addRow("%s: note pending in the pane, batch", qPrintable(kind)) << kind << "pane"
                                                                                   << "C_Comment"
                                                                                   << "batch" << QString() << QString();
            // A new secret saved in the window beside a pending note, or a pending row field.
            QTest::addRow("%s: note pending in the pane, secret in the window", qPrintable(kind))
                << kind << "pane"
                << "C_Comment"
                << "window" << secret << QString();
            QTest::addRow("%s: text pending in the grid, secret in the window", qPrintable(kind))
                << kind << "grid" << plain << "window" << secret << QString();
            QTest::addRow("%s: secret pending in the window, text in the grid", qPrintable(kind))
                << kind << "window" << secret << "grid" << plain << QString();
            QTest::addRow("%s: secret pending in the grid, note in the window", qPrintable(kind))
                << kind << "grid" << secret << "window"
                << "C_Comment" << QString();
        }
        QTest::newRow("password: secret in both") << "TPassword"
                                                  << "grid"
                                                  << "C_Password"
                                                  << "window"
                                                  << "C_Password"
                                                  << "密码";
        QTest::newRow("e-mail: yes/no in the window, text in the grid") << "TEmailAccount"
                                                                        << "window"
                                                                        << "C_IncomingRequireSSL"
                                                                        << "grid"
                                                                        << "C_EmailAddress" << QString();
        QTest::newRow("contact: date in the window, text in the grid") << "TContact"
                                                                       << "window"
                                                                       << "C_Anniversary"
                                                                       << "grid"
                                                                       << "C_Company" << QString();
        QTest::newRow("contact: text in both") << "TContact"
                                               << "grid"
                                               << "C_Company"
                                               << "window"
                                               << "C_Company"
                                               << "单位名称";
        QTest::newRow("contact: note pending in the pane, yes/no in the window") << "TContact"
                                                                                 << "pane"
                                                                                 << "C_Comment"
                                                                                 << "window"
                                                                                 << "C_RemindAnniversary" << QString();
        QTest::newRow("note: batch, then note in the pane") << "TNote"
                                                            << "batch" << QString() << "pane"
                                                            << "C_Comment" << QString();
        QTest::newRow("note: title pending in the grid, title in the window") << "TNote"
                                                                              << "grid"
                                                                              << "C_Title"
                                                                              << "window"
                                                                              << "C_Title"
                                                                              << "标题";
    }
    void editsInTwoPlacesAreBothKeptOrAsked()
    {
        QFETCH(QString, kind);
        QFETCH(QString, place1);
        QFETCH(QString, field1);
        QFETCH(QString, place2);
        QFETCH(QString, field2);
        QFETCH(QString, asked);
        FClass = KindClass(kind);
        QVERIFY(FClass);
        FOther = NewRecord(QStringLiteral("另一条"));
        FID = NewRecord(QStringLiteral("这一条"));
        ShowPage();
        FWindow = TEditInfoBaseForm::OpenEditor(nullptr, FClass, MinInt, FID);
        QVERIFY(FWindow);
        if (!asked.isEmpty())
            FDialogs->AnswerMessageBox(QMessageBox::Yes);

        Edit(place1, field1);
        Edit(place2, field2);
        Save(place2);
        Save(place1);
        // The row is left and the window saved again: nothing more is written, nothing asked.
        FPage->GetDataSet()->PostIfEditing();

        if (asked.isEmpty())
            QVERIFY2(FDialogs->MessageBoxes.isEmpty(), qPrintable(FDialogs->MessageBoxes.value(0).Text));
        else
        {
            QCOMPARE(FDialogs->MessageBoxes.size(), 1);
            QCOMPARE(FDialogs->MessageBoxes.first().Icon, QMessageBox::Question);
            QVERIFY2(FDialogs->MessageBoxes.first().Text.contains(QStringLiteral("的“%1”在").arg(asked)),
                     qPrintable(FDialogs->MessageBoxes.first().Text));
        }
        // Each edit is in the file; of one field edited in both, the value of the place that
        // saved last (which asked, and was answered 是).
        if (!field2.isEmpty() && field2 != field1)
            QVERIFY2(Holds(field2, Expected(place2, field2)), qPrintable(Stored(FClass, FID, field2).toString()));
        if (!field1.isEmpty())
            QVERIFY2(Holds(field1, Expected(place1, field1)), qPrintable(Stored(FClass, FID, field1).toString()));
        // Secrets nobody edited unscramble to what was typed, in both records.
        if (const QString secret = SecretField(FClass); !secret.isEmpty() && secret != field1 && secret != field2)
        {
            QCOMPARE(Stored(FClass, FID, secret), QVariant(Secret));
            QCOMPARE(Stored(FClass, FOther, secret), QVariant(Secret));
        }
        // The list, the window and the file agree, secrets in the form they are shown.
        TDataSet *row = ListRow();
        TDataSet *window = FWindow->GetInfo()->GetDataSet();
        for (int i = 0; i < row->FieldCount(); ++i)
        {
            const QString name = row->Fields(i)->FieldName();
            if (name == QLatin1String("C_Comment"))
                continue;
            const QVariant stored = Stored(FClass, FID, name);
            QVERIFY2(Same(row->Fields(i)->Value(), stored),
                     qPrintable(
                         QStringLiteral("list %1: %2 / %3").arg(name, row->Fields(i)->AsString(), stored.toString())));
            if (const TField *field = window->FindField(name))
                QVERIFY2(
                    Same(field->Value(), stored),
                    qPrintable(QStringLiteral("window %1: %2 / %3").arg(name, field->AsString(), stored.toString())));
        }
        // The other row of a command on many rows too.
        if (place1 == QLatin1String("batch") || place2 == QLatin1String("batch"))
        {
            QVERIFY(row->Locate(QStringLiteral("C_ID"), FOther, 0));
            if (const QString secret = SecretField(FClass); !secret.isEmpty())
                QCOMPARE(row->FieldByName(secret)->AsString(), Secret);
        }
    }
    // A contact stored with its full name only: the window splits it into 姓 and 名 as it opens,
    // which is no edit of its own; the contact renamed on the page and 单位 changed in the window
    // make one name. And 名 changed in the window, 姓 on the page: the full name, the title and
    // their abbreviations follow the two parts kept, and nobody is asked about them.
    void derivedNameFieldsFollowThePartsKept_data()
    {
        QTest::addColumn<bool>("fullNameOnly");
        QTest::newRow("stored with its full name only, renamed on the page") << true;
        QTest::newRow("名 in the window, 姓 on the page") << false;
    }
    void derivedNameFieldsFollowThePartsKept()
    {
        QFETCH(bool, fullNameOnly);
        FClass = TContact::ClassInfo();
        FOther = NewRecord(QStringLiteral("另一条"));
        FID = NewRecord(QStringLiteral("张三"));
        QCOMPARE(Stored(FClass, FID, QStringLiteral("C_LastName")).toString(), QStringLiteral("张"));
        if (fullNameOnly)
            TQvDBFileBase::GetInstance()->GetConnection()->ExecSQL(
                QStringLiteral("UPDATE T_Contact SET C_FirstName = NULL, C_LastName = NULL, C_FullNameOrder = 0 "
                               "WHERE C_ID = %1")
                    .arg(FID));
        ShowPage();
        FWindow = TEditInfoBaseForm::OpenEditor(nullptr, FClass, MinInt, FID);
        QVERIFY(FWindow);
        auto *window = dynamic_cast<TContact *>(FWindow->GetInfo());
        QCOMPARE(window->GetLastName(), QStringLiteral("张"));
        QVERIFY(!FWindow->IsModified());

        TInfoObject *row = FPage->GetDataSet()->GetRowObject();
        ListRow();
        row->Edit();
        if (fullNameOnly)
        {
            row->FieldByName(QStringLiteral("C_FullName"))->SetAsString(QStringLiteral("李四"));
            window->SetCompany(QStringLiteral("新单位"));
        }
        else
        {
            row->FieldByName(QStringLiteral("C_LastName"))->SetAsString(QStringLiteral("王"));
            window->SetFirstName(QStringLiteral("五"));
        }
        FPage->GetDataSet()->PostIfEditing();
        FWindow->actFileSave->trigger();
        QVERIFY2(FDialogs->MessageBoxes.isEmpty(), qPrintable(FDialogs->MessageBoxes.value(0).Text));

        const QString name = fullNameOnly ? QStringLiteral("李四") : QStringLiteral("王五");
        QCOMPARE(Stored(FClass, FID, QStringLiteral("C_FullName")).toString(), name);
        // The parts are those of the name kept (a name typed whole on the page is split as the
        // name entry option says), never the window's 张/三 beside 李四.
        const QString last = Stored(FClass, FID, QStringLiteral("C_LastName")).toString();
        const QString first = Stored(FClass, FID, QStringLiteral("C_FirstName")).toString();
        QVERIFY2((last == name.left(1) && first == name.mid(1)) || (fullNameOnly && last.isEmpty() && first.isEmpty()),
                 qPrintable(last + QLatin1Char('/') + first));
        QCOMPARE(Stored(FClass, FID, QStringLiteral("C_Title")).toString(), name);
        if (fullNameOnly)
            QCOMPARE(Stored(FClass, FID, QStringLiteral("C_Company")).toString(), QStringLiteral("新单位"));
        QCOMPARE(window->GetFullName(), name);
        QCOMPARE(ListRow()->FieldByName(QStringLiteral("C_FullName"))->AsString(), name);
        QCOMPARE(ListRow()->FieldByName(QStringLiteral("C_FullNameAbbr"))->AsString(),
                 Stored(FClass, FID, QStringLiteral("C_FullNameAbbr")).toString());
    }

    // Every field a window edits has a name in the question of a field changed in two places, also
    // those without a label of their own.
    void everyEditedFieldIsNamedInTheQuestion_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::newRow("event: label") << "TEvent"
                                      << "C_LabelID"
                                      << "标签";
        QTest::newRow("event: subject") << "TEvent"
                                        << "C_Content"
                                        << "主题";
        QTest::newRow("event: all day") << "TEvent"
                                        << "C_WholeDayFlag"
                                        << "全天事件";
        QTest::newRow("event: reminder") << "TEvent"
                                         << "C_RemindBeforeMinutes"
                                         << "提醒";
        QTest::newRow("event: recurrence") << "TEvent"
                                           << "C_RecurrencePattern"
                                           << "重复周期";
        QTest::newRow("task: completion") << "TTask"
                                          << "C_CompletedFlag"
                                          << "状态";
        QTest::newRow("task: reminder") << "TTask"
                                        << "C_RemindType"
                                        << "提醒";
        QTest::newRow("task: due date") << "TTask"
                                        << "C_EndTime"
                                        << "截止日期";
        QTest::newRow("contact: mailing address") << "TContact"
                                                  << "C_MailingAddressType"
                                                  << "通讯地址";
        QTest::newRow("sticky note: font") << "TStickyNote"
                                           << "C_FontName"
                                           << "字体";
        QTest::newRow("sticky note: colour") << "TStickyNote"
                                             << "C_BackColor"
                                             << "背景色";
    }
    void everyEditedFieldIsNamedInTheQuestion()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, caption);
        FClass = KindClass(kind);
        QVERIFY(FClass);
        const TDomainObjectPtr record = FClass->Create(MinInt, true);
        record->FieldByName(FClass->GetMainFieldName())->SetAsString(QStringLiteral("这一条"));
        record->Save();
        FWindow = TEditInfoBaseForm::OpenEditor(nullptr, FClass, MinInt, record->GetID());
        QVERIFY(FWindow);
        TSaveConflict conflict;
        conflict.Object = FWindow->GetInfo();
        conflict.FieldNames = QStringList{field};
        QCOMPARE(TSaveConflictQuestion::FieldCaptions(conflict), QStringList{caption});
    }

    // 取消 in the question of a list's pending edit while a command on many rows is told: the edit
    // stays as typed, and the list shows what the file holds all the same, the other rows as well as
    // that row's fields not edited.
    void cancelledQuestionLeavesTheListShowingTheFile()
    {
        FClass = TContact::ClassInfo();
        FOther = NewRecord(QStringLiteral("另一条"));
        FID = NewRecord(QStringLiteral("这一条"));
        ShowPage();
        FWindow = TEditInfoBaseForm::OpenEditor(nullptr, FClass, MinInt, FID);
        QVERIFY(FWindow);
        // 单位 typed in the grid and saved in the window: the list's pending edit asks, 取消.
        Edit(QStringLiteral("grid"), QStringLiteral("C_Company"));
        Edit(QStringLiteral("window"), QStringLiteral("C_Company"));
        FWindow->GetInfo()->FieldByName(QStringLiteral("C_WorkPosition"))->SetAsString(QStringLiteral("经理"));
        FDialogs->AnswerMessageBox(QMessageBox::Cancel);
        Save(QStringLiteral("window"));
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        // A command on both rows: asked again, 取消 again.
        FDialogs->AnswerMessageBox(QMessageBox::Cancel);
        Edit(QStringLiteral("batch"), QString());
        QCOMPARE(FDialogs->MessageBoxes.size(), 2);
        QCOMPARE(FPage->GetDataSet()->GetDataSet()->State(), TDataSetState::dsEdit);
        TDataSet *rows = FPage->GetDataSet()->GetDataSet();
        QCOMPARE(rows->FieldByName(QStringLiteral("C_Company"))->Value(),
                 EditedValue(rows->FieldByName(QStringLiteral("C_Company")), QStringLiteral("grid")));
        QCOMPARE(rows->FieldByName(QStringLiteral("C_WorkPosition"))->AsString(), QStringLiteral("经理"));
        QVERIFY(Same(rows->FieldByName(QStringLiteral("C_LastModificationTime"))->Value(),
                     Stored(FClass, FID, QStringLiteral("C_LastModificationTime"))));
        // The other row shows the command's write (its modification time).
        const QVariant otherTime = Stored(FClass, FOther, QStringLiteral("C_LastModificationTime"));
        FPage->GetDataSet()->CancelRow();
        QVERIFY(rows->Locate(QStringLiteral("C_ID"), FOther, 0));
        QVERIFY(Same(rows->FieldByName(QStringLiteral("C_LastModificationTime"))->Value(), otherTime));
    }
};

QTEST_MAIN(TestRecordInManyPlaces)
#include "tst_RecordInManyPlaces.moc"
