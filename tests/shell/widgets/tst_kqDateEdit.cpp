#include "KqTest.h"

#include "platform/db/DataSet.h"
#include "model/calendars/GregorianCalendar.h"
#include "model/calendars/LunarCalendar.h"
#include "foundation/core/kqCalendarStore.h"
#include "foundation/ui/kqDateEdit.h"
#include "platform/system/Clock.h"
#include "platform/system/DialogService.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// A calendar store over the model's calendars: id 1 Gregorian (the default), id 2 lunar.
class TFakeCalendarStore : public IkqCalendarStore
{
public:
    TGregorianCalendar Gregorian;
    TLunarCalendar Lunar;
    bool OnlyDefault = false;
    TDateTime LunarMaxOverride = 0; // when set, the lunar calendar ends earlier than it does

    TCalendarArithmetic &Cal(int AID)
    {
        return AID == 2 ? static_cast<TCalendarArithmetic &>(Lunar) : Gregorian;
    }
    void GetCalendarIDs(quint8 AKind, QList<int> &AIDs) override
    {
        AIDs = (OnlyDefault || AKind == 1) ? QList<int>{1} : QList<int>{1, 2};
    }
    QString GetCalendarName(int AID) override
    {
        return Cal(AID).GetName();
    }
    int GetDefaultCalendarID() override
    {
        return 1;
    }
    bool CalendarExists(int AID) override
    {
        return AID == 1 || AID == 2;
    }
    TDateTime GetMinDate(int AID) override
    {
        return Cal(AID).GetMinDate();
    }
    TDateTime GetMaxDate(int AID) override
    {
        return AID == 2 && LunarMaxOverride != 0 ? LunarMaxOverride : Cal(AID).GetMaxDate();
    }
    int GetPlainMonth(int, int AMonth) override
    {
        return TCalendarArithmetic::GetPlainMonth(AMonth);
    }
    int GetMonthsInYear(int AID, int AYear) override
    {
        return Cal(AID).GetMonthsInYear(AYear);
    }
    bool IsValidMonth(int AID, int AYear, int AMonth) override
    {
        return Cal(AID).IsValidMonth(AYear, AMonth);
    }
    int GetMonthOfIndex(int AID, int AYear, int AIndex) override
    {
        return Cal(AID).GetMonthOfIndex(AYear, AIndex);
    }
    int GetIndexOfMonth(int AID, int AYear, int AMonth) override
    {
        return Cal(AID).GetIndexOfMonth(AYear, AMonth);
    }
    QString GetMonthName(int AID, int AMonth) override
    {
        return Cal(AID).GetMonthName(AMonth);
    }
    int GetDaysInMonth(int AID, int AYear, int AMonth) override
    {
        return Cal(AID).GetDaysInMonth(AYear, AMonth);
    }
    QString GetDayText(int AID, int AYear, int AMonth, int ADay) override
    {
        return Cal(AID).GetDayText(AYear, AMonth, ADay, 0);
    }
    TDateTime EncodeDate(int AID, int AYear, int AMonth, int ADay) override
    {
        return Cal(AID).EncodeDate(AYear, AMonth, ADay);
    }
    void DecodeDate(int AID, TDateTime ADate, int &AYear, int &AMonth, int &ADay) override
    {
        Cal(AID).DecodeDate(ADate, AYear, AMonth, ADay);
    }
    QString FormatDate(int AID, TDateTime ADate) override
    {
        return Cal(AID).FormatDate(ADate);
    }
    int GetDateOrder(int AID) override
    {
        return Cal(AID).GetDateOrder();
    }
};

// A window with a line edit, a date box and another line edit, in that order, shown and active.
struct TDateBoxForm
{
    QWidget Form;
    QLineEdit *Before = new QLineEdit(&Form);
    TkqDateEdit *Edit = new TkqDateEdit(&Form);
    QLineEdit *After = new QLineEdit(&Form);

    explicit TDateBoxForm(QDate AStart)
    {
        auto *layout = new QVBoxLayout(&Form);
        layout->addWidget(Before);
        layout->addWidget(Edit);
        layout->addWidget(After);
        if (AStart.isValid())
            Edit->SetDate(QDateToDateTime(AStart));
        else
            Edit->ClearDate();
    }
    bool Show()
    {
        Form.show();
        QApplication::setActiveWindow(&Form);
        return QTest::qWaitForWindowActive(&Form);
    }
};

class TestKqDateEdit : public QObject
{
    Q_OBJECT

    std::unique_ptr<TFakeCalendarStore> FStore;

    void InstallStore()
    {
        FStore = std::make_unique<TFakeCalendarStore>();
        SetCalendarStoreProvider([this] { return FStore.get(); });
    }

    static TFieldDef Def(const QString &AName, TFieldType AType)
    {
        TFieldDef def;
        def.Name = AName;
        def.DataType = AType;
        return def;
    }

