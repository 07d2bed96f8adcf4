#include "foundation/ui/kqDateEdit.h"
#include "platform/system/Clock.h"

#include "platform/db/DataSet.h"
#include "foundation/core/kqCalendarStore.h"
#include "foundation/core/kqUtils.h"
#include "foundation/ui/kqUIUtils.h"
#include "platform/system/ScopeExit.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace
{
TDateTime Today()
{
    return QDateToDateTime(TClock::Today());
}

double DayOf(TDateTime AValue)
{
    return std::floor(AValue);
}

QLocale ChineseLocale()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}

constexpr int YearListWidth = 65;
constexpr int MonthListWidth = 73;
constexpr int DayListWidth = 73;
constexpr int UpDownWidth = 16;
constexpr int ButtonWidth = 61;
constexpr int ButtonHeight = 21;
constexpr int ListTop = 24;

std::function<int()> GFirstDayOfWeekProvider;

// The Gregorian editor. Its sections take digits one by one, as a spin box does; a date typed whole
// over the selected text, over the selected year (as Tab into the box leaves it), or into the empty
// box of the null date, is taken as typed instead. While it is typed the text is the box's own and
// the date stays the one the box had: a text that is a date only on the way to another ("2026-12-1"
// on the way to "2026-12-19") is no date to act on. The date typed is taken once the typing is done:
// when the box is left, with Enter, when the window's command takes the pending edit
// (CommitTyping), or as soon as the text is a whole date, its day typed with both digits. The
// sections typed one by one hand their date on the same way (no keyboard tracking). Typed over the
// year alone, four digits and nothing more change the year only, and Tab then goes on to the month
// as before. A text that is no date when the typing ends is refused with a message, and the box
// keeps the focus and the text to mend.
class TkqGregorianDateEditor : public QDateEdit
{
public:
    explicit TkqGregorianDateEditor(QWidget *AParent) : QDateEdit(AParent)
    {
        setKeyboardTracking(false);
    }

    // The date typed, or an invalid date for the null date.
    std::function<void(QDate)> OnDateTyped;

    bool HoldsTextThatIsNoDate() const
    {
        return FTyping && !lineEdit()->text().trimmed().isEmpty() && !TypedDate().isValid();
    }
    void RefuseTextThatIsNoDate()
    {
        setFocus(Qt::OtherFocusReason);
        RefuseTyped();
    }

    // Takes what is being typed, as leaving the box would, but keeps the focus and does not refuse:
    // a text that is no date leaves the date as it was and the typing goes on.
    void CommitTyping()
    {
        if (FTyping)
            Commit();
        else
            interpretText();
    }

    // Ends the typing without taking the text, whatever it holds: the box shows its date again (a
    // button sets the date instead of the text typed).
    void DropTyping()
    {
        FRefusalQueued = false;
        if (!FTyping)
            return;
        FTyping = false;
        ShowValue();
    }

protected:
    QValidator::State validate(QString &AInput, int &APos) const override
    {
        if (!FTyping)
            return QDateEdit::validate(AInput, APos);
        static const QRegularExpression Allowed(QStringLiteral("^[0-9 ./-]{0,12}$"));
        return Allowed.match(AInput).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
    }

    void fixup(QString &AInput) const override
    {
        if (!FTyping)
            QDateEdit::fixup(AInput);
    }

