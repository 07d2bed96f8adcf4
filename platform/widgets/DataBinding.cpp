/*
 * Binds ordinary Qt input widgets to fields of one data set and keeps a list of links, each a
 * control with a field name. Data events from the data set reach ReadControl, which shows a
 * field's value in its control with that control's signals blocked and FReading set. The change
 * signals wired up by ConnectControl reach ControlChanged and then WriteControl, which puts the
 * data set into edit state and stores the control's value. FWritingControl marks the control being
 * written, so the data events caused by that write do not overwrite it. Each bound control carries
 * its field name and its binding as dynamic properties, and BindingOf reads the binding back from
 * them.
 */
#include "platform/widgets/DataBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTextEdit>

namespace
{
// Empty input is Null, except in text fields where it is the empty text.
QVariant TextValue(const QString &AText, const TField *AField)
{
    // For example, "" gives Null in a number or date field, but stays an empty string in a text
    // field.
    if (AText.isEmpty() && !AField->IsText())
        return QVariant();
    return AText;
}

// The text a text control shows; false for controls that show no free text.
bool ControlText(const QWidget *AControl, QString &AText)
{
    // A non-editable combo box shows no free text, so WriteControl does not compare its text
    // before writing.
    if (auto *edit = qobject_cast<const QLineEdit *>(AControl))
        AText = edit->text();
    else if (auto *plain = qobject_cast<const QPlainTextEdit *>(AControl))
        AText = plain->toPlainText();
    else if (auto *rich = qobject_cast<const QTextEdit *>(AControl))
        AText = rich->toPlainText();
    else if (auto *combo = qobject_cast<const QComboBox *>(AControl); combo && combo->isEditable())
        AText = combo->currentText();
    else
        return false;
    return true;
}

bool HasDateSection(const QDateTimeEdit *AEdit)
{
    // Any one of year, month or day counts as showing a date.
    return AEdit->displayedSections() &
           (QDateTimeEdit::YearSection | QDateTimeEdit::MonthSection | QDateTimeEdit::DaySection);
}

bool HasTimeSection(const QDateTimeEdit *AEdit)
{
    return AEdit->displayedSections() & (QDateTimeEdit::HourSection | QDateTimeEdit::MinuteSection |
                                         QDateTimeEdit::SecondSection | QDateTimeEdit::MSecSection);
}
} // namespace

TDataBinding::TDataBinding(TDataSet *ADataSet, QObject *AParent) : QObject(AParent), FDataSet(ADataSet)
{
    KQ_ASSERT(ADataSet != nullptr);
    FDataEventConnection = FDataSet->OnDataEvent.Connect(this, &TDataBinding::DataEvent);
}

TDataBinding::~TDataBinding()
{
    // The properties are cleared only on controls that still exist, so BindingOf on a surviving
    // control no longer finds this destroyed binding.
    for (const TLink &link : std::as_const(FLinks))
        if (link.Control)
        {
            link.Control->setProperty(DataFieldProperty, QVariant());
            link.Control->setProperty(DataSourceProperty, QVariant());
            disconnect(link.Control, nullptr, this, nullptr);
        }
}

