#include "KqTest.h"
#include "TestDomain.h"
#include "foundation/domain/kqSaveConflict.h"
#include "platform/system/ScopeExit.h"

#include <optional>

using namespace TestDomain;

namespace
{
// A record whose code and age hold one value between them (a group), and whose notes are computed
// from its name and code.
class TTaggedPerson : public TDomainObject
{
    KQ_DOMAIN_CLASS(TTaggedPerson, TDomainObject)

public:
    QList<QStringList> GetFieldGroups() const override
    {
        return {{QStringLiteral("C_Code"), QStringLiteral("C_Age")}};
    }
    QStringList GetDerivedFieldNames() const override
    {
        return {QStringLiteral("C_Notes")};
    }
    void DeriveFields() override
    {
        FieldByName(QStringLiteral("C_Notes"))
            ->SetAsString(FieldByName(QStringLiteral("C_Name"))->AsString() + QLatin1Char('/') +
                          FieldByName(QStringLiteral("C_Code"))->AsString());
    }
};
KQ_DEFINE_DOMAIN_CLASS(TTaggedPerson)

const QStringList Columns{QStringLiteral("C_Name"), QStringLiteral("C_Code"), QStringLiteral("C_Age"),
                          QStringLiteral("C_Notes")};

// The values of a record's columns, by their names without the prefix ("Name=丙").
QVariantMap ValuesOf(const TDomainObject *AObject)
{
    QVariantMap values;
    for (const QString &column : Columns)
        values.insert(column.mid(2), AObject->GetFieldValue(column));
    return values;
}

void Put(TDomainObject *AObject, const QVariantMap &AValues)
{
    AObject->Edit();
    for (auto it = AValues.cbegin(); it != AValues.cend(); ++it)
        AObject->FieldByName(QStringLiteral("C_") + it.key())->SetValue(it.value());
}

// A stand-in for an answer: none, the hook is not set.
constexpr int NoHook = -1;
} // namespace