    // One row: C_Birthday (date), C_CalendarID (integer).
    static std::unique_ptr<TDataSet> MakeDataSet(const QVariant &ADate, const QVariant &ACalendar)
    {
        auto ds = std::make_unique<TDataSet>();
        ds->SetFieldDefs({Def("C_Birthday", TFieldType::ftDateTime), Def("C_CalendarID", TFieldType::ftInteger)});
        std::vector<QVector<QVariant>> rows;
        rows.push_back({ADate, ACalendar});
        ds->LoadRows(std::move(rows), false);
        return ds;
    }

private slots:
    void cleanup()
    {
        SetCalendarStoreProvider(nullptr);
        FStore.reset();
    }

    void WithoutStoreIsGregorianEditor()
    {
        TkqDateEdit edit;
        edit.SetAllowSelectCalendar(true);
        QVERIFY(edit.CalendarCombo() == nullptr);
        QVERIFY(edit.DateEditor() != nullptr);
        QVERIFY(edit.CalendarTextEditor() == nullptr);
        QCOMPARE(edit.GetDate(), QDateToDateTime(QDate::currentDate()));
        edit.SetCalendarID(2);
        QVERIFY(edit.DateEditor() != nullptr);
        QCOMPARE(edit.size(), QSize(180, 21));
    }