void TDataBinding::Bind(QWidget *AControl, const QString &AFieldName)
{
    KQ_ASSERT(AControl != nullptr);
    // Unknown field names and unsupported widget types both raise before anything is changed. The
    // error message names the control and the field.
    FDataSet->FieldByName(AFieldName); // raises for an unknown field
    if (!qobject_cast<QLineEdit *>(AControl) && !qobject_cast<QPlainTextEdit *>(AControl) &&
        !qobject_cast<QTextEdit *>(AControl) && !qobject_cast<QCheckBox *>(AControl) &&
        !qobject_cast<QComboBox *>(AControl) && !qobject_cast<QSpinBox *>(AControl) &&
        !qobject_cast<QDoubleSpinBox *>(AControl) && !qobject_cast<QDateTimeEdit *>(AControl))
        throw EDatabaseError(QStringLiteral("控件 %1 不能绑定到字段 %2").arg(AControl->objectName(), AFieldName));
    // Unbinding first means that binding a control again (as SetWriteWhenDone does) leaves neither
    // a duplicate link nor doubled connections.
    Unbind(AControl);
    // A single space as special value text shows the minimum date as blank, and ControlValue reads
    // that minimum back as Null.
    if (auto *dateEdit = qobject_cast<QDateTimeEdit *>(AControl); dateEdit && dateEdit->specialValueText().isEmpty())
        dateEdit->setSpecialValueText(QStringLiteral(" "));
    FLinks << TLink{AControl, AFieldName};
    AControl->setProperty(DataFieldProperty, AFieldName);
    AControl->setProperty(DataSourceProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    ConnectControl(AControl);
    // The loop walks backwards so that removeAt does not shift the links still to be checked. It
    // also drops any link whose control pointer has already been cleared.
    connect(AControl, &QObject::destroyed, this, [this](QObject *AObject) {
        for (int i = int(FLinks.size()) - 1; i >= 0; --i)
            if (!FLinks.at(i).Control || FLinks.at(i).Control == AObject)
                FLinks.removeAt(i);
    });
    // The field's current value is shown at once, with signals blocked, so binding never writes
    // anything.
    ReadControl(FLinks.last());
}

void TDataBinding::Unbind(QWidget *AControl)
{
    const int index = IndexOf(AControl);
    if (index < 0)
        return;
    // The line edit of a combo box holds its own connections, so it is disconnected separately.
    disconnect(AControl, nullptr, this, nullptr);
    if (auto *combo = qobject_cast<QComboBox *>(AControl); combo && combo->lineEdit())
        disconnect(combo->lineEdit(), nullptr, this, nullptr);
    AControl->setProperty(DataFieldProperty, QVariant());
    AControl->setProperty(DataSourceProperty, QVariant());
    FLinks.removeAt(index);
}

int TDataBinding::IndexOf(const QWidget *AControl) const
{
    for (int i = 0; i < FLinks.size(); ++i)
        if (FLinks.at(i).Control == AControl)
            return i;
    return -1;
}

QWidget *TDataBinding::ControlOfField(const QString &AFieldName) const
{
    // The match is case-insensitive. When several controls share a field, the first link wins.
    for (const TLink &link : FLinks)
        if (link.Control && link.FieldName.compare(AFieldName, Qt::CaseInsensitive) == 0)
            return link.Control;
    return nullptr;
}

QString TDataBinding::FieldOfControl(const QWidget *AControl) const
{
    const int index = IndexOf(AControl);
    return index >= 0 ? FLinks.at(index).FieldName : QString();
}

QList<QWidget *> TDataBinding::Controls() const
{
    QList<QWidget *> result;
    for (const TLink &link : FLinks)
        if (link.Control)
            result << link.Control;
    return result;
}

TDataBinding *TDataBinding::BindingOf(const QWidget *AControl)
{
    // Returns nullptr for a null control or for one that carries no binding property.
    return AControl ? qobject_cast<TDataBinding *>(AControl->property(DataSourceProperty).value<QObject *>()) : nullptr;
}

void TDataBinding::SetWriteWhenDone(QComboBox *AControl)
{
    KQ_ASSERT(AControl != nullptr && AControl->isEditable());
    // ConnectControl reads this property to choose the write-when-done wiring.
    AControl->setProperty(WriteWhenDoneProperty, true);
    // Bound already: connected again the new way.
    if (TDataBinding *binding = BindingOf(AControl))
        binding->Bind(AControl, binding->FieldOfControl(AControl));
}

void TDataBinding::SetReadOnly(bool AValue)
{
    // FReadOnly only stops writes. Controls still follow the data set.
    FReadOnly = AValue;
}

namespace
{
TDataBinding::TTextFullHandler &TextFullHandler()
{
    // A function-local static, so one handler is shared by every binding. Until it is set, nothing
    // is told.
    static TDataBinding::TTextFullHandler handler;
    return handler;
}

// A line edit drops what goes past its length without a word (a paste of a long text keeps its
// start): the user's edit that leaves it full is told.
bool IsFull(const QLineEdit *AEdit)
{
    // Example: with maxLength 10, a text of 10 characters counts as full, since any further input
    // would have been dropped.
    return AEdit->text().size() >= AEdit->maxLength();
}

void TellFull(QLineEdit *AEdit)
{
    if (TextFullHandler())
        TextFullHandler()(AEdit);
}
} // namespace

void TDataBinding::SetTextFullHandler(TTextFullHandler AHandler)
{
    TextFullHandler() = std::move(AHandler);
}

void TDataBinding::ConnectControl(QWidget *AControl)
{
    // The signals of the kinds that need no extra handling all lead to the same write.
    auto changed = [this, AControl]() { ControlChanged(AControl); };
    if (auto *edit = qobject_cast<QLineEdit *>(AControl))
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            // Told after the field took the text.
            const bool full = IsFull(edit);
            ControlChanged(edit);
            if (full)
                TellFull(edit);
        });
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(AControl))
        connect(plain, &QPlainTextEdit::textChanged, this, changed);
    else if (auto *rich = qobject_cast<QTextEdit *>(AControl))
        connect(rich, &QTextEdit::textChanged, this, changed);
    else if (auto *check = qobject_cast<QCheckBox *>(AControl))
        connect(check, &QCheckBox::toggled, this, changed);
    else if (auto *combo = qobject_cast<QComboBox *>(AControl);
             combo && combo->lineEdit() && combo->property(WriteWhenDoneProperty).toBool())
    {
        // Written once the typing is done (Enter, the focus gone elsewhere) or an item is picked.
        connect(combo, &QComboBox::activated, this, changed);
        // In this mode typing alone writes nothing. Only editingFinished and activated do.
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, changed);
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [edit = combo->lineEdit()] {
            if (IsFull(edit))
                TellFull(edit);
        });
    }
    else if (auto *combo = qobject_cast<QComboBox *>(AControl))
    {
        // Without the write-when-done mode, every index or text change is written at once.
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
        connect(combo, &QComboBox::editTextChanged, this, changed);
        // An editable box's text is its line edit's, which the field took with editTextChanged.
        if (QLineEdit *edit = combo->lineEdit())
            connect(edit, &QLineEdit::textEdited, this, [edit] {
                if (IsFull(edit))
                    TellFull(edit);
            });
    }
    else if (auto *spin = qobject_cast<QSpinBox *>(AControl))
        connect(spin, &QSpinBox::valueChanged, this, changed);
    else if (auto *doubleSpin = qobject_cast<QDoubleSpinBox *>(AControl))
        connect(doubleSpin, &QDoubleSpinBox::valueChanged, this, changed);
    else if (auto *dateEdit = qobject_cast<QDateTimeEdit *>(AControl))
        connect(dateEdit, &QDateTimeEdit::dateTimeChanged, this, changed);
}