    void keyPressEvent(QKeyEvent *AEvent) override
    {
        if (!FTyping && StartsTyping(AEvent))
        {
            FTyping = true;
            FDateBefore = ShownDate();
            FOverYear = FDateBefore.isValid() && lineEdit()->selectedText() != lineEdit()->text();
            if (!FDateBefore.isValid())
                SetEditText(QString());
            else if (FOverYear)
                lineEdit()->selectAll();
        }
        if (!FTyping)
        {
            if (OpensCalendar(AEvent))
                ApplyFirstDayOfWeek();
            QDateEdit::keyPressEvent(AEvent);
            ShowThisMonthWhenEmpty();
            return;
        }
        switch (AEvent->key())
        {
        case Qt::Key_Escape:
            FTyping = false;
            TakeDate(FDateBefore);
            ShowValue();
            AEvent->accept();
            return;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            AEvent->accept();
            focusNextPrevChild(AEvent->key() == Qt::Key_Tab && (AEvent->modifiers() & Qt::ShiftModifier) == 0);
            return;
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Enter takes the typed date (and goes on to the window's default button); a step starts
            // from it.
            if (Commit())
                QDateEdit::keyPressEvent(AEvent);
            else
            {
                AEvent->accept();
                RefuseTyped();
            }
            return;
        default:
            break;
        }
        // The line edit takes the key as it comes (its validator keeps out what is no part of a
        // date); the spin box hears nothing of the text, and the date follows it. The key goes to
        // the line edit alone, as the spin box itself hands it keys: one it leaves (Ctrl on its way
        // to Ctrl+S, a function key) goes on to the box's parents, not back to the box.
        {
            const QSignalBlocker blocker(lineEdit());
            static_cast<QObject *>(lineEdit())->event(AEvent);
        }
        if (IsWholeDate())
            TakeDate(TypedDate());
    }

    void mousePressEvent(QMouseEvent *AEvent) override
    {
        ApplyFirstDayOfWeek();
        QDateEdit::mousePressEvent(AEvent);
        ShowThisMonthWhenEmpty();
    }

    void focusOutEvent(QFocusEvent *AEvent) override
    {
        if (!FTyping || AEvent->reason() == Qt::PopupFocusReason)
        {
            QDateEdit::focusOutEvent(AEvent);
            return;
        }
        if (AEvent->reason() == Qt::ActiveWindowFocusReason)
        {
            // Another window took the focus (a message about the text, another program): the typing
            // goes on when it comes back.
            const QString typed = lineEdit()->text();
            QDateEdit::focusOutEvent(AEvent);
            SetEditText(typed);
            return;
        }
        const QString typed = lineEdit()->text();
        const bool taken = Commit();
        QDateEdit::focusOutEvent(AEvent);
        if (taken)
            return;
        // The spin box showed its value again on the way out: the typed text stays until it is mended.
        // Refused once the focus has settled, unless a command refused it meanwhile (the button that
        // took the focus checks the box itself).
        SetEditText(typed);
        FRefusalQueued = true;
        QTimer::singleShot(0, this, [this] {
            if (FRefusalQueued)
                RefuseTyped();
        });
    }

    // Tab while a date is typed ends the typing: a year typed alone goes on to the month, a whole
    // date on to the next field; a text that is no date keeps the focus.
    bool focusNextPrevChild(bool ANext) override
    {
        // The empty box has no sections to go through: Tab leaves it at once.
        if (!FTyping && ShowsNull())
            return QAbstractSpinBox::focusNextPrevChild(ANext);
        if (!FTyping)
            return QDateEdit::focusNextPrevChild(ANext);
        const bool yearAlone = IsYearAlone();
        if (!Commit())
        {
            RefuseTyped();
            return true;
        }
        if (yearAlone)
        {
            setSelectedSection(YearSection);
            return QDateEdit::focusNextPrevChild(ANext);
        }
        return QAbstractSpinBox::focusNextPrevChild(ANext);
    }

    void focusInEvent(QFocusEvent *AEvent) override
    {
        const QString typed = lineEdit()->text();
        QDateEdit::focusInEvent(AEvent);
        if (FTyping)
        {
            SetEditText(typed);
            lineEdit()->selectAll();
        }
    }

private:
    bool ShowsNull() const
    {
        return date() == minimumDate() && !specialValueText().isEmpty();
    }

    // The date shown; invalid for the null date.
    QDate ShownDate() const
    {
        return ShowsNull() ? QDate() : date();
    }

    static bool OpensCalendar(const QKeyEvent *AEvent)
    {
        return AEvent->key() == Qt::Key_F4 ||
               (AEvent->key() == Qt::Key_Down && (AEvent->modifiers() & Qt::AltModifier) != 0);
    }

    // A digit typed over the whole text, over the selected first section (the year), or into the
    // empty box.
    bool StartsTyping(const QKeyEvent *AEvent) const
    {
        if (isReadOnly() || AEvent->text().size() != 1 || !AEvent->text().at(0).isDigit() ||
            (AEvent->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != 0)
            return false;
        const QLineEdit *edit = lineEdit();
        return ShowsNull() || (edit->hasSelectedText() && edit->selectionStart() == 0 &&
                               (edit->selectedText() == edit->text() || currentSection() == YearSection));
    }

    // Four digits typed over the selected year, and nothing else.
    bool IsYearAlone() const
    {
        static const QRegularExpression Year(QStringLiteral("^\\s*[0-9]{4}\\s*$"));
        return FOverYear && Year.match(lineEdit()->text()).hasMatch();
    }

    void SetEditText(const QString &AText)
    {
        const QSignalBlocker blocker(lineEdit());
        lineEdit()->setText(AText);
    }

    // The text of the value, as the spin box shows it.
    void ShowValue()
    {
        SetEditText(ShowsNull() ? specialValueText() : textFromDateTime(dateTime()));
    }

    QDate TypedDate() const
    {
        if (IsYearAlone())
        {
            // The month and day stay; 29 February of a common year becomes the 28th.
            const int year = lineEdit()->text().trimmed().toInt();
            const QDate first(year, FDateBefore.month(), 1);
            return first.isValid() ? QDate(year, FDateBefore.month(), qMin(FDateBefore.day(), first.daysInMonth()))
                                   : QDate();
        }
        return TDateUtils::ParseTypedDate(lineEdit()->text(), TClock::Today().year());
    }

    // Hands the date on when it is not the one shown (the text stays as the user left it).
    void TakeDate(QDate ADate)
    {
        if (ADate == ShownDate() || !OnDateTyped)
            return;
        const QString text = lineEdit()->text();
        const int cursor = lineEdit()->cursorPosition();
        OnDateTyped(ADate);
        if (FTyping)
        {
            SetEditText(text);
            lineEdit()->setCursorPosition(cursor);
        }
    }

    // The text is a whole date: a date whose day has all its digits (two, or eight digits in all),
    // typed up to the cursor at its end; not a year typed alone, which the month and day may follow.
    // A day of one digit may still be the first of two ("2026-12-1" of "2026-12-19"), or of a day
    // the month does not have: it is taken when the typing ends.
    bool IsWholeDate() const
    {
        static const QRegularExpression DayOfTwoDigits(QStringLiteral("(^\\s*[0-9]{8}|[-/.][0-9]{2})\\s*$"));
        const QString text = lineEdit()->text();
        return !IsYearAlone() && lineEdit()->cursorPosition() == text.size() && DayOfTwoDigits.match(text).hasMatch() &&
               TDateUtils::ParseTypedDate(text, TClock::Today().year()).isValid();
    }

    // Ends the typing with the typed date: false, still typing, when the text is no date. An empty
    // text keeps the date the box had.
    bool Commit()
    {
        if (!FTyping)
            return true;
        const bool empty = lineEdit()->text().trimmed().isEmpty();
        const QDate typed = TypedDate();
        if (!empty && !typed.isValid())
            return false;
        FTyping = false;
        TakeDate(empty ? FDateBefore : typed);
        ShowValue();
        return true;
    }

    void RefuseTyped()
    {
        FRefusalQueued = false;
        if (!FTyping || !isVisible())
            return;
        const QString typed = lineEdit()->text();
        TMsgBoxUtils::ShowError(QStringLiteral("“%1”不是有效的日期，请按“年-月-日”输入，例如 %2。")
                                    .arg(typed.trimmed(), TClock::Today().toString(QStringLiteral("yyyy-MM-dd"))),
                                window());
        if (!isVisible())
            return;
        setFocus(Qt::OtherFocusReason);
        SetEditText(typed);
        lineEdit()->selectAll();
    }

    // The drop-down calendar of the empty box opens on this month, not on the month of the day
    // that stands for the null date (December of the year 99); no day is picked until one is
    // clicked.
    void ShowThisMonthWhenEmpty()
    {
        if (!calendarPopup() || !ShowsNull())
            return;
        QCalendarWidget *calendar = calendarWidget();
        if (calendar == nullptr || !calendar->isVisible())
            return;
        const QDate today = TClock::Today();
        calendar->setCurrentPage(today.year(), today.month());
    }

    void ApplyFirstDayOfWeek()
    {
        if (calendarPopup() && GFirstDayOfWeekProvider)
        {
            const int day = GFirstDayOfWeekProvider();
            if (day >= 1 && day <= 7)
                calendarWidget()->setFirstDayOfWeek(Qt::DayOfWeek(day));
        }
    }

    bool FTyping = false;
    bool FOverYear = false;      // the typing began over the selected year
    bool FRefusalQueued = false; // leaving the box queued the message about its text
    QDate FDateBefore;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// TkqDateEditPopupControl

TkqDateEditPopupControl::TkqDateEditPopupControl(QWidget *AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("TkqDateEditPopupControl"));
    setFrameShape(QFrame::Box);
    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    cbYear = new QComboBox(this);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbYear->setEditable(true);
    cbYear->setMaxVisibleItems(12);
    btnYearUp = new QToolButton(this);
    btnYearUp->setObjectName(QStringLiteral("btnYearUp"));
    btnYearUp->setArrowType(Qt::UpArrow);
    btnYearDown = new QToolButton(this);
    btnYearDown->setObjectName(QStringLiteral("btnYearDown"));
    btnYearDown->setArrowType(Qt::DownArrow);
    cbMonth = new QComboBox(this);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    cbMonth->setMaxVisibleItems(13);
    cbDay = new QComboBox(this);
    cbDay->setObjectName(QStringLiteral("cbDay"));
    cbDay->setMaxVisibleItems(15);
    lblGregorianCaption = new QLabel(QStringLiteral("对应公历日期:"), this);
    lblGregorianCaption->setObjectName(QStringLiteral("lblGregorianCaption"));
    lblGregorianDate = new QLabel(this);
    lblGregorianDate->setObjectName(QStringLiteral("lblGregorianDate"));
    btnToday = new QPushButton(QStringLiteral("今日"), this);
    btnToday->setObjectName(QStringLiteral("btnToday"));
    btnClear = new QPushButton(QStringLiteral("清除"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);

    connect(cbYear, &QComboBox::currentIndexChanged, this, [this] {
        if (!FFilling)
            YearChanged();
    });
    connect(cbYear->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!FFilling && cbYear->currentText() != cbYear->itemText(cbYear->currentIndex()))
            YearChanged();
    });
    connect(btnYearUp, &QToolButton::clicked, this, [this] { StepYear(1); });
    connect(btnYearDown, &QToolButton::clicked, this, [this] { StepYear(-1); });
    connect(cbMonth, &QComboBox::currentIndexChanged, this, [this] {
        if (!FFilling)
            MonthChanged();
    });
    connect(cbDay, &QComboBox::currentIndexChanged, this, [this] {
        if (!FFilling)
            DayChanged();
    });
    connect(btnToday, &QPushButton::clicked, this, &TkqDateEditPopupControl::TodayClick);
    connect(btnClear, &QPushButton::clicked, this, &TkqDateEditPopupControl::ClearClick);
    connect(btnOK, &QPushButton::clicked, this, &TkqDateEditPopupControl::OKClick);
}

IkqCalendarStore *TkqDateEditPopupControl::Store() const
{
    return GetCalendarStore();
}

void TkqDateEditPopupControl::Initialize(int ACalendarID, TkqDateButtons AButtons, TDateTime ADate, TDateTime AMinDate,
                                         TDateTime AMaxDate)
{
    IkqCalendarStore *store = Store();
    KQ_ASSERT(store != nullptr);
    KQ_ASSERT(store->CalendarExists(ACalendarID));
    FCalendarID = ACalendarID;
    FMinDate = AMinDate;
    FMaxDate = AMaxDate;

    TDateTime date = ADate;
    if (DayOf(date) < DayOf(AMinDate))
        date = AMinDate;
    if (DayOf(date) > DayOf(AMaxDate))
        date = AMaxDate;
    const TDateTime calendarMin = store->GetMinDate(ACalendarID);
    const TDateTime calendarMax = store->GetMaxDate(ACalendarID);
    if (DayOf(date) < DayOf(calendarMin))
        date = calendarMin;
    if (DayOf(date) > DayOf(calendarMax))
        date = calendarMax;

    lblCaption->setText(store->GetCalendarName(ACalendarID));
    FMinYear = GetCalendarMinYear(store, ACalendarID);
    FMaxYear = GetCalendarMaxYear(store, ACalendarID);

    int year = 0, month = 0, day = 0;
    store->DecodeDate(ACalendarID, date, year, month, day);
    FFilling = true;
    cbYear->clear();
    for (int y = FMinYear; y <= FMaxYear; ++y)
        cbYear->addItem(QString::number(y), y);
    cbYear->setCurrentIndex(year - FMinYear);
    FFilling = false;
    FLastMonth = month;
    FLastDay = day;
    FillMonths(year);
    FillDays(year, month);
    UpdateGregorianText();
    ArrangeLists(store->GetDateOrder(ACalendarID));

    const TDateTime today = Today();
    btnToday->setVisible((AButtons & int(TkqDateButton::dbToday)) != 0 && DayOf(today) >= DayOf(calendarMin) &&
                         DayOf(today) <= DayOf(calendarMax));
    btnClear->setVisible((AButtons & int(TkqDateButton::dbClear)) != 0);
    int x = width() - 4;
    for (QPushButton *button : {btnOK, btnClear, btnToday})
    {
        if (button->isHidden())
            continue;
        x -= ButtonWidth;
        button->setGeometry(x, ListTop + 52, ButtonWidth, ButtonHeight);
        x -= 6;
    }
}

int TkqDateEditPopupControl::SelectedYear() const
{
    bool ok = false;
    int year = cbYear->currentText().trimmed().toInt(&ok);
    if (!ok)
        year = FMinYear;
    return qBound(FMinYear, year, FMaxYear);
}

void TkqDateEditPopupControl::FillMonths(int AYear)
{
    IkqCalendarStore *store = Store();
    FFilling = true;
    cbMonth->clear();
    const int count = store->GetMonthsInYear(FCalendarID, AYear);
    for (int i = 1; i <= count; ++i)
    {
        const int month = store->GetMonthOfIndex(FCalendarID, AYear, i);
        cbMonth->addItem(store->GetMonthName(FCalendarID, month), month);
    }
    int index = cbMonth->findData(FLastMonth);
    if (index < 0)
        index = cbMonth->findData(store->GetPlainMonth(FCalendarID, FLastMonth));
    cbMonth->setCurrentIndex(index < 0 ? 0 : index);
    FFilling = false;
}

void TkqDateEditPopupControl::FillDays(int AYear, int AMonth)
{
    IkqCalendarStore *store = Store();
    FFilling = true;
    cbDay->clear();
    const int count = store->GetDaysInMonth(FCalendarID, AYear, AMonth);
    for (int d = 1; d <= count; ++d)
        cbDay->addItem(store->GetDayText(FCalendarID, AYear, AMonth, d), d);
    const int index = cbDay->findData(FLastDay);
    cbDay->setCurrentIndex(index < 0 ? 0 : index);
    FFilling = false;
}

void TkqDateEditPopupControl::YearChanged()
{
    const int year = SelectedYear();
    FFilling = true;
    cbYear->setCurrentIndex(year - FMinYear);
    cbYear->setEditText(QString::number(year));
    FFilling = false;
    FillMonths(year);
    FillDays(year, cbMonth->currentData().toInt());
    UpdateGregorianText();
}

bool TkqDateEditPopupControl::StepYear(int ADelta)
{
    const int year = SelectedYear() + ADelta;
    if (year < FMinYear || year > FMaxYear)
        return false;
    FFilling = true;
    cbYear->setCurrentIndex(year - FMinYear);
    FFilling = false;
    YearChanged();
    return true;
}

void TkqDateEditPopupControl::MonthChanged()
{
    FLastMonth = cbMonth->currentData().toInt();
    FillDays(SelectedYear(), FLastMonth);
    UpdateGregorianText();
}

void TkqDateEditPopupControl::DayChanged()
{
    FLastDay = cbDay->currentData().toInt();
    UpdateGregorianText();
}

TDateTime TkqDateEditPopupControl::GetSelectedDate() const
{
    return Store()->EncodeDate(FCalendarID, SelectedYear(), cbMonth->currentData().toInt(),
                               cbDay->currentData().toInt());
}

void TkqDateEditPopupControl::UpdateGregorianText()
{
    lblGregorianDate->setText(ChineseLocale().toString(DateTimeToQDate(GetSelectedDate()), QLocale::ShortFormat));
}

void TkqDateEditPopupControl::ArrangeLists(int ADateOrder)
{
    KQ_ASSERT(ADateOrder >= 0 && ADateOrder <= 6);
    if (ADateOrder == 0)
        ADateOrder = TCalendarUtils::GetDateOrder();
    static const char *const Orders[] = {"YMD", "YMD", "YDM", "MYD", "MDY", "DYM", "DMY"};
    int x = 4;
    for (const char *p = Orders[ADateOrder]; *p; ++p)
    {
        switch (*p)
        {
        case 'Y':
            cbYear->setGeometry(x, ListTop, YearListWidth, ButtonHeight);
            x += YearListWidth;
            btnYearUp->setGeometry(x, ListTop, UpDownWidth, ButtonHeight / 2);
            btnYearDown->setGeometry(x, ListTop + ButtonHeight / 2, UpDownWidth, ButtonHeight - ButtonHeight / 2);
            x += UpDownWidth;
            break;
        case 'M':
            cbMonth->setGeometry(x, ListTop, MonthListWidth, ButtonHeight);
            x += MonthListWidth;
            break;
        default:
            cbDay->setGeometry(x, ListTop, DayListWidth, ButtonHeight);
            x += DayListWidth;
            break;
        }
        x += 8;
    }
    const int w = qMax(x - 4, 3 * ButtonWidth + 20);
    lblCaption->setGeometry(4, 4, w - 8, 18);
    lblGregorianCaption->setGeometry(4, ListTop + 28, 90, 18);
    lblGregorianDate->setGeometry(96, ListTop + 28, w - 100, 18);
    setFixedSize(w, ListTop + 52 + ButtonHeight + 6);
}

void TkqDateEditPopupControl::Pick(TDateTime ADate)
{
    hide();
    if (OnDatePicked)
        OnDatePicked(ADate);
}

void TkqDateEditPopupControl::TodayClick()
{
    Pick(Today());
}

void TkqDateEditPopupControl::ClearClick()
{
    Pick(DateEditNullDate);
}

void TkqDateEditPopupControl::OKClick()
{
    TDateTime date = GetSelectedDate();
    if (DayOf(date) < DayOf(FMinDate))
        date = FMinDate;
    if (DayOf(date) > DayOf(FMaxDate))
        date = FMaxDate;
    Pick(date);
}

// ---------------------------------------------------------------------------------------------
// TkqDateEditBase

TkqDateEditBase::TkqDateEditBase(QWidget *AParent)
    : QWidget(AParent), FDate(Today()), FMinDate(EncodeDate(100, 1, 1)), FMaxDate(EncodeDate(9999, 12, 31))
{
    resize(180, 21);
    setFocusPolicy(Qt::StrongFocus);
    CreateGregorianEditor();
}

TkqDateEditBase::~TkqDateEditBase() = default;

QSize TkqDateEditBase::sizeHint() const
{
    return QSize(180, qMax(21, FEditorHost ? FEditorHost->sizeHint().height() : 21));
}

void TkqDateEditBase::SetFirstDayOfWeekProvider(std::function<int()> AProvider)
{
    GFirstDayOfWeekProvider = std::move(AProvider);
}

bool TkqDateEditBase::IsNullDate(TDateTime ADate)
{
    return ADate == DateEditNullDate;
}

bool TkqDateEditBase::IsDateNull() const
{
    return IsNullDate(FDate);
}

void TkqDateEditBase::ClearDate()
{
    // Empties the box whatever it holds, a text typed that is no date as well.
    if (FDateEditor != nullptr)
        static_cast<TkqGregorianDateEditor *>(FDateEditor)->DropTyping();
    SetDateValue(DateEditNullDate);
}

bool TkqDateEditBase::IsDefaultCalendar() const
{
    return ::IsDefaultCalendar(GetCalendarStore(), FCalendarID);
}

TDateTime TkqDateEditBase::GetEffectiveMinDate() const
{
    IkqCalendarStore *store = GetCalendarStore();
    if (store == nullptr || FCalendarID == MinInt)
        return FMinDate;
    const TDateTime calendarMin = store->GetMinDate(FCalendarID);
    return DayOf(calendarMin) > DayOf(FMinDate) ? calendarMin : FMinDate;
}

TDateTime TkqDateEditBase::GetEffectiveMaxDate() const
{
    IkqCalendarStore *store = GetCalendarStore();
    if (store == nullptr || FCalendarID == MinInt)
        return FMaxDate;
    const TDateTime calendarMax = store->GetMaxDate(FCalendarID);
    return DayOf(calendarMax) < DayOf(FMaxDate) ? calendarMax : FMaxDate;
}

TDateTime TkqDateEditBase::ClampDate(TDateTime ADate) const
{
    if (IsNullDate(ADate))
        return ADate;
    const TDateTime minDate = GetEffectiveMinDate();
    const TDateTime maxDate = GetEffectiveMaxDate();
    if (DayOf(ADate) < DayOf(minDate))
        return minDate;
    if (DayOf(ADate) > DayOf(maxDate))
        return maxDate;
    return ADate;
}

// A clamped date goes through the ordinary setting path, so that listeners and a bound column
// hold the date the control shows.
void TkqDateEditBase::ClampAndNotify()
{
    const TDateTime clamped = ClampDate(FDate);
    if (clamped != FDate)
        SetDateValue(clamped);
}

void TkqDateEditBase::SetDateValue(TDateTime ADate)
{
    FDate = ADate;
    if (!IsLoading())
        emit OnDateChanged();
    UpdateCalendarText();
    PostDate(ADate);
}

void TkqDateEditBase::PostDate(TDateTime)
{
    ShowDateInEditor();
}

void TkqDateEditBase::PostCalendarID(int AID)
{
    if (FCalendarCombo == nullptr)
        return;
    const int index = FCalendarCombo->findData(AID);
    if (index != FCalendarCombo->currentIndex())
    {
        const QSignalBlocker blocker(FCalendarCombo);
        FCalendarCombo->setCurrentIndex(index);
    }
}

void TkqDateEditBase::SetCalendarID(int AID)
{
    SwitchCalendar(AID);
    PostCalendarID(FCalendarID);
}

void TkqDateEditBase::SwitchCalendar(int AID)
{
    const bool wasDefault = IsDefaultCalendar();
    IkqCalendarStore *store = GetCalendarStore();
    if (store != nullptr && (!store->CalendarExists(AID) || AID == store->GetDefaultCalendarID()))
        FCalendarID = store->GetDefaultCalendarID();
    else
        FCalendarID = AID;
    ClampAndNotify();
    if (IsDefaultCalendar() != wasDefault)
        RecreateEditor();
    else
        ApplyEditorSettings();
    if (!IsLoading())
        emit OnCalendarChanged();
    ShowDateInEditor();
    UpdateCalendarText();
}

void TkqDateEditBase::CalendarComboChanged(int AID)
{
    SwitchCalendar(AID);
}

void TkqDateEditBase::DateEditorChanged(TDateTime ADate)
{
    SetDateValue(ADate);
}

void TkqDateEditBase::SetMinDate(TDateTime AValue)
{
    FMinDate = AValue;
    ApplyEditorSettings();
    ClampAndNotify();
}

void TkqDateEditBase::SetMaxDate(TDateTime AValue)
{
    FMaxDate = AValue;
    ApplyEditorSettings();
    ClampAndNotify();
}

void TkqDateEditBase::SetAllowSelectCalendar(bool AValue)
{
    FAllowSelectCalendar = AValue;
    UpdateCalendarCombo();
}

void TkqDateEditBase::SetCalendarListWidth(int AValue)
{
    FCalendarListWidth = AValue;
    LayoutControls();
}

void TkqDateEditBase::SetDateButtons(TkqDateButtons AValue)
{
    FDateButtons = AValue;
    ApplyEditorSettings();
}

void TkqDateEditBase::SetHotTrackUltraFlatStyle(bool AValue)
{
    FHotTrackUltraFlatStyle = AValue;
    ApplyEditorSettings();
}

void TkqDateEditBase::SetReadOnly(bool AValue)
{
    FReadOnly = AValue;
    ApplyEditorSettings();
}

void TkqDateEditBase::BeginLoading()
{
    ++FLoadingCount;
}

void TkqDateEditBase::EndLoading()
{
    if (FLoadingCount > 0 && --FLoadingCount == 0)
        LayoutControls();
}

void TkqDateEditBase::UpdateCalendarCombo()
{
    QList<int> ids;
    IkqCalendarStore *store = GetCalendarStore();
    if (FAllowSelectCalendar && store != nullptr)
        store->GetCalendarIDs(0, ids);
    if (ids.size() <= 1)
    {
        delete FCalendarCombo;
        FCalendarCombo = nullptr;
        LayoutControls();
        return;
    }
    if (FCalendarCombo == nullptr)
    {
        FCalendarCombo = new QComboBox(this);
        FCalendarCombo->setObjectName(QStringLiteral("cbCalendar"));
        connect(FCalendarCombo, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
            if (AIndex >= 0)
                CalendarComboChanged(FCalendarCombo->itemData(AIndex).toInt());
        });
    }
    {
        const QSignalBlocker blocker(FCalendarCombo);
        FCalendarCombo->clear();
        for (int id : ids)
            FCalendarCombo->addItem(store->GetCalendarName(id), id);
        const int current = IsDefaultCalendar() ? store->GetDefaultCalendarID() : FCalendarID;
        FCalendarCombo->setCurrentIndex(FCalendarCombo->findData(current));
    }
    FCalendarCombo->setEnabled(!FReadOnly);
    FCalendarCombo->show();
    LayoutControls();
}

