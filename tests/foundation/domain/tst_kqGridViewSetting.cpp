/*
 * Checks that grid layouts and their sort fields turn into fixed XML text and back. Settings are
 * built with AddField and AddColumnInfo and compared with golden text. They are read back either
 * through the constructor that takes text or through LoadFromXml. The last test covers column
 * lookup, moving and ordering, where order is what the comparisons check.
 */
#include "KqTest.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "foundation/domain/kqXML.h"
#include "foundation/domain/kqXmlSerializer.h"

namespace
{
// Golden text for the grid built in the first test. SortDirection "1" comes from sdAscending and
// "2" from sdDescending, and StretchColumnName comes from the constructor argument.
const QString GridText =
    QStringLiteral(R"(<TGridViewSetting StretchColumnName="C_Name" FilterInfo=""><SortInfo>)"
                   R"(<TFieldSortInfo IsListItem="True" FieldName="C_Name" SortDirection="1"/>)"
                   R"(<TFieldSortInfo IsListItem="True" FieldName="C_Birthday" SortDirection="2"/></SortInfo>)"
                   R"(<TGridColumnInfo IsListItem="True" ColumnName="colName" Width="120" Visible="1" Fixed="0"/>)"
                   R"(<TGridColumnInfo IsListItem="True" ColumnName="colID" Width="40" Visible="0" Fixed="1"/>)"
                   R"(</TGridViewSetting>)");

// Collects the names in index order, so a comparison against a list also checks their order.
QStringList ColumnNames(const TGridViewSetting &ASetting)
{
    QStringList names;
    for (int i = 0; i < ASetting.GetColumnInfoCount(); ++i)
        names << ASetting.GetColumnInfo(i)->ColumnName();
    return names;
}
} // namespace

// Grid layouts and their sort fields as stored XML text.
class TestGridViewSetting : public QObject
{
    Q_OBJECT

private slots:
    void goldenTextsAreWrittenExactly()
    {
        TDataSetSortInfo sortInfo;
        sortInfo.AddField(QStringLiteral("C_Name"), TSortDirection::sdAscending);
        // A sort info holding a single field writes one TFieldSortInfo element marked IsListItem
        // inside its own root element.
        QCOMPARE(TXmlSerializer::Serialize(&sortInfo),
                 QStringLiteral(R"(<TDataSetSortInfo><TFieldSortInfo IsListItem="True" FieldName="C_Name" )"
                                R"(SortDirection="1"/></TDataSetSortInfo>)"));

        TGridViewSetting grid(QStringLiteral("C_Name"));
        grid.GetSortInfo()->AddField(QStringLiteral("C_Name"), TSortDirection::sdAscending);
        grid.GetSortInfo()->AddField(QStringLiteral("C_Birthday"), TSortDirection::sdDescending);
        // The third argument lands in Fixed and the fourth in Visible. Here (false, true) gives
        // Visible="1" Fixed="0", and colID's (true, false) gives Visible="0" Fixed="1".
        grid.AddColumnInfo(QStringLiteral("colName"), 120, false, true);
        grid.AddColumnInfo(QStringLiteral("colID"), 40, true, false);
        QCOMPARE(grid.SaveToXml(), GridText);

        TGridViewSetting empty(QStringLiteral("C_Content"));
        empty.SetFilterInfo(QStringLiteral("C_State <> 2"));
        // With no sort fields, an empty SortInfo element is still written and no column elements
        // appear. The filter's "<>" is escaped as &lt;&gt;.
        QCOMPARE(empty.SaveToXml(),
                 QStringLiteral(R"(<TGridViewSetting StretchColumnName="C_Content" )"
                                R"(FilterInfo="C_State &lt;&gt; 2"><SortInfo/></TGridViewSetting>)"));
    }

    void everyClassRoundTrips()
    {
        // The layout read from its text writes the same text again.
        TGridViewSetting grid(QString(), GridText);
        QCOMPARE(grid.StretchColumnName(), QStringLiteral("C_Name"));
        QCOMPARE(grid.GetSortInfo()->GetCount(), 2);
        QCOMPARE(grid.GetSortInfo()->GetDirection(1), TSortDirection::sdDescending);
        // Ascending fields stand bare and descending ones get DESC. They are joined by commas
        // without spaces, behind a leading space.
        QCOMPARE(grid.GetSortInfo()->GetOrderByClause(), QStringLiteral(" ORDER BY C_Name,C_Birthday DESC"));
        QCOMPARE(ColumnNames(grid), (QStringList{QStringLiteral("colName"), QStringLiteral("colID")}));
        // Index 1 is colID, read from Visible="0" Fixed="1".
        QVERIFY(grid.GetColumnInfo(1)->Fixed() && !grid.GetColumnInfo(1)->Visible());
        QCOMPARE(grid.GetColumnInfo(0)->Width(), 120);
        QCOMPARE(grid.SaveToXml(), GridText);

        TGridColumnInfo column;
        column.SetColumnName(QStringLiteral("colComment"));
        column.SetWidth(300);
        column.SetVisible(true);
        const QString columnText = TXmlSerializer::Serialize(&column);
        TGridColumnInfo columnBack;
        TXmlSerializer::Deserialize(&columnBack, columnText);
        // The round trip is judged by comparing the written text, not field by field.
        QCOMPARE(TXmlSerializer::Serialize(&columnBack), columnText);

        TFieldSortInfo field;
        field.SetFieldName(QStringLiteral("C_Title"));
        field.SetSortDirection(TSortDirection::sdNone);
        const QString fieldText = TXmlSerializer::Serialize(&field);
        TFieldSortInfo fieldBack;
        TXmlSerializer::Deserialize(&fieldBack, fieldText);
        // sdNone is checked on its own because the golden text only shows the values 1 and 2.
        QCOMPARE(fieldBack.SortDirection(), TSortDirection::sdNone);
        QCOMPARE(TXmlSerializer::Serialize(&fieldBack), fieldText);

        TDataSetSortInfo sortBack;
        TXmlSerializer::Deserialize(&sortBack, TXmlSerializer::Serialize(grid.GetSortInfo()));
        QCOMPARE(TXmlSerializer::Serialize(&sortBack), TXmlSerializer::Serialize(grid.GetSortInfo()));
    }