void TDataBinding::DataEvent(TDataSet *ADataSet, TDataEvent AEvent, int AInfo)
{
    Q_UNUSED(ADataSet);
    // A state change alone alters no values, so no control is re-read.
    if (AEvent == TDataEvent::deUpdateState)
        return;
    QString name;
    if (AEvent == TDataEvent::deFieldChange)
    {
        // A field index outside the field list is ignored.
        if (AInfo < 0 || AInfo >= FDataSet->FieldCount())
            return;
        // A field change re-reads only the controls of that field. Every other event re-reads all
        // controls.
        name = FDataSet->Fields(AInfo)->FieldName();
    }
    // During a write the field-change handlers may fill other columns: their controls follow, while
    // the control being written keeps what the user is typing.
    const QList<TLink> links = FLinks;
    // The loop runs over a copy, so links that are added or removed while values are shown do not
    // disturb it.
    for (const TLink &link : links)
        if (link.Control != FWritingControl &&
            (AEvent != TDataEvent::deFieldChange || link.FieldName.compare(name, Qt::CaseInsensitive) == 0))
            ReadControl(link);
}

void TDataBinding::ReadControls()
{
    const QList<TLink> links = FLinks;
    for (const TLink &link : links)
        ReadControl(link);
}

void TDataBinding::ReadControl(const TLink &ALink)
{
    if (!ALink.Control)
        return;
    TField *field = FDataSet->FindField(ALink.FieldName);
    if (!field)
        return;
    // The earlier flag is restored rather than cleared, so a read nested in another read leaves
    // FReading set until the outer one ends.
    const bool wasReading = FReading;
    FReading = true;
    // With signals blocked, setting the control's value cannot come back as a write to the field.
    const QSignalBlocker blocker(ALink.Control);
    ShowValue(ALink.Control, field);
    FReading = wasReading;
}