void TkqDateEditBase::FreeEditors()
{
    delete FPopup;
    FPopup = nullptr;
    delete FEditorHost;
    FEditorHost = nullptr;
    FDateEditor = nullptr;
    FClearButton = nullptr;
    FTodayButton = nullptr;
    FCalendarTextEditor = nullptr;
    FDropDownButton = nullptr;
}

void TkqDateEditBase::RecreateEditor()
{
    if (IsDefaultCalendar())
        CreateGregorianEditor();
    else
        CreateCalendarTextEditor();
}

void TkqDateEditBase::CreateGregorianEditor()
{
    FreeEditors();
    FEditorHost = new QWidget(this);
    FEditorHost->setObjectName(QStringLiteral("DateEditorHost"));
    auto *layout = new QHBoxLayout(FEditorHost);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto *editor = new TkqGregorianDateEditor(FEditorHost);
    editor->OnDateTyped = [this](QDate ADate) {
        DateEditorChanged(ADate.isValid() ? ClampDate(QDateToDateTime(ADate)) : DateEditNullDate);
    };
    FDateEditor = editor;
    FDateEditor->setObjectName(QStringLiteral("deGregorian"));
    FDateEditor->setCalendarPopup(true);
    FDateEditor->setLocale(ChineseLocale());
    FDateEditor->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The day before the lower bound stands for the null date and shows as an empty text.
    FDateEditor->setSpecialValueText(QStringLiteral(" "));
    FDateEditor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(FDateEditor);
    FTodayButton = new QToolButton(FEditorHost);
    FTodayButton->setObjectName(QStringLiteral("btnToday"));
    FTodayButton->setText(QStringLiteral("今日"));
    layout->addWidget(FTodayButton);
    FClearButton = new QToolButton(FEditorHost);
    FClearButton->setObjectName(QStringLiteral("btnClear"));
    FClearButton->setText(QStringLiteral("清除"));
    layout->addWidget(FClearButton);
    setFocusProxy(FDateEditor);

    connect(FDateEditor, &QDateEdit::dateChanged, this, [this](QDate ADate) {
        if (FUpdatingEditor)
            return;
        DateEditorChanged(ADate == FDateEditor->minimumDate() ? DateEditNullDate : QDateToDateTime(ADate));
    });
    // A button sets the date whatever the box holds: a text typed that is no date goes with it.
    connect(FTodayButton, &QToolButton::clicked, this, [this, editor] {
        editor->DropTyping();
        DateEditorChanged(Today());
    });
    connect(FClearButton, &QToolButton::clicked, this, [this, editor] {
        editor->DropTyping();
        DateEditorChanged(DateEditNullDate);
    });
    ApplyEditorSettings();
    ShowDateInEditor();
    FEditorHost->show();
    LayoutControls();
}

