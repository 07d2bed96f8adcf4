#include "foundation/ui/kqDateEdit.h"
#include "platform/system/Clock.h"

#include "platform/db/DataSet.h"
#include "foundation/core/kqCalendarStore.h"
#include "foundation/core/kqUtils.h"
#include "platform/system/ScopeExit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>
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
    SetDateValue(DateEditNullDate);
}

bool TkqDateEditBase::IsDefaultCalendar() const
{
    IkqCalendarStore *store = GetCalendarStore();
    return store == nullptr || FCalendarID == MinInt || FCalendarID == store->GetDefaultCalendarID() ||
           !store->CalendarExists(FCalendarID);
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
    FDateEditor = new QDateEdit(FEditorHost);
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
    connect(FTodayButton, &QToolButton::clicked, this, [this] { DateEditorChanged(Today()); });
    connect(FClearButton, &QToolButton::clicked, this, [this] { DateEditorChanged(DateEditNullDate); });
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
    FCalendarTextEditor->setText(IsDateNull() || store == nullptr ? QString() : store->FormatDate(FCalendarID, FDate));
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