bool TDataBinding::HasRow() const
{
    // An inactive or empty data set makes every control show its empty state.
    return FDataSet->Active() && !FDataSet->IsEmpty();
}

QString TDataBinding::ShownText(const TField *AField) const
{
    return HasRow() ? AField->AsString() : QString();
}

void TDataBinding::ShowValue(QWidget *AControl, TField *AField)
{
    const QVariant value = HasRow() ? AField->Value() : QVariant();
    const QString text = ShownText(AField);
    if (auto *edit = qobject_cast<QLineEdit *>(AControl))
    {
        // The text is set only when it differs, so an unchanged editor keeps its caret and
        // selection.
        if (edit->text() != text)
            edit->setText(text);
    }
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(AControl))
    {
        if (plain->toPlainText() != text)
            plain->setPlainText(text);
    }
    else if (auto *rich = qobject_cast<QTextEdit *>(AControl))
    {
        if (rich->toPlainText() != text)
            rich->setPlainText(text);
    }
    else if (auto *check = qobject_cast<QCheckBox *>(AControl))
        check->setChecked(value.isValid() && AField->AsBoolean());
    else if (auto *combo = qobject_cast<QComboBox *>(AControl))
    {
        // Editable boxes show the text. Boxes whose items carry data select by data (none when
        // absent). For number fields the value is the item index, e.g. 2 selects the third item
        // and a value of count or more selects none. Otherwise the item is chosen by its text.
        if (combo->isEditable())
            combo->setEditText(text);
        else if (!value.isValid())
            combo->setCurrentIndex(-1);
        else if (combo->count() > 0 && combo->itemData(0).isValid())
            combo->setCurrentIndex(combo->findData(value));
        else if (AField->IsNumber())
            combo->setCurrentIndex(AField->AsInteger() < combo->count() ? AField->AsInteger() : -1);
        else
            combo->setCurrentIndex(combo->findText(text));
    }
    else if (auto *spin = qobject_cast<QSpinBox *>(AControl))
        spin->setValue(value.isValid() ? AField->AsInteger() : spin->minimum());
    else if (auto *doubleSpin = qobject_cast<QDoubleSpinBox *>(AControl))
        doubleSpin->setValue(value.isValid() ? AField->AsFloat() : doubleSpin->minimum());
    else if (auto *dateEdit = qobject_cast<QDateTimeEdit *>(AControl))
    {
        // Without a row, the minimum is shown, which the special value text displays blank.
        if (!value.isValid())
            dateEdit->setDateTime(dateEdit->minimumDateTime());
        else
        {
            const QDateTime shown = DateTimeToQDateTime(AField->AsDateTime());
            // Edits that show a date take both date and time in their own time spec. A time-only
            // edit takes just the time.
            if (HasDateSection(dateEdit))
                dateEdit->setDateTime(QDateTime(shown.date(), shown.time(), dateEdit->timeSpec()));
            else
                dateEdit->setTime(shown.time());
        }
    }
}