void TkqDateEditBase::CreateCalendarTextEditor()
{
    FreeEditors();
    FEditorHost = new QWidget(this);
    FEditorHost->setObjectName(QStringLiteral("DateEditorHost"));
    auto *layout = new QHBoxLayout(FEditorHost);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FCalendarTextEditor = new QLineEdit(FEditorHost);
    FCalendarTextEditor->setObjectName(QStringLiteral("edCalendarText"));
    FCalendarTextEditor->setReadOnly(true);
    QPalette palette = FCalendarTextEditor->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    FCalendarTextEditor->setPalette(palette);
    layout->addWidget(FCalendarTextEditor);
    FDropDownButton = new QToolButton(FEditorHost);
    FDropDownButton->setObjectName(QStringLiteral("btnDropDown"));
    FDropDownButton->setArrowType(Qt::DownArrow);
    layout->addWidget(FDropDownButton);
    setFocusProxy(FCalendarTextEditor);
    connect(FDropDownButton, &QToolButton::clicked, this, [this] { ShowPopup(); });
    ApplyEditorSettings();
    UpdateCalendarText();
    FEditorHost->show();
    LayoutControls();
}

void TkqDateEditBase::ApplyEditorSettings()
{
    if (FDateEditor != nullptr)
    {
        const QDate minDate = DateTimeToQDate(GetEffectiveMinDate());
        const QDate maxDate = DateTimeToQDate(GetEffectiveMaxDate());
        FUpdatingEditor = true;
        FDateEditor->setDateRange(minDate.addDays(-1), maxDate);
        FDateEditor->setReadOnly(FReadOnly);
        FDateEditor->setFrame(true);
        FUpdatingEditor = false;
        FTodayButton->setVisible((FDateButtons & int(TkqDateButton::dbToday)) != 0);
        FClearButton->setVisible((FDateButtons & int(TkqDateButton::dbClear)) != 0);
        FTodayButton->setEnabled(!FReadOnly);
        FClearButton->setEnabled(!FReadOnly);
        FTodayButton->setAutoRaise(FHotTrackUltraFlatStyle);
        FClearButton->setAutoRaise(FHotTrackUltraFlatStyle);
        ShowDateInEditor();
    }
    if (FDropDownButton != nullptr)
    {
        FDropDownButton->setVisible(!FReadOnly);
        FDropDownButton->setAutoRaise(FHotTrackUltraFlatStyle);
    }
    if (FCalendarCombo != nullptr)
        FCalendarCombo->setEnabled(!FReadOnly);
}

