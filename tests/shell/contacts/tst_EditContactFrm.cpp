/*
 * Exercises the contact edit window and the region lists behind its address boxes, driving the
 * window through its widgets as a user would and checking both the controls and the rows stored in
 * a fresh data file. initTestCase registers the units, swaps the URL opener for one that only
 * records into FOpened, and builds a private program folder. Before every test, init rewrites the
 * region fixture there, installs a new scripted dialog service, resets the name-entry options and
 * opens a new data file; cleanup undoes these in a fixed order. Tests queue dialog answers on
 * FDialogs before the action that raises the dialog, then read the message boxes it recorded.
 */
#include "model/contacts/Contact.h"
#include "shell/contacts/ContactAllFieldsFram.h"
#include "platform/system/DialogService.h"
#include "shell/contacts/EditContactFrm.h"
#include "shell/editwindow/EditInfoBaseFrm.h"
#include "foundation/core/FoundationRegistration.h"
#include "model/records/ImagesForm.h"
#include "KqTest.h"
#include "foundation/ui/kqDateEdit.h"
#include "platform/system/Clock.h"
#include "TestEditWindows.h"
#include "TestTyping.h"
#include "shell/editwindow/MRUItemsManager.h"
#include "model/datafile/ModelRegistration.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"
#include "model/datafile/QvDBFileBase.h"
#include "shell/contacts/RegionManager.h"
#include "platform/system/ShellOpen.h"
#include "shell/mainwindow/ShellRegistration.h"
#include "foundation/db/kqDB.h"
#include "foundation/core/kqUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

// The contact edit window offscreen on a new data file, with a program folder of its own so that
// each test chooses the region file the window reads.
namespace
{
// Two countries that share a state name, an incomplete trailing triple, empty zip codes.
const char *const SRegionFixture = "[Country/Region]\r\n"
                                   "Items=中国,Utopia\r\n"
                                   "[中国]\r\n"
                                   "Country/Region Code=CN\r\n"
                                   "Items=北京市,广东省,Shared\r\n"
                                   "[Utopia]\r\n"
                                   "Country/Region Code=UT\r\n"
                                   "Items=Shared\r\n"
                                   "[北京市]\r\n"
                                   "Items=东城区,100010,110101,海淀区,100080,110108\r\n"
                                   "[广东省]\r\n"
                                   "Items=广州市,510000,440100,深圳市,518000,440300,东莞市,,441900,半截市,523000\r\n"
                                   "[Shared]\r\n"
                                   "Items=Alpha,A-1,,alpha,A-2,\r\n";

// What the user types into a box here replaces what it holds, key by key as the bindings hear it.
constexpr auto TypeInto = &KqTest::TypeOver;

// The user picks an item of a drop-down list.
void Choose(QComboBox *ABox, const QString &AText)
{
    // findText needs an item equal to the whole text and gives -1 when there is none. QVERIFY2
    // then records the failure with the box's object name and returns from this helper before any
    // index is set.
    const int index = ABox->findText(AText);
    QVERIFY2(index >= 0, qPrintable(AText + QStringLiteral(" not offered by ") + ABox->objectName()));
    ABox->setCurrentIndex(index);
    // setCurrentIndex on its own raises only currentIndexChanged. A pick by the user also raises
    // activated, so it is emitted here as well, which reaches handlers that listen to activated
    // alone.
    emit ABox->activated(index);
}

// Collects the item texts in list order; a box with no items gives an empty list, which several
// checks expect after a list is reset.
QStringList Items(const QComboBox *ABox)
{
    QStringList items;
    for (int i = 0; i < ABox->count(); ++i)
        items << ABox->itemText(i);
    return items;
}

// Reads one column of one T_Contact row as text. The column name and id are pasted into the SQL,
// so AColumn must be a real column name; Fields(0) is the single selected column.
QString Stored(int AID, const QString &AColumn)
{
    return TQvDBFileBase::GetInstance()
        ->GetConnection()
        ->OpenQuery(QStringLiteral("SELECT %1 FROM T_Contact WHERE C_ID = %2").arg(AColumn).arg(AID), 0)
        ->Fields(0)
        ->AsString();
}

// Truncate empties an existing file first, so a shorter fixture leaves no tail of the old one. If
// the open fails, QVERIFY records it and returns before anything is written. The bytes go out as
// given, with no encoding step.
void WriteFile(const QString &AFileName, const QByteArray &ABytes)
{
    QFile file(AFileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ABytes);
}
} // namespace

// Each private slot is one test. init and cleanup run around every one of them, so no state
// carries over except the options and MRU files that tests set or restore themselves.
class TestEditContactFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedDialogService> FDialogs;
    // Each URL the replacement opener was asked to open, in order. init clears it, so counts start
    // from zero in every test.
    QList<QUrl> FOpened;
    // Temporary program folder set up once in initTestCase and handed to TAppInfo, so the window
    // reads its language and region files from here.
    QString FAppFolder;

    // The region file the window reads. init writes the fixture here before each test; some tests
    // remove it or copy the shipped file over it.
    QString RegionFileName() const
    {
        return FAppFolder + QStringLiteral("/Language/Chs/RegionInfo.ini");
    }

    // qobject_cast gives null if the editor opened is not a TEditContactForm, so callers QVERIFY
    // the result before using it.
    TEditContactForm *OpenNew()
    {
        return qobject_cast<TEditContactForm *>(
            TEditInfoBaseForm::OpenNewInfoEditor(nullptr, TContact::ClassInfo(), {}, MinInt));
    }
    // Opens the editor on the contact row with id AID, the counterpart of OpenNew for contacts
    // already saved in the data file.
    TEditContactForm *OpenStored(int AID)
    {
        return qobject_cast<TEditContactForm *>(
            TEditInfoBaseForm::OpenEditor(nullptr, TContact::ClassInfo(), MinInt, AID));
    }
    // Counts every row of T_Contact. On the new file each test starts with, this is 0 until a save
    // succeeds.
    static int StoredContacts()
    {
        return TQvDBFileBase::GetInstance()
            ->GetConnection()
            ->OpenReadOnly(QStringLiteral("SELECT COUNT(*) FROM T_Contact"))
            ->Fields(0)
            ->AsInteger();
    }
    // findChild searches all descendants by object name, not only direct children. On a miss it
    // logs a warning and returns null, so the caller's QVERIFY is what fails the test.
    template <class T> static T *Child(QWidget *AForm, const char *AName)
    {
        T *child = AForm->findChild<T *>(QLatin1String(AName));
        if (!child)
            qWarning("missing %s", AName);
        return child;
    }

