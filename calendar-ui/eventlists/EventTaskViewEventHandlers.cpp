/*
 * Paints the rows of the event and task grids by wrapping the model's cell-style callback. Install
 * saves the callback that was there and puts CellStyle in its place. CellStyle asks the saved
 * callback first and fills only the roles it leaves empty; the font is the exception and gets
 * strike-out added. The destructor puts the saved callback back. Each subclass builds a row's look
 * from its stored fields: events from their colour alone, tasks also from their state and their
 * end against now.
 */
#include "calendar-ui/eventlists/EventTaskViewEventHandlers.h"

#include "foundation/ui/kqDBColorImageComboBox.h"
#include "model/events/EventTaskUtils.h"
#include "platform/widgets/GridView.h"

#include <QFont>

namespace
{
// A column the data set lacks yields an invalid QVariant, not an error, so the callers fall back
// to their defaults.
QVariant FieldValue(TDataSet *ADataSet, int ARow, const QString &AName)
{
    const TField *field = ADataSet->FindField(AName);
    return field ? ADataSet->ValueAt(ARow, field->Index()) : QVariant();
}

int IntValue(TDataSet *ADataSet, int ARow, const QString &AName, int ADefault)
{
    const QVariant value = FieldValue(ADataSet, ARow, AName);
    // Null and invalid are both treated as "no value". For example, a null C_State reads as the
    // caller's default of tsNotStarted.
    return value.isNull() || !value.isValid() ? ADefault : value.toInt();
}
} // namespace

// TEventTaskViewEventHandlerBase

TEventTaskViewEventHandlerBase::TEventTaskViewEventHandlerBase(TDataSetModel *AModel, QWidget *AView)
    : FModel(AModel), FView(AView)
{
}

TEventTaskViewEventHandlerBase::~TEventTaskViewEventHandlerBase()
{
    // FModel is a QPointer, so if the model is destroyed first it reads as null and nothing is
    // restored.
    if (FModel)
        FModel->SetCellStyle(FPrevious);
}

void TEventTaskViewEventHandlerBase::Install()
{
    if (!FModel)
        return;
    FPrevious = FModel->CellStyle();
    // The lambda captures this, so the callback is valid only while the handler lives; the
    // destructor swaps it back out.
    FModel->SetCellStyle([this](TDataSet *ADataSet, int ARow, const QString &AColumn, int ARole) {
        return CellStyle(ADataSet, ARow, AColumn, ARole);
    });
}

QColor TEventTaskViewEventHandlerBase::RowColor(int AColor)
{
    // Both stored sentinels become an invalid colour, which CellStyle turns into an empty variant
    // so the grid keeps its own background.
    if (AColor == clNoColor || AColor == clDefaultColor)
        return QColor();
    return TkqImageComboBoxProperties::ToQColor(AColor);
}

QVariant TEventTaskViewEventHandlerBase::CellStyle(TDataSet *ADataSet, int ARow, const QString &AColumnName,
                                                   int ARole) const
{
    QVariant previous = FPrevious ? FPrevious(ADataSet, ARow, AColumnName, ARole) : QVariant();
    // The earlier style wins for every role except the font, which is passed on so the strike-out
    // can be layered onto it.
    if (previous.isValid() && ARole != Qt::FontRole)
        return previous;
    // With no data set, or a row outside the record count, the row look is never asked for and the
    // earlier answer stands.
    if (!ADataSet || ARow < 0 || ARow >= ADataSet->RecordCount())
        return previous;
    const TEventTaskRowLook look = GetRowLook(ADataSet, ARow);
    switch (ARole)
    {
    case Qt::BackgroundRole:
        return look.Background.isValid() ? QVariant(look.Background) : QVariant();
    case Qt::ForegroundRole:
        return look.Text.isValid() ? QVariant(look.Text) : QVariant();
    case Qt::FontRole: {
        if (!look.StrikeOut)
            return previous;
        // With no earlier font the view's font is the base; if the view is gone, a default QFont
        // is used.
        QFont font = previous.isValid() ? previous.value<QFont>() : QFont(FView ? FView->font() : QFont());
        font.setStrikeOut(true);
        return font;
    }
    default:
        return previous;
    }
}

// TEventViewEventHandler

TEventViewEventHandler::TEventViewEventHandler(TGridView *AView)
    : TEventTaskViewEventHandlerBase(AView->DataModel(), AView)
{
    // Install is called from the subclass constructor so that the installed callback reaches this
    // class's GetRowLook.
    Install();
}

TEventViewEventHandler::TEventViewEventHandler(TDataSetModel *AModel, QWidget *AView)
    : TEventTaskViewEventHandlerBase(AModel, AView)
{
    Install();
}

TEventTaskRowLook TEventViewEventHandler::GetLook(int AColor)
{
    TEventTaskRowLook look;
    look.Background = RowColor(AColor);
    return look;
}

TEventTaskRowLook TEventViewEventHandler::GetRowLook(TDataSet *ADataSet, int ARow) const
{
    return GetLook(IntValue(ADataSet, ARow, QStringLiteral("C_Color"), clDefaultColor));
}

// TTaskViewEventHandler

TTaskViewEventHandler::TTaskViewEventHandler(TGridView *AView)
    : TEventTaskViewEventHandlerBase(AView->DataModel(), AView)
{
    Install();
}

TTaskViewEventHandler::TTaskViewEventHandler(TDataSetModel *AModel, QWidget *AView)
    : TEventTaskViewEventHandlerBase(AModel, AView)
{
    Install();
}

bool TTaskViewEventHandler::IsOverdue(int AState, bool AWholeDay, TDateTime AEnd, TDateTime ANow)
{
    if (AState == tsCompleted || AEnd == NullDateTime)
        return false;
    // A whole-day end is a date, and +1 moves it to the next midnight. With an end of 10 May
    // 00:00, now at 10 May 23:00 is not overdue, while 11 May 00:00 is.
    return AWholeDay ? ANow >= AEnd + 1 : ANow > AEnd;
}

TEventTaskRowLook TTaskViewEventHandler::GetLook(int AState, int AColor, bool AWholeDay, TDateTime AEnd, TDateTime ANow)
{
    TEventTaskRowLook look;
    look.Background = RowColor(AColor);
    if (AState == tsCompleted)
    {
        // Completion is checked first, so a completed task is grey and struck out and never red;
        // IsOverdue also rules it out.
        look.StrikeOut = true;
        look.Text = QColor(0x80, 0x80, 0x80);
    }
    else if (IsOverdue(AState, AWholeDay, AEnd, ANow))
        look.Text = QColor(255, 0, 0);
    return look;
}

TEventTaskRowLook TTaskViewEventHandler::GetRowLook(TDataSet *ADataSet, int ARow) const
{
    const QVariant end = FieldValue(ADataSet, ARow, QStringLiteral("C_EndTime"));
    // A missing or null end becomes NullDateTime, which IsOverdue treats as having no due time.
    const TDateTime endTime = end.isValid() && !end.isNull() ? VariantToDateTime(end) : NullDateTime;
    // NowDateTime is read on every cell call, so the red mark appears on the next repaint after
    // the end passes.
    return GetLook(IntValue(ADataSet, ARow, QStringLiteral("C_State"), tsNotStarted),
                   IntValue(ADataSet, ARow, QStringLiteral("C_Color"), clDefaultColor),
                   FieldValue(ADataSet, ARow, QStringLiteral("C_WholeDayFlag")).toBool(), endTime, NowDateTime());
}