void TkqDateEditBase::ShowDateInEditor()
{
    if (FDateEditor == nullptr)
        return;
    const QDate shown = IsDateNull() ? FDateEditor->minimumDate() : DateTimeToQDate(FDate);
    if (FDateEditor->date() != shown)
    {
        FUpdatingEditor = true;
        FDateEditor->setDate(shown);
        FUpdatingEditor = false;
    }
}

void TkqDateEditBase::UpdateCalendarText()
{
    if (FCalendarTextEditor == nullptr)
        return;
    IkqCalendarStore *store = GetCalendarStore();
    FCalendarTextEditor->setText(IsDateNull() || store == nullptr ? QString()
                                                                  : FormatCalendarDate(store, FCalendarID, FDate));
}

bool TkqDateEditBase::ShowPopup()
{
    if (FCalendarTextEditor == nullptr || FReadOnly)
        return false;
    if (FPopup == nullptr)
    {
        FPopup = new TkqDateEditPopupControl(this);
        FPopup->setWindowFlags(Qt::Popup);
        FPopup->OnDatePicked = [this](TDateTime ADate) { PopupPicked(ADate); };
    }
    FPopup->setFont(font());
    FPopup->Initialize(FCalendarID, FDateButtons, IsDateNull() ? Today() : FDate, GetEffectiveMinDate(),
                       GetEffectiveMaxDate());
    FPopup->move(FEditorHost->mapToGlobal(QPoint(0, FEditorHost->height())));
    FPopup->show();
    return true;
}

