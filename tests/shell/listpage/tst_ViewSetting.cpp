/*
 * Tests the view-setting model and its customize dialog against a new temporary data file. The
 * areas covered are the general setting's XML and range clamping, the rows stored for each place,
 * checking of texts read from a damaged file, the copy and reset operations of
 * TViewSettingManager, and the controls of TCustomizeInfoViewForm. initTestCase must run first: it
 * registers units, installs a default-layout provider that supplies the note grid text, creates
 * the file and a small folder tree, and shows a main form. init removes every non-template row
 * before each test. Helpers read rows back through TViewSettingGateway or write raw rows with SQL,
 * so tests can compare what was stored with what is in memory.
 */
#include "shell/listpage/CustomizeInfoViewFrm.h"
#include "platform/system/DialogService.h"
#include "model/records/Folder.h"
#include "foundation/core/FoundationRegistration.h"
#include "model/records/InfoTypeMgr.h"
#include "KqTest.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "shell/listpage/ViewSetting.h"
#include "foundation/grid/kqCustomizeGridColumnsFram.h"
#include "foundation/grid/kqGridViewCustomizer.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "foundation/ui/kqGroupLine.h"
#include "foundation/core/kqMessages.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/domain/kqXmlSerializer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QXmlStreamReader>

#include <map>
#include <set>

namespace
{
// The note class has a grid layout from the provider installed in initTestCase; the contact class
// has none, so its template grid text stays empty.
const QString NoteClass = QStringLiteral("TNote");
const QString ContactClass = QStringLiteral("TContact");

// The result of FindByClassName is dereferenced without a check, so only registered class names
// may be passed here.
int TypeID(const QString &AClassName)
{
    return TInfoTypeDefs::FindByClassName(AClassName)->ID;
}

// Only valid after initTestCase has created the file with NewFile; the null check there guards
// every later use.
TkqConnectionBase *Connection()
{
    return GetDataFileConnection();
}

// The layout the note list page would register for a new file: four columns, sorted by title.
QString NotePageGridText()
{
    // dialogShowsTheSettingInItsControls relies on this layout: three columns offered in the
    // column list, the last of them unchecked, and C_Title as the first sort field.
    TGridViewSetting setting(QStringLiteral("C_Title"));
    setting.AddColumnInfo(QStringLiteral("C_Icon"), 20, true, true);
    setting.AddColumnInfo(QStringLiteral("C_Title"), 200, false, true);
    setting.AddColumnInfo(QStringLiteral("C_CreationTime"), 120, false, true);
    setting.AddColumnInfo(QStringLiteral("C_LastModificationTime"), 120, false, false);
    setting.GetSortInfo()->AddField(QStringLiteral("C_Title"), sdAscending);
    // aNewFileStoresTheTemplatesOfTheRegisteredPages compares this text with the stored note
    // template character for character, so the XML must come out the same on every call.
    return setting.SaveToXml();
}

// Count is the number of rows the select returned. General and Grid are copied from the first row
// only and stay empty when Count is 0.
struct TStoredRow
{
    int Count = 0;
    QString General;
    QString Grid;
};

// The default MinInt is the folder value for places without a folder, matching what StoreRawRow
// writes as NULL.
TStoredRow StoredRow(int AInfoTypeID, int AType, int AFolderID = MinInt)
{
    IDataSetSourcePtr source = TViewSettingGateway::SelectViewSetting(AInfoTypeID, AType, 0, AFolderID);
    TStoredRow row;
    for (TDataSet *dataSet = source->GetDataSet(); !dataSet->Eof(); dataSet->Next())
    {
        // Only the first row is copied; any later rows are just counted, so a duplicate row shows
        // up as Count 2 rather than being hidden.
        if (row.Count++ == 0)
        {
            row.General = dataSet->FieldByName(QStringLiteral("C_GeneralViewSetting"))->AsString();
            row.Grid = dataSet->FieldByName(QStringLiteral("C_GridViewSetting"))->AsString();
        }
    }
    return row;
}

// Create with MinInt gives a new folder record. The ID read after Save is the one the file
// assigned, and later tests use it as a parent or as a place.
int NewFolder(int AInfoTypeID, int AParentID, const QString &AName)
{
    TDomainPtr<TFolder> folder = TFolder::Create(MinInt, false);
    folder->SetInfoTypeID(AInfoTypeID);
    folder->SetParentID(AParentID);
    folder->SetName(AName);
    folder->Save();
    return folder->GetID();
}

// Returns the attribute names of the first start element in document order and sets ARootName to
// that element's name. If there is no element, the result is an empty list and ARootName is left
// as it was. The order matters to generalSettingWritesItsPropertiesInOrderAndReadsThemBack.
QStringList AttributeNames(const QString &AXml, QString &ARootName)
{
    QXmlStreamReader reader(AXml);
    while (!reader.atEnd())
    {
        if (reader.readNext() == QXmlStreamReader::StartElement)
        {
            ARootName = reader.name().toString();
            QStringList names;
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                names << attribute.name().toString();
            return names;
        }
    }
    return {};
}

// Formats each sort field as its name, with " DESC" added only for sdDescending. For example,
// C_CreationTime descending gives "C_CreationTime DESC" and C_Title ascending gives "C_Title".
QStringList SortFieldsOf(TGridViewSetting *ASetting)
{
    QStringList fields;
    TDataSetSortInfo *sortInfo = ASetting->GetSortInfo();
    for (int i = 0; i < sortInfo->GetCount(); ++i)
        fields << sortInfo->GetFieldName(i) + (sortInfo->GetDirection(i) == sdDescending ? " DESC" : "");
    return fields;
}

// A grid customizer over fixed columns; which of them may be sorted is the test's choice.
class TFakeGridCustomizer : public TGridViewCustomizer
{
public:
    // Keys are the four columns of NotePageGridText, and C_Icon has an empty caption. Dialog tests
    // find combo and list items by these caption strings, so changing a caption changes what they
    // look for.
    std::map<QString, QString> Captions{{QStringLiteral("C_Icon"), QString()},
                                        {QStringLiteral("C_Title"), QStringLiteral("标题")},
                                        {QStringLiteral("C_CreationTime"), QStringLiteral("创建时间")},
                                        {QStringLiteral("C_LastModificationTime"), QStringLiteral("修改时间")}};
    // C_Icon is left out by default, which gives three sortable columns and three visible sort
    // rows. sortRowsFollowTheSortableColumns replaces the set for each row.
    std::set<QString> Sortable{QStringLiteral("C_Title"), QStringLiteral("C_CreationTime"),
                               QStringLiteral("C_LastModificationTime")};

    QString GetColumnCaption(const QString &AColumnName) const override
    {
        // A column not in Captions gets an empty caption instead of an error.
        auto it = Captions.find(AColumnName);
        return it == Captions.end() ? QString() : it->second;
    }
    QString GetColumnFieldName(const QString &AColumnName) const override
    {
        // Known columns use their own name as field name; any other column yields an empty field
        // name.
        return Captions.count(AColumnName) ? AColumnName : QString();
    }
    bool CanSortColumn(const QString &AColumnName) const override
    {
        return Sortable.count(AColumnName) > 0;
    }
    // The grid hooks do nothing, because the tests read the TViewSetting directly instead of a
    // real grid.
    void StretchColumn(const QString &) override
    {
    }
    void ReadSetting(TGridViewSetting *) override
    {
    }
    void ApplySetting(TGridViewSetting *) override
    {
    }
};
} // namespace

// Qt Test runs the private slots one after another in the same process. They share one data file
// and one folder tree, so a test that removes a template or adds folders restores them before it
// ends. init clears the other rows before each test.
class TestViewSetting : public QObject
{
    Q_OBJECT

    QString FFileName;
    // A reference to the provider singleton. initTestCase gives it the grid-text function and
    // registers it, and cleanupTestCase unregisters it.
    TViewSettingDefaultLayoutProvider &FProvider = *TViewSettingDefaultLayoutProvider::Instance();
    std::unique_ptr<QWidget> FMain;
    // Set in initTestCase: A and B lie directly under the note root, and A1 under A. A also has a
    // second child whose ID is not kept.
    int FNoteFolderA = MinInt;
    int FNoteFolderA1 = MinInt;
    int FNoteFolderB = MinInt;

    int NoteRoot() const
    {
        // The root of the note folder tree, used as the parent of top-level test folders and as
        // one of the places in the congener test.
        return TInfoTypeMgr::GetInstance()->GetRootFolderID(TypeID(NoteClass));
    }

