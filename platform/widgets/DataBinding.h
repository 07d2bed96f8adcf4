#pragma once

#include "platform/db/DataSet.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;

// Data-aware edit widgets: binds ordinary Qt edit widgets to the fields of a data set's current
// row. A bound widget shows its field's value whenever the row, the record or the field changes,
// and a change the user makes is written to the field at once (the data set goes into edit state
// first when it is browsing; an editable combo box may wait until the typing is done,
// SetWriteWhenDone). Posting stays with the data set's owner.
//
// Supported widgets: QLineEdit, QPlainTextEdit, QTextEdit (plain text), QCheckBox, QComboBox
// (editable: its text; otherwise the item data when items carry Qt::UserRole data, else the item
// index for number fields and the item text for text fields), QSpinBox, QDoubleSpinBox,
// QDateTimeEdit with QDateEdit and QTimeEdit (a date-only edit keeps the field's time of day, a
// time-only edit keeps its date; the widget's minimum shown blank stands for Null).
//
// Every bound widget carries its field's name in the dynamic property "DataField" (and the data
// set's binding object in "DataSource"), so that code that only sees the widget tree (the checker
// that focuses the control of a failing column) can find it.
class TDataBinding : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *DataFieldProperty = "DataField";
    static constexpr const char *DataSourceProperty = "DataSource";

    explicit TDataBinding(TDataSet *ADataSet, QObject *AParent = nullptr);
    ~TDataBinding() override;

    TDataSet *DataSet() const
    {
        return FDataSet;
    }
    // Raises EDatabaseError when the data set lacks the field or the widget is of no supported kind.
    void Bind(QWidget *AControl, const QString &AFieldName);
    void Unbind(QWidget *AControl);

    // The column-to-control lookup: the first control bound to the field (letter case ignored).
    QWidget *ControlOfField(const QString &AFieldName) const;
    QString FieldOfControl(const QWidget *AControl) const;
    QList<QWidget *> Controls() const;
    // The binding that a widget was bound through, nullptr when none.
    static TDataBinding *BindingOf(const QWidget *AControl);

    // Shows the current row's values in every bound control.
    void ReadControls();
    // Writes a control's shown value to its field now (the data set goes into edit state). A text
    // control that shows what its field shows (Null shown as empty) leaves the field alone.
    // Controls of other fields that the write changes (through the fields' change handlers) show
    // their new values; the written control itself is never re-read, so the edit being typed in
    // keeps its text and cursor.
    void WriteControl(QWidget *AControl);

    // An editable combo box whose text is written when the typing is done (Enter, the focus moving
    // on, WriteControl) or an item is picked, not at each keystroke: a field whose change sets
    // others (a task's completion percent sets its state) then sees the value typed, never the
    // steps on the way to it, and a value typed over as it stood is no change. Called before or
    // after Bind.
    static constexpr const char *WriteWhenDoneProperty = "DataWriteWhenDone";
    static void SetWriteWhenDone(QComboBox *AControl);

    // Read-only bindings show values but never write them.
    void SetReadOnly(bool AValue);
    bool ReadOnly() const
    {
        return FReadOnly;
    }

    // Told when the user's edit (typing, a paste, a drop) leaves a bound line edit, or the line
    // edit of a bound editable combo box, full: the box holds as many characters as it takes
    // (QLineEdit::maxLength) and what went beyond was not taken. The program says so; the binding
    // itself shows nothing.
    using TTextFullHandler = std::function<void(QLineEdit *AEdit)>;
    static void SetTextFullHandler(TTextFullHandler AHandler);

    // The message of the last write the field refused (a value of the wrong kind).
    QString LastError() const
    {
        return FLastError;
    }

signals:
    void WriteFailed(QWidget *AControl, const QString &AMessage);

private:
    struct TLink
    {
        QPointer<QWidget> Control;
        QString FieldName;
    };
    void DataEvent(TDataSet *ADataSet, TDataEvent AEvent, int AInfo);
    void ControlChanged(QWidget *AControl);
    void ReadControl(const TLink &ALink);
    QVariant ControlValue(QWidget *AControl, TField *AField) const;
    void ShowValue(QWidget *AControl, TField *AField);
    bool HasRow() const;
    // The text a text control shows for the field (Null and no row shown as empty).
    QString ShownText(const TField *AField) const;
    void ConnectControl(QWidget *AControl);
    int IndexOf(const QWidget *AControl) const;

    TDataSet *FDataSet;
    TConnection FDataEventConnection;
    QList<TLink> FLinks;
    bool FReading = false;
    // The control whose value is being written to its field; nullptr outside a write.
    QWidget *FWritingControl = nullptr;
    bool FReadOnly = false;
    QString FLastError;
};