void TkqDateEditBase::CommitTyping()
{
    if (FDateEditor != nullptr)
        static_cast<TkqGregorianDateEditor *>(FDateEditor)->CommitTyping();
}

bool TkqDateEditBase::HoldsTextThatIsNoDate() const
{
    return FDateEditor != nullptr && static_cast<TkqGregorianDateEditor *>(FDateEditor)->HoldsTextThatIsNoDate();
}

void TkqDateEditBase::RefuseTextThatIsNoDate()
{
    if (HoldsTextThatIsNoDate())
        static_cast<TkqGregorianDateEditor *>(FDateEditor)->RefuseTextThatIsNoDate();
}

void TkqDateEditBase::PopupPicked(TDateTime ADate)
{
    SetDateValue(ADate);
}

void TkqDateEditBase::LayoutControls()
{
    const int listWidth = FCalendarCombo != nullptr ? FCalendarListWidth : 0;
    const int editorWidth = qMax(0, width() - listWidth);
    if (FEditorHost != nullptr)
        FEditorHost->setGeometry(0, 0, editorWidth, height());
    if (FCalendarCombo != nullptr)
        FCalendarCombo->setGeometry(editorWidth, 0, width() - editorWidth, height());
}

void TkqDateEditBase::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    LayoutControls();
}