    // Writes a stored row the way a damaged or hostile file would hold it.
    void StoreRawRow(int AInfoTypeID, int AType, int AFolderID, const QString &AGeneral, const QString &AGrid)
    {
        // Every row of this info type and setting type is deleted whatever its folder, so exactly
        // one raw row remains for the pair afterwards.
        TkqConnectionBase *c = Connection();
        c->ExecSQL(QStringLiteral("DELETE FROM T_ViewSetting WHERE C_InfoTypeID = %1 AND C_ViewSettingType = %2")
                       .arg(AInfoTypeID)
                       .arg(AType));
        // The row ID is 900000 plus the type, giving one fixed ID per type. The values follow the
        // table's column order: ID, info type, folder (NULL for MinInt), type, general text, grid
        // text. The texts go through the connection's StrToSQL before being placed into the
        // statement.
        c->ExecSQL(QStringLiteral("INSERT INTO T_ViewSetting VALUES (%1, %2, %3, %4, %5, %6)")
                       .arg(QString::number(900000 + AType), QString::number(AInfoTypeID),
                            AFolderID == MinInt ? QStringLiteral("NULL") : QString::number(AFolderID),
                            QString::number(AType), c->StrToSQL(AGeneral), c->StrToSQL(AGrid)));
    }

    static TCustomizeInfoViewForm *FindOpenDialog()
    {
        // Returns the first visible customize dialog among the top-level widgets, or null. Execute
        // runs the dialog modally, so the timer in executeRunsModallyAndAnswersWhetherOKClosedIt
        // uses this to reach it.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TCustomizeInfoViewForm *>(widget); form && form->isVisible())
                return form;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        // The units must be registered before the provider is used and before the file is created.
        RegisterFoundationUnits();
        RegisterModelUnits();
        RegisterViewSettingUnit();
        // The function answers false for every class but TNote, so only the note template gets a
        // grid text. The contact template's empty Grid shows that.
        FProvider.SetGridTextFunc([](const QString &AClassName, QString &AText) {
            if (AClassName != NoteClass)
                return false;
            AText = NotePageGridText();
            return true;
        });
        // The provider is registered before NewFile, because the new file's template rows are
        // written from it.
        TDefaultLayoutRegistry::SetProvider(&FProvider);
        FFileName = KqTest::NewTempFileName();
        TQvDBFileBase::GetInstance()->NewFile(FFileName, QString());
        QVERIFY(Connection() != nullptr);

        const int note = TypeID(NoteClass);
        // Builds root → A → {A1, second child} and root → B. A has sub-folders and B has none,
        // which applyToActionsDependOnThePlace relies on.
        FNoteFolderA = NewFolder(note, NoteRoot(), QStringLiteral("甲"));
        FNoteFolderA1 = NewFolder(note, FNoteFolderA, QStringLiteral("甲一"));
        NewFolder(note, FNoteFolderA, QStringLiteral("甲二"));
        FNoteFolderB = NewFolder(note, NoteRoot(), QStringLiteral("乙"));

        // The main form is registered so that dialogs created with a null parent get it as owner;
        // executeRunsModallyAndAnswersWhetherOKClosedIt checks this.
        FMain = std::make_unique<QWidget>();
        FMain->setObjectName(QStringLiteral("MainForm"));
        FMain->resize(800, 600);
        TUIUtils::SetMainForm(FMain.get());
        FMain->show();
    }
    void cleanupTestCase()
    {
        // Teardown runs in reverse order: the main form is unregistered before it is destroyed,
        // and the provider is removed before the model units are finalized.
        TUIUtils::SetMainForm(nullptr);
        FMain.reset();
        TDefaultLayoutRegistry::SetProvider(nullptr);
        FinalizeModelUnits();
    }
    // Every test starts without rows but the templates.
    void init()
    {
        // folderSettingsAreKeptApart calls init itself between its passes, so this must stay a
        // plain delete with no other state.
        Connection()->ExecSQL(QStringLiteral("DELETE FROM T_ViewSetting WHERE C_ViewSettingType <> 4"));
    }

    // --- the general setting and its XML

    void generalSettingWritesItsPropertiesInOrderAndReadsThemBack()
    {
        // Each value here differs from the default, so a round trip that dropped or mixed up a
        // property would fail the comparison below.
        TGeneralViewSettingRec defaults;
        defaults.ShowComment = true;
        defaults.CommentWidthPercent = 60.5;
        defaults.ShowDetailsFieldRange = 1;
        defaults.LocateOrFilterType = TLocateOrFilterType::loftFilter;
        TGeneralViewSetting setting(defaults);
        // ShowRecordsOfSubFolders is switched on after construction because loading defaults does
        // not turn it on, as the next test shows.
        setting.SetShowRecordsOfSubFolders(true);
        const QString xml = setting.SaveToXml();

        QString root;
        // The attribute order is fixed. A reordered SaveToXml changes the text even when every
        // value stays the same.
        QCOMPARE(AttributeNames(xml, root),
                 QStringList({"AllowToggleShowDetails", "ShowDetails", "AllowSetShowDetailsFieldRange",
                              "ShowDetailsFieldRange", "ShowDetailsAtLeft", "AllowToggleShowComment", "ShowComment",
                              "CommentWidthPercent", "DetailsCommentHeightPercent", "LocateOrFilterType",
                              "ShowRecordsOfSubFolders"}));
        QCOMPARE(root, QStringLiteral("TGeneralViewSetting"));

        // Reading into a default record and saving again must give the same text, which shows that
        // no attribute is lost or renamed on the way back.
        TGeneralViewSetting back(TGeneralViewSettingRec(), xml);
        QCOMPARE(back.SaveToXml(), xml);
        QCOMPARE(back.GetCommentWidthPercent(), 60.5);
        QCOMPARE(back.GetLocateOrFilterType(), TLocateOrFilterType::loftFilter);
        QVERIFY(back.GetShowRecordsOfSubFolders());
    }

    void defaultsNeverSwitchOnSubFolderRecords()
    {
        TGeneralViewSettingRec defaults;
        defaults.ShowRecordsOfSubFolders = true;
        TGeneralViewSetting setting;
        setting.SetShowRecordsOfSubFolders(true);
        // LoadFromDefaults turns ShowRecordsOfSubFolders off even though both the defaults and the
        // setting had it on before.
        setting.LoadFromDefaults(defaults);
        QVERIFY(!setting.GetShowRecordsOfSubFolders());
    }