    // Tab into the box selects the year; a year typed there goes on to the month with Tab, and the
    // sections are typed one by one; a whole date typed over the year leaves the box with Tab.
    void TabThroughTheSections_data()
    {
        QTest::addColumn<QStringList>("keys"); // texts typed, a Tab after each
        QTest::addColumn<QDate>("expected");
        // A month of one digit that could go on waits for Tab; "15" fills the day.
        QTest::newRow("section by section") << QStringList{"2024", "1", "15"} << QDate(2024, 1, 15);
        QTest::newRow("year, then the day") << QStringList{"2024", "", "15"} << QDate(2024, 6, 15);
        QTest::newRow("eight digits over the year") << QStringList{"20240315"} << QDate(2024, 3, 15);
        QTest::newRow("whole date over the year") << QStringList{"2024-03-15"} << QDate(2024, 3, 15);
        QTest::newRow("whole date over the year, two-digit year") << QStringList{"24/3/15"} << QDate(2024, 3, 15);
    }
    void TabThroughTheSections()
    {
        QFETCH(QStringList, keys);
        QFETCH(QDate, expected);
        TMockClock clock(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
        TDateBoxForm form(QDate(2020, 6, 1));
        QVERIFY(form.Show());
        TkqDateEdit *edit = form.Edit;
        QSignalSpy changed(edit, &TkqDateEditBase::OnDateChanged);
        QDateEdit *editor = edit->DateEditor();
        form.Before->setFocus();
        QTest::keyClick(form.Before, Qt::Key_Tab);
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(editor->currentSection(), QDateTimeEdit::YearSection);
        for (const QString &text : keys)
        {
            QTest::keyClicks(QApplication::focusWidget(), text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(DateTimeToQDate(edit->GetDate()), expected);
        QCOMPARE(editor->text(), expected.toString(QStringLiteral("yyyy-MM-dd")));
        // The last Tab leaves the box (for its own buttons).
        QTRY_VERIFY(!editor->hasFocus());
        QVERIFY(changed.count() > 0);
    }

    // A date typed whole over the selected text, or into the empty box of the null date, is the date
    // typed, kept when the box is left (or Enter pressed); one that no calendar has is refused with a
    // message, and the box keeps the focus and the text to mend.
    void TypedDates_data()
    {
        QTest::addColumn<QDate>("start"); // invalid: the null date
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");     // Enter instead of leaving the box
        QTest::addColumn<QDate>("expected"); // invalid: refused
        QTest::addColumn<bool>("overYear");  // typed over the year only, as Tab into the box selects it
        const QDate start(2026, 3, 1);
        const QDate typed(2027, 3, 1);
        QTest::newRow("over the selection") << start << "2027-03-01" << false << typed << false;
        QTest::newRow("over the selection, Enter") << start << "2027-03-01" << true << typed << false;
        QTest::newRow("two-digit year") << start << "27-03-01" << false << typed << false;
        QTest::newRow("short form with slashes") << start << "2027/3/1" << false << typed << false;
        QTest::newRow("two-digit year, dots") << start << "27.3.1" << false << typed << false;
        QTest::newRow("two-digit year of the last century")
            << start << "80-12-31" << false << QDate(1980, 12, 31) << false;
        QTest::newRow("empty box") << QDate() << "2027-03-01" << false << typed << false;
        QTest::newRow("empty box, two-digit year") << QDate() << "27-3-1" << false << typed << false;
        QTest::newRow("empty box, Enter") << QDate() << "2027-03-01" << true << typed << false;
        QTest::newRow("31 February") << start << "2027-02-31" << false << QDate() << false;
        QTest::newRow("31 February, Enter") << start << "2027-02-31" << true << QDate() << false;
        QTest::newRow("29 February of a common year") << start << "27-02-29" << false << QDate() << false;
        QTest::newRow("month 13") << start << "2027-13-01" << false << QDate() << false;
        QTest::newRow("empty box, 31 April") << QDate() << "2027-04-31" << false << QDate() << false;
        QTest::newRow("year alone") << start << "2027" << false << QDate() << false;
        QTest::newRow("over the year") << start << "2027-03-01" << false << typed << true;
        QTest::newRow("over the year, Enter") << start << "27/3/1" << true << typed << true;
        QTest::newRow("over the year, 30 February") << start << "2027-02-30" << false << QDate() << true;
        QTest::newRow("over the year, month 13") << start << "2027-13-01" << false << QDate() << true;
        QTest::newRow("over the year, the year alone") << start << "2027" << false << typed << true;
        QTest::newRow("over the year, the year alone, Enter") << start << "2027" << true << typed << true;
        QTest::newRow("over the year, the year alone from 29 February")
            << QDate(2024, 2, 29) << "2027" << false << QDate(2027, 2, 28) << true;
        QTest::newRow("over the year, two digits alone") << start << "27" << false << QDate() << true;
        QTest::newRow("eight digits") << start << "20270301" << false << typed << false;
        QTest::newRow("over the year, eight digits of 30 February") << start << "20270230" << false << QDate() << true;
    }
    void TypedDates()
    {
        QFETCH(QDate, start);
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QDate, expected);
        QFETCH(bool, overYear);
        TMockClock clock(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
        TScriptedDialogService dialogs;
        dialogs.Install();
        TDateBoxForm form(start);
        QVERIFY(form.Show());
        TkqDateEdit *edit = form.Edit;
        QLineEdit *other = form.After;
        QDateEdit *editor = edit->DateEditor();
        editor->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(editor->hasFocus());
        if (overYear)
            editor->setSelectedSection(QDateTimeEdit::YearSection);
        else if (start.isValid())
            editor->selectAll();
        QTest::keyClicks(editor, typed);
        QCOMPARE(editor->text(), typed);
        // A command from the keyboard (Ctrl+S) takes the date typed without the box being left; a
        // text that is no date leaves the date as it was, and the typing goes on.
        edit->CommitTyping();
        QVERIFY(editor->hasFocus());
        if (expected.isValid())
            QCOMPARE(DateTimeToQDate(edit->GetDate()), expected);
        else if (start.isValid())
            QCOMPARE(DateTimeToQDate(edit->GetDate()), start);
        else
            QVERIFY(edit->IsDateNull());
        if (!expected.isValid())
            QCOMPARE(editor->text(), typed);
        if (enter)
            QTest::keyClick(editor, Qt::Key_Return);
        else
            other->setFocus(Qt::TabFocusReason);
        if (expected.isValid())
        {
            QCOMPARE(DateTimeToQDate(edit->GetDate()), expected);
            QCOMPARE(editor->text(), expected.toString(QStringLiteral("yyyy-MM-dd")));
            QVERIFY(dialogs.MessageBoxes.isEmpty());
            return;
        }
        QTRY_COMPARE(dialogs.MessageBoxes.size(), 1);
        QCOMPARE(dialogs.MessageBoxes.first().Icon, QMessageBox::Critical);
        QVERIFY2(dialogs.MessageBoxes.first().Text.contains(typed), qPrintable(dialogs.MessageBoxes.first().Text));
        if (start.isValid())
            QCOMPARE(DateTimeToQDate(edit->GetDate()), start);
        else
            QVERIFY(edit->IsDateNull());
        // The box has the focus again, with the typed text to mend; mended, it is taken.
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(editor->text(), typed);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("2027-02-28"));
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(DateTimeToQDate(edit->GetDate()), QDate(2027, 2, 28));
        QCOMPARE(dialogs.MessageBoxes.size(), 1);
    }

    // While a date is typed key by key the box keeps the date it had: a text that is a date only on
    // the way to another ("2027-03-1" of "2027-03-19") is not taken. A date that no further digit
    // could change is taken as soon as it is typed; any other when the typing ends. The sections
    // typed one by one are taken when the box is left, too.
    void TypedKeyByKeyIsTakenWhole_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("select"); // "all", "year" (as Tab leaves it) or "day"
        QTest::addColumn<QDate>("whileTyped");
        QTest::addColumn<QDate>("left");
        const QDate start(2026, 3, 1);
        QTest::newRow("a day of two digits") << "2027-03-19"
                                             << "all" << QDate(2027, 3, 19) << QDate(2027, 3, 19);
        QTest::newRow("a day of one digit") << "2027-3-1"
                                            << "all" << start << QDate(2027, 3, 1);
        QTest::newRow("a day of one digit no other can follow") << "2027-3-4"
                                                                << "all" << start << QDate(2027, 3, 4);
        QTest::newRow("31 February on the way") << "2027-02-3"
                                                << "all" << start << QDate(2027, 2, 3);
        QTest::newRow("eight digits") << "20270319"
                                      << "all" << QDate(2027, 3, 19) << QDate(2027, 3, 19);
        QTest::newRow("two-digit year") << "27/3/19"
                                        << "all" << QDate(2027, 3, 19) << QDate(2027, 3, 19);
        QTest::newRow("a year alone over the year") << "2027"
                                                    << "year" << start << QDate(2027, 3, 1);
        QTest::newRow("a whole date over the year") << "2027-03-19"
                                                    << "year" << QDate(2027, 3, 19) << QDate(2027, 3, 19);
        QTest::newRow("the day section") << "19"
                                         << "day" << start << QDate(2026, 3, 19);
    }
    void TypedKeyByKeyIsTakenWhole()
    {
        QFETCH(QString, typed);
        QFETCH(QString, select);
        QFETCH(QDate, whileTyped);
        QFETCH(QDate, left);
        TMockClock clock(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
        TScriptedDialogService dialogs;
        dialogs.Install();
        const QDate start(2026, 3, 1);
        TDateBoxForm form(start);
        QVERIFY(form.Show());
        TkqDateEdit *edit = form.Edit;
        QDateEdit *editor = edit->DateEditor();
        editor->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(editor->hasFocus());
        if (select == QLatin1String("all"))
            editor->selectAll();
        else
            editor->setSelectedSection(select == QLatin1String("year") ? QDateTimeEdit::YearSection
                                                                       : QDateTimeEdit::DaySection);
        QList<QDate> taken;
        connect(edit, &TkqDateEditBase::OnDateChanged, edit,
                [&taken, edit] { taken << DateTimeToQDate(edit->GetDate()); });
        for (int i = 0; i < typed.size(); ++i)
        {
            QTest::keyClicks(editor, typed.mid(i, 1));
            const QDate now = DateTimeToQDate(edit->GetDate());
            QVERIFY2(now == start || (i == typed.size() - 1 && now == whileTyped),
                     qPrintable(QStringLiteral("after \"%1\": %2").arg(typed.left(i + 1), now.toString(Qt::ISODate))));
        }
        QCOMPARE(DateTimeToQDate(edit->GetDate()), whileTyped);
        form.After->setFocus(Qt::TabFocusReason);
        QCOMPARE(DateTimeToQDate(edit->GetDate()), left);
        // One change, to the date typed.
        QCOMPARE(taken, QList<QDate>{left});
        QVERIFY(dialogs.MessageBoxes.isEmpty());
    }

    // The drop-down calendar starts its week on the day the options give.
    void DropDownStartsTheWeekAsTold_data()
    {
        QTest::addColumn<int>("firstDay");
        QTest::newRow("Monday") << 1;
        QTest::newRow("Sunday") << 7;
        QTest::newRow("Saturday") << 6;
    }
    void DropDownStartsTheWeekAsTold()
    {
        QFETCH(int, firstDay);
        TkqDateEditBase::SetFirstDayOfWeekProvider([firstDay] { return firstDay; });
        const auto reset = qScopeGuard([] { TkqDateEditBase::SetFirstDayOfWeekProvider(nullptr); });
        TkqDateEdit edit;
        edit.SetDate(EncodeDate(2026, 3, 1));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QDateEdit *editor = edit.DateEditor();
        // The arrow at the editor's right end.
        QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, QPoint(editor->width() - 6, editor->height() / 2));
        QTRY_VERIFY(editor->calendarWidget()->isVisible());
        QCOMPARE(int(editor->calendarWidget()->firstDayOfWeek()), firstDay);
        editor->calendarWidget()->window()->close();
    }

    // The drop-down calendar opens on the month of the box's date, and on this month when the box
    // is empty (not on the day that stands for the null date, in the year 99); a day clicked there
    // is the date.
    void DropDownOpensOnTheDateOrThisMonth_data()
    {
        QTest::addColumn<QDate>("date"); // invalid: the empty box
        QTest::addColumn<QDate>("shown");
        QTest::newRow("empty") << QDate() << QDate(2026, 5, 1);
        QTest::newRow("a date") << QDate(2021, 6, 2) << QDate(2021, 6, 1);
    }
    void DropDownOpensOnTheDateOrThisMonth()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, shown);
        TMockClock clock(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
        TkqDateEdit edit;
        if (date.isValid())
            edit.SetDate(QDateToDateTime(date));
        else
            edit.ClearDate();
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QDateEdit *editor = edit.DateEditor();
        QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, QPoint(editor->width() - 6, editor->height() / 2));
        QCalendarWidget *calendar = editor->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(QDate(calendar->yearShown(), calendar->monthShown(), 1), shown);
        auto *days = calendar->findChild<QTableView *>();
        QVERIFY(days);
        QTest::keyClick(days, Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(edit.IsDateNull(), !date.isValid());
        QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, QPoint(editor->width() - 6, editor->height() / 2));
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(QDate(calendar->yearShown(), calendar->monthShown(), 1), shown);
        // The 15th of the month shown, clicked: the grid shows at most a week of the month before
        // (22nd and on) and two of the month after (up to the 14th), so one cell reads 15.
        QModelIndex fifteenth;
        for (int row = 0; row < days->model()->rowCount(); ++row)
            for (int column = 0; column < days->model()->columnCount(); ++column)
                if (const QModelIndex cell = days->model()->index(row, column);
                    cell.data().toString() == QLatin1String("15"))
                    fifteenth = cell;
        QVERIFY(fifteenth.isValid());
        QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier, days->visualRect(fifteenth).center());
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(DateTimeToQDate(edit.GetDate()), shown.addDays(14));
    }

    // The empty box has no sections to go through: one Tab passes it, forward and back.
    void TabPassesTheEmptyBox()
    {
        TDateBoxForm form{QDate()};
        QVERIFY(form.Show());
        form.Before->setFocus();
        QTest::keyClick(form.Before, Qt::Key_Tab);
        QTRY_VERIFY(form.Edit->DateEditor()->hasFocus());
        QTest::keyClick(form.Edit->DateEditor(), Qt::Key_Tab);
        QVERIFY(!form.Edit->DateEditor()->hasFocus());
        QVERIFY(form.Edit->IsDateNull());
        form.Edit->DateEditor()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(form.Edit->DateEditor()->hasFocus());
        QTest::keyClick(form.Edit->DateEditor(), Qt::Key_Backtab);
        QTRY_VERIFY(form.Before->hasFocus());
    }

    // A key the text does not take (Ctrl on its way to Ctrl+S or Ctrl+A, Shift, a function key)
    // while a date is typed passes the box by; the typing goes on.
    void KeysTheTextLeavesWhileTyping_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl") << int(Qt::Key_Control) << int(Qt::ControlModifier);
        QTest::newRow("Shift") << int(Qt::Key_Shift) << int(Qt::ShiftModifier);
        QTest::newRow("Alt") << int(Qt::Key_Alt) << int(Qt::AltModifier);
        QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier);
    }
    void KeysTheTextLeavesWhileTyping()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TMockClock clock(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
        TScriptedDialogService dialogs;
        dialogs.Install();
        for (const QDate start : {QDate(2026, 3, 1), QDate()})
        {
            TDateBoxForm form(start);
            QVERIFY(form.Show());
            QDateEdit *editor = form.Edit->DateEditor();
            editor->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(editor->hasFocus());
            if (start.isValid())
                editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("2027-03-0"));
            QTest::keyPress(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QTest::keyRelease(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(editor->text(), QStringLiteral("2027-03-0"));
            QTest::keyClicks(editor, QStringLiteral("1"));
            form.After->setFocus(Qt::TabFocusReason);
            QCOMPARE(DateTimeToQDate(form.Edit->GetDate()), QDate(2027, 3, 1));
        }
        QVERIFY(dialogs.MessageBoxes.isEmpty());
    }

    // Another window taking the focus (the message about a wrong date, another program) neither
    // ends the typing nor refuses the text: one message, when the box itself is left.
    void AnotherWindowKeepsTheTyping()
    {
        TMockClock clock(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
        TScriptedDialogService dialogs;
        dialogs.Install();
        TDateBoxForm form(QDate(2026, 3, 1));
        QVERIFY(form.Show());
        TkqDateEdit *edit = form.Edit;
        QDateEdit *editor = edit->DateEditor();
        editor->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(editor->hasFocus());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("2027-02-3"));
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(editor, &away);
        QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(editor, &back);
        QCoreApplication::processEvents();
        QVERIFY(dialogs.MessageBoxes.isEmpty());
        QCOMPARE(editor->text(), QStringLiteral("2027-02-3"));
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, QStringLiteral("0"));
        QCOMPARE(editor->text(), QStringLiteral("2027-02-30"));
        form.After->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(dialogs.MessageBoxes.size(), 1);
        QCOMPARE(DateTimeToQDate(edit->GetDate()), QDate(2026, 3, 1));
    }

    void NullDateThroughTheGregorianEditor()
    {
        TkqDateEdit edit;
        edit.SetDate(EncodeDate(2021, 6, 1));
        QSignalSpy changed(&edit, &TkqDateEditBase::OnDateChanged);
        QTest::mouseClick(edit.ClearButton(), Qt::LeftButton);
        QVERIFY(edit.IsDateNull());
        QCOMPARE(edit.GetDate(), -700000.0);
        QCOMPARE(edit.DateEditor()->text().trimmed(), QString());
        QCOMPARE(changed.count(), 1);
        QTest::mouseClick(edit.TodayButton(), Qt::LeftButton);
        QCOMPARE(edit.GetDate(), QDateToDateTime(QDate::currentDate()));
        edit.ClearDate();
        QVERIFY(edit.IsDateNull());
        edit.SetDate(EncodeDate(2021, 6, 2));
        QCOMPARE(edit.DateEditor()->date(), QDate(2021, 6, 2));
    }

    // "清除" and "今日" set the date whatever the box holds: a text typed that is no date goes with
    // them, so the box holds no text to refuse (a save is not stopped by it) and leaving it says
    // nothing. The same for a box bound to a column, whose column takes the date; ClearDate empties
    // the box as "清除" does.
    void ButtonsTakeAwayATextThatIsNoDate_data()
    {
        QTest::addColumn<QDate>("start"); // invalid: the null date
        QTest::addColumn<bool>("bound");
        QTest::addColumn<QString>("button"); // "清除", "今日" or "ClearDate"
        for (const QDate start : {QDate(), QDate(2026, 3, 1), QDate(2026, 5, 10)})
            for (const bool bound : {false, true})
                for (const QString &button :
                     {QStringLiteral("清除"), QStringLiteral("今日"), QStringLiteral("ClearDate")})
                    QTest::addRow("%s, %s, %s", start.isValid() ? qPrintable(start.toString(Qt::ISODate)) : "empty",
                                  bound ? "bound" : "plain", qPrintable(button))
                        << start << bound << button;
    }
    void ButtonsTakeAwayATextThatIsNoDate()
    {
        QFETCH(QDate, start);
        QFETCH(bool, bound);
        QFETCH(QString, button);
        const QDate today(2026, 5, 10);
        TMockClock clock(QDateTime(today, QTime(9, 0)));
        TScriptedDialogService dialogs;
        dialogs.Install();
        auto rows = MakeDataSet(start.isValid() ? DateTimeToVariant(QDateToDateTime(start)) : QVariant(), QVariant());
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        TkqDateEditBase *edit = nullptr;
        if (bound)
        {
            auto *boundEdit = new TkqDBDateEdit(&form);
            boundEdit->SetDataSourceOfDate(rows.get());
            boundEdit->SetDataFieldOfDate("C_Birthday");
            edit = boundEdit;
        }
        else
        {
            auto *plainEdit = new TkqDateEdit(&form);
            if (start.isValid())
                plainEdit->SetDate(QDateToDateTime(start));
            else
                plainEdit->ClearDate();
            edit = plainEdit;
        }
        auto *other = new QLineEdit(&form);
        layout->addWidget(edit);
        layout->addWidget(other);
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QDateEdit *editor = edit->DateEditor();
        editor->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(editor->hasFocus());
        if (start.isValid())
            editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("2023-02-30"));
        QVERIFY(edit->HoldsTextThatIsNoDate());

        if (button == QStringLiteral("清除"))
            QTest::mouseClick(edit->ClearButton(), Qt::LeftButton);
        else if (button == QStringLiteral("今日"))
            QTest::mouseClick(edit->TodayButton(), Qt::LeftButton);
        else
            edit->ClearDate();
        const bool toToday = button == QStringLiteral("今日");
        QVERIFY(!edit->HoldsTextThatIsNoDate());
        QCOMPARE(editor->text().trimmed(), toToday ? today.toString(Qt::ISODate) : QString());
        if (toToday)
            QCOMPARE(DateTimeToQDate(edit->GetDate()), today);
        else
            QVERIFY(edit->IsDateNull());
        if (bound)
        {
            TField *field = rows->FieldByName("C_Birthday");
            if (toToday)
                QCOMPARE(DateTimeToQDate(field->AsDateTime()), today);
            else
                QVERIFY(field->IsNull());
        }
        other->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(other->hasFocus());
        QCoreApplication::processEvents();
        QVERIFY(dialogs.MessageBoxes.isEmpty());
        // The box takes a date typed again as before.
        editor->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(editor->hasFocus());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("2027-02-28"));
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(DateTimeToQDate(edit->GetDate()), QDate(2027, 2, 28));
        QVERIFY(dialogs.MessageBoxes.isEmpty());
    }

    void DateButtonsFollowTheProperty()
    {
        InstallStore();
        TkqDateEdit edit;
        edit.SetDateButtons(int(TkqDateButton::dbToday));
        QVERIFY(edit.ClearButton()->isHidden());
        QVERIFY(!edit.TodayButton()->isHidden());
        edit.SetCalendarID(2);
        QVERIFY(edit.ShowPopup());
        QVERIFY(edit.Popup()->btnClear->isHidden());
        QVERIFY(!edit.Popup()->btnToday->isHidden());
        edit.Popup()->hide();
    }

    void CalendarListOnlyWithSeveralCalendars()
    {
        InstallStore();
        FStore->OnlyDefault = true;
        TkqDateEdit single;
        single.SetAllowSelectCalendar(true);
        QVERIFY(single.CalendarCombo() == nullptr);

        FStore->OnlyDefault = false;
        TkqDateEdit edit;
        edit.resize(200, 21);
        edit.SetAllowSelectCalendar(true);
        QVERIFY(edit.CalendarCombo() != nullptr);
        QCOMPARE(edit.CalendarCombo()->count(), 2);
        QCOMPARE(edit.CalendarCombo()->itemText(1), QStringLiteral("农历"));
        QCOMPARE(edit.CalendarCombo()->currentData().toInt(), 1);
        QCOMPARE(edit.CalendarCombo()->width(), 60);
        edit.SetAllowSelectCalendar(false);
        QVERIFY(edit.CalendarCombo() == nullptr);
    }

    void SwitchingToLunarKeepsTheDay()
    {
        InstallStore();
        TkqDateEdit edit;
        edit.SetAllowSelectCalendar(true);
        edit.SetDate(EncodeDate(2024, 2, 10)); // lunar 2024 正月初一
        QSignalSpy calendarChanged(&edit, &TkqDateEditBase::OnCalendarChanged);
        QSignalSpy dateChanged(&edit, &TkqDateEditBase::OnDateChanged);
        edit.CalendarCombo()->setCurrentIndex(1);
        QCOMPARE(edit.GetCalendarID(), 2);
        QCOMPARE(calendarChanged.count(), 1);
        QCOMPARE(dateChanged.count(), 0);
        QCOMPARE(edit.GetDate(), EncodeDate(2024, 2, 10));
        QVERIFY(edit.DateEditor() == nullptr);
        QVERIFY(edit.CalendarTextEditor() != nullptr);
        QVERIFY(edit.CalendarTextEditor()->isReadOnly());
        QCOMPARE(edit.CalendarTextEditor()->text(), FStore->Lunar.FormatDate(EncodeDate(2024, 2, 10)));
        QVERIFY(edit.CalendarTextEditor()->text().contains(QStringLiteral("正月")));

        edit.CalendarCombo()->setCurrentIndex(0);
        QCOMPARE(edit.GetCalendarID(), 1);
        QVERIFY(edit.DateEditor() != nullptr);
        QCOMPARE(edit.DateEditor()->date(), QDate(2024, 2, 10));
        // An unknown calendar falls back to the default one.
        edit.SetCalendarID(99);
        QCOMPARE(edit.GetCalendarID(), 1);
    }

    void SwitchingClampsAndTellsTheField()
    {
        InstallStore();
        auto ds = MakeDataSet(DateTimeToVariant(EncodeDate(1850, 5, 1)), 1);
        TkqDBDateEdit edit;
        edit.SetDataSourceOfDate(ds.get());
        edit.SetDataFieldOfDate("C_Birthday");
        edit.SetDataSourceOfCalendar(ds.get());
        edit.SetDataFieldOfCalendar("C_CalendarID");
        QCOMPARE(edit.GetDate(), EncodeDate(1850, 5, 1));
        QCOMPARE(edit.GetCalendarID(), 1);

        QSignalSpy dateChanged(&edit, &TkqDateEditBase::OnDateChanged);
        edit.SetCalendarID(2);
        const TDateTime lunarMin = FStore->Lunar.GetMinDate();
        QCOMPARE(edit.GetDate(), lunarMin);
        QCOMPARE(dateChanged.count(), 1);
        // The column holds what the control shows, not the date it can no longer display.
        QCOMPARE(ds->FieldByName("C_Birthday")->AsDateTime(), lunarMin);
        QCOMPARE(ds->FieldByName("C_CalendarID")->AsInteger(), 2);
        QVERIFY(!edit.CalendarTextEditor()->text().isEmpty());
    }

    void DataAwareNullDate()
    {
        InstallStore();
        auto ds = MakeDataSet(DateTimeToVariant(EncodeDate(2024, 2, 10)), 2);
        TkqDBDateEdit edit;
        edit.SetDataSourceOfCalendar(ds.get());
        edit.SetDataFieldOfCalendar("C_CalendarID");
        edit.SetDataSourceOfDate(ds.get());
        edit.SetDataFieldOfDate("C_Birthday");
        QCOMPARE(edit.GetCalendarID(), 2);
        QVERIFY(!edit.CalendarTextEditor()->text().isEmpty());

        QVERIFY(edit.ShowPopup());
        QTest::mouseClick(edit.Popup()->btnClear, Qt::LeftButton);
        QVERIFY(edit.IsDateNull());
        QVERIFY(ds->FieldByName("C_Birthday")->IsNull());
        QCOMPARE(edit.CalendarTextEditor()->text(), QString());

        // Writing the column from outside reaches the control.
        ds->FieldByName("C_Birthday")->SetAsDateTime(EncodeDate(2023, 1, 22));
        QCOMPARE(edit.GetDate(), EncodeDate(2023, 1, 22));
        ds->FieldByName("C_Birthday")->Clear();
        QVERIFY(edit.IsDateNull());
        QCOMPARE(edit.CalendarTextEditor()->text(), QString());
        ds->FieldByName("C_CalendarID")->SetAsInteger(1);
        QVERIFY(edit.DateEditor() != nullptr);
        QCOMPARE(edit.DateEditor()->text().trimmed(), QString());
    }

    void PopupListsAndLeapMonthFallback()
    {
        InstallStore();
        TkqDateEdit edit;
        edit.SetCalendarID(2);
        // 2023-04-01 is lunar 2023 闰二月十一; 2024 has no leap second month.
        edit.SetDate(EncodeDate(2023, 4, 1));
        QVERIFY(edit.ShowPopup());
        TkqDateEditPopupControl *popup = edit.Popup();
        QCOMPARE(popup->lblCaption->text(), QStringLiteral("农历"));
        QCOMPARE(popup->cbYear->currentText(), QStringLiteral("2023"));
        QCOMPARE(popup->cbYear->count(), TLunarCalendar::LastYear - TLunarCalendar::FirstYear + 1);
        QCOMPARE(popup->cbMonth->count(), 13);
        QCOMPARE(popup->cbMonth->currentData().toInt(), TCalendarArithmetic::MakeLeapMonth(2));
        QCOMPARE(popup->cbDay->currentData().toInt(), 11);
        QCOMPARE(popup->lblGregorianDate->text(), QStringLiteral("2023/4/1"));
        // The lists follow the calendar's date order, 4 pixels from the left and 8 apart.
        QCOMPARE(popup->cbYear->x(), 4);
        QVERIFY(popup->cbMonth->x() > popup->btnYearUp->geometry().right());
        QCOMPARE(popup->cbDay->x(), popup->cbMonth->geometry().right() + 1 + 8);

        QVERIFY(popup->StepYear(1));
        QCOMPARE(popup->cbYear->currentText(), QStringLiteral("2024"));
        QCOMPARE(popup->cbMonth->count(), 12);
        QCOMPARE(popup->cbMonth->currentData().toInt(), 2);
        QCOMPARE(popup->cbDay->currentData().toInt(), 11);
        const TDateTime expected = FStore->Lunar.EncodeDate(2024, 2, 11);
        QCOMPARE(popup->lblGregorianDate->text(),
                 QLocale(QLocale::Chinese, QLocale::China).toString(DateTimeToQDate(expected), QLocale::ShortFormat));
        // Back to 2023: the remembered leap month comes back.
        QVERIFY(popup->StepYear(-1));
        QCOMPARE(popup->cbMonth->currentData().toInt(), TCalendarArithmetic::MakeLeapMonth(2));

        popup->cbYear->setCurrentIndex(popup->cbYear->count() - 1);
        QVERIFY(!popup->StepYear(1));
        popup->cbYear->setCurrentIndex(popup->cbYear->findText("2024"));
        popup->cbDay->setCurrentIndex(29); // past the month's end
        QCOMPARE(popup->cbDay->currentIndex(), popup->cbDay->count() - 1);

        QSignalSpy changed(&edit, &TkqDateEditBase::OnDateChanged);
        QTest::mouseClick(popup->btnOK, Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(edit.GetDate(), popup->GetSelectedDate());
        QVERIFY(!popup->isVisible());
    }

    void TodayHiddenOutsideTheCalendar()
    {
        InstallStore();
        FStore->LunarMaxOverride = EncodeDate(2000, 1, 1);
        TkqDateEdit edit;
        edit.SetCalendarID(2);
        QVERIFY(edit.ShowPopup());
        QVERIFY(edit.Popup()->btnToday->isHidden());
        QVERIFY(!edit.Popup()->btnClear->isHidden());
        // The null date opens the popup at today, clamped into the calendar.
        QCOMPARE(edit.GetDate(), EncodeDate(2000, 1, 1));
        edit.Popup()->hide();

        FStore->LunarMaxOverride = 0;
        TkqDateEdit other;
        other.SetCalendarID(2);
        QVERIFY(other.ShowPopup());
        QVERIFY(!other.Popup()->btnToday->isHidden());
        QTest::mouseClick(other.Popup()->btnToday, Qt::LeftButton);
        QCOMPARE(other.GetDate(), QDateToDateTime(QDate::currentDate()));
    }

    void ReadOnlyHasNoPopup()
    {
        InstallStore();
        TkqDateEdit edit;
        edit.SetCalendarID(2);
        edit.SetReadOnly(true);
        QVERIFY(!edit.ShowPopup());
    }

    void PopupAssertsWithoutStore()
    {
        TkqDateEditPopupControl popup;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, popup.Initialize(2, AllDateButtons, 45000, 0, 100000));
    }

    void GrabWindows()
    {
        InstallStore();
        QWidget form;
        form.resize(260, 60);
        auto *gregorian = new TkqDateEdit(&form);
        gregorian->setGeometry(10, 5, 240, 24);
        gregorian->SetAllowSelectCalendar(true);
        gregorian->SetDate(EncodeDate(2024, 2, 10));
        auto *lunar = new TkqDateEdit(&form);
        lunar->setGeometry(10, 32, 240, 24);
        lunar->SetAllowSelectCalendar(true);
        lunar->SetDate(EncodeDate(2024, 2, 10));
        lunar->SetCalendarID(2);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.grab().save(KqTest::ShotPath(QStringLiteral("kqDateEdit.png"))));
        QVERIFY(lunar->ShowPopup());
        QVERIFY(lunar->Popup()->grab().save(KqTest::ShotPath(QStringLiteral("kqDateEditPopup.png"))));
    }
};

KQ_TEST_MAIN(TestKqDateEdit)
#include "tst_kqDateEdit.moc"