private slots:
    // Runs once before all tests. The units are registered before any editor is opened, since both
    // OpenNew and OpenStored go through the registered class info.
    void initTestCase()
    {
        RegisterFoundationUnits();
        RegisterModelUnits();
        RegisterShellUnits();
        RegisterEditInfoBaseFrmUnit();
        RegisterEditContactFrmUnit();
        RegisterContactAllFieldsFramUnit();
        // A TImagesForm is created only when no instance exists yet; qApp is its parent and so
        // owns it for the rest of the run.
        if (!TImagesForm::Instance())
            new TImagesForm(qApp);
        // The lambda captures this, appends the URL to FOpened and reports success, so buttons
        // that open addresses start nothing outside the test and their requests can be checked.
        TShellOpen::SetOpener([this](const QUrl &AUrl) {
            FOpened << AUrl;
            return true;
        });

        // A program folder with the Chinese locale and a region file the tests write.
        FAppFolder = KqTest::TempPath() + QStringLiteral("/program");
        // mkpath creates each missing folder along the way, so Language/Chs exists before the
        // files below are written into it.
        QVERIFY(QDir().mkpath(FAppFolder + QStringLiteral("/Language/Chs")));
        // Language.ini selects Chs, which makes the window use the Chs folder that holds the
        // copied Local.ini and the region file.
        WriteFile(FAppFolder + QStringLiteral("/Language/Language.ini"), "[General]\r\nLanguage=Chs\r\n");
        // Local.ini comes from the real program folder, so the window's Chinese texts match what
        // the message checks compare against.
        QVERIFY(QFile::copy(KqTest::ProgramFolder() + QStringLiteral("/Language/Chs/Local.ini"),
                            FAppFolder + QStringLiteral("/Language/Chs/Local.ini")));
        // The folder is set only after its files exist, so nothing reads a half-built folder.
        TAppInfo::SetAppFolder(FAppFolder);
    }

    // Puts back an empty opener and an empty program folder, so later test classes in the same
    // process see neither the recorder nor the temporary folder.
    void cleanupTestCase()
    {
        TShellOpen::SetOpener({});
        TAppInfo::SetAppFolder(QString());
    }

    // The fixture is rewritten first because several tests remove the region file or replace it
    // with the shipped one.
    void init()
    {
        WriteFile(RegionFileName(), SRegionFixture);
        // A new service per test starts with no recorded message boxes and no queued answers, so
        // counts like MessageBoxes.size() refer to the current test only.
        FDialogs = std::make_unique<TScriptedDialogService>();
        FDialogs->Install();
        FOpened.clear();
        // Kind 0 with partial order 1 is the "surname first" layout of the name-entry data rows:
        // separate surname and given-name edits, surname on the left, with cboFullName showing the
        // composed name.
        TOptions::GetInstance()->SetEnterContactNameKind(0);
        TOptions::GetInstance()->SetEnterPartialNameOrder(1);
        // Chinese names: surname and given name without a blank.
        TOptions::GetInstance()->SetDefaultFullNameOrder(9);
        // A fresh data file per test, so stored counts, ids and MRU-driven saves cannot leak
        // between tests.
        TQvDBFileBase::GetInstance()->NewFile(KqTest::NewTempFileName(), QString());
    }

    // Windows are deleted first, while the data file is still open. Freeing a window writes its
    // recently used lists, as recentlyUsedListsOfferEarlierValues checks, so the list files are
    // removed only after that; removing them earlier would leave files for the next test.
    void cleanup()
    {
        KqTest::DeleteEditWindows();
        TQvDBFileBase::GetInstance()->Close();
        FDialogs.reset();
        for (const char *name : {"Companies", "Departments", "Salutations", "WorkPositions"})
            QFile::remove(TMRUItemsManager::GetFileName(name));
    }

    // --- region lists ------------------------------------------------------------------------

    void regionManagerReadsTheLists()
    {
        // Reads the fixture directly, without a window, so the parsing rules can be checked apart
        // from the combo boxes.
        const TRegionManager regions(RegionFileName());
        QStringList items;
        // Countries come from the Items key of the Country/Region section, in file order.
        regions.GetCountries(items);
        QCOMPARE(items, (QStringList{"中国", "Utopia"}));
        // The same list is reused for every call, and the exact compares below show that each
        // getter replaces its contents rather than appending.
        regions.GetStates(QStringLiteral("中国"), items);
        QCOMPARE(items, (QStringList{"北京市", "广东省", "Shared"}));
        // The incomplete trailing group is left out; an empty zip code is kept as empty.
        regions.GetCities(QStringLiteral("中国"), QStringLiteral("广东省"), items);
        // The 广东省 line has 11 fields: three full groups of three (name, zip, third field) plus two
        // left over. Only the three complete groups give cities, so 半截市 with its two fields is
        // dropped.
        QCOMPARE(items, (QStringList{"广州市", "深圳市", "东莞市"}));
        // The zip starts as "stale" so the compare shows that GetZipcode overwrites its out
        // parameter instead of leaving it untouched.
        QString zip = QStringLiteral("stale");
        regions.GetZipcode(QStringLiteral("中国"), QStringLiteral("广东省"), QStringLiteral("深圳市"), zip);
        QCOMPARE(zip, QStringLiteral("518000"));
        // 东莞市 has an empty second field, so its zip comes back empty and overwrites the earlier
        // 518000.
        regions.GetZipcode(QStringLiteral("中国"), QStringLiteral("广东省"), QStringLiteral("东莞市"), zip);
        QCOMPARE(zip, QString());
        // Names are looked up without regard to letter case; the first of equal names wins, and a
        // state's section is shared by every country that lists it.
        regions.GetZipcode(QStringLiteral("utopia"), QStringLiteral("SHARED"), QStringLiteral("ALPHA"), zip);
        QCOMPARE(zip, QStringLiteral("A-1"));
        regions.GetCities(QStringLiteral("中国"), QStringLiteral("Shared"), items);
        // Asked under 中国 instead of Utopia, the same Shared section gives both names, which differ
        // only by case; the city list does not merge them.
        QCOMPARE(items, (QStringList{"Alpha", "alpha"}));
        // What the lists do not hold gives nothing.
        regions.GetStates(QStringLiteral("火星"), items);
        // An unknown country gives an empty list, not an error, and no message is shown.
        QVERIFY(items.isEmpty());
        regions.GetCities(QStringLiteral("中国"), QStringLiteral("火星"), items);
        QVERIFY(items.isEmpty());
        zip = QStringLiteral("stale");
        // 朝阳区 is not among the 北京市 groups, so the "stale" value is replaced by an empty zip.
        regions.GetZipcode(QStringLiteral("中国"), QStringLiteral("北京市"), QStringLiteral("朝阳区"), zip);
        QCOMPARE(zip, QString());
        // CountryCode comes from the Country/Region Code key of the country's own section.
        QCOMPARE(regions.FindCountry(QStringLiteral("中国"))->CountryCode, QStringLiteral("CN"));
    }

    void damagedRegionFilesGiveEmptyListsQuietly_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("countries");
        // An empty content means the file is removed and not written again, which is the "missing"
        // case.
        QTest::newRow("missing") << QByteArray() << QStringList();
        // The explicit length of 21 keeps the embedded zero bytes, which a plain C string would
        // cut off at the first one.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe[\x01\x02=\x80\x81\n[[[]]]==\r\x00", 21) << QStringList();
        // Empty entries in the country list are skipped, leaving only A. The [A] and [X] sections
        // give no usable states or cities.
        QTest::newRow("no sections for the items")
            << QByteArray("[Country/Region]\nItems=,,A,,\n[A]\nItems=,X\n[X]\n") << QStringList{"A"};
        // The section header lacks its closing bracket and the last line ends early; the country
        // list before them is still read.
        QTest::newRow("truncated line") << QByteArray("[Country/Region]\nItems=中国\n[中国\nItems=北京")
                                        << QStringList{"中国"};
    }
    void damagedRegionFilesGiveEmptyListsQuietly()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, countries);
        // The removal comes first so that the "missing" row really has no file, since init wrote
        // the fixture before this test.
        QFile::remove(RegionFileName());
        if (!content.isEmpty())
            WriteFile(RegionFileName(), content);
        TEditContactForm *form = OpenNew();
        QVERIFY(form);
        // The country box shows exactly the countries the damaged file still yields, possibly
        // none.
        QCOMPARE(Items(form->cboCountry), countries);
        // States and cities of what is there are empty, and nothing was said.
        Choose(form->cboAddressType, QStringLiteral("家庭地址"));
        QVERIFY(Items(form->cboCity).isEmpty());
        // No message box was recorded, so bad region data stays silent for the user.
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
    }

    // A box takes 32,767 characters; a longer paste keeps its start and says so, in the line edits
    // and the editable lists alike.
    void aTextTooLongToHoldIsTold_data()
    {
        // The row names are the labels the user sees; control is the widget's object name and
        // field the contact column it writes.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("field");
        QTest::newRow("名字") << "edtFirstName"
                              << "C_FirstName";
        QTest::newRow("姓名") << "cboFullName"
                              << "C_FullName";
        QTest::newRow("称谓") << "cboSalutation"
                              << "C_Salutation";
        QTest::newRow("表示为") << "cboTitle"
                                << "C_Title";
        QTest::newRow("单位名称") << "cboCompany"
                                  << "C_Company";
        QTest::newRow("职位") << "cboWorkPosition"
                              << "C_WorkPosition";
    }
    void aTextTooLongToHoldIsTold()
    {
        QFETCH(QString, control);
        QFETCH(QString, field);
        TEditContactForm *form = OpenNew();
        QVERIFY(form);
        // Showing and activating the window is needed because the paste below is a real key event
        // that goes to the focused widget of the active window.
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QWidget *box = form->findChild<QWidget *>(control);
        QVERIFY(box && box->isVisible());
        // For an editable combo the keys go to its line edit, so that is where the paste is sent.
        auto *edit = qobject_cast<QLineEdit *>(box);
        if (auto *combo = qobject_cast<QComboBox *>(box))
            edit = combo->lineEdit();
        QVERIFY(edit);
        edit->setFocus();
        // 40,000 characters is more than the 32,767 a QLineEdit holds by default, so the paste
        // must be cut.
        QApplication::clipboard()->setText(QString(40000, QChar(u'名')));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // QTRY_COMPARE keeps processing events until the count matches or it times out, so a
        // warning shown after the paste returns is still counted.
        QTRY_COMPARE(FDialogs->MessageBoxes.size(), 1);
        QCOMPARE(FDialogs->MessageBoxes.first().Icon, QMessageBox::Warning);
        QCOMPARE(FDialogs->MessageBoxes.first().Text,
                 QStringLiteral("此框最多可容纳 32767 个字符，文字已填满此框，超出的部分没有输入。"));
        // Of the 40,000 pasted characters, 32,767 reach the contact field and 7,233 are dropped,
        // matching the warning text.
        QCOMPARE(form->GetContact()->GetFieldValue(field).toString().size(), 32767);
        // An edit that leaves room says nothing.
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Lets any queued handler run before the count is read, so a late second warning would be
        // caught.
        QCoreApplication::processEvents();
        QCOMPARE(FDialogs->MessageBoxes.size(), 1);
    }

    // A birthday or anniversary typed that is no date, the box still holding it: a save says so and
    // keeps the window and the text, and so does closing after "是"; the date mended is stored, and
    // the box's "清除" empties it whatever it holds, so that the save goes through.
    void aTypedTextThatIsNoDateStopsTheSave_data()
    {
        // byClosing tries to close the window instead of using Save and Close; anniversary picks
        // which date box is used.
        QTest::addColumn<bool>("byClosing");
        QTest::addColumn<bool>("anniversary");
        QTest::addColumn<bool>("cleared"); // mended with "清除" instead of a date typed
        // Four rows cover both close paths, both date boxes and both ways of mending the date.
        QTest::newRow("保存并关闭") << false << false << false;
        QTest::newRow("closed, 是") << true << false << false;
        QTest::newRow("纪念日, 清除") << false << true << true;
        QTest::newRow("生日, closed, 是, 清除") << true << false << true;
    }
    // The invalid date is typed before any save, so the window must stop both the direct save and
    // the save offered when closing.
    void aTypedTextThatIsNoDateStopsTheSave()
    {
        QFETCH(bool, byClosing);
        QFETCH(bool, anniversary);
        QFETCH(bool, cleared);
        TEditContactForm *form = OpenNew();
        QVERIFY(form);
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        // Typing "Li" gives the contact a change and a name; the close question quotes that name
        // in “Li”.
        form->edtFirstName->setFocus();
        QTest::keyClicks(form->edtFirstName, QStringLiteral("Li"));
        TkqDBDateEdit *box = anniversary ? form->deAnniversary : form->deBirthday;
        auto *tabs = form->findChild<QTabWidget *>();
        QVERIFY(tabs);
        // The tab holding the chosen date box is made current so its editor is visible and can
        // take the keys.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(box))
                tabs->setCurrentIndex(i);
        QDateEdit *editor = box->DateEditor();
        QVERIFY(editor && editor->isVisible());
        editor->setFocus();
        // February 2026 has 28 days, so 2026-02-30 cannot be read as a date.
        QTest::keyClicks(editor, QStringLiteral("2026-02-30"));
        // The expected refusal shows today's date as the example, built from TClock::Today so it
        // matches on whatever day the test runs.
        const QString refused = QStringLiteral("“2026-02-30”不是有效的日期，请按“年-月-日”输入，例如 %1。")
                                    .arg(TClock::Today().toString(QStringLiteral("yyyy-MM-dd")));
        if (byClosing)
        {
            // Answers are queued in the order the boxes appear: Yes to the question whether to
            // save, then Ok to the refusal of the date.
            FDialogs->AnswerMessageBox(QMessageBox::Yes);
            FDialogs->AnswerMessageBox(QMessageBox::Ok);
            // close() returns false because the refused save keeps the window open.
            QVERIFY(!form->close());
            QCOMPARE(FDialogs->MessageBoxes.size(), 2);
            QCOMPARE(FDialogs->MessageBoxes.at(0).Text, QStringLiteral("是否保存对“Li”的更改？"));
        }
        else
        {
            // The save path shows only the refusal, so only one answer is queued.
            FDialogs->AnswerMessageBox(QMessageBox::Ok);
            form->actFileSaveAndClose->trigger();
            QCOMPARE(FDialogs->MessageBoxes.size(), 1);
        }
        // The refusal is the last box on both paths, since on the close path it follows the
        // question.
        QCOMPARE(FDialogs->MessageBoxes.constLast().Text, refused);
        QVERIFY(form->isVisible());
        // The typed text is kept as typed, so the user can correct it rather than type it again.
        QCOMPARE(editor->findChild<QLineEdit *>()->text(), QStringLiteral("2026-02-30"));
        // Focus goes back to the date editor, where the wrong text is.
        QCOMPARE(QApplication::focusWidget(), editor);
        // No row was written, on either path.
        QCOMPARE(StoredContacts(), 0);
        // The box count so far, so the checks after the mend can show that the save that follows
        // raises no further box.
        const int messages = int(FDialogs->MessageBoxes.size());

        if (cleared)
        {
            // The clear button must empty the box even though it holds text that is no date.
            QTest::mouseClick(box->ClearButton(), Qt::LeftButton);
            // Compared after trimming, so only visible characters count.
            QCOMPARE(editor->findChild<QLineEdit *>()->text().trimmed(), QString());
        }
        else
        {
            // Selecting all first makes the typed date replace the old text instead of joining it.
            editor->findChild<QLineEdit *>()->selectAll();
            QTest::keyClicks(editor, QStringLiteral("2026-02-28"));
        }
        form->actFileSaveAndClose->trigger();
        QVERIFY(!form->isVisible());
        QCOMPARE(FDialogs->MessageBoxes.size(), messages);
        QCOMPARE(StoredContacts(), 1);
        // Reads the column of the box that was used; the table holds only this one contact.
        const IDataSetSourcePtr stored = TQvDBFileBase::GetInstance()->GetConnection()->OpenReadOnly(
            QStringLiteral("SELECT %1 FROM T_Contact")
                .arg(anniversary ? QStringLiteral("C_Anniversary") : QStringLiteral("C_Birthday")));
        // A cleared box is stored as NULL, while a mended one keeps the date that was typed.
        if (cleared)
            QVERIFY(stored->Fields(0)->IsNull());
        else
            QCOMPARE(DateTimeToQDate(stored->Fields(0)->AsDateTime()), QDate(2026, 2, 28));
    }

    // Reads the region file shipped with the program rather than the fixture, so these checks
    // follow the real data.
    void shippedRegionFileListsChina()
    {
        const TRegionManager regions(KqTest::ProgramFolder() + QStringLiteral("/Language/Chs/RegionInfo.ini"));
        QStringList items;
        regions.GetCountries(items);
        QCOMPARE(items, QStringList{"中国"});
        regions.GetStates(QStringLiteral("中国"), items);
        // Exactly 34 state entries for 中国 in the shipped file.
        QCOMPARE(items.size(), 34);
        QVERIFY(items.contains(QStringLiteral("广西壮族自治区")));
        QVERIFY(items.contains(QStringLiteral("澳门特别行政区")));
        regions.GetCities(QStringLiteral("中国"), QStringLiteral("北京市"), items);
        QVERIFY(items.contains(QStringLiteral("海淀区")));
        regions.GetCities(QStringLiteral("中国"), QStringLiteral("湖北省"), items);
        QVERIFY(items.contains(QStringLiteral("武汉市")));
        // County-level cities directly under the province stand beside the prefectures.
        QVERIFY(items.contains(QStringLiteral("仙桃市")));
        // No city entry carries the text 行政区划; each item must be a usable place name.
        for (const QString &city : items)
            QVERIFY2(!city.contains(QStringLiteral("行政区划")), qPrintable(city));

        // Postal codes by today's name, by a former name, for a county-level city under its province, and none
        // where the postal table has no row.
        const struct
        {
            // One row per lookup: state, city and the zip expected; an empty Zip means no code is
            // expected.
            const char *State, *City, *Zip;
        } codes[] = {{"北京市", "海淀区", "100089"}, {"北京市", "密云区", "101500"},
                     {"湖北省", "襄阳市", "441000"}, {"湖北省", "仙桃市", "433000"},
                     {"广东省", "深圳市", "518000"}, {"西藏自治区", "昌都市", "854000"},
                     {"山东省", "菏泽市", ""},       {"香港特别行政区", "中西区", ""}};
        for (const auto &code : codes)
        {
            // The preset "x" shows that each lookup overwrites the zip, including the rows that
            // expect an empty code.
            QString zip = QStringLiteral("x");
            // The table holds UTF-8 C strings, so each field is turned into a QString before the
            // lookup and the compare.
            regions.GetZipcode(QStringLiteral("中国"), QString::fromUtf8(code.State), QString::fromUtf8(code.City),
                               zip);
            QCOMPARE(zip, QString::fromUtf8(code.Zip));
        }
    }

    void shippedRegionFileFillsThePostalCode()
    {
        // The fixture is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(RegionFileName());
        QVERIFY(
            QFile::copy(KqTest::ProgramFolder() + QStringLiteral("/Language/Chs/RegionInfo.ini"), RegionFileName()));
        TEditContactForm *form = OpenNew();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        TContact *contact = form->GetContact();
        // A new contact starts on the business address, which is why the zip lands in
        // GetBusinessZipcode.
        Choose(form->cboState, QStringLiteral("北京市"));
        Choose(form->cboCity, QStringLiteral("海淀区"));
        QCOMPARE(form->edtZipcode->text(), QStringLiteral("100089"));
        QCOMPARE(contact->GetBusinessZipcode(), QStringLiteral("100089"));
        // A district without a code leaves the field as it was, empty or typed.
        TypeInto(form->edtZipcode, QString());
        Choose(form->cboState, QStringLiteral("香港特别行政区"));
        Choose(form->cboCity, QStringLiteral("中西区"));
        QCOMPARE(contact->GetBusinessCity(), QStringLiteral("中西区"));
        QVERIFY(form->edtZipcode->text().isEmpty());
        QVERIFY(contact->GetBusinessZipcode().isEmpty());
        // A code the user typed is kept when another city is chosen, even though the new city is
        // in the lists.
        TypeInto(form->edtZipcode, QStringLiteral("999077"));
        Choose(form->cboCity, QStringLiteral("湾仔区"));
        QCOMPARE(contact->GetBusinessZipcode(), QStringLiteral("999077"));
    }

    // The code the window fills in for the city chosen is selected when the box takes the focus,
    // by Tab, Shift+Tab or a click: typing replaces it. A code the user typed is edited as typed.
    void aFilledPostalCodeIsReplacedByTyping_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("focusBy");
        // The address enumerators also serve as indexes of cboAddressType, as the setCurrentIndex
        // call below uses them.
        const int work = TEditContactForm::atBusiness;
        const int home = TEditContactForm::atHome;
        // Each address type is tried with a different way of entering the box, so every focus path
        // is covered.
        QTest::newRow("work address, click") << work << "click";
        QTest::newRow("work address, Tab") << work << "tab";
        QTest::newRow("home address, click") << home << "click";
        QTest::newRow("home address, Shift+Tab") << home << "backtab";
    }
    void aFilledPostalCodeIsReplacedByTyping()
    {
        QFETCH(int, address);
        QFETCH(QString, focusBy);
        TEditContactForm *form = OpenNew();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        // The address type is set before the city is chosen, so the code is filled into that
        // address's own column.
        form->cboAddressType->setCurrentIndex(address);
        TypeInto(form->edtLastName, QStringLiteral("王"));
        Choose(form->cboState, QStringLiteral("北京市"));
        Choose(form->cboCity, QStringLiteral("东城区"));
        // 东城区 is the first group of 北京市 in the fixture, with zip 100010.
        QCOMPARE(form->edtZipcode->text(), QStringLiteral("100010"));
        // The column where the chosen address keeps its postal code, read back from the contact
        // and after the save.
        const QString column =
            address == TEditContactForm::atHome ? QStringLiteral("C_HomeZipcode") : QStringLiteral("C_BusinessZipcode");
        const auto focusZipcode = [&] {
            if (focusBy == QLatin1String("click"))
                QTest::mouseClick(form->edtZipcode, Qt::LeftButton, {},
                                  QPoint(form->edtZipcode->width() - 6, form->edtZipcode->height() / 2));
            else if (focusBy == QLatin1String("tab"))
            {
                // Tab from the street box, which comes just before the postal code in the address
                // block's tab order.
                form->memStreet->setFocus();
                QTest::keyClick(form->memStreet, Qt::Key_Tab);
            }
            else
            {
                // Shift+Tab starts from the widget that follows the postal code in the page's tab
                // chain. QList::value gives null past the end, which QVERIFY catches if the postal
                // code is the last in the chain.
                const QList<QWidget *> chain = KqTest::TabChain(form, form->tsGeneral);
                QWidget *next = chain.value(chain.indexOf(form->edtZipcode) + 1);
                QVERIFY(next);
                next->setFocus();
                QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
            }
            // Waits until the focus has really arrived, since key events may be handled later.
            QTRY_VERIFY(form->edtZipcode->hasFocus());
        };
        focusZipcode();
        // The whole filled code must be selected, so the digits typed next replace it.
        QCOMPARE(form->edtZipcode->selectedText(), QStringLiteral("100010"));
        QTest::keyClicks(form->edtZipcode, QStringLiteral("100022"));
        QCOMPARE(form->edtZipcode->text(), QStringLiteral("100022"));
        // The contact field follows the typing at once, before any save.
        QCOMPARE(form->GetContact()->FieldByName(column)->AsString(), QStringLiteral("100022"));

        // The user's own code: the focus leaves and comes back, and what is typed joins it.
        form->edtFirstName->setFocus();
        focusZipcode();
        // A QLineEdit already selects everything when Tab or Shift+Tab brings the focus, so the
        // check binds only the click: a code the user typed must not be selected then.
        QVERIFY(!form->edtZipcode->hasSelectedText() || focusBy != QLatin1String("click"));
        // end(false) moves the caret to the end without selecting, so the digit typed next is
        // appended.
        form->edtZipcode->end(false);
        QTest::keyClicks(form->edtZipcode, QStringLiteral("9"));
        // "100022" with the typed "9" gives "1000229".
        QCOMPARE(form->edtZipcode->text(), QStringLiteral("1000229"));
        form->actFileSave->trigger();
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
        // The stored column holds the edited code, and the save raised no message.
        QCOMPARE(Stored(form->GetInfoID(), column), QStringLiteral("1000229"));
    }

    // Tab walks every page in the order it reads: along a line to the right, down a column, then
    // on to the next column. The address block reads country, province, city, street, postal code.
    void tabFollowsTheReadingOrderOfEveryPage()
    {
        TEditContactForm *form = OpenNew();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Every page is made current in turn, since a hidden page gives no usable geometry.
        for (int tab = 0; tab < form->pcMain->count(); ++tab)
        {
            form->pcMain->setCurrentIndex(tab);
            QWidget *page = form->pcMain->widget(tab);
            // Lets the page just made current lay itself out before its tab chain and positions
            // are read.
            QCoreApplication::processEvents();
            // Collects the page's widgets in the order Tab visits them.
            const QList<QWidget *> chain = KqTest::TabChain(form, page);
            QVERIFY2(!chain.isEmpty(), qPrintable(page->objectName()));
            for (int i = 1; i < chain.size(); ++i)
            {
                // A rich-text or plain-text editor keeps Tab for itself (a tab character): no
                // step of Tab leads out of it.
                if (auto *text = qobject_cast<QTextEdit *>(chain.at(i - 1));
                    text && !text->tabChangesFocus() && !text->isReadOnly())
                    continue;
                if (auto *text = qobject_cast<QPlainTextEdit *>(chain.at(i - 1));
                    text && !text->tabChangesFocus() && !text->isReadOnly())
                    continue;
                // Gives an empty string when the second widget follows the first in reading order,
                // otherwise a description of the fault, which the QVERIFY2 prints with the page
                // name.
                const QString fault = KqTest::AgainstReadingOrder(chain.at(i - 1), chain.at(i), page);
                QVERIFY2(fault.isEmpty(), qPrintable(page->objectName() + QStringLiteral(": ") + fault));
            }
        }

        // Through the address block by the keyboard, for either address.
        form->pcMain->setCurrentWidget(form->tsGeneral);
        // Both addresses are walked, since the block shows different values for each.
        for (const int address : {TEditContactForm::atBusiness, TEditContactForm::atHome})
        {
            form->cboAddressType->setCurrentIndex(address);
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form));
            // TabFocusReason makes the focus arrive as it would from the keyboard.
            form->cboCountry->setFocus(Qt::TabFocusReason);
            QStringList visited{QApplication::focusWidget()->objectName()};
            // Four Tab presses from the country box visit the four other boxes of the block, five
            // names in all.
            for (int i = 0; i < 4; ++i)
            {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget *focused = QApplication::focusWidget();
                // The focus can land on an inner widget without a name, such as a combo's line
                // edit, so the walk goes up to the nearest named parent.
                while (focused && focused->objectName().isEmpty())
                    focused = focused->parentWidget();
                visited << (focused ? focused->objectName() : QString());
            }
            QCOMPARE(visited, (QStringList{"cboCountry", "cboState", "cboCity", "memStreet", "edtZipcode"}));
        }
    }

    // --- name entry ----------------------------------------------------------------------------

    void nameEntryComposesNamesTitlesAndAbbreviations_data()
    {
        // kind picks the name layout, order the order of the partial-name edits, and focus the
        // edit expected to take the focus first.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("focus");
        QTest::newRow("surname first") << 0 << 1 << "edtLastName";
        QTest::newRow("given name first") << 0 << 0 << "edtFirstName";
        QTest::newRow("full name at once") << 1 << 0 << "edtFullName";
    }
    // Whatever the layout, the same name must yield the same parts, full name, title and
    // abbreviation.
    void nameEntryComposesNamesTitlesAndAbbreviations()
    {
        QFETCH(int, kind);
        QFETCH(int, order);
        QFETCH(QString, focus);
        // The options are set before the window opens so its layout follows them from the start.
        TOptions::GetInstance()->SetEnterContactNameKind(kind);
        TOptions::GetInstance()->SetEnterPartialNameOrder(order);
        TEditContactForm *form = OpenNew();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // The first edit to take focus depends on the layout: the surname or given name for kind
        // 0, the full-name edit for kind 1.
        QCOMPARE(form->GetInitialFocusControl()->objectName(), focus);
        // Kind 1 shows a single full-name edit; kind 0 shows the combo and the separate surname
        // and given-name edits.
        QCOMPARE(form->edtFullName->isVisible(), kind == 1);
        QCOMPARE(form->cboFullName->isVisible(), kind == 0);
        QCOMPARE(form->edtLastName->isVisible(), kind == 0);
        if (kind == 0)
        {
            // The first edit of the row comes first in the tab order too.
            QWidget *first = order == 1 ? static_cast<QWidget *>(form->edtLastName) : form->edtFirstName;
            QWidget *second = order == 1 ? static_cast<QWidget *>(form->edtFirstName) : form->edtLastName;
            // The edit meant to come first sits to the left in the row.
            QVERIFY(first->x() < second->x());
            // nextInFocusChain also goes through widgets that take no Tab focus, so those are
            // skipped until the next one Tab would reach.
            QWidget *next = first->nextInFocusChain();
            while (next && !(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            QCOMPARE(next, second);
            TypeInto(form->edtLastName, QStringLiteral("欧阳"));
            TypeInto(form->edtFirstName, QStringLiteral("锋"));
            // With the full-name order set in init, 欧阳 and 锋 join without a blank into 欧阳锋.
            QCOMPARE(form->cboFullName->currentText(), QStringLiteral("欧阳锋"));
            // The drop-down offers the other orders of the same parts.
            QVERIFY(Items(form->cboFullName).contains(QStringLiteral("欧阳锋")));
            QVERIFY(Items(form->cboFullName).contains(QStringLiteral("锋欧阳")));
        }
        else
            TypeInto(form->edtFullName, QStringLiteral("欧阳锋"));
        TContact *contact = form->GetContact();
        QCOMPARE(contact->GetFullName(), QStringLiteral("欧阳锋"));
        QCOMPARE(contact->GetLastName(), QStringLiteral("欧阳"));
        QCOMPARE(contact->GetFirstName(), QStringLiteral("锋"));
        // The abbreviation is stored between semicolons; with no company, title and abbreviation
        // match the name's own.
        QCOMPARE(contact->GetFullNameAbbr(), QStringLiteral(";OYF;"));
        QCOMPARE(form->cboTitle->currentText(), QStringLiteral("欧阳锋"));
        QCOMPARE(contact->GetTitleAbbr(), QStringLiteral(";OYF;"));

        // The title drop-down offers the compositions with the company.
        TypeInto(form->cboCompany->lineEdit(), QStringLiteral("白驼山"));
        // With a company set, the title list offers name-and-company orders, joined by a comma and
        // a blank.
        QVERIFY(Items(form->cboTitle).contains(QStringLiteral("欧阳锋, 白驼山")));
        Choose(form->cboTitle, QStringLiteral("白驼山, 欧阳锋"));
        QCOMPARE(contact->GetTitle(), QStringLiteral("白驼山, 欧阳锋"));
        // The chosen composition is kept as title order 4 together with its text.
        QCOMPARE(contact->GetTitleOrder(), 4);
        // The abbreviation now starts from the company, which leads the chosen title.
        QVERIFY(contact->GetTitleAbbr().startsWith(QStringLiteral(";BTS")));

        form->actFileSave->trigger();
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
        // The stored abbreviation of the full name is unchanged by the title choice.
        QCOMPARE(Stored(contact->GetID(), QStringLiteral("C_FullNameAbbr")), QStringLiteral(";OYF;"));
        // The window title shows the contact's title followed by " - 联系人".
        QCOMPARE(form->windowTitle(), QStringLiteral("白驼山, 欧阳锋 - 联系人"));
    }

    // Contacts stored with a full name only (as older files and imports have them) open with the
    // name split by the surname table; typing a given name keeps the surname.
    void aContactWithOnlyAFullNameOpensWithItsParts()
    {
        // A contact saved in code with only a full name, standing for rows that carry no separate
        // parts.
        auto stored = TContact::Create(MinInt, true);
        stored->SetFullName(QStringLiteral("王芳"));
        stored->SetMobile(QStringLiteral("13911026789"));
        stored->Save();
        // The stored row has no surname, so the parts seen next come from the window's own split.
        QVERIFY(stored->GetLastName().isEmpty());
        TEditContactForm *form = OpenStored(stored->GetID());
        QCOMPARE(form->edtLastName->text(), QStringLiteral("王"));
        QCOMPARE(form->edtFirstName->text(), QStringLiteral("芳"));
        QCOMPARE(form->cboFullName->currentText(), QStringLiteral("王芳"));
        // Changing the given name rebuilds the full name around the surname the window split off.
        TypeInto(form->edtFirstName, QStringLiteral("芬"));
        QCOMPARE(form->cboFullName->currentText(), QStringLiteral("王芬"));
        form->actFileSaveAndClose->trigger();
        QCOMPARE(Stored(stored->GetID(), QStringLiteral("C_FullName")), QStringLiteral("王芬"));
        QCOMPARE(Stored(stored->GetID(), QStringLiteral("C_LastName")), QStringLiteral("王"));
        // A field not touched in the window survives the save unchanged.
        QCOMPARE(Stored(stored->GetID(), QStringLiteral("C_Mobile")), QStringLiteral("13911026789"));

        // Only looking at such a contact changes nothing: closing asks no question.
        auto other = TContact::Create(MinInt, true);
        other->SetFullName(QStringLiteral("欧阳明"));
        other->Save();
        form = OpenStored(other->GetID());
        QCOMPARE(form->edtLastName->text(), QStringLiteral("欧阳"));
        // The split alone does not count as a change, so closing raises no question.
        form->close();
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
    }

    void optionChangesRelayoutOpenWindows()
    {
        TEditContactForm *form = OpenNew();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // The first IM type is QQ before any option change.
        QCOMPARE(form->cboIMType->itemText(0), QStringLiteral("QQ"));
        // IM title 1 of the options is shown as item 0 of cboIMType, as the checks after the
        // contact notification show.
        TOptions::GetInstance()->SetIMTitle(1, QStringLiteral("钉钉"));
        TOptions::GetInstance()->SetEnterContactNameKind(1);
        // Another group of options changes nothing here.
        TOptionsNotificationMgr::GetInstance()->NotifyOptionsChanged(ocbCalendar);
        QCOMPARE(form->cboIMType->itemText(0), QStringLiteral("QQ"));
        QVERIFY(form->cboFullName->isVisible());
        // Only the contact group's notice makes the open window rebuild its IM list and name
        // layout.
        TOptionsNotificationMgr::GetInstance()->NotifyOptionsChanged(ocbContact);
        QCOMPARE(form->cboIMType->itemText(0), QStringLiteral("钉钉"));
        QVERIFY(form->edtFullName->isVisible());
        QVERIFY(!form->cboFullName->isVisible());
        // Options outlive a test and init resets only the name-entry ones, so the IM title is put
        // back here.
        TOptions::GetInstance()->SetIMTitle(1, QStringLiteral("QQ"));
        // A damaged option value opens the window in the first layout rather than not at all.
        TOptions::GetInstance()->SetEnterContactNameKind(7);
        TOptionsNotificationMgr::GetInstance()->NotifyOptionsChanged(ocbContact);
        QVERIFY(form->cboFullName->isVisible());
    }

    // --- type boxes ----------------------------------------------------------------------------

    void typeBoxesStartOnTheFilledColumn_data()
    {
        QTest::addColumn<QStringList>("filled");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("index");
        // Each row fills the named columns with "v-" plus the column name, saves, and names the
        // type box and the index it must open on.
        QTest::newRow("home fax only") << QStringList{"C_HomeFax"} << "cboFaxType" << 1;
        // With both faxes filled the box opens on index 0 instead of the home fax's 1.
        QTest::newRow("both faxes") << QStringList{"C_HomeFax", "C_BusinessFax"} << "cboFaxType" << 0;
        QTest::newRow("pager only") << QStringList{"C_Pager"} << "cboMobileOrPagerType" << 5;
        // With PAS and pager filled the box opens on 4, not on the pager's 5.
        QTest::newRow("PAS and pager") << QStringList{"C_PAS", "C_Pager"} << "cboMobileOrPagerType" << 4;
        QTest::newRow("third mobile only") << QStringList{"C_Mobile3"} << "cboMobileOrPagerType" << 0;
        QTest::newRow("personal page only") << QStringList{"C_PersonalWebPage"} << "cboWebPageType" << 1;
        QTest::newRow("third IM") << QStringList{"C_IM3", "C_IM4"} << "cboIMType" << 2;
        QTest::newRow("second phone") << QStringList{"C_BusinessPhone2"} << "cboBusinessPhoneType" << 0;
    }
    // The contact is saved and opened from the file, so the start index comes from the stored row.
    void typeBoxesStartOnTheFilledColumn()
    {
        QFETCH(QStringList, filled);
        QFETCH(QString, box);
        QFETCH(int, index);
        auto contact = TContact::Create(MinInt, true);
        contact->SetFullName(QStringLiteral("张三"));
        // FieldByName reaches any column by name, so each row can fill different columns with the
        // same code.
        for (const QString &field : filled)
            contact->FieldByName(field)->SetAsString(QStringLiteral("v-") + field);
        contact->Save();
        TEditContactForm *form = OpenStored(contact->GetID());
        QVERIFY(form);
        auto *typeBox = form->findChild<QComboBox *>(box);
        QVERIFY(typeBox);
        QCOMPARE(typeBox->currentIndex(), index);
    }

    void typeBoxesSwitchTheColumnAnEditShows()
    {
        auto contact = TContact::Create(MinInt, true);
        contact->SetFullName(QStringLiteral("张三"));
        contact->SetBusinessPhone(QStringLiteral("010-1"));
        contact->SetBusinessPhone2(QStringLiteral("010-2"));
        contact->SetMobile(QStringLiteral("139"));
        contact->SetPager(QStringLiteral("126"));
        contact->Save();
        const int id = contact->GetID();
        TEditContactForm *form = OpenStored(id);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->edtBusinessPhone->text(), QStringLiteral("010-1"));
        // Choosing another type shows that column's value in the same edit.
        Choose(form->cboBusinessPhoneType, QStringLiteral("单位电话2"));
        QCOMPARE(form->edtBusinessPhone->text(), QStringLiteral("010-2"));
        // 单位电话4 is empty, so the edit shows nothing.
        Choose(form->cboBusinessPhoneType, QStringLiteral("单位电话4"));
        QCOMPARE(form->edtBusinessPhone->text(), QString());
        // Typing fills only the column the box shows; phone 2 keeps its value.
        TypeInto(form->edtBusinessPhone, QStringLiteral("020-4"));
        QCOMPARE(form->GetContact()->GetBusinessPhone4(), QStringLiteral("020-4"));
        QCOMPARE(form->GetContact()->GetBusinessPhone2(), QStringLiteral("010-2"));
        QCOMPARE(form->edtMobileOrPager->text(), QStringLiteral("139"));
        // 呼机 switches the same edit over to the pager column.
        Choose(form->cboMobileOrPagerType, QStringLiteral("呼机"));
        QCOMPARE(form->edtMobileOrPager->text(), QStringLiteral("126"));
        TypeInto(form->edtMobileOrPager, QStringLiteral("127"));
        form->actFileSave->trigger();
        // The first business phone, not touched in the window, is stored as it was.
        QCOMPARE(Stored(id, QStringLiteral("C_BusinessPhone")), QStringLiteral("010-1"));
        // The gap before the fourth phone closes when the contact is stored.
        QCOMPARE(Stored(id, QStringLiteral("C_BusinessPhone3")), QStringLiteral("020-4"));
        QCOMPARE(Stored(id, QStringLiteral("C_Pager")), QStringLiteral("127"));
        QCOMPARE(Stored(id, QStringLiteral("C_Mobile")), QStringLiteral("139"));
        // Every box's columns, and an index outside them is an internal error.
        QCOMPARE(TEditContactForm::TypeBoxFields(QStringLiteral("cboMobileOrPagerType")).size(), 6);
        // The fax rows above use indexes 0 and 1 only; asking for index 2 must throw
        // EAssertionFailed instead of giving some column.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TEditContactForm::TypeBoxField(QStringLiteral("cboFaxType"), 2));
    }

    // --- address block -------------------------------------------------------------------------

    void provinceAndCityFillThePostalCode()
    {
        TEditContactForm *form = OpenNew();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        TContact *contact = form->GetContact();
        // A new contact's countries are the default country, so its provinces are offered at once.
        QCOMPARE(form->cboCountry->currentText(), QStringLiteral("中国"));
        // The states of 中国 come in fixture order.
        QCOMPARE(Items(form->cboState), (QStringList{"北京市", "广东省", "Shared"}));
        // No state is chosen yet, so no city is offered.
        QVERIFY(Items(form->cboCity).isEmpty());
        Choose(form->cboState, QStringLiteral("广东省"));
        // Choosing 广东省 offers its three complete groups, without 半截市.
        QCOMPARE(Items(form->cboCity), (QStringList{"广州市", "深圳市", "东莞市"}));
        // Choosing a state alone fills no code.
        QVERIFY(form->edtZipcode->text().isEmpty());
        Choose(form->cboCity, QStringLiteral("深圳市"));
        QCOMPARE(contact->GetBusinessCity(), QStringLiteral("深圳市"));
        QCOMPARE(form->edtZipcode->text(), QStringLiteral("518000"));
        QCOMPARE(contact->GetBusinessZipcode(), QStringLiteral("518000"));
        // A code the user typed stays whatever city is chosen next.
        TypeInto(form->edtZipcode, QStringLiteral("518057"));
        Choose(form->cboCity, QStringLiteral("广州市"));
        QCOMPARE(contact->GetBusinessZipcode(), QStringLiteral("518057"));
        // A city typed by hand that the lists lack fills nothing.
        TypeInto(form->edtZipcode, QString());
        TypeInto(form->cboCity->lineEdit(), QStringLiteral("不存在市"));
        // Compared after trimming, so only visible characters count.
        QVERIFY(contact->GetBusinessZipcode().trimmed().isEmpty());

        // The home address: its own columns, lists and mailing flag.
        QVERIFY(form->chkIsMailingAddress->isChecked());
        Choose(form->cboAddressType, QStringLiteral("家庭地址"));
        // The home address is not the mailing address, so the box shows it unchecked.
        QVERIFY(!form->chkIsMailingAddress->isChecked());
        QVERIFY(form->edtZipcode->text().isEmpty());
        // The home address has no state yet, so its city list is empty.
        QVERIFY(Items(form->cboCity).isEmpty());
        Choose(form->cboState, QStringLiteral("北京市"));
        Choose(form->cboCity, QStringLiteral("海淀区"));
        // 海淀区 is the second group of 北京市 in the fixture, with zip 100080.
        QCOMPARE(contact->GetHomeZipcode(), QStringLiteral("100080"));
        // The business city typed earlier stays in its own column.
        QCOMPARE(contact->GetBusinessCity(), QStringLiteral("不存在市"));
        TypeInto(form->memStreet, QStringLiteral("中关村大街1号"));
        QCOMPARE(contact->GetHomeStreet(), QStringLiteral("中关村大街1号"));
        form->chkIsMailingAddress->setChecked(true);
        // Checking the box while the home address shows makes mailing type 1.
        QCOMPARE(contact->GetMailingAddressType(), 1);
        Choose(form->cboAddressType, QStringLiteral("单位地址"));
        // Back on the business address the box reads unchecked, and the city list is rebuilt from
        // the business state 广东省.
        QVERIFY(!form->chkIsMailingAddress->isChecked());
        QCOMPARE(Items(form->cboCity), (QStringList{"广州市", "深圳市", "东莞市"}));
        form->chkIsMailingAddress->setChecked(true);
        form->chkIsMailingAddress->setChecked(false);
        // Checking and then unchecking leaves no mailing address at all.
        QCOMPARE(contact->GetMailingAddressType(), TEditContactForm::NoMailingAddress);

        // Stored and opened again: the window opens on the mailing address.
        contact->SetMailingAddressType(1);
        TypeInto(form->edtFirstName, QStringLiteral("三"));
        form->actFileSave->trigger();
        const int id = contact->GetID();
        form->close();
        form = OpenStored(id);
        // Index 1 is the home address, which type 1 marks as the mailing one, so the window opens
        // on it.
        QCOMPARE(form->cboAddressType->currentIndex(), 1);
        QVERIFY(form->chkIsMailingAddress->isChecked());
        QCOMPARE(form->edtZipcode->text(), QStringLiteral("100080"));
        // The city list belongs to the home state 北京市.
        QCOMPARE(Items(form->cboCity), (QStringList{"东城区", "海淀区"}));
    }

    // --- photos ----------------------------------------------------------------------------------

    // Another place saves the contact while its window is open: photos not changed in the window
    // follow that save and show in the photo tab; photos changed in both places ask which to keep.
    void photosShowASaveElsewhereAndSaveOnlyWhatChangedHere_data()
    {
        // here and elsewhere say where a photo is added; answer is the button queued for the
        // question, 0 when no question is expected.
        QTest::addColumn<bool>("here");
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<int>("answer");
        // Whether the window changed a field too, besides its photos.
        QTest::addColumn<bool>("typed");
        // With a change in only one place no question is asked, so answer is 0.
        QTest::newRow("elsewhere") << false << true << 0 << true;
        QTest::newRow("here") << true << false << 0 << true;
        QTest::newRow("both, 是") << true << true << int(QMessageBox::Yes) << true;
        QTest::newRow("both, 否") << true << true << int(QMessageBox::No) << true;
        // The last two rows change nothing but photos in the window.
        QTest::newRow("both, photos alone, 是") << true << true << int(QMessageBox::Yes) << false;
        QTest::newRow("both, photos alone, 否") << true << true << int(QMessageBox::No) << false;
    }

    void photosShowASaveElsewhereAndSaveOnlyWhatChangedHere()
    {
        QFETCH(bool, here);
        QFETCH(bool, elsewhere);
        QFETCH(int, answer);
        QFETCH(bool, typed);
        // Only file names are made; the rows store the paths, and no picture file is needed for
        // the compare.
        const QString hereFile = KqTest::NewTempFileName(QStringLiteral(".png"));
        const QString elsewhereFile = KqTest::NewTempFileName(QStringLiteral(".png"));
        auto stored = TContact::Create(MinInt, true);
        stored->SetFullName(QStringLiteral("王芳"));
        stored->Save();
        const int id = stored->GetID();
        // Joins path and comment of every stored photo of the contact; one photo with an empty
        // comment reads as "path:".
        const auto storedPhotos = [id] {
            return TQvDBFileBase::GetInstance()
                ->GetConnection()
                ->OpenQuery(QStringLiteral("SELECT group_concat(C_PhotoFilePathName || ':' || C_Comment) FROM "
                                           "T_ContactPhoto WHERE C_ContactID = %1")
                                .arg(id),
                            0)
                ->Fields(0)
                ->AsString();
        };
        TEditContactForm *form = OpenStored(id);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // The photo tab is made current so its comment edit shows what the window holds.
        form->pcMain->setCurrentWidget(form->tsPhoto);
        if (typed)
            TypeInto(form->edtFirstName, QStringLiteral("芬"));
        if (here)
        {
            // The file answer is queued before the action, so the dialog it opens picks that file.
            FDialogs->AnswerFileDialog(hereFile);
            form->actPhotoNew->trigger();
        }
        if (elsewhere)
        {
            // A second contact object loaded from the same row stands for another place; its save
            // lands while the window is still open.
            auto other = TContact::Create(id, false);
            other->Edit();
            other->GetPhotos()->AddPhoto(elsewhereFile, QStringLiteral("别处"));
            other->Save();
        }
        // Without a change here, the window already shows the photo saved elsewhere, before its
        // own save.
        if (!here)
            QCOMPARE(form->edtPhotoComment->text(), QStringLiteral("别处"));
        if (answer != 0)
            FDialogs->AnswerMessageBox(QMessageBox::StandardButton(answer));
        form->actFileSave->trigger();
        // Only photos changed in both places raise a question, exactly one.
        QCOMPARE(FDialogs->MessageBoxes.size(), answer != 0 ? 1 : 0);
        if (answer != 0)
            QVERIFY2(FDialogs->MessageBoxes.at(0).Text.contains(QStringLiteral("“照片”")),
                     qPrintable(FDialogs->MessageBoxes.at(0).Text));
        // The window's photo wins unless the user answered No, or the window added none. Both No
        // rows keep the elsewhere photo; the elsewhere row never had one here.
        const bool keepsHere = here && answer != int(QMessageBox::No);
        // Either the window's photo with its empty comment, "path:", or the other with ":别处".
        const QString expected = keepsHere ? hereFile + QLatin1Char(':') : elsewhereFile + QStringLiteral(":别处");
        QCOMPARE(storedPhotos(), expected);
        // The given name is stored only when it was typed, whatever the photo answer.
        QCOMPARE(Stored(id, QStringLiteral("C_FirstName")), typed ? QStringLiteral("芬") : QString());
        QCOMPARE(form->edtPhotoComment->text(), keepsHere ? QString() : QStringLiteral("别处"));
        QCOMPARE(form->GetContact()->GetPhotos()->GetItem(0)->GetFilePathName(), keepsHere ? hereFile : elsewhereFile);
        form->close();
    }

    void photosAreAddedOrderedAndDeleted()
    {
        QStringList files;
        // Three solid images of 120 by 80, so a pixel shows which one is current.
        for (const QColor color : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
        {
            QImage image(120, 80, QImage::Format_RGB32);
            image.fill(color);
            files << KqTest::NewTempFileName(QStringLiteral(".png"));
            QVERIFY(image.save(files.last()));
        }
        TEditContactForm *form = OpenNew();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->pcMain->setCurrentWidget(form->tsPhoto);
        TypeInto(form->edtLastName, QStringLiteral("李"));
        // With no photo, deleting and the comment box are both off.
        QVERIFY(!form->actPhotoDel->isEnabled());
        QVERIFY(!form->edtPhotoComment->isEnabled());
        for (int i = 0; i < files.size(); ++i)
        {
            FDialogs->AnswerFileDialog(files.at(i));
            form->actPhotoNew->trigger();
            // Each new photo becomes the current one, at the next index.
            QCOMPARE(form->GetCurrentPhotoIndex(), i);
            QVERIFY(form->imgPhoto->isVisible());
            QVERIFY(form->edtPhotoComment->isEnabled());
            TypeInto(form->edtPhotoComment, QStringLiteral("照片%1").arg(i + 1));
        }
        // Cancelling the dialog adds nothing.
        form->actPhotoNew->trigger();
        QCOMPARE(form->GetContact()->GetPhotos()->GetCount(), 3);
        // The last photo is current, so there is no next one.
        QVERIFY(!form->actPhotoNext->isEnabled());
        form->actPhotoPrev->trigger();
        form->actPhotoPrev->trigger();
        QCOMPARE(form->GetCurrentPhotoIndex(), 0);
        QCOMPARE(form->edtPhotoComment->text(), QStringLiteral("照片1"));
        QVERIFY(!form->actPhotoPrev->isEnabled());
        // The middle pixel is red, the colour of the first file.
        QCOMPARE(
            form->imgPhoto->pixmap().toImage().pixelColor(form->imgPhoto->width() / 2, form->imgPhoto->height() / 2),
            QColor(Qt::red));
        form->actPhotoActualSize->trigger();
        QCOMPARE(form->imgPhoto->size(), QSize(120, 80));
        const QSize area = form->sbPhoto->viewport()->size();
        // The actual-size picture is centred in the viewport; a 400 by 300 viewport would place it
        // at (140, 110).
        QCOMPARE(form->imgPhoto->pos(), QPoint((area.width() - 120) / 2, (area.height() - 80) / 2));
        form->actPhotoBestSize->trigger();
        // Best size fills the whole viewport.
        QCOMPARE(form->imgPhoto->size(), area);

        // Deleting the last of three makes the second current.
        form->actPhotoNext->trigger();
        form->actPhotoNext->trigger();
        // The last of three is deleted, so the current index goes from 2 to 1.
        form->actPhotoDel->trigger();
        QCOMPARE(form->GetCurrentPhotoIndex(), 1);
        QCOMPARE(form->edtPhotoComment->text(), QStringLiteral("照片2"));
        form->actFileSave->trigger();
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
        const int id = form->GetInfoID();
        form->close();

        // Stored in order, with their comments; a photo whose file is gone stays, shown as none.
        QVERIFY(QFile::remove(files.at(1)));
        form = OpenStored(id);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        TContactPhotos *photos = form->GetContact()->GetPhotos();
        QCOMPARE(photos->GetCount(), 2);
        QCOMPARE(photos->GetItem(0)->GetFilePathName(), files.at(0));
        QCOMPARE(photos->GetItem(1)->GetComment(), QStringLiteral("照片2"));
        // The window opens on the first photo, whose file is there.
        QCOMPARE(form->GetCurrentPhotoIndex(), 0);
        auto *missing = Child<QLabel>(form, "lblPhotoMissing");
        // The label is hidden while the shown photo has its picture.
        QVERIFY(missing && missing->isHidden());
        form->actPhotoNext->trigger();
        QVERIFY(form->imgPhoto->isHidden());
        // The tab says that the picture file is missing and where it was.
        form->pcMain->setCurrentWidget(form->tsPhoto);
        // isVisible needs every parent shown, so the label reads visible only once the photo tab
        // is current.
        QVERIFY(missing->isVisible());
        QVERIFY(form->sbPhoto->isHidden());
        QVERIFY2(missing->text().contains(QStringLiteral("找不到")) &&
                     missing->text().contains(QDir::toNativeSeparators(files.at(1))),
                 qPrintable(missing->text()));
        // A picture of the window with the missing-file text, saved for a person to look at.
        form->grab().save(KqTest::ShotPath(QStringLiteral("contact-photo-missing.png")));
        QCOMPARE(form->edtPhotoComment->text(), QStringLiteral("照片2"));
        // The comment of a photo without its file is shown, but cannot be edited.
        QVERIFY(!form->edtPhotoComment->isEnabled());
        form->actPhotoDel->trigger();
        form->actPhotoDel->trigger();
        // With both photos deleted, the index is -1 and the comment and delete are off.
        QCOMPARE(form->GetCurrentPhotoIndex(), -1);
        QVERIFY(form->edtPhotoComment->text().isEmpty());
        QVERIFY(!form->edtPhotoComment->isEnabled());
        QVERIFY(!form->actPhotoDel->isEnabled());
        // The deletes count as changes, though nothing is saved yet.
        QVERIFY(form->IsModified());
    }

    // A photo whose file is there but holds no picture says so too, naming the file; the next
    // photo that shows its picture puts the picture back in the tab's place.
    void aPhotoFileThatIsNoPictureSaysSo()
    {
        const QString broken = KqTest::NewTempFileName(QStringLiteral(".jpg"));
        // A file with a picture suffix whose bytes are plain text.
        WriteFile(broken, "no picture at all");
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        const QString good = KqTest::NewTempFileName(QStringLiteral(".png"));
        QVERIFY(image.save(good));
        TEditContactForm *form = OpenNew();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->pcMain->setCurrentWidget(form->tsPhoto);
        auto *missing = Child<QLabel>(form, "lblPhotoMissing");
        QVERIFY(missing);
        FDialogs->AnswerFileDialog(broken);
        form->actPhotoNew->trigger();
        // The label replaces the picture, and the picture widget is hidden.
        QVERIFY(missing->isVisible() && form->imgPhoto->isHidden());
        QVERIFY2(missing->text().contains(QStringLiteral("无法读取")) &&
                     missing->text().contains(QDir::toNativeSeparators(broken)),
                 qPrintable(missing->text()));
        FDialogs->AnswerFileDialog(good);
        form->actPhotoNew->trigger();
        // A photo that can be read hides the label and brings back the scroll area and the
        // picture.
        QVERIFY(missing->isHidden());
        QVERIFY(form->sbPhoto->isVisible() && form->imgPhoto->isVisible());
    }

    // --- recently used lists ---------------------------------------------------------------------

    void recentlyUsedListsOfferEarlierValues()
    {
        // Seeds the companies file with one value before the window opens.
        TMRUItemsManager::WriteItems(QStringLiteral("Companies"), {QStringLiteral("甲公司")}, true);
        TEditContactForm *form = OpenNew();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // The box offers what the file held when the window opened.
        QCOMPARE(Items(form->cboCompany), QStringList{"甲公司"});
        TypeInto(form->edtLastName, QStringLiteral("王"));
        TypeInto(form->cboCompany->lineEdit(), QStringLiteral("乙公司"));
        TypeInto(form->cboSalutation->lineEdit(), QStringLiteral("先生"));
        TypeInto(form->cboDepartment->lineEdit(), QStringLiteral("研发部"));
        // A value only typed, never saved, is offered nowhere.
        QCOMPARE(Items(form->cboCompany), QStringList{"甲公司"});
        form->actFileSave->trigger();
        // After the save, the new value comes first in the box.
        QCOMPARE(Items(form->cboCompany), (QStringList{"乙公司", "甲公司"}));
        // The salutations file is still empty: saving fills the boxes, but the files are written
        // only later.
        QVERIFY(TMRUItemsManager::LoadSalutations().isEmpty());
        // Closing writes the lists; the window stays, hidden, for the next contact.
        form->close();
        // The closed window is idle, ready to be reused.
        QVERIFY(form->IsIdle());
        // The file keeps the values in the order they were first saved.
        QCOMPARE(TMRUItemsManager::LoadCompanies(), (QStringList{"甲公司", "乙公司"}));
        QCOMPARE(TMRUItemsManager::LoadSalutations(), QStringList{"先生"});
        QCOMPARE(TMRUItemsManager::LoadDepartments(), QStringList{"研发部"});
        QVERIFY(TMRUItemsManager::LoadWorkPositions().isEmpty());

        // The hidden window is reused, and its handlers follow the new contact.
        TEditContactForm *again = OpenNew();
        // OpenNew hands back the same window object.
        QCOMPARE(again, form);
        QVERIFY(form->GetContact()->GetFullName().isEmpty());
        QCOMPARE(Items(form->cboCompany), (QStringList{"乙公司", "甲公司"}));
        TypeInto(form->edtLastName, QStringLiteral("赵"));
        // The name handlers act on the new contact: 赵 alone composes 赵.
        QCOMPARE(form->cboFullName->currentText(), QStringLiteral("赵"));
        QVERIFY(Items(form->cboFullName).contains(QStringLiteral("赵")));
        // Choosing 甲公司 again reuses a value already in the list.
        Choose(form->cboCompany, QStringLiteral("甲公司"));
        TypeInto(form->cboDepartment->lineEdit(), QStringLiteral("市场部"));
        form->actFileSave->trigger();
        // A value used again comes first in the box, and stays where it is in the file; a window
        // freed without closing still writes.
        QCOMPARE(Items(form->cboCompany), (QStringList{"甲公司", "乙公司"}));
        // Freeing the window without closing it, which must still write the lists.
        KqTest::DeleteEditWindows();
        QCOMPARE(TMRUItemsManager::LoadCompanies(), (QStringList{"甲公司", "乙公司"}));
        // The new department is added after the one saved earlier.
        QCOMPARE(TMRUItemsManager::LoadDepartments(), (QStringList{"研发部", "市场部"}));
        QVERIFY(FDialogs->MessageBoxes.isEmpty());
    }

    // --- address buttons ---------------------------------------------------------------------

    void addressButtonsOpenOnlyWebAndMailAddresses()
    {
        TEditContactForm *form = OpenNew();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        TypeInto(form->edtLastName, QStringLiteral("周"));
        // The address carries a ?cc= part that would add a recipient in a mail link.
        TypeInto(form->edtEmail, QStringLiteral("zhou@example.com?cc=spy@example.com"));
        form->btnEmail->click();
        // The button opened one URL through the recording opener.
        QCOMPARE(FOpened.size(), 1);
        QCOMPARE(FOpened.last().scheme(), QStringLiteral("mailto"));
        // Nothing typed into the address can add a recipient or a header.
        QVERIFY(!FOpened.last().hasQuery());
        // The question mark is kept as %3F in the encoded address, part of the address rather than
        // the start of a query.
        QVERIFY(FOpened.last().toString(QUrl::FullyEncoded).contains(QStringLiteral("%3F")));

        // An address without a scheme is opened as http, with the host taken from its start.
        TypeInto(form->edtWebPage, QStringLiteral("www.example.com/张"));
        form->btnWebPage->click();
        QCOMPARE(FOpened.size(), 2);
        QCOMPARE(FOpened.last().scheme(), QStringLiteral("http"));
        QCOMPARE(FOpened.last().host(), QStringLiteral("www.example.com"));

        // A file URL, a bare path and a javascript URL are all refused.
        for (const QString &refused : {QStringLiteral("file:///etc/passwd"), QStringLiteral("/usr/bin/xterm"),
                                       QStringLiteral("javascript:alert(1)")})
        {
            TypeInto(form->edtWebPage, refused);
            // The count before the click, so each refusal must add exactly one message.
            const int boxes = FDialogs->MessageBoxes.size();
            form->btnWebPage->click();
            // Nothing more is opened; the count stays at the two earlier URLs.
            QCOMPARE(FOpened.size(), 2);
            QCOMPARE(FDialogs->MessageBoxes.size(), boxes + 1);
        }
        // Empty addresses do nothing.
        TypeInto(form->edtEmail, QString());
        form->btnEmail->click();
        // An empty email address opens nothing.
        QCOMPARE(FOpened.size(), 2);
    }

    // --- the tabs as the user sees them -----------------------------------------------------

    void everyTabShowsItsControlsInside()
    {
        // Fields on several tabs are filled so that each page shows content at its usual size.
        auto contact = TContact::Create(MinInt, true);
        contact->SetLastName(QStringLiteral("欧阳"));
        contact->SetFirstName(QStringLiteral("锋"));
        contact->SetCompany(QStringLiteral("白驼山庄"));
        contact->SetBusinessState(QStringLiteral("广东省"));
        contact->SetBusinessCity(QStringLiteral("深圳市"));
        contact->SetBusinessZipcode(QStringLiteral("518000"));
        contact->SetBusinessStreet(QStringLiteral("深南大道 1 号"));
        contact->SetBusinessPhone(QStringLiteral("0755-12345678"));
        contact->SetMobile(QStringLiteral("13900000000"));
        contact->SetEmail(QStringLiteral("ouyang@example.com"));
        contact->SetIM(QStringLiteral("10001"));
        contact->SetDepartment(QStringLiteral("研发部"));
        contact->SetGender(0);
        contact->Save();
        TEditContactForm *form = OpenStored(contact->GetID());
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QImage portrait(90, 120, QImage::Format_RGB32);
        portrait.fill(QColor(70, 110, 160));
        const QString portraitFile = KqTest::NewTempFileName(QStringLiteral(".png"));
        QVERIFY(portrait.save(portraitFile));
        FDialogs->AnswerFileDialog(portraitFile);
        // A photo is added so the photo tab shows a picture too.
        form->actPhotoNew->trigger();
        TypeInto(form->edtPhotoComment, QStringLiteral("证件照"));
        // The folder for the page pictures saved below.
        QDir().mkpath(QStringLiteral("/tmp/contact-png"));
        for (int tab = 0; tab < form->pcMain->count(); ++tab)
        {
            form->pcMain->setCurrentIndex(tab);
            QWidget *page = form->pcMain->widget(tab);
            // Lets the page lay itself out before geometry is read.
            QCoreApplication::processEvents();
            // Every shown control lies within its page: nothing cut off by the window's size.
            for (QWidget *child : page->findChildren<QWidget *>())
            {
                // Only visible direct children are checked, since geometry() is given in the
                // parent's coordinates.
                if (!child->isVisible() || child->parentWidget() != page)
                    continue;
                // page->rect() is the page's own area, so a control reaching beyond it would be
                // cut off.
                QVERIFY2(page->rect().contains(child->geometry()),
                         qPrintable(QStringLiteral("%1 outside %2").arg(child->objectName(), page->objectName())));
            }
            // Saves a picture of each page, named by its index and object name.
            QVERIFY(form->grab().save(QStringLiteral("/tmp/contact-png/%1-%2.png").arg(tab).arg(page->objectName())));
        }
    }
};

KQ_TEST_MAIN(TestEditContactFrm)
#include "tst_EditContactFrm.moc"