    void storedGeneralValuesOutsideTheirRangeAreKeptSane_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("range");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("locate");
        // Percent values are clamped to the range 0 to 100, while out-of-range ordinals fall back
        // to 0. For example, CommentWidthPercent 900 becomes 100 and -5 becomes 0, but
        // ShowDetailsFieldRange 7 becomes 0 and not the largest value, 2.
        QTest::newRow("in range") << R"(<TGeneralViewSetting ShowDetailsFieldRange="2" CommentWidthPercent="30"
            DetailsCommentHeightPercent="70" LocateOrFilterType="1"/>)"
                                  << 2 << 30.0 << 70.0 << 1;
        // 1e300 still parses as a double, so it is clamped to 100 and not rejected as a bad value.
        QTest::newRow("too large") << R"(<TGeneralViewSetting ShowDetailsFieldRange="7" CommentWidthPercent="900"
            DetailsCommentHeightPercent="1e300" LocateOrFilterType="5"/>)"
                                   << 0 << 100.0 << 100.0 << 0;
        QTest::newRow("negative") << R"(<TGeneralViewSetting ShowDetailsFieldRange="-1" CommentWidthPercent="-5"
            DetailsCommentHeightPercent="-0.5" LocateOrFilterType="-1"/>)"
                                  << 0 << 0.0 << 0.0 << 0;
    }
    void storedGeneralValuesOutsideTheirRangeAreKeptSane()
    {
        QFETCH(QString, xml);
        // The values come only from the XML; the empty record supplies nothing this test checks.
        TGeneralViewSetting setting(TGeneralViewSettingRec(), xml);
        // QTEST compares against the named column of the current data row.
        QTEST(setting.GetShowDetailsFieldRange(), "range");
        QTEST(setting.GetCommentWidthPercent(), "width");
        QTEST(setting.GetDetailsCommentHeightPercent(), "height");
        QTEST(setting.GetLocateOrFilterTypeOrdinal(), "locate");
    }

    void aTextThatFailsHalfWayChangesNothing()
    {
        TGeneralViewSetting setting;
        const QString before = setting.SaveToXml();
        // ShowDetails is read before the bad value: it must not stay changed.
        QVERIFY_THROWS_EXCEPTION(
            EkqXMLError, setting.LoadFromXml(R"(<TGeneralViewSetting ShowDetails="1" ShowDetailsFieldRange="x"/>)"));
        QCOMPARE(setting.SaveToXml(), before);
        // A text cut off inside an attribute is rejected in the same way and leaves the setting
        // unchanged.
        QVERIFY_THROWS_EXCEPTION(EkqXMLError, setting.LoadFromXml(QStringLiteral("<TGeneralViewSetting ShowDetails=")));
        QCOMPARE(setting.SaveToXml(), before);
    }

    // --- the rows of a new file

    void aNewFileStoresTheTemplatesOfTheRegisteredPages()
    {
        // Exactly one template row per info type; a second row would make Count 2.
        const TStoredRow note = StoredRow(TypeID(NoteClass), vstTemplate);
        QCOMPARE(note.Count, 1);
        QCOMPARE(note.Grid, NotePageGridText());
        // The note template's general text gives ShowComment on and a details/comment height of
        // 50.
        TGeneralViewSetting noteGeneral(TGeneralViewSettingRec(), note.General);
        QVERIFY(noteGeneral.GetShowComment());
        QCOMPARE(noteGeneral.GetDetailsCommentHeightPercent(), 50.0);

        // A kind without a registered page still gets its class's general defaults.
        const TStoredRow contact = StoredRow(TypeID(ContactClass), vstTemplate);
        QCOMPARE(contact.Count, 1);
        QVERIFY(contact.Grid.isEmpty());
        TGeneralViewSetting contactGeneral(TGeneralViewSettingRec(), contact.General);
        // These contact values differ from the note ones, which shows that the template was built
        // from TContact's own defaults.
        QVERIFY(contactGeneral.GetShowDetails());
        QCOMPARE(contactGeneral.GetShowDetailsFieldRange(), 1);
        QCOMPARE(contactGeneral.GetCommentWidthPercent(), 60.0);
    }

    void anUnknownClassHasNoDefaultTexts()
    {
        QString grid = QStringLiteral("x");
        QString general;
        // Only the return value is checked; what the call leaves in grid is not asserted.
        QVERIFY(!FProvider.GetDefaultViewSettingTexts(QStringLiteral("TNoSuchKind"), grid, general));
    }

    // --- settings per place

    void aFolderNeverShownStartsFromTheTemplateAndTheTemplateStaysAsItWas()
    {
        const int note = TypeID(NoteClass);
        const TStoredRow templ = StoredRow(note, vstTemplate);

        // No folder row exists yet, so the setting is new, unmodified and filled from the template
        // texts.
        TDomainPtr<TViewSetting> setting = TViewSetting::Create(note, false, FNoteFolderA, vstFolder);
        QVERIFY(setting->IsNew());
        QVERIFY(!setting->GetModified());
        QCOMPARE(setting->GetInfoTypeID(), note);
        QCOMPARE(setting->GetFolderID(), FNoteFolderA);
        QCOMPARE(setting->GetViewSettingType(), int(vstFolder));
        QCOMPARE(setting->GetGridSettingText(), templ.Grid);
        QCOMPARE(setting->GetGeneralSettingText(), templ.General);
        QCOMPARE(setting->GetGridSetting()->GetColumnInfoCount(), 4);
        // Creating the setting writes nothing; a row appears only after Save.
        QCOMPARE(StoredRow(note, vstFolder, FNoteFolderA).Count, 0);

        setting->GetGeneralSetting()->SetShowComment(false);
        setting->GetGridSetting()->GetSortInfo()->Clear();
        setting->GetGridSetting()->GetSortInfo()->AddField(QStringLiteral("C_CreationTime"), sdDescending);
        // The first Save of a new setting inserts a folder row and leaves the template row
        // unchanged, as the next checks show.
        setting->Save();

        const TStoredRow saved = StoredRow(note, vstFolder, FNoteFolderA);
        QCOMPARE(saved.Count, 1);
        QVERIFY(saved.Grid.contains(QStringLiteral("C_CreationTime")));
        QCOMPARE(StoredRow(note, vstTemplate).General, templ.General);
        QCOMPARE(StoredRow(note, vstTemplate).Grid, templ.Grid);

        // A second Create for the same place now loads the stored folder row, not the template.
        TDomainPtr<TViewSetting> again = TViewSetting::Create(note, false, FNoteFolderA, vstFolder);
        QVERIFY(!again->IsNew());
        QVERIFY(!again->GetGeneralSetting()->GetShowComment());
        QCOMPARE(SortFieldsOf(again->GetGridSetting()), QStringList{"C_CreationTime DESC"});
    }

    void folderSettingsAreKeptApart()
    {
        const int note = TypeID(NoteClass);
        // Runs the same steps for both values of Create's second argument, calling init between
        // passes to clear the rows of the first pass.
        for (bool connected : {false, true})
        {
            init();
            TDomainPtr<TViewSetting> a = TViewSetting::Create(note, connected, FNoteFolderA, vstFolder);
            a->GetGeneralSetting()->SetCommentWidthPercent(21);
            a->Save();
            TDomainPtr<TViewSetting> b = TViewSetting::Create(note, connected, FNoteFolderB, vstFolder);
            QVERIFY(b->IsNew());
            // B starts from the template's 50, not from A's 21, so saving A did not leak into
            // other folders.
            QCOMPARE(b->GetGeneralSetting()->GetCommentWidthPercent(), 50.0);
            b->GetGeneralSetting()->SetCommentWidthPercent(37);
            b->Save();
            // Saved again: an update of the same row, not a second row.
            a->GetGeneralSetting()->SetCommentWidthPercent(22);
            a->Save();

            // Count 1 for each folder shows that the second Save of A updated its row instead of
            // adding a new one.
            QCOMPARE(StoredRow(note, vstFolder, FNoteFolderA).Count, 1);
            QCOMPARE(StoredRow(note, vstFolder, FNoteFolderB).Count, 1);
            QCOMPARE(TViewSetting::Create(note, false, FNoteFolderA, vstFolder)
                         ->GetGeneralSetting()
                         ->GetCommentWidthPercent(),
                     22.0);
            QCOMPARE(TViewSetting::Create(note, false, FNoteFolderB, vstFolder)
                         ->GetGeneralSetting()
                         ->GetCommentWidthPercent(),
                     37.0);
        }
    }

    void findResultsStartWithBothPanesHidden()
    {
        const int contact = TypeID(ContactClass);
        // The contact template shows details; the find-results place below starts with both panes
        // hidden but keeps the template's field range of 1.
        QVERIFY(TViewSetting::Create(contact, false, MinInt, vstTemplate)->GetGeneralSetting()->GetShowDetails());
        TDomainPtr<TViewSetting> find = TViewSetting::Create(contact, false, MinInt, vstFindResults);
        QVERIFY(!find->GetGeneralSetting()->GetShowDetails());
        QVERIFY(!find->GetGeneralSetting()->GetShowComment());
        QCOMPARE(find->GetGeneralSetting()->GetShowDetailsFieldRange(), 1);
        // The all-records list takes the template as it is.
        QVERIFY(TViewSetting::Create(contact, false, MinInt, vstAllInfos)->GetGeneralSetting()->GetShowDetails());
    }

    void aMissingTemplateRowGivesTheClassDefaults()
    {
        const int contact = TypeID(ContactClass);
        const TStoredRow templ = StoredRow(contact, vstTemplate);
        // Removes the contact template row so that Create must fall back to the class defaults.
        Connection()->ExecSQL(
            QStringLiteral("DELETE FROM T_ViewSetting WHERE C_InfoTypeID = %1 AND C_ViewSettingType = 4").arg(contact));
        TDomainPtr<TViewSetting> setting = TViewSetting::Create(contact, false, MinInt, vstAllInfos);
        QVERIFY(setting->GetGeneralSetting()->GetShowDetails());
        // Without a stored grid text, the grid has no columns and stretches the class's main
        // field.
        QCOMPARE(setting->GetGridSetting()->GetColumnInfoCount(), 0);
        QCOMPARE(setting->GetGridSetting()->StretchColumnName(), setting->GetInfoClass()->GetMainFieldName());
        // Puts the template back from the copy taken first, since init keeps template rows for the
        // tests that follow. The new row gets StoreRawRow's fixed ID, not the old one.
        StoreRawRow(contact, vstTemplate, MinInt, templ.General, templ.Grid);
    }

    void aFolderPlaceNeedsAFolder()
    {
        // A folder place without a folder is refused with EAssertionFailed instead of being
        // created.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TViewSetting::Create(TypeID(NoteClass), false, MinInt, vstFolder));
    }

    // --- texts from a damaged or hostile file

    void storedSortFieldsAreCheckedAgainstTheTable_data()
    {
        QTest::addColumn<QString>("sortFields");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("orderBy");
        // In these rows SortDirection 1 reads back as ascending and 2 as " DESC". Only field names
        // that are columns of the note table survive.
        QTest::newRow("known") << R"(<TFieldSortInfo IsListItem="True" FieldName="C_Title" SortDirection="1"/>)"
                               << QStringList{"C_Title"} << " ORDER BY C_Title";
        // The field names with a statement fragment and with a subquery are both dropped, while
        // the valid third field is kept. The ORDER BY clause then holds only C_CreationTime DESC.
        QTest::newRow("injection") << R"x(<TFieldSortInfo IsListItem="True" FieldName="C_Title; DROP TABLE T_Note"/>
            <TFieldSortInfo IsListItem="True" FieldName="(SELECT C_Password FROM T_Common)" SortDirection="2"/>
            <TFieldSortInfo IsListItem="True" FieldName="C_CreationTime" SortDirection="2"/>)x"
                                   << QStringList{"C_CreationTime DESC"} << " ORDER BY C_CreationTime DESC";
        // A name that matches a column except for letter case is kept in the column's own
        // spelling, C_Title.
        QTest::newRow("letter case") << R"(<TFieldSortInfo IsListItem="True" FieldName="c_title" SortDirection="2"/>)"
                                     << QStringList{"C_Title DESC"} << " ORDER BY C_Title DESC";
        // C_FirstName is not a column of the note table, so it is dropped and the ORDER BY clause
        // is empty.
        QTest::newRow("column of another table")
            << R"(<TFieldSortInfo IsListItem="True" FieldName="C_FirstName"/>)" << QStringList{} << "";
        QTest::newRow("blank") << R"(<TFieldSortInfo IsListItem="True" FieldName=" "/>)" << QStringList{} << "";
    }
    void storedSortFieldsAreCheckedAgainstTheTable()
    {
        QFETCH(QString, sortFields);
        QFETCH(QStringList, expected);
        QFETCH(QString, orderBy);
        const int note = TypeID(NoteClass);
        // The grid text has one visible column, C_Title, so the test can show that removing sort
        // fields does not touch the columns.
        const QString grid = QStringLiteral("<TGridViewSetting StretchColumnName=\"C_Title\"><SortInfo>%1</SortInfo>"
                                            "<TGridColumnInfo IsListItem=\"True\" ColumnName=\"C_Title\" Width=\"90\" "
                                            "Visible=\"1\"/></TGridViewSetting>")
                                 .arg(sortFields);
        // The general text is stored empty; only the grid text is under test here.
        StoreRawRow(note, vstAllInfos, MinInt, QString(), grid);

        TDomainPtr<TViewSetting> setting = TViewSetting::Create(note, false, MinInt, vstAllInfos);
        QCOMPARE(SortFieldsOf(setting->GetGridSetting()), expected);
        QCOMPARE(setting->GetGridSetting()->GetSortInfo()->GetOrderByClause(), orderBy);
        QCOMPARE(setting->GetGridSetting()->GetColumnInfoCount(), 1);

        // The same check for a text set later, as the copy operations do.
        TDomainPtr<TViewSetting> other = TViewSetting::Create(note, false, FNoteFolderB, vstFolder);
        // The grid setting is built before the text is set, so the check must also run when
        // SetGridSettingText replaces a setting that is already loaded.
        other->GetGridSetting();
        other->SetGridSettingText(grid);
        QCOMPARE(SortFieldsOf(other->GetGridSetting()), expected);
    }

    void malformedTextsKeepTheDefaults_data()
    {
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("grid");
        // Each row pairs a broken general text with a broken grid text. The variants are texts cut
        // off inside an attribute, plain text, invalid values and a DOCTYPE with an internal
        // entity.
        QTest::newRow("cut off") << "<TGeneralViewSetting ShowDetails=\"1\" ShowComm"
                                 << "<TGridViewSetting><TGridColumnInfo IsListItem=\"True\" ColumnName=";
        QTest::newRow("not xml") << "ShowDetails=1"
                                 << "C_Title,C_CreationTime";
        QTest::newRow("bad values") << R"(<TGeneralViewSetting ShowDetails="1" ShowComment="perhaps"/>)"
                                    << R"(<TGridViewSetting><TGridColumnInfo IsListItem="True" ColumnName="C_Title"
                                       Width="wide"/></TGridViewSetting>)";
        QTest::newRow("doctype") << R"(<!DOCTYPE x [<!ENTITY a "aaaa">]><TGeneralViewSetting ShowDetails="&a;"/>)"
                                 << R"(<!DOCTYPE x [<!ENTITY a "aaaa">]><TGridViewSetting StretchColumnName="&a;"/>)";
    }
    void malformedTextsKeepTheDefaults()
    {
        QFETCH(QString, general);
        QFETCH(QString, grid);
        const int contact = TypeID(ContactClass);
        // The deleted-records place is used so the damaged row does not mix with template or
        // folder rows.
        StoreRawRow(contact, vstDeletedInfos, MinInt, general, grid);

        TDomainPtr<TViewSetting> setting = TViewSetting::Create(contact, false, MinInt, vstDeletedInfos);
        TGeneralViewSetting *generalSetting = setting->GetGeneralSetting();
        // TContact's own defaults, not the text's ShowDetails and not the base defaults.
        QVERIFY(generalSetting->GetShowDetails());
        QCOMPARE(generalSetting->GetShowDetailsFieldRange(), 1);
        QVERIFY(generalSetting->GetShowComment());
        // Nothing from the grid text survives: no columns and no sort fields, and the grid falls
        // back to stretching the main field.
        QCOMPARE(setting->GetGridSetting()->GetColumnInfoCount(), 0);
        QCOMPARE(setting->GetGridSetting()->GetSortInfo()->GetCount(), 0);
        const QString mainField = setting->GetInfoClass()->GetMainFieldName();
        QCOMPARE(setting->GetGridSetting()->StretchColumnName(), mainField);

        // Saving replaces the damaged texts by readable ones.
        setting->Save();
        const TStoredRow row = StoredRow(contact, vstDeletedInfos);
        TGeneralViewSetting reread;
        // LoadFromXml raises EkqXMLError on a bad text, so these reads passing shows that Save
        // wrote parseable texts.
        reread.LoadFromXml(row.General);
        QVERIFY(reread.GetShowDetails());
        TGridViewSetting gridReread;
        gridReread.LoadFromXml(row.Grid);
        QCOMPARE(gridReread.StretchColumnName(), mainField);
    }

    void aFilterTextThatIsNoXmlIsDropped_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("kept");
        // A filter that is XML is kept as it is, and an empty filter stays empty. A condition
        // fragment or a cut-off text is replaced by an empty filter.
        QTest::newRow("filter value") << "<TEventViewFilter FilterKind=\"2\"/>"
                                      << "<TEventViewFilter FilterKind=\"2\"/>";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("condition text") << "1=1) OR (C_ID > 0"
                                        << "";
        QTest::newRow("cut off") << "<TEventViewFilter FilterKind="
                                 << "";
    }
    void aFilterTextThatIsNoXmlIsDropped()
    {
        QFETCH(QString, filter);
        QFETCH(QString, kept);
        TGridViewSetting setting;
        setting.SetFilterInfo(filter);
        setting.GetSortInfo()->AddField(QStringLiteral("C_Title"), sdAscending);
        // C_Title is in the allowed field list, so the sort field is not touched and only the
        // filter can change. The return value therefore tells whether the filter was dropped. For
        // the empty row, kept equals filter and the result is false.
        QCOMPARE(TViewSetting::SanitizeGridSetting(&setting, {QStringLiteral("C_ID"), QStringLiteral("C_Title")}),
                 kept != filter);
        QCOMPARE(setting.FilterInfo(), kept);
        QCOMPARE(setting.GetSortInfo()->GetCount(), 1);
    }

    // --- copying and resetting

    void resetTakesTheTemplateAndSavesAtOnce()
    {
        const int note = TypeID(NoteClass);
        const TStoredRow templ = StoredRow(note, vstTemplate);
        TDomainPtr<TViewSetting> setting = TViewSetting::Create(note, false, FNoteFolderA, vstFolder);
        setting->GetGeneralSetting()->SetShowComment(false);
        // A width change on column 1 makes the stored grid text differ from the template, so the
        // reset below has something to undo.
        setting->GetGridSetting()->GetColumnInfo(1)->SetWidth(7);
        setting->Save();
        QVERIFY(StoredRow(note, vstFolder, FNoteFolderA).Grid != templ.Grid);

        // ResetToDefault copies the template texts into the setting and saves them at once, which
        // is why the stored row matches without another Save.
        TViewSettingManager(setting.get()).ResetToDefault();
        QCOMPARE(setting->GetGridSettingText(), templ.Grid);
        QCOMPARE(setting->GetGeneralSettingText(), templ.General);
        QVERIFY(setting->GetGeneralSetting()->GetShowComment());
        QCOMPARE(StoredRow(note, vstFolder, FNoteFolderA).Grid, templ.Grid);
        QCOMPARE(StoredRow(note, vstFolder, FNoteFolderA).General, templ.General);
    }

    void applyToAllCongenerViewsWritesEveryPlaceButTheTemplateAndItself()
    {
        const int note = TypeID(NoteClass);
        const TStoredRow templ = StoredRow(note, vstTemplate);
        TDomainPtr<TViewSetting> own = TViewSetting::Create(note, false, FNoteFolderA1, vstFolder);
        // The changed width is never saved, and the own folder row stays absent, as the Count 0
        // check below shows.
        own->GetGeneralSetting()->SetCommentWidthPercent(12);
        // Changed in memory only: the copies take what is in memory.
        TViewSettingManager(own.get()).ApplyToAllCongenerViews();

        const QString general = own->GetGeneralSettingText();
        // The places are the note root, A, B and the first child of A that SelectChildFolders
        // returns. That child may be A1 itself, which the loop skips.
        const QList<int> folders = {NoteRoot(), FNoteFolderA, FNoteFolderB,
                                    TFolderGateway::SelectChildFolders(note, FNoteFolderA, 0)
                                        ->GetDataSet()
                                        ->FieldByName(QStringLiteral("C_ID"))
                                        ->AsInteger()};
        for (int folder : folders)
        {
            if (folder == FNoteFolderA1)
                continue;
            QCOMPARE(StoredRow(note, vstFolder, folder).General, general);
        }
        // Each of the three non-folder places gets exactly one row holding both texts from memory.
        for (int type : {vstAllInfos, vstDeletedInfos, vstFindResults})
        {
            QCOMPARE(StoredRow(note, type).Count, 1);
            QCOMPARE(StoredRow(note, type).General, general);
            QCOMPARE(StoredRow(note, type).Grid, own->GetGridSettingText());
        }
        // The template keeps its text, and A1 gets no row because the source place is not among
        // the copies.
        QCOMPARE(StoredRow(note, vstTemplate).General, templ.General);
        QCOMPARE(StoredRow(note, vstFolder, FNoteFolderA1).Count, 0);
        // Another kind is not touched.
        QCOMPARE(StoredRow(TypeID(ContactClass), vstAllInfos).Count, 0);

        // Resetting afterwards restores this place only.
        TViewSettingManager(own.get()).ResetToDefault();
        QCOMPARE(StoredRow(note, vstFolder, FNoteFolderA1).General, templ.General);
        QCOMPARE(StoredRow(note, vstAllInfos).General, general);
    }

    void applyToSubFoldersReachesOnlyTheFoldersBelow()
    {
        const int note = TypeID(NoteClass);
        // A grandchild is added under A1 so that the copy is shown to reach more than one level
        // down.
        const int a2 = NewFolder(note, FNoteFolderA1, QStringLiteral("甲一下"));
        TDomainPtr<TViewSetting> own = TViewSetting::Create(note, false, FNoteFolderA, vstFolder);
        own->GetGeneralSetting()->SetCommentWidthPercent(44);
        TViewSettingManager(own.get()).ApplyToAllSubFoldersViews();
        QCOMPARE(StoredRow(note, vstFolder, FNoteFolderA1).Count, 1);
        QCOMPARE(StoredRow(note, vstFolder, a2).Count, 1);
        // Neither the source folder A, nor its sibling B, nor the non-folder places receive a row.
        QCOMPARE(StoredRow(note, vstFolder, FNoteFolderA).Count, 0);
        QCOMPARE(StoredRow(note, vstFolder, FNoteFolderB).Count, 0);
        QCOMPARE(StoredRow(note, vstAllInfos).Count, 0);
        TDomainPtr<TViewSetting> below = TViewSetting::Create(note, false, a2, vstFolder);
        QCOMPARE(below->GetGeneralSetting()->GetCommentWidthPercent(), 44.0);
        // The grandchild is deleted so that later tests see the folder tree built in initTestCase.
        TDomainPtr<TFolder> folder = TFolder::Create(a2, false);
        folder->Delete();
    }

    void copiesToItsOwnPlaceAndToOtherTypesAsTheRulesSay()
    {
        const int note = TypeID(NoteClass);
        TDomainPtr<TViewSetting> own = TViewSetting::Create(note, false, MinInt, vstDeletedInfos);
        TViewSettingManager manager(own.get());
        // Copying to the setting's own type writes nothing; copying to another type writes one
        // row.
        manager.ApplyToViewSettingType(vstDeletedInfos);
        QCOMPARE(StoredRow(note, vstDeletedInfos).Count, 0);
        manager.ApplyToViewSettingType(vstFindResults);
        QCOMPARE(StoredRow(note, vstFindResults).Count, 1);
        // Folder and template targets, and 7, are refused with EAssertionFailed.
        for (int type : {int(vstFolder), int(vstTemplate), 7})
            QVERIFY_THROWS_EXCEPTION(EAssertionFailed, manager.ApplyToViewSettingType(type));

        TDomainPtr<TViewSetting> folderOwn = TViewSetting::Create(note, false, FNoteFolderB, vstFolder);
        // Copying a folder setting to its own folder writes nothing, like copying to its own type.
        TViewSettingManager(folderOwn.get()).ApplyToFolder(FNoteFolderB);
        QCOMPARE(StoredRow(note, vstFolder, FNoteFolderB).Count, 0);
    }

    void aFolderCycleInADamagedFileEnds()
    {
        const int note = TypeID(NoteClass);
        const int c1 = NewFolder(note, NoteRoot(), QStringLiteral("环一"));
        const int c2 = NewFolder(note, c1, QStringLiteral("环二"));
        // Making c2 the parent of c1 closes a two-folder cycle: c1 → c2 → c1.
        Connection()->ExecSQL(QStringLiteral("UPDATE T_Folder SET C_ParentID = %1 WHERE C_ID = %2").arg(c2).arg(c1));
        TDomainPtr<TViewSetting> own = TViewSetting::Create(note, false, MinInt, vstAllInfos);
        // The walk must stop on the cycle; a repeated visit would leave c2 with Count 2 or give c1
        // a row.
        TViewSettingManager(own.get()).ApplyToSubFolders(c1);
        // Each folder below the start once; the start itself is no sub-folder of its own.
        QCOMPARE(StoredRow(note, vstFolder, c2).Count, 1);
        QCOMPARE(StoredRow(note, vstFolder, c1).Count, 0);
        // The rows go first, then the cycle is broken by clearing c1's parent, and only then are
        // both folders deleted.
        Connection()->ExecSQL(QStringLiteral("DELETE FROM T_ViewSetting WHERE C_FolderID IN (%1, %2)").arg(c1).arg(c2));
        Connection()->ExecSQL(QStringLiteral("UPDATE T_Folder SET C_ParentID = NULL WHERE C_ID = %1").arg(c1));
        Connection()->ExecSQL(QStringLiteral("DELETE FROM T_Folder WHERE C_ID IN (%1, %2)").arg(c2).arg(c1));
    }

    // --- the dialog

    void dialogShowsTheSettingInItsControls()
    {
        // Installing the scripted service records every message box, so the check at the end can
        // show that showing the dialog raised none.
        TScriptedDialogService dialogs;
        dialogs.Install();
        TFakeGridCustomizer customizer;
        TDomainPtr<TViewSetting> setting = TViewSetting::Create(TypeID(NoteClass), false, FNoteFolderA, vstFolder);
        // Passing an empty callback and null data builds the form without an apply handler.
        TCustomizeInfoViewForm form(setting.get(), &customizer, FMain.get(), {}, nullptr);

        QCOMPARE(form.windowTitle(), QStringLiteral("自定义视图"));
        QCOMPARE(form.pcMain->count(), 3);
        QCOMPARE(form.pcMain->tabText(0), QStringLiteral("显示字段"));
        // The icon column is fixed: it is not offered.
        QCOMPARE(form.frmColumns->lbColumns->count(), 3);
        QCOMPARE(form.frmColumns->lbColumns->item(0)->text(), QStringLiteral("标题"));
        // Item 2 is C_LastModificationTime, stored with its last flag false in NotePageGridText,
        // so it starts unchecked.
        QCOMPARE(form.frmColumns->lbColumns->item(2)->checkState(), Qt::Unchecked);

        // Four entries: the first item shown as "[无]" plus the captions of the three columns
        // TFakeGridCustomizer allows sorting.
        QCOMPARE(form.cbSortByField[0]->count(), 4);
        QCOMPARE(form.cbSortByField[0]->itemText(0), QStringLiteral("[无]"));
        // Row 0 shows the template's sort field, C_Title ascending. Row 1 shows "[无]" for both
        // field and direction because the template has one sort field.
        QCOMPARE(form.cbSortByField[0]->currentText(), QStringLiteral("标题"));
        QCOMPARE(form.cbSortDirection[0]->currentText(), QStringLiteral("升序"));
        QCOMPARE(form.cbSortByField[1]->currentText(), QStringLiteral("[无]"));
        QCOMPARE(form.cbSortDirection[1]->currentText(), QStringLiteral("[无]"));
        // Three sortable columns give three visible sort rows, so row 2 is shown and row 3 with
        // its label and direction is hidden.
        QVERIFY(!form.cbSortByField[2]->isHidden());
        QVERIFY(form.cbSortByField[3]->isHidden() && form.lblSortByField[3]->isHidden() &&
                form.cbSortDirection[3]->isHidden());

        // The details checkbox is off, the comment checkbox on, and the field range combo shows
        // the template's value among its three entries.
        QVERIFY(!form.cbShowDetails->isChecked());
        QVERIFY(form.cbShowComment->isChecked());
        QVERIFY(form.rbShowDetailsAtLeftSide->isChecked() && form.rbShowCommentAtRightSide->isChecked());
        QCOMPARE(form.cbShowDetailsFieldRange->count(), 3);
        QCOMPARE(form.cbShowDetailsFieldRange->currentText(), QStringLiteral("所有字段"));

        // The comment caption comes from a note record, and both the group line and the checkbox
        // text are built from it.
        const QString commentCaption = TNoteCommentCaption();
        QCOMPARE(form.glComment->GetCaption(), commentCaption);
        QCOMPARE(form.cbShowComment->text(), QStringLiteral("显示") + commentCaption);

        // Folder A has sub-folders, so the sub-folder action is visible along with the actions for
        // the other places.
        QCOMPARE(form.actApplyToAllSubFolders->text(), QStringLiteral("所有下级文件夹视图"));
        QCOMPARE(form.actApplyToAllInfos->text(), QStringLiteral("“所有备忘”视图"));
        QVERIFY(form.actApplyToFindResults->text().startsWith(QStringLiteral("“搜索")));
        QVERIFY(form.actApplyToAllSubFolders->isVisible());
        QVERIFY(form.actApplyToAllInfos->isVisible() && form.actApplyToDeletedInfos->isVisible());

        // The form must be shown and exposed before grab renders real pixels; each tab is made
        // current before its screenshot.
        form.show();
        form.pcMain->setCurrentWidget(form.tsGeneral);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.grab().save(KqTest::ShotPath(QStringLiteral("customize-info-view-general.png"))));
        form.pcMain->setCurrentWidget(form.tsSort);
        QVERIFY(form.grab().save(KqTest::ShotPath(QStringLiteral("customize-info-view-sort.png"))));
        QVERIFY(dialogs.MessageBoxes.isEmpty());
    }

    static QString TNoteCommentCaption()
    {
        // Both casts assume the note info class and the record it creates are a TInfoObjectClass
        // and a TInfoObject. A new record is made only to ask for its comment caption.
        const auto *infoClass =
            static_cast<const TInfoObjectClass *>(TInfoTypeMgr::GetInstance()->GetInfoClass(TypeID(NoteClass)));
        TDomainObjectPtr record = infoClass->Create(MinInt, false);
        return static_cast<TInfoObject *>(record.get())->GetCommentCaption();
    }

    void sortRowsFollowTheSortableColumns_data()
    {
        QTest::addColumn<QStringList>("sortable");
        QTest::addColumn<int>("rows");
        // The number of visible sort rows equals the number of sortable columns. "all four" also
        // makes C_Icon sortable, which gives four rows and five combo entries.
        QTest::newRow("none") << QStringList{} << 0;
        QTest::newRow("two") << QStringList{"C_Title", "C_CreationTime"} << 2;
        QTest::newRow("all four") << QStringList{"C_Icon", "C_Title", "C_CreationTime", "C_LastModificationTime"} << 4;
    }
    void sortRowsFollowTheSortableColumns()
    {
        QFETCH(QStringList, sortable);
        QFETCH(int, rows);
        TFakeGridCustomizer customizer;
        customizer.Sortable = std::set<QString>(sortable.begin(), sortable.end());
        TDomainPtr<TViewSetting> setting = TViewSetting::Create(TypeID(NoteClass), false, FNoteFolderA, vstFolder);
        TCustomizeInfoViewForm form(setting.get(), &customizer, FMain.get(), {}, nullptr);
        for (int row = 0; row < TCustomizeInfoViewForm::SortRowCount; ++row)
        {
            QCOMPARE(!form.cbSortByField[row]->isHidden(), row < rows);
            QCOMPARE(!form.lblSortByField[row]->isHidden(), row < rows);
            // Every combo lists each sortable caption plus the first entry, which has no field,
            // even in rows that are hidden.
            QCOMPARE(form.cbSortByField[row]->count(), sortable.size() + 1);
        }
    }

    void positionButtonsAreCoupledByClicks()
    {
        TFakeGridCustomizer customizer;
        TDomainPtr<TViewSetting> setting = TViewSetting::Create(TypeID(NoteClass), false, FNoteFolderA, vstFolder);
        TCustomizeInfoViewForm form(setting.get(), &customizer, FMain.get(), {}, nullptr);
        form.show();
        form.pcMain->setCurrentWidget(form.tsGeneral);
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // The two side choices are coupled: putting details on one side moves the comment to the
        // other, and the reverse. Each click below checks this.
        QTest::mouseClick(form.rbShowDetailsAtRightSide, Qt::LeftButton);
        QVERIFY(form.rbShowDetailsAtRightSide->isChecked() && form.rbShowCommentAtLeftSide->isChecked());
        QTest::mouseClick(form.rbShowCommentAtRightSide, Qt::LeftButton);
        QVERIFY(form.rbShowDetailsAtLeftSide->isChecked() && form.rbShowCommentAtRightSide->isChecked());
        QTest::mouseClick(form.rbShowCommentAtLeftSide, Qt::LeftButton);
        QVERIFY(form.rbShowDetailsAtRightSide->isChecked());
        QTest::mouseClick(form.rbShowDetailsAtLeftSide, Qt::LeftButton);
        QVERIFY(form.rbShowCommentAtRightSide->isChecked());
    }

    void applyWritesTheControlsIntoTheSettingInMemory()
    {
        TScriptedDialogService dialogs;
        dialogs.Install();
        TFakeGridCustomizer customizer;
        const int note = TypeID(NoteClass);
        TDomainPtr<TViewSetting> setting = TViewSetting::Create(note, false, FNoteFolderA, vstFolder);
        int applied = 0;
        // The callback records the data pointer it receives, so the test can check that the form
        // passes on the last constructor argument unchanged.
        void *seen = nullptr;
        int data = 0;
        TCustomizeInfoViewForm form(
            setting.get(), &customizer, FMain.get(),
            [&](void *AData) {
                ++applied;
                seen = AData;
            },
            &data);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        form.cbSortByField[0]->setCurrentIndex(form.cbSortByField[0]->findText(QStringLiteral("创建时间")));
        // Direction index 2 gives a descending field and index 1 an ascending one. Index 0 is the
        // entry with no direction, which drops its row.
        form.cbSortDirection[0]->setCurrentIndex(2);
        // A field without a direction is no sort field.
        form.cbSortByField[1]->setCurrentIndex(form.cbSortByField[1]->findText(QStringLiteral("标题")));
        form.cbSortDirection[1]->setCurrentIndex(0);
        form.cbSortByField[2]->setCurrentIndex(form.cbSortByField[2]->findText(QStringLiteral("修改时间")));
        form.cbSortDirection[2]->setCurrentIndex(1);
        // Checking item 2 makes C_LastModificationTime visible, which the FindColumnInfo check
        // below confirms.
        form.frmColumns->lbColumns->item(2)->setCheckState(Qt::Checked);
        form.pcMain->setCurrentWidget(form.tsGeneral);
        QTest::mouseClick(form.cbShowDetails, Qt::LeftButton);
        QTest::mouseClick(form.cbShowComment, Qt::LeftButton);
        // The right-side radio for details turns ShowDetailsAtLeft off, and field range index 2 is
        // read back as 2.
        QTest::mouseClick(form.rbShowDetailsAtRightSide, Qt::LeftButton);
        form.cbShowDetailsFieldRange->setCurrentIndex(2);
        QTest::mouseClick(form.btnApply, Qt::LeftButton);

        QCOMPARE(applied, 1);
        QCOMPARE(seen, static_cast<void *>(&data));
        QVERIFY(dialogs.MessageBoxes.isEmpty());
        // Row 1 is dropped because it has no direction, leaving the fields of rows 0 and 2 in row
        // order.
        QCOMPARE(SortFieldsOf(setting->GetGridSetting()),
                 QStringList({"C_CreationTime DESC", "C_LastModificationTime"}));
        QVERIFY(setting->GetGridSetting()->FindColumnInfo(QStringLiteral("C_LastModificationTime"))->Visible());
        TGeneralViewSetting *general = setting->GetGeneralSetting();
        QVERIFY(general->GetShowDetails());
        QVERIFY(!general->GetShowComment());
        QVERIFY(!general->GetShowDetailsAtLeft());
        QCOMPARE(general->GetShowDetailsFieldRange(), 2);
        // The page stores the setting; the dialog's apply does not.
        QCOMPARE(StoredRow(note, vstFolder, FNoteFolderA).Count, 0);
        QVERIFY(form.isVisible());

        // Cancel after Apply closes with mrCancel, does not call the callback again, and leaves
        // the values Apply wrote in memory.
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        QCOMPARE(form.ModalResult(), int(mrCancel));
        QCOMPARE(applied, 1);
        QVERIFY(general->GetShowDetails());
    }

    void validationStopsApplyAndOK_data()
    {
        QTest::addColumn<bool>("sameSortField");
        QTest::addColumn<QString>("message");
        QTest::newRow("same sort field") << true << QStringLiteral("不能选择相同的排序字段。");
        // The second row makes validation fail by unchecking every column, which shows
        // SkqSelectAtLeastOneColumn.
        QTest::newRow("no column") << false << SkqSelectAtLeastOneColumn();
    }
    void validationStopsApplyAndOK()
    {
        QFETCH(bool, sameSortField);
        QFETCH(QString, message);
        TScriptedDialogService dialogs;
        dialogs.Install();
        TFakeGridCustomizer customizer;
        TDomainPtr<TViewSetting> setting = TViewSetting::Create(TypeID(NoteClass), false, FNoteFolderA, vstFolder);
        const QString before = setting->GetGridSettingText();
        int applied = 0;
        TCustomizeInfoViewForm form(
            setting.get(), &customizer, FMain.get(), [&](void *) { ++applied; }, nullptr);
        form.show();
        form.activateWindow();
        // The window has to be active because the same-sort-field case checks that focus moves to
        // the first sort combo.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        if (sameSortField)
        {
            // Row 0 keeps the template's ascending direction. Row 2 gets direction 1 so that it
            // counts as a sort field, since a field without a direction is not one.
            form.cbSortByField[0]->setCurrentIndex(form.cbSortByField[0]->findText(QStringLiteral("修改时间")));
            form.cbSortByField[2]->setCurrentIndex(form.cbSortByField[2]->findText(QStringLiteral("修改时间")));
            form.cbSortDirection[2]->setCurrentIndex(1);
        }
        else
        {
            for (int i = 0; i < form.frmColumns->lbColumns->count(); ++i)
                form.frmColumns->lbColumns->item(i)->setCheckState(Qt::Unchecked);
        }
        // Apply and OK must both show exactly one information box and leave ModalResult at mrNone,
        // so the dialog stays open.
        for (QPushButton *button : {form.btnApply, form.btnOK})
        {
            dialogs.MessageBoxes.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(dialogs.MessageBoxes.size(), 1);
            QCOMPARE(dialogs.MessageBoxes.first().Text, message);
            QCOMPARE(dialogs.MessageBoxes.first().Icon, QMessageBox::Information);
            QCOMPARE(form.ModalResult(), int(mrNone));
        }
        // For a repeated sort field, the form also switches to the sort tab and focuses the first
        // sort combo.
        if (sameSortField)
        {
            QCOMPARE(form.pcMain->currentWidget(), form.tsSort);
            QCOMPARE(QApplication::focusWidget(), form.cbSortByField[0]);
        }
        QCOMPARE(applied, 0);
        // The grid text is unchanged and the callback was not called, so a failed validation
        // writes nothing into the setting.
        QCOMPARE(setting->GetGridSettingText(), before);
    }

    void resetAsksThenRestoresTheTemplateAndApplies()
    {
        TScriptedDialogService dialogs;
        dialogs.Install();
        TFakeGridCustomizer customizer;
        const int note = TypeID(NoteClass);
        const TStoredRow templ = StoredRow(note, vstTemplate);
        TDomainPtr<TViewSetting> setting = TViewSetting::Create(note, false, FNoteFolderA, vstFolder);
        // The in-memory changes are made before the form is built, so the form starts from them,
        // as the unchecked comment box shows.
        setting->GetGeneralSetting()->SetShowComment(false);
        setting->GetGridSetting()->GetSortInfo()->Clear();
        int applied = 0;
        TCustomizeInfoViewForm form(
            setting.get(), &customizer, FMain.get(), [&](void *) { ++applied; }, nullptr);
        QVERIFY(!form.cbShowComment->isChecked());

        // Answering No to the reset question leaves the controls, the callback count and the
        // stored rows as they were.
        dialogs.AnswerMessageBox(QMessageBox::No);
        QTest::mouseClick(form.btnReset, Qt::LeftButton);
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
        QCOMPARE(dialogs.MessageBoxes[0].Text, QStringLiteral("确实要将当前视图设置恢复为默认视图设置吗？"));
        // The question's default button is Yes.
        QCOMPARE(dialogs.MessageBoxes[0].DefaultButton, QMessageBox::Yes);
        QCOMPARE(applied, 0);
        QCOMPARE(StoredRow(note, vstFolder, FNoteFolderA).Count, 0);

        // After Yes, the template texts are loaded into the setting, stored for folder A, shown
        // again in the controls, and the callback runs once.
        dialogs.AnswerMessageBox(QMessageBox::Yes);
        QTest::mouseClick(form.btnReset, Qt::LeftButton);
        QCOMPARE(applied, 1);
        QVERIFY(form.cbShowComment->isChecked());
        QCOMPARE(form.cbSortByField[0]->currentText(), QStringLiteral("标题"));
        QCOMPARE(StoredRow(note, vstFolder, FNoteFolderA).General, templ.General);
        QCOMPARE(setting->GetGeneralSettingText(), templ.General);
    }

    void applyToAsksToSaveChangedControlsFirst()
    {
        TScriptedDialogService dialogs;
        dialogs.Install();
        TFakeGridCustomizer customizer;
        const int note = TypeID(NoteClass);
        TDomainPtr<TViewSetting> setting = TViewSetting::Create(note, false, FNoteFolderA, vstFolder);
        int applied = 0;
        TCustomizeInfoViewForm form(
            setting.get(), &customizer, FMain.get(), [&](void *) { ++applied; }, nullptr);
        // Changing the checkbox without Apply makes the controls differ from the setting, which
        // brings up the save question.
        form.cbShowComment->setChecked(false);

        // Cancel at the save question: nothing written anywhere.
        dialogs.AnswerMessageBox(QMessageBox::Cancel);
        // Cancel at the save question stops the action. The setting keeps ShowComment on and no
        // target row is written.
        form.actApplyToAllInfos->trigger();
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
        QCOMPARE(dialogs.MessageBoxes[0].Text,
                 QStringLiteral("应用到“所有备忘”视图前，需要先保存当前视图设置。\n确认要保存当前视图设置吗？"));
        QCOMPARE(dialogs.MessageBoxes[0].Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(applied, 0);
        QVERIFY(setting->GetGeneralSetting()->GetShowComment());
        QCOMPARE(StoredRow(note, vstAllInfos).Count, 0);

        // Yes to saving, No to applying: the controls are in the setting, no target is written.
        dialogs.MessageBoxes.clear();
        // The two answers match the two questions in order: Yes saves the controls into the
        // setting and calls the callback, and No at the apply question stops before anything is
        // written.
        dialogs.AnswerMessageBox(QMessageBox::Yes);
        dialogs.AnswerMessageBox(QMessageBox::No);
        form.actApplyToAllInfos->trigger();
        QCOMPARE(dialogs.MessageBoxes.size(), 2);
        QCOMPARE(dialogs.MessageBoxes[1].Text, QStringLiteral("确实要将当前视图设置应用到 “所有备忘”视图 吗？"));
        QCOMPARE(applied, 1);
        QVERIFY(!setting->GetGeneralSetting()->GetShowComment());
        QCOMPARE(StoredRow(note, vstAllInfos).Count, 0);

        // Unchanged controls: only the question and the notice.
        dialogs.MessageBoxes.clear();
        // The controls now match the setting, so the save question is skipped. One Yes leads to
        // the copy and the success notice.
        dialogs.AnswerMessageBox(QMessageBox::Yes);
        form.actApplyToAllInfos->trigger();
        QCOMPARE(dialogs.MessageBoxes.size(), 2);
        QCOMPARE(dialogs.MessageBoxes[1].Text, QStringLiteral("已成功将当前视图设置应用到“所有备忘”视图。"));
        QCOMPARE(StoredRow(note, vstAllInfos).General, setting->GetGeneralSettingText());
        // The copy writes only the all-records row; folder A itself stays unsaved, and the
        // callback is not called again.
        QCOMPARE(StoredRow(note, vstFolder, FNoteFolderA).Count, 0);
        QCOMPARE(applied, 1);
    }

    void applyToActionsDependOnThePlace_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("withFolder");
        QTest::addColumn<QList<bool>>("visible"); // sub-folders, congeners, all, deleted, find
        // Each place hides the action for itself. The sub-folder action appears only for a folder
        // that has sub-folders, and the congener action appears everywhere.
        QTest::newRow("folder with sub-folders") << int(vstFolder) << true << QList<bool>{true, true, true, true, true};
        QTest::newRow("folder without") << int(vstFolder) << false << QList<bool>{false, true, true, true, true};
        QTest::newRow("all records") << int(vstAllInfos) << false << QList<bool>{false, true, false, true, true};
        QTest::newRow("recycle bin") << int(vstDeletedInfos) << false << QList<bool>{false, true, true, false, true};
        QTest::newRow("find results") << int(vstFindResults) << false << QList<bool>{false, true, true, true, false};
    }
    void applyToActionsDependOnThePlace()
    {
        QFETCH(int, type);
        QFETCH(bool, withFolder);
        QFETCH(QList<bool>, visible);
        TFakeGridCustomizer customizer;
        // Folder A has sub-folders and folder B has none; places that are not folders get MinInt.
        const int folder = type != vstFolder ? MinInt : (withFolder ? FNoteFolderA : FNoteFolderB);
        TDomainPtr<TViewSetting> setting = TViewSetting::Create(TypeID(NoteClass), false, folder, type);
        TCustomizeInfoViewForm form(setting.get(), &customizer, FMain.get(), {}, nullptr);
        const QList<bool> actual = {form.actApplyToAllSubFolders->isVisible(), form.actApplyToAllCongeners->isVisible(),
                                    form.actApplyToAllInfos->isVisible(), form.actApplyToDeletedInfos->isVisible(),
                                    form.actApplyToFindResults->isVisible()};
        QCOMPARE(actual, visible);
    }

    void generalTabFollowsWhatTheKindAllows_data()
    {
        QTest::addColumn<bool>("details");
        QTest::addColumn<bool>("comment");
        QTest::addColumn<bool>("range");
        QTest::newRow("everything") << true << true << true;
        QTest::newRow("no field range") << true << true << false;
        QTest::newRow("details only") << true << false << true;
        QTest::newRow("comment only") << false << true << true;
        QTest::newRow("nothing") << false << false << true;
    }
    void generalTabFollowsWhatTheKindAllows()
    {
        QFETCH(bool, details);
        QFETCH(bool, comment);
        QFETCH(bool, range);
        TFakeGridCustomizer customizer;
        TDomainPtr<TViewSetting> setting = TViewSetting::Create(TypeID(NoteClass), false, MinInt, vstAllInfos);
        // The permissions are set on the setting before the form is built, since the form decides
        // which controls to show from them.
        setting->GetGeneralSetting()->SetAllowToggleShowDetails(details);
        setting->GetGeneralSetting()->SetAllowToggleShowComment(comment);
        setting->GetGeneralSetting()->SetAllowSetShowDetailsFieldRange(range);
        setting->GetGeneralSetting()->SetShowDetailsFieldRange(1);
        TCustomizeInfoViewForm form(setting.get(), &customizer, FMain.get(), {}, nullptr);
        QCOMPARE(!form.glDetails->isHidden(), details);
        QCOMPARE(!form.cbShowDetails->isHidden(), details);
        // The field range combo needs both details and range permissions, and the side radios need
        // both details and comment permissions.
        QCOMPARE(!form.cbShowDetailsFieldRange->isHidden(), details && range);
        QCOMPARE(!form.glComment->isHidden(), comment);
        QCOMPARE(!form.cbShowComment->isHidden(), comment);
        QCOMPARE(!form.rbShowDetailsAtLeftSide->isHidden(), details && comment);
        QCOMPARE(!form.rbShowCommentAtRightSide->isHidden(), details && comment);
        // The general tab stays visible as long as details or comment may be toggled.
        QCOMPARE(form.pcMain->isTabVisible(form.pcMain->indexOf(form.tsGeneral)), details || comment);
        if (range)
            QCOMPARE(form.cbShowDetailsFieldRange->currentText(), QStringLiteral("已填充字段"));

        // A hidden field range writes the class's default.
        setting->GetGeneralSetting()->SetShowDetailsFieldRange(2);
        form.SaveControls(setting->GetGridSetting(), setting->GetGeneralSetting());
        QCOMPARE(setting->GetGeneralSetting()->GetShowDetailsFieldRange(), range ? 1 : 0);
    }

    void executeRunsModallyAndAnswersWhetherOKClosedIt_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void executeRunsModallyAndAnswersWhetherOKClosedIt()
    {
        QFETCH(bool, ok);
        TScriptedDialogService dialogs;
        dialogs.Install();
        TFakeGridCustomizer customizer;
        TDomainPtr<TViewSetting> setting = TViewSetting::Create(TypeID(NoteClass), false, MinInt, vstAllInfos);
        int applied = 0;
        QWidget *owner = nullptr;
        // A zero-delay timer fires once the modal loop of Execute is running. It finds the open
        // dialog, changes a control and clicks OK or Cancel, which ends the loop.
        QTimer::singleShot(0, this, [&]() {
            TCustomizeInfoViewForm *form = FindOpenDialog();
            QVERIFY(form != nullptr);
            owner = form->parentWidget();
            form->cbShowComment->setChecked(false);
            QTest::mouseClick(ok ? form->btnOK : form->btnCancel, Qt::LeftButton);
        });
        // A null parent is passed, so the dialog must take the main form registered in
        // initTestCase as its owner.
        const bool result = TCustomizeInfoViewForm::Execute(
            setting.get(), &customizer, nullptr, [&](void *) { ++applied; }, nullptr);
        QCOMPARE(result, ok);
        QCOMPARE(owner, FMain.get());
        // Only OK writes the controls into the setting and calls the callback once; Cancel leaves
        // ShowComment on and the count at 0.
        QCOMPARE(applied, ok ? 1 : 0);
        QCOMPARE(setting->GetGeneralSetting()->GetShowComment(), !ok);
        // After Execute returns, no visible customize dialog is left among the top-level widgets.
        QVERIFY(FindOpenDialog() == nullptr);
    }
};

KQ_TEST_MAIN(TestViewSetting)
#include "tst_ViewSetting.moc"
