/*
 * Checks the diary and sticky-note record classes against one temporary data file. initTestCase
 * creates that file after registering the data-file, info-type, folder, diary and sticky-note
 * classes and setting the default sticky-note colour and font in TOptions. Every slot writes into
 * the same file, so keys and rows from earlier slots remain. Reopen makes a later load come from
 * what Save wrote. The data-driven slots fill each column, save, reopen and compare field by
 * field; the others check defaults, gateway queries, settings normalisation and content-based
 * sizing.
 */
#include "model/datafile/DataFileRegistration.h"
#include "model/records/Diary.h"
#include "model/records/Folder.h"
#include "model/records/InfoObjectMapperBase.h"
#include "KqTest.h"
#include "model/options/Options.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/records/StickyNote.h"
#include "model/records/StickyNoteMapper.h"
#include "foundation/domain/kqMapperRegistry.h"
#include "foundation/domain/kqXmlSerializer.h"

#include <QFontMetrics>

// The diary entry and the sticky note on a real data file: every column through save and reopen,
// the diary's year and month, the note's size, bounds, font and window settings.
namespace
{
// These are the columns the record keeps for itself (key, timestamps, deleted flag), so the
// column-by-column loops neither set nor compare them.
bool IsBookkeeping(const QString &AName)
{
    return AName == "C_ID" || AName == "C_CreationTime" || AName == "C_LastModificationTime" ||
           AName == "C_DeletedFlag";
}

// Walks the data set from First to Eof and collects each row's C_ID in row order, leaving the
// cursor at Eof. An empty data set gives an empty list.
QList<int> IDsOf(const IDataSetSourcePtr &ASource)
{
    QList<int> ids;
    TDataSet *dataSet = ASource->GetDataSet();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        ids << dataSet->FieldByName("C_ID")->AsInteger();
    return ids;
}
} // namespace

class TestDiaryStickyNote : public QObject
{
    Q_OBJECT

    QString FFileName;