    void readingReplacesColumnsAndSortFields()
    {
        TGridViewSetting grid(QString(), GridText);
        grid.LoadFromXml(QString()); // an empty text changes nothing
        QCOMPARE(grid.GetColumnInfoCount(), 2);

        // This text has no SortInfo element, and loading it drops the two sort fields read earlier
        // (count 0 below). The old columns are replaced rather than kept.
        grid.LoadFromXml(QStringLiteral(R"(<TGridViewSetting StretchColumnName="C_Title" FilterInfo="">)"
                                        R"(<TGridColumnInfo IsListItem="True" ColumnName="colTitle" Width="80" )"
                                        R"(Visible="1" Fixed="0"/></TGridViewSetting>)"));
        QCOMPARE(grid.StretchColumnName(), QStringLiteral("C_Title"));
        QCOMPARE(ColumnNames(grid), QStringList{QStringLiteral("colTitle")});
        QCOMPARE(grid.GetSortInfo()->GetCount(), 0);

        const QString before = grid.SaveToXml();
        // Unclosed elements make loading throw EkqXMLError. The save that follows proves the
        // earlier state stayed whole.
        QVERIFY_THROWS_EXCEPTION(EkqXMLError, grid.LoadFromXml(QStringLiteral("<TGridViewSetting><SortInfo>")));
        QCOMPARE(grid.SaveToXml(), before);
    }

    void columnInfoLookupsAndMoves()
    {
        TGridViewSetting grid;
        for (const char *name : {"colIcon", "colName", "colPhone", "colMail"})
            grid.AddColumnInfo(QString::fromLatin1(name), 50, false, true);
        int index = -1;
        // The lookup ignores letter case: "COLPHONE" finds colPhone and writes its position into
        // the out parameter.
        QCOMPARE(grid.FindColumnInfoAndIndex(QStringLiteral("COLPHONE"), index)->ColumnName(),
                 QStringLiteral("colPhone"));
        QCOMPARE(index, 2);
        QVERIFY(grid.FindColumnInfo(QStringLiteral("colGone")) == nullptr);

        TGridColumnInfo *mail = grid.FindColumnInfo(QStringLiteral("colMail"));
        // Moving colMail to 0 shifts the others down by one. An unknown name, as on the next call,
        // changes nothing.
        grid.MoveColumnInfo(QStringLiteral("colMail"), 0);
        QCOMPARE(grid.GetColumnInfo(0), mail); // moved, not copied
        grid.MoveColumnInfo(QStringLiteral("colGone"), 1);
        QCOMPARE(ColumnNames(grid), (QStringList{QStringLiteral("colMail"), QStringLiteral("colIcon"),
                                                 QStringLiteral("colName"), QStringLiteral("colPhone")}));

        // Ordered by the grid's positions; equal positions keep their order.
        const QStringList positions{QStringLiteral("colName"), QStringLiteral("colPhone")};
        // The comparator returns an int difference, negative, zero or positive. Names outside
        // positions rank 99, so colName 0 and colPhone 1 come first, while colMail and colIcon tie
        // at 99 and keep their earlier order.
        grid.SortColumnInfos([&](const QString &A, const QString &B) {
            const int a = positions.indexOf(A) < 0 ? 99 : positions.indexOf(A);
            const int b = positions.indexOf(B) < 0 ? 99 : positions.indexOf(B);
            return a - b;
        });
        QCOMPARE(ColumnNames(grid), (QStringList{QStringLiteral("colName"), QStringLiteral("colPhone"),
                                                 QStringLiteral("colMail"), QStringLiteral("colIcon")}));
        grid.ClearColumnInfos();
        QCOMPARE(grid.GetColumnInfoCount(), 0);
    }
};

KQ_TEST_MAIN(TestGridViewSetting)
#include "tst_kqGridViewSetting.moc"