void TkqDateEditBase::changeEvent(QEvent *AEvent)
{
    QWidget::changeEvent(AEvent);
    if (FPopup != nullptr && (AEvent->type() == QEvent::FontChange || AEvent->type() == QEvent::EnabledChange))
    {
        FPopup->setFont(font());
        FPopup->setEnabled(isEnabled());
    }
}

// ---------------------------------------------------------------------------------------------
// TkqDateEdit

TkqDateEdit::TkqDateEdit(QWidget *AParent) : TkqDateEditBase(AParent)
{
}

void TkqDateEdit::SetDate(TDateTime ADate)
{
    SetDateValue(ADate);
}

// ---------------------------------------------------------------------------------------------
// TkqDBDateEdit

TkqDBDateEdit::TkqDBDateEdit(QWidget *AParent) : TkqDateEditBase(AParent)
{
}

TkqDBDateEdit::~TkqDBDateEdit() = default;

void TkqDBDateEdit::SetDataSourceOfDate(TDataSet *ADataSet)
{
    FDateDataSet = ADataSet;
    Rebind();
}

void TkqDBDateEdit::SetDataFieldOfDate(const QString &AFieldName)
{
    FDateFieldName = AFieldName;
    Rebind();
}

void TkqDBDateEdit::SetDataSourceOfCalendar(TDataSet *ADataSet)
{
    FCalendarDataSet = ADataSet;
    Rebind();
}