    // Closes the shared file instance and opens FFileName again, with the same empty second
    // argument NewFile got, so a later Create(id, false) loads from the file after the close.
    void Reopen()
    {
        TQvDBFileBase::GetInstance()->Close();
        TQvDBFileBase::GetInstance()->Open(FFileName, QString());
    }

private slots:
    void initTestCase()
    {
        RegisterDataFileUnits();
        RegisterInfoTypeMgr();
        RegisterInfoObjectClasses();
        RegisterFolderClasses();
        RegisterDiaryClasses();
        RegisterStickyNoteClasses();
        // newStickyNote expects these defaults from a fresh note: background 0x80FF00, an 11-point
        // font of this family, and a blue colour that reads back as 0x800000.
        TOptions::GetInstance()->SetDefaultStickyNoteBackColor(0x80FF00);
        TOptions::GetInstance()->SetDefaultStickyNoteFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 11),
                                                          QColor(0x00, 0x00, 0x80));
        // Every slot below works on this one file, so IDs and rows from earlier slots are still
        // there. The gateway checks therefore look only for their own IDs.
        FFileName = KqTest::NewTempFileName();
        TQvDBFileBase::GetInstance()->NewFile(FFileName, QString());
    }
    void cleanupTestCase()
    {
        // Undoes initTestCase: the data-file units are finalised and both class registries are
        // emptied.
        FinalizeDataFileUnits();
        TMapperRegistry::Clear();
        TInfoTypeRegistry::Clear();
    }

    void eachKindIsStoredByItsOwnMapper()
    {
        // The mapper looked up for the domain class must be the same class-info object, compared
        // by pointer.
        QVERIFY(TMapperRegistry::GetMapperClass(TDiary::ClassInfo()) == TDiaryMapper::ClassInfo());
        QCOMPARE(TDiaryMapper::ClassInfo()->ClassName(), QStringLiteral("TDiaryMapper"));
        QVERIFY(TMapperRegistry::GetMapperClass(TStickyNote::ClassInfo()) == TStickyNoteMapper::ClassInfo());
    }

    void everyDiaryColumnSurvivesSaveAndReopen_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QVariant>("iconKind");
        // The title has full-width quotes and punctuation plus an apostrophe, and the icon kind is
        // non-zero.
        QTest::newRow("chinese") << "日记“今天”：O'Neil" << QByteArray("{\\rtf1 晴}") << QVariant(11);
        // The explicit length keeps the leading zero byte and what follows it, which the C-string
        // constructor would treat as the end.
        QTest::newRow("binary blob") << "x" << QByteArray("\x00\x01\xff\xfe 二进制", 13) << QVariant(0);
        // A null title, null content and an invalid QVariant, so each column is cleared instead of
        // set and must come back NULL.
        QTest::newRow("empty") << QString() << QByteArray() << QVariant();
    }
    void everyDiaryColumnSurvivesSaveAndReopen()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, content);
        QFETCH(QVariant, iconKind);

        // MinInt with true gives a new, unsaved record; its key is read with GetID after Save.
        auto diary = TDiary::Create(MinInt, true);
        // The 23:59:59 time on the leap day must be dropped: the loaded date equals the bare
        // EncodeDate(2008, 2, 29).
        diary->SetDate(EncodeDate(2008, 2, 29) + EncodeTime(23, 59, 59));
        // Null inputs go through Clear, so this row tests a NULL column and not an empty value.
        if (title.isNull())
            diary->FieldByName("C_Title")->Clear();
        else
            diary->SetTitle(title);
        if (content.isNull())
            diary->FieldByName("C_Content")->Clear();
        else
            diary->SetContent(content);
        // An invalid QVariant leaves C_IconKind NULL, which the reload checks through IsNull.
        diary->FieldByName("C_IconKind")->SetValue(iconKind);
        diary->Save();
        const int id = diary->GetID();
        Reopen();

        auto loaded = TDiary::Create(id, false);
        QCOMPARE(loaded->GetDate(), EncodeDate(2008, 2, 29));
        // Both the typed getter and the raw C_Date column hold the date without its time.
        QCOMPARE(loaded->GetDateTimeField("C_Date"), EncodeDate(2008, 2, 29));
        QCOMPARE(loaded->GetYear(), 2008);
        QCOMPARE(loaded->GetMonth(), 2);
        // The title is compared as a raw QVariant, so a NULL column and an empty string are told
        // apart.
        QCOMPARE(loaded->FieldByName("C_Title")->Value(), title.isNull() ? QVariant() : QVariant(title));
        QCOMPARE(loaded->FieldByName("C_Content")->IsNull(), content.isNull());
        QCOMPARE(loaded->GetContent(), content);
        QCOMPARE(loaded->FieldByName("C_IconKind")->IsNull(), !iconKind.isValid());
        // GetIconKind is compared only when a value was stored.
        if (iconKind.isValid())
            QCOMPARE(loaded->GetIconKind(), iconKind.toInt());
    }

    void diaryDefaultsAndMonth()
    {
        auto diary = TDiary::Create(MinInt, true);
        const QDate today = QDate::currentDate();
        // A new diary is dated today with no time part, built through QDateToDateTime.
        QCOMPARE(diary->GetDate(), QDateToDateTime(today));
        QCOMPARE(diary->GetYear(), today.year());
        QCOMPARE(diary->GetMonth(), today.month());
        QCOMPARE(diary->GetIconKind(), 0);
        // The default title and the comment caption are fixed texts.
        QCOMPARE(diary->GetTitle(), QString("日记"));
        QVERIFY(!diary->GetDeletedFlag());
        QCOMPARE(diary->GetCommentCaption(), QString("日记内容"));
        QVERIFY(diary->GetCommentField() != nullptr);

        // From 31 January to 1 February the month follows the date across the boundary, and the
        // 08:00 time is dropped again.
        diary->SetDate(EncodeDate(2009, 1, 31));
        QCOMPARE(diary->GetMonth(), 1);
        diary->SetDate(EncodeDate(2009, 2, 1) + EncodeTime(8, 0, 0));
        QCOMPARE(diary->GetMonth(), 2);
        QCOMPARE(diary->GetYear(), 2009);
        QCOMPARE(diary->GetDate(), EncodeDate(2009, 2, 1));
        // A time written straight into the column is cut off as well.
        diary->FieldByName("C_Date")->SetAsDateTime(EncodeDate(2010, 12, 31) + EncodeTime(12, 0, 0));
        QCOMPARE(diary->FieldByName("C_Date")->AsDateTime(), EncodeDate(2010, 12, 31));
        QCOMPARE(diary->GetYear(), 2010);
        QCOMPARE(diary->GetMonth(), 12);
    }

    void diaryGateway()
    {
        const TDateTime day = EncodeDate(1999, 9, 9);
        QList<int> ids;
        // Two live diaries on 9 September 1999 at 10:00 and 11:00. Their IDs, in ascending order,
        // are what the day query must return.
        for (int i = 0; i < 2; ++i)
        {
            auto diary = TDiary::Create(MinInt, true);
            diary->SetDate(day + EncodeTime(10 + i, 0, 0));
            diary->Save();
            ids << diary->GetID();
        }
        // A deleted diary on the same day must not be found by the day query.
        auto deleted = TDiary::Create(MinInt, true);
        deleted->SetDate(day);
        deleted->SetDeletedFlag(true);
        deleted->Save();
        auto other = TDiary::Create(MinInt, true);
        other->SetDate(EncodeDate(1999, 11, 1));
        other->Save();
        // October has only a deleted diary, so no (1999, 10) pair may appear.
        auto deletedOnly = TDiary::Create(MinInt, true);
        deletedOnly->SetDate(EncodeDate(1999, 10, 1));
        deletedOnly->SetDeletedFlag(true);
        deletedOnly->Save();

        // The 18:00 query time differs from both stored times, so matching is by day. The result
        // is sorted before comparing, so its order is not tested.
        QList<int> found = TDiaryGateway::GetDiaryIDsOfDate(day + EncodeTime(18, 0, 0));
        std::sort(found.begin(), found.end());
        QCOMPARE(found, ids);
        // 10 September holds no diary, so the data set has no rows.
        QCOMPARE(IDsOf(TDiaryGateway::SelectDiariesOfDate(EncodeDate(1999, 9, 10), 0)), QList<int>());

        const QList<QPair<int, int>> pairs = TDiaryGateway::GetYearMonthPairs();
        QVERIFY(pairs.contains(qMakePair(1999, 9)));
        QVERIFY(pairs.contains(qMakePair(1999, 11)));
        QVERIFY(!pairs.contains(qMakePair(1999, 10)));
        // Two diaries in September 1999 still give one pair, and the whole list must be in
        // ascending (year, month) order.
        QCOMPARE(pairs.count(qMakePair(1999, 9)), 1);
        QVERIFY(std::is_sorted(pairs.begin(), pairs.end()));
    }

    void everyStickyNoteColumnSurvivesSaveAndReopen_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("empty");
        // Three lines of CJK text with an apostrophe. In this row every other column gets 100 plus
        // its index, true, or the second font name.
        QTest::newRow("chinese") << "第一行：买菜\n第二行 O'Neil\n第三行" << false;
        // This row clears every column that is not required, content included; required ones still
        // get 0, false or the first font name.
        QTest::newRow("empty") << QString() << true;
    }
    void everyStickyNoteColumnSurvivesSaveAndReopen()
    {
        QFETCH(QString, content);
        QFETCH(bool, empty);

        auto note = TStickyNote::Create(MinInt, true);
        TDataSet *dataSet = note->GetDataSet();
        QVariantMap values;
        // Every column except the bookkeeping ones and C_Settings is set here; C_Settings is
        // written through GetSettings below.
        for (int i = 0; i < dataSet->FieldCount(); ++i)
        {
            TField *field = dataSet->Fields(i);
            const QString name = field->FieldName();
            if (IsBookkeeping(name) || name == "C_Settings")
                continue;
            if (empty && !field->Required())
                field->Clear();
            else if (name == "C_Content")
                field->SetAsString(content);
            else if (name == "C_FontName")
                field->SetAsString(empty ? QString("宋体") : QString("文泉驿微米黑"));
            else if (field->DataType() == TFieldType::ftBoolean)
                field->SetAsBoolean(!empty);
            else
                field->SetAsInteger(empty ? 0 : 100 + i);
        }
        // 50 is a multiple of 10 and within 0..90, so it is stored as given.
        note->GetSettings()->SetFormTransparency(empty ? 0 : 50);
        note->GetSettings()->SetFormUseGradientBackground(!empty);
        // A new note is sized to its text when saved.
        const QSize size = note->ComputeSizeFromContent();
        // Values are captured after Save, so they hold the size Save wrote instead of the 100 + i
        // the loop put into the size columns.
        note->Save();
        for (int i = 0; i < dataSet->FieldCount(); ++i)
            if (!IsBookkeeping(dataSet->Fields(i)->FieldName()))
                values.insert(dataSet->Fields(i)->FieldName(), dataSet->Fields(i)->Value());
        QCOMPARE(values.value("C_FormWidth").toInt(), size.width());
        QCOMPARE(values.value("C_FormHeight").toInt(), size.height());
        const int id = note->GetID();
        Reopen();

        // Each captured column, C_Settings included, must read back with its value from after
        // Save. A failing check names the column.
        auto loaded = TStickyNote::Create(id, false);
        for (auto it = values.begin(); it != values.end(); ++it)
            QVERIFY2(loaded->FieldByName(it.key())->Value() == it.value(), qPrintable(it.key()));
        QCOMPARE(loaded->GetSettings()->GetFormTransparency(), empty ? 0 : 50);
        QCOMPARE(loaded->GetSettings()->GetFormUseGradientBackground(), !empty);
        // Being sized to content survives the reload, and loading leaves the record unmodified.
        QVERIFY(loaded->IsSizedToContent());
        QVERIFY(!loaded->GetModified());
    }

    void newStickyNote()
    {
        auto note = TStickyNote::Create(MinInt, true);
        QVERIFY(!note->GetDeletedFlag());
        QVERIFY(note->GetShowOnDesktop());
        // The default bounds are at 10,10 with width and height 20, the same 20×20 that
        // ComputeSize gives for empty text.
        QCOMPARE(note->GetFormBounds(), QRect(10, 10, 20, 20));
        QVERIFY(note->IsSizedToContent());
        QCOMPARE(note->GetBackColor(), 0x80FF00);
        QCOMPARE(note->GetFont().family(), QString("WenQuanYi Micro Hei"));
        QCOMPARE(note->GetFont().pointSize(), 11);
        // The stored height is negative while GetFont reports 11 points, so the column and the
        // QFont do not share a unit.
        QCOMPARE(note->GetIntegerField("C_FontHeight"), -15);
        QCOMPARE(note->GetIntegerField("C_FontCharset"), 134);
        // The default font's colour, as a stored colour value 0x00BBGGRR.
        QCOMPARE(note->GetFontColor(), 0x800000);
        // A new note's settings default to gradient on and transparency 30. The C_Settings text
        // already holds both, since FromText on it gives the same values.
        QVERIFY(note->GetSettings()->GetFormUseGradientBackground());
        QCOMPARE(note->GetSettings()->GetFormTransparency(), 30);
        TStickyNoteSettings stored;
        stored.FromText(note->FieldByName("C_Settings")->AsString());
        QCOMPARE(stored.GetFormTransparency(), 30);
        QVERIFY(stored.GetFormUseGradientBackground());
        QCOMPARE(note->GetCommentCaption(), QString("桌面便笺内容"));
        // Applying the defaults does not count as a modification.
        QVERIFY(!note->GetModified());
    }

    void nameDuplicateAndFont()
    {
        auto note = TStickyNote::Create(MinInt, true);
        // The line ends are mixed \r\n and \n. The name is the first line without its line end.
        note->SetContent(QStringLiteral("第一行\r\n第二行\n第三行"));
        QCOMPARE(note->GetName(), QString("第一行"));
        // Duplicate puts "复件 " before the content and leaves the rest, line ends included, as it
        // was.
        note->Duplicate();
        QCOMPARE(note->GetContent(), QString("复件 第一行\r\n第二行\n第三行"));

        QFont font(QStringLiteral("DejaVu Sans Mono"), 14);
        font.setBold(true);
        font.setUnderline(true);
        font.setFixedPitch(true);
        note->SetFont(font);
        note->SetFontQColor(QColor(0x12, 0x34, 0x56));
        // Bold and underline give style bits 1 and 4; italic and strike-out stay off.
        QCOMPARE(note->GetIntegerField("C_FontStyle"), 1 | 4);
        // A fixed-pitch font is stored as pitch 2.
        QCOMPARE(note->GetIntegerField("C_FontPitch"), 2);
        // QColor(0x12, 0x34, 0x56) becomes 0x563412: blue in the high byte, red in the low one.
        QCOMPARE(note->GetFontColor(), 0x563412);
        // The font rebuilt from the columns keeps the family, the size and each flag set above.
        const QFont back = note->GetFont();
        QCOMPARE(back.family(), font.family());
        QCOMPARE(back.pointSize(), 14);
        QVERIFY(back.bold() && back.underline() && !back.italic() && !back.strikeOut() && back.fixedPitch());
        QCOMPARE(note->GetFontQColor(), QColor(0x12, 0x34, 0x56));
        // With a colour every font column is written; without one the colour stays.
        note->SetFont(QFont(QStringLiteral("DejaVu Sans"), 9), QColor(0xAB, 0xCD, 0xEF));
        QCOMPARE(note->GetFontColor(), 0xEFCDAB);
        QCOMPARE(note->GetFont().pointSize(), 9);
        note->SetFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        QCOMPARE(note->GetFontColor(), 0xEFCDAB);
    }

    void transparency_data()
    {
        // The stored transparency is clamped to 0..90 and rounded down to a multiple of 10: 95
        // gives 90, 37 gives 30, -5 gives 0. The alphas fit 255 × (100 − stored) / 100 rounded to
        // nearest: 30 gives 178.5 and so 179, 90 gives 25.5 and so 26, 0 gives 255.
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("alpha");
        QTest::newRow("above 90") << 95 << 90 << 26;
        QTest::newRow("rounded down") << 37 << 30 << 179;
        QTest::newRow("below 0") << -5 << 0 << 255;
        QTest::newRow("exact") << 90 << 90 << 26;
    }
    void transparency()
    {
        QFETCH(int, value);
        QFETCH(int, stored);
        QFETCH(int, alpha);
        TStickyNoteSettings settings;
        settings.SetFormTransparency(value);
        QCOMPARE(settings.GetFormTransparency(), stored);
        QCOMPARE(settings.GetFormAlpha(), alpha);
        // IsTransparent holds for any stored value above 0.
        QCOMPARE(settings.IsTransparent(), stored > 0);
        // Reading a stored text normalises as well.
        TStickyNoteSettings read;
        // The attribute text is parsed with the same clamping and rounding as the setter.
        read.FromText(QStringLiteral("<TStickyNoteSettings FormUseGradientBackground=\"1\" FormTransparency=\"%1\"/>")
                          .arg(value));
        QCOMPARE(read.GetFormTransparency(), stored);
        // An empty text resets both fields to transparency 0 and no gradient, unlike a new note's
        // 30 with gradient on.
        read.FromText(QString());
        QCOMPARE(read.GetFormTransparency(), 0);
        QVERIFY(!read.GetFormUseGradientBackground());
    }

    void transparencyTexts()
    {
        // 0 has a text of its own; other values are the number followed by "% 透明".
        QCOMPARE(TStickyNoteUtils::TransparencyToText(0), QString("不透明"));
        QCOMPARE(TStickyNoteUtils::TransparencyToText(30), QString("30% 透明"));
        const auto items = TStickyNoteUtils::GetTransparencyItems();
        // There are ten items, the last being the text and value for 90.
        QCOMPARE(items.size(), 10);
        QCOMPARE(items.at(9), (QPair<QString, int>(QStringLiteral("90% 透明"), 90)));
    }

    void settingsChangeCountsAsModification()
    {
        auto note = TStickyNote::Create(MinInt, true);
        note->Save();
        const int id = note->GetID();
        // The note is loaded with true so it can be changed and saved, and it starts unmodified.
        auto loaded = TStickyNote::Create(id, true);
        QVERIFY(!loaded->GetModified());
        // A change made only through the settings object marks the record modified, so Save writes
        // C_Settings; Save then clears the flag.
        loaded->GetSettings()->SetFormTransparency(70);
        QVERIFY(loaded->GetModified());
        loaded->Save();
        QVERIFY(!loaded->GetModified());
        // A fresh load shows that 70 reached the file.
        QCOMPARE(TStickyNote::Create(id, false)->GetSettings()->GetFormTransparency(), 70);
    }

    // Saving from the edit window keeps where the user put the desktop window, and its size unless
    // it follows its text.
    void saveKeepsDesktopBounds()
    {
        auto note = TStickyNote::Create(MinInt, true);
        note->SetContent(QStringLiteral("便笺"));
        note->Save();
        const int id = note->GetID();
        QVERIFY(note->IsSizedToContent());

        // Two objects hold the same stored note. UpdateFormBounds writes the desktop object's
        // position to the row while the editor object still holds the old one.
        auto editor = TStickyNote::Create(id, true);
        auto desktop = TStickyNote::Create(id, true);
        desktop->SetFormLeft(300);
        desktop->SetFormTop(200);
        TStickyNoteMapper().UpdateFormBounds(desktop.get());
        QCOMPARE(TStickyNoteGateway::GetFormBounds(id).topLeft(), QPoint(300, 200));

        editor->SetContent(QStringLiteral("便笺\n更长的第二行文字"));
        // The editor never saw the move, yet after Save it holds 300,200. The row's size is the
        // one computed for the longer text, since the note still follows its text.
        editor->Save();
        QCOMPARE(editor->GetFormLeft(), 300);
        QCOMPARE(editor->GetFormTop(), 200);
        const QSize grown = TStickyNote::ComputeSize(editor->GetContent(), editor->GetFont());
        QCOMPARE(TStickyNoteGateway::GetFormBounds(id), QRect(QPoint(300, 200), grown));

        // Resized by hand: the stored size stays through an edit.
        desktop->SetFormWidth(400);
        desktop->SetFormHeight(250);
        TStickyNoteMapper().UpdateFormBounds(desktop.get());
        // A fresh editor reads the hand-set 400×250 and no longer counts as sized to content.
        editor = TStickyNote::Create(id, true);
        QVERIFY(!editor->IsSizedToContent());
        // The editor's width of 33 is not what gets stored: the row keeps the desktop's 400×250
        // through the edit.
        editor->SetFormWidth(33);
        editor->SetContent(QStringLiteral("短"));
        editor->Save();
        QCOMPARE(TStickyNoteGateway::GetFormBounds(id), QRect(300, 200, 400, 250));
        // An unknown key gives an all-zero rectangle.
        QCOMPARE(TStickyNoteGateway::GetFormBounds(-42), QRect(0, 0, 0, 0));
    }

    void desktopNotes()
    {
        auto shown = TStickyNote::Create(MinInt, true);
        shown->Save();
        auto hidden = TStickyNote::Create(MinInt, true);
        hidden->SetShowOnDesktop(false);
        hidden->Save();
        auto deleted = TStickyNote::Create(MinInt, true);
        deleted->SetDeletedFlag(true);
        deleted->Save();
        // Notes from other slots may also be listed, so only these three IDs are checked: shown,
        // hidden and deleted.
        const QList<int> ids = IDsOf(TStickyNoteGateway::SelectDesktopStickyNotes(0));
        QVERIFY(ids.contains(shown->GetID()));
        QVERIFY(!ids.contains(hidden->GetID()));
        QVERIFY(!ids.contains(deleted->GetID()));
    }

    void sizeFromContent()
    {
        const QFont font(QStringLiteral("WenQuanYi Micro Hei"), 12);
        // Empty text gives the 20×20 minimum.
        QCOMPARE(TStickyNote::ComputeSize(QString(), font), QSize(20, 20));
        const QSize one = TStickyNote::ComputeSize(QStringLiteral("一行"), font);
        const QSize three = TStickyNote::ComputeSize(QStringLiteral("一行\n一行\n一行"), font);
        const QSize wide = TStickyNote::ComputeSize(QStringLiteral("一行\n更长的一行文字"), font);
        // For one line the width is the text's horizontal advance plus 8. Three identical lines
        // keep that width.
        QCOMPARE(one.width(), QFontMetrics(font).horizontalAdvance(QStringLiteral("一行")) + 8);
        QCOMPARE(three.width(), one.width());
        // Three lines must be taller than twice one line's height less 8.
        QVERIFY(three.height() > 2 * (one.height() - 8));
        QVERIFY(wide.width() > one.width());
        // A single dot at 1 point still gets at least the minimum width of 20.
        QVERIFY(
            TStickyNote::ComputeSize(QStringLiteral("."), QFont(QStringLiteral("WenQuanYi Micro Hei"), 1)).width() >=
            20);

        auto note = TStickyNote::Create(MinInt, true);
        note->SetContent(QStringLiteral("一行"));
        // SizeToContentIf(false) leaves the default width of 20; with true the form takes the
        // computed size.
        note->SizeToContentIf(false);
        QCOMPARE(note->GetFormWidth(), 20);
        note->SizeToContentIf(true);
        QCOMPARE(QSize(note->GetFormWidth(), note->GetFormHeight()), note->ComputeSizeFromContent());
    }
};

KQ_TEST_MAIN(TestDiaryStickyNote)
#include "tst_DiaryStickyNote.moc"