QVariant TDataBinding::ControlValue(QWidget *AControl, TField *AField) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(AControl))
        return TextValue(edit->text(), AField);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(AControl))
        return TextValue(plain->toPlainText(), AField);
    if (auto *rich = qobject_cast<QTextEdit *>(AControl))
        return TextValue(rich->toPlainText(), AField);
    if (auto *check = qobject_cast<QCheckBox *>(AControl))
        return check->isChecked();
    if (auto *combo = qobject_cast<QComboBox *>(AControl))
    {
        if (combo->isEditable())
            return TextValue(combo->currentText(), AField);
        // This mirrors ShowValue: no item gives Null, item data wins, a number field stores the
        // index, and otherwise the item text is stored.
        if (combo->currentIndex() < 0)
            return QVariant();
        if (combo->itemData(combo->currentIndex()).isValid())
            return combo->currentData();
        if (AField->IsNumber())
            return combo->currentIndex();
        return combo->currentText();
    }
    if (auto *spin = qobject_cast<QSpinBox *>(AControl))
        return spin->value();
    if (auto *doubleSpin = qobject_cast<QDoubleSpinBox *>(AControl))
        return doubleSpin->value();
    if (auto *dateEdit = qobject_cast<QDateTimeEdit *>(AControl))
    {
        // A minimum shown as special value text reads as Null, the counterpart of ShowValue's
        // blank date.
        if (!dateEdit->specialValueText().isEmpty() && dateEdit->dateTime() == dateEdit->minimumDateTime())
            return QVariant();
        // A null field reads as 0, the base date at midnight.
        const QDateTime stored = DateTimeToQDateTime(AField->AsDateTime());
        // Parts the edit does not show come from the stored value. For example, a time-only edit
        // set to 08:30 on a field holding day D at 17:00 writes day D at 08:30.
        const QDate date = HasDateSection(dateEdit) ? dateEdit->date() : stored.date();
        const QTime time = HasTimeSection(dateEdit) ? dateEdit->time() : stored.time();
        return DateTimeToVariant(QDateTimeToDateTime(QDateTime(date, time, Qt::UTC)));
    }
    return QVariant();
}

void TDataBinding::ControlChanged(QWidget *AControl)
{
    // FReading covers changes made while values are shown, so none of them is written back.
    if (FReading || FReadOnly)
        return;
    WriteControl(AControl);
}

void TDataBinding::WriteControl(QWidget *AControl)
{
    const int index = IndexOf(AControl);
    // Nothing is written for an unbound control or while the binding is read-only.
    if (index < 0 || FReadOnly)
        return;
    TField *field = FDataSet->FindField(FLinks.at(index).FieldName);
    if (!field)
        return;
    FLastError.clear();
    // Committing a text control that still shows what the field shows is no edit: it must neither
    // turn a Null column into an empty text nor round a number or date to its shown form.
    if (QString text; ControlText(AControl, text) && text == ShownText(field))
        return;
    {
        // The guard puts back the outer writing control even when an exception leaves the block,
        // so nested writes each restore their caller's mark.
        const auto restoreWriting = qScopeGuard([this, outer = FWritingControl] { FWritingControl = outer; });
        FWritingControl = AControl;
        try
        {
            // The value is taken before Edit, whose data events must not overwrite what the user typed.
            const QVariant value = ControlValue(AControl, field);
            // The data set is put into edit state only from browse. Insert and edit states are
            // kept as they are.
            if (FDataSet->State() == TDataSetState::dsBrowse)
                FDataSet->Edit();
            // SetValue is skipped when Holds reports true, so an equal value causes no
            // field-change event.
            if (!field->Holds(value))
                field->SetValue(value);
        }
        catch (const Exception &E)
        {
            // Only Exception-derived errors are caught. The message is reported through
            // WriteFailed after the guard has restored FWritingControl.
            FLastError = E.Message();
        }
    }
    if (!FLastError.isEmpty())
        emit WriteFailed(AControl, FLastError);
    // Other controls bound to the same field show what the field now holds (also when the data
    // set's controls are disabled and no field-change event came).
    const QList<TLink> links = FLinks;
    // The loop iterates a copy of the links for the same reason as DataEvent does.
    for (const TLink &link : links)
        if (link.Control != AControl && link.FieldName.compare(field->FieldName(), Qt::CaseInsensitive) == 0)
            ReadControl(link);
}