// Where two places saved the same record, the later save's fields changed in both are settled
// before it writes: which fields count as changed in both (whole groups, computed fields left out),
// what the question is told, and what each answer leaves in the file and in the saving object.
class TestSaveConflict : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FFixture.emplace();
        FFixture->Connection()->Database()->ExecSQL(
            TFixture::PersonTableDDL().replace(QStringLiteral("T_Person"), QStringLiteral("T_TaggedPerson")));
        auto record = TTaggedPerson::Create(MinInt, true);
        Put(record.get(), {{QStringLiteral("Name"), QStringLiteral("甲")},
                           {QStringLiteral("Code"), QStringLiteral("A")},
                           {QStringLiteral("Age"), 30},
                           {QStringLiteral("Notes"), QStringLiteral("甲/A")}});
        record->Save();
        FID = record->GetID();
    }
    void cleanup()
    {
        TSaveConflicts::SetHook(nullptr);
        FFixture.reset();
    }

    void theLaterSaveSettlesFieldsChangedInBoth_data()
    {
        QTest::addColumn<QVariantMap>("elsewhere"); // saved first, in another place
        QTest::addColumn<QVariantMap>("here");      // saved after, by the object asked about
        QTest::addColumn<QVariantMap>("meanwhile"); // saved by a third place while the question waits
        QTest::addColumn<int>("answer");            // a TSaveConflictChoice, or NoHook
        QTest::addColumn<bool>("lastChance");       // the save cannot be called off
        QTest::addColumn<QStringList>("asked");     // the fields the question names; empty: not asked
        QTest::addColumn<QVariantMap>("stored");    // the file afterwards (only the columns named)
        QTest::addColumn<bool>("calledOff");

        const auto values = [](std::initializer_list<std::pair<QString, QVariant>> APairs) {
            QVariantMap map;
            for (const auto &[name, value] : APairs)
                map.insert(name, value);
            return map;
        };
        const int keepThis = int(TSaveConflictChoice::KeepThis);
        const int keepStored = int(TSaveConflictChoice::KeepStored);
        const int cancel = int(TSaveConflictChoice::Cancel);
        const QVariantMap nameB = values({{"Name", "乙"}});
        const QVariantMap nameC = values({{"Name", "丙"}});
        const QStringList name{"C_Name"};
        const QStringList group{"C_Code", "C_Age"};

        // One field changed in both places, to different values: each answer.
        QTest::newRow("field in both, 是")
            << nameB << nameC << QVariantMap() << keepThis << false << name << values({{"Name", "丙"}}) << false;
        QTest::newRow("field in both, 否")
            << nameB << nameC << QVariantMap() << keepStored << false << name << values({{"Name", "乙"}}) << false;
        QTest::newRow("field in both, 取消")
            << nameB << nameC << QVariantMap() << cancel << false << name << values({{"Name", "乙"}}) << true;
        QTest::newRow("field in both, 取消 where it cannot be")
            << nameB << nameC << QVariantMap() << cancel << true << name << values({{"Name", "丙"}}) << false;
        QTest::newRow("field in both, nobody to ask: the later save keeps its own")
            << nameB << nameC << QVariantMap() << NoHook << false << QStringList() << values({{"Name", "丙"}}) << false;
        // Nothing of the other save would be lost: no question.
        QTest::newRow("the same value in both")
            << nameB << nameB << QVariantMap() << cancel << false << QStringList() << values({{"Name", "乙"}}) << false;
        QTest::newRow("changed here and back") << nameB << values({{"Name", "甲"}}) << QVariantMap() << cancel << false
                                               << QStringList() << values({{"Name", "乙"}}) << false;
        QTest::newRow("other fields in each place, both kept")
            << nameB << values({{"Age", 31}}) << QVariantMap() << cancel << false << QStringList()
            << values({{"Name", "乙"}, {"Age", 31}}) << false;
        // A group is one edit: one member changed in each place asks about the whole group, in
        // column order, and the answer holds for all of it.
        QTest::newRow("group, a member in each place, 否")
            << values({{"Code", "B"}}) << values({{"Age", 31}}) << QVariantMap() << keepStored << false << group
            << values({{"Code", "B"}, {"Age", 30}}) << false;
        QTest::newRow("group, a member in each place, 是")
            << values({{"Code", "B"}}) << values({{"Age", 31}}) << QVariantMap() << keepThis << false << group
            << values({{"Code", "A"}, {"Age", 31}}) << false;
        QTest::newRow("group and another field in both, 否")
            << values({{"Name", "乙"}, {"Age", 40}}) << values({{"Name", "丙"}, {"Code", "C"}}) << QVariantMap()
            << keepStored << false << QStringList{"C_Name", "C_Code", "C_Age"}
            << values({{"Name", "乙"}, {"Code", "A"}, {"Age", 40}}) << false;
        // A computed field is no place's edit: never asked about, computed again from the values
        // kept, the fields this save did not change taken from the file.
        QTest::newRow("computed field, parts in each place")
            << values({{"Name", "乙"}, {"Notes", "乙/A"}}) << values({{"Code", "Z"}, {"Notes", "甲/Z"}})
            << QVariantMap() << cancel << false << QStringList()
            << values({{"Name", "乙"}, {"Code", "Z"}, {"Notes", "乙/Z"}}) << false;
        QTest::newRow("computed field, a part in both, 否")
            << values({{"Name", "乙"}, {"Notes", "乙/A"}}) << values({{"Name", "丙"}, {"Notes", "丙/A"}})
            << QVariantMap() << keepStored << false << name << values({{"Name", "乙"}, {"Notes", "乙/A"}}) << false;
        // The file is read again after the question: a save made while it waited keeps its fields.
        QTest::newRow("a save while the question waits, 是")
            << nameB << nameC << values({{"Code", "Q"}, {"Notes", "乙/Q"}}) << keepThis << false << name
            << values({{"Name", "丙"}, {"Code", "Q"}, {"Notes", "乙/Q"}}) << false;
        QTest::newRow("a save while the question waits, computed field")
            << values({{"Name", "乙"}, {"Notes", "乙/A"}}) << values({{"Name", "丙"}, {"Notes", "丙/A"}})
            << values({{"Code", "Q"}, {"Notes", "乙/Q"}}) << keepThis << false << name
            << values({{"Name", "丙"}, {"Code", "Q"}, {"Notes", "丙/Q"}}) << false;
    }
    void theLaterSaveSettlesFieldsChangedInBoth()
    {
        QFETCH(QVariantMap, elsewhere);
        QFETCH(QVariantMap, here);
        QFETCH(QVariantMap, meanwhile);
        QFETCH(int, answer);
        QFETCH(bool, lastChance);
        QFETCH(QStringList, asked);
        QFETCH(QVariantMap, stored);
        QFETCH(bool, calledOff);

        auto mine = TTaggedPerson::Create(FID, true);
        auto other = TTaggedPerson::Create(FID, true);
        QList<TSaveConflict> questions;
        if (answer != NoHook)
            TSaveConflicts::SetHook([&](const TSaveConflict &AConflict) {
                questions << AConflict;
                if (!meanwhile.isEmpty())
                {
                    auto third = TTaggedPerson::Create(FID, true);
                    Put(third.get(), meanwhile);
                    third->Save();
                }
                return TSaveConflictChoice(answer);
            });
        Put(mine.get(), here);
        Put(other.get(), elsewhere);
        other->Save();
        bool abandoned = false;
        {
            std::optional<TSaveConflicts::TNoCancel> noCancel;
            if (lastChance)
                noCancel.emplace();
            try
            {
                mine->Save();
            }
            catch (const EAbort &)
            {
                abandoned = true;
            }
        }

        QCOMPARE(abandoned, calledOff);
        QCOMPARE(questions.size(), asked.isEmpty() ? 0 : 1);
        if (!asked.isEmpty())
        {
            QCOMPARE(questions.first().FieldNames, asked);
            QCOMPARE(questions.first().Object, static_cast<TDomainObject *>(mine.get()));
            QCOMPARE(questions.first().CanCancel, !lastChance);
        }
        const QVariantMap file = ValuesOf(TTaggedPerson::Create(FID, false).get());
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            QCOMPARE(file.value(it.key()).toString(), it.value().toString());
        // The columns no place changed keep what the record held.
        const QVariantMap first{{QStringLiteral("Name"), QStringLiteral("甲")},
                                {QStringLiteral("Code"), QStringLiteral("A")},
                                {QStringLiteral("Age"), 30},
                                {QStringLiteral("Notes"), QStringLiteral("甲/A")}};
        for (auto it = first.cbegin(); it != first.cend(); ++it)
            if (!stored.contains(it.key()))
                QCOMPARE(file.value(it.key()).toString(), it.value().toString());
        // A save that went through holds what the file holds, in every column; one called off keeps
        // its edit as typed.
        const QVariantMap saver = ValuesOf(mine.get());
        if (calledOff)
            for (auto it = here.cbegin(); it != here.cend(); ++it)
                QCOMPARE(saver.value(it.key()).toString(), it.value().toString());
        else
            QCOMPARE(saver, file);
    }

    // The place a save's edits were made in travels with it into the question: the edited record's
    // own place (the series for a part of it), nothing where no place holds the record or the place
    // has gone.
    void theQuestionIsToldThePlaceOfTheEdit()
    {
        QList<TSaveConflict> questions;
        TSaveConflicts::SetHook([&](const TSaveConflict &AConflict) {
            questions << AConflict;
            return TSaveConflictChoice::KeepThis;
        });
        auto placed = TTaggedPerson::Create(FID, true);
        auto unplaced = TTaggedPerson::Create(FID, true);
        auto place = std::make_unique<QObject>();
        QObject *placeAt = place.get();
        placed->SetEditPlace(place.get());
        const auto saveAfterOther = [&](TDomainObject *AObject, const QString &AName) {
            auto other = TTaggedPerson::Create(FID, true);
            Put(other.get(), {{QStringLiteral("Name"), AName + QStringLiteral("'")}});
            Put(AObject, {{QStringLiteral("Name"), AName}});
            other->Save();
            AObject->Save();
        };
        saveAfterOther(placed.get(), QStringLiteral("乙"));
        saveAfterOther(unplaced.get(), QStringLiteral("丙"));
        place.reset();
        saveAfterOther(placed.get(), QStringLiteral("丁"));
        QCOMPARE(questions.size(), 3);
        QCOMPARE(questions.at(0).Place, placeAt);
        QCOMPARE(questions.at(1).Place, nullptr);
        QCOMPARE(questions.at(2).Place, nullptr);
    }

private:
    std::optional<TFixture> FFixture;
    int FID = 0;
};

KQ_TEST_MAIN(TestSaveConflict)
#include "tst_kqSaveConflict.moc"