void TkqDBDateEdit::SetDataFieldOfCalendar(const QString &AFieldName)
{
    FCalendarFieldName = AFieldName;
    Rebind();
}

void TkqDBDateEdit::Rebind()
{
    FDateLink =
        FDateDataSet != nullptr ? FDateDataSet->OnDataEvent.Connect(this, &TkqDBDateEdit::DataSetEvent) : TConnection();
    FCalendarLink = FCalendarDataSet != nullptr && FCalendarDataSet != FDateDataSet
                        ? FCalendarDataSet->OnDataEvent.Connect(this, &TkqDBDateEdit::DataSetEvent)
                        : TConnection();
    ReadFields();
}

TField *TkqDBDateEdit::DateField() const
{
    if (FDateDataSet == nullptr || FDateFieldName.isEmpty() || !FDateDataSet->Active())
        return nullptr;
    return FDateDataSet->FindField(FDateFieldName);
}

TField *TkqDBDateEdit::CalendarField() const
{
    if (FCalendarDataSet == nullptr || FCalendarFieldName.isEmpty() || !FCalendarDataSet->Active())
        return nullptr;
    return FCalendarDataSet->FindField(FCalendarFieldName);
}

void TkqDBDateEdit::ReadFields()
{
    ReadDateField();
    ReadCalendarField();
}

void TkqDBDateEdit::DataSetEvent(TDataSet *ADataSet, TDataEvent AEvent, int AInfo)
{
    if (FWriting)
        return;
    switch (AEvent)
    {
    case TDataEvent::deFieldChange: {
        TField *dateField = DateField();
        TField *calendarField = CalendarField();
        if (dateField != nullptr && ADataSet == FDateDataSet && AInfo == dateField->Index())
            ReadDateField();
        if (calendarField != nullptr && ADataSet == FCalendarDataSet && AInfo == calendarField->Index())
            ReadCalendarField();
        break;
    }
    case TDataEvent::deRecordChange:
    case TDataEvent::deDataSetChange:
    case TDataEvent::deDataSetScroll:
        if (ADataSet == FDateDataSet)
            ReadDateField();
        if (ADataSet == FCalendarDataSet)
            ReadCalendarField();
        break;
    case TDataEvent::deUpdateState:
        break;
    }
}

void TkqDBDateEdit::ReadDateField()
{
    TField *field = DateField();
    if (field == nullptr)
        return;
    const TDateTime date = field->IsNull() ? DateEditNullDate : field->AsDateTime();
    FReadingDate = true;
    SetDateValue(date);
    FReadingDate = false;
}

void TkqDBDateEdit::ReadCalendarField()
{
    TField *field = CalendarField();
    if (field == nullptr)
        return;
    SwitchCalendar(field->IsNull() ? MinInt : field->AsInteger());
    TkqDateEditBase::PostCalendarID(GetCalendarID());
}

bool TkqDBDateEdit::PrepareEdit(TField *AField)
{
    TDataSet *dataSet = AField->DataSet();
    if (dataSet->State() == TDataSetState::dsBrowse)
        dataSet->Edit();
    return dataSet->State() == TDataSetState::dsEdit || dataSet->State() == TDataSetState::dsInsert;
}

void TkqDBDateEdit::PostDate(TDateTime ADate)
{
    TkqDateEditBase::PostDate(ADate);
    TField *field = DateField();
    if (FReadingDate || field == nullptr)
        return;
    if (IsNullDate(ADate))
    {
        if (field->IsNull())
            return;
    }
    else if (!field->IsNull() && DayOf(field->AsDateTime()) == DayOf(ADate))
        return;
    FWriting = true;
    const TScopeExit cleanup([&] { FWriting = false; });
    if (PrepareEdit(field))
    {
        if (IsNullDate(ADate))
            field->Clear();
        else
            field->SetAsDateTime(ADate);
    }
}

void TkqDBDateEdit::PostCalendarID(int AID)
{
    TkqDateEditBase::PostCalendarID(AID);
    TField *field = CalendarField();
    if (field == nullptr || (!field->IsNull() && field->AsInteger() == AID))
        return;
    FWriting = true;
    const TScopeExit cleanup([&] { FWriting = false; });
    if (PrepareEdit(field))
        field->SetAsInteger(AID);
}

void TkqDBDateEdit::CalendarComboChanged(int AID)
{
    SwitchCalendar(AID);
    PostCalendarID(GetCalendarID());
}
