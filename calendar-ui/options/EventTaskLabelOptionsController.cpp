/*
 * Maps the label rows of the data file onto the page's boxes and swatches by position: LoadLabels
 * fills them, Validate checks edited names, and SaveLabels writes the edits in one data-file
 * transaction. Each box stores its label's ID in the "LabelID" property, 0 for a box with no
 * label, and only boxes with an ID above 0 take part in validation and saving. Subclasses choose
 * the label class and which label types may be renamed: event labels of types 7 to 10, every task
 * label. FOtherNames keeps the names of rows not shown in a box, for the duplicate check.
 */
#include "calendar-ui/options/EventTaskLabelOptionsController.h"

#include "foundation/ui/kqUIUtils.h"
#include "foundation/domain/kqDomainBase.h"
#include "foundation/ui/kqDBColorImageComboBox.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/events/EventLabel.h"
#include "model/events/EventTaskLabelGatewayBase.h"
#include "model/events/TaskLabel.h"
#include "platform/system/SysUtils.h"

#include <QFrame>
#include <QLineEdit>
#include <QUuid>

namespace
{
// Dynamic property on each box holding the ID of the label it shows.
const char *const LabelIDProperty = "LabelID";

void ShowSwatch(QFrame *ASwatch, int AColor)
{
    // A hex colour like "#ff0000" is used for both background and border, so the swatch is one
    // solid block.
    const QString color = TkqImageComboBoxProperties::ToQColor(AColor).name(QColor::HexRgb);
    ASwatch->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: 1px solid %1; }").arg(color));
}
} // namespace

TEventTaskLabelOptionsController::TEventTaskLabelOptionsController(const QList<QFrame *> &ASwatches,
                                                                   const QList<QLineEdit *> &ABoxes, QObject *AParent)
    : QObject(AParent), FSwatches(ASwatches), FBoxes(ABoxes)
{
    KQ_ASSERT(FSwatches.size() == FBoxes.size());
}

void TEventTaskLabelOptionsController::LoadLabels()
{
    // Rows come ordered by C_LabelType then C_ID, so the n-th shown label lands in the n-th box.
    // The no-label row and rows beyond the box count are only kept in FOtherNames: with ten boxes
    // and twelve other rows, rows eleven and twelve go there.
    const TDomainClass *labelClass = GetLabelClass();
    const IDataSetSourcePtr rows =
        TQvDataGateway::SelectAll(labelClass->GetTableName(), QStringLiteral("C_LabelType, C_ID"),
                                  QStringLiteral("C_ID, C_Name, C_LabelType, C_Color"), 0);
    FOtherNames.clear();
    int index = 0;
    for (rows->First(); !rows->Eof(); rows->Next())
    {
        const int id = rows->FieldByName(QStringLiteral("C_ID"))->AsInteger();
        const QString name = rows->FieldByName(QStringLiteral("C_Name"))->AsString();
        if (id == GetNoLabelID() || index >= FBoxes.size())
        {
            FOtherNames.append(name);
            continue;
        }
        QLineEdit *box = FBoxes.at(index);
        ShowSwatch(FSwatches.at(index), rows->FieldByName(QStringLiteral("C_Color"))->AsInteger());
        box->setText(name);
        // Loaded text counts as unchanged; IsChanged relies on this flag.
        box->setModified(false);
        box->setProperty(LabelIDProperty, id);
        box->setEnabled(true);
        box->setVisible(true);
        FSwatches.at(index)->setVisible(true);
        // The box is read-only unless the subclass allows renaming this label type.
        TUIUtils::SetEditReadOnly(box, !IsNameEditable(rows->FieldByName(QStringLiteral("C_LabelType"))->AsInteger()));
        ++index;
    }
    // A file that lacks label rows: the boxes without a label are of no use.
    for (; index < FBoxes.size(); ++index)
    {
        QLineEdit *box = FBoxes.at(index);
        box->clear();
        box->setModified(false);
        box->setProperty(LabelIDProperty, 0);
        box->setEnabled(false);
        box->setVisible(false);
        FSwatches.at(index)->setVisible(false);
    }
}

// Returns 0 for an index out of range or for a box with no label.
int TEventTaskLabelOptionsController::GetLabelID(int AIndex) const
{
    return AIndex >= 0 && AIndex < FBoxes.size() ? FBoxes.at(AIndex)->property(LabelIDProperty).toInt() : 0;
}

// A box counts as edited only when it is enabled, writable, modified since load or the last save,
// and bound to a label ID.
bool TEventTaskLabelOptionsController::IsChanged(const QLineEdit *ABox) const
{
    return ABox->isEnabled() && !ABox->isReadOnly() && ABox->isModified() &&
           ABox->property(LabelIDProperty).toInt() > 0;
}

void TEventTaskLabelOptionsController::Validate(const std::function<void()> &AShowPage)
{
    for (QLineEdit *box : std::as_const(FBoxes))
    {
        if (!IsChanged(box))
            continue;
        // Only edited boxes are checked, by trimmed name: blank fails, and so does a name
        // matching, without regard to case, one in FOtherNames or in any other box bound to a
        // label.
        const QString name = box->text().trimmed();
        QString message;
        if (name.isEmpty())
            message = QStringLiteral("%1不能为空！").arg(QStringLiteral("名称"));
        else
        {
            bool duplicate = FOtherNames.contains(name, Qt::CaseInsensitive);
            for (const QLineEdit *other : std::as_const(FBoxes))
                if (other != box && other->property(LabelIDProperty).toInt() > 0 &&
                    other->text().trimmed().compare(name, Qt::CaseInsensitive) == 0)
                    duplicate = true;
            if (duplicate)
                message = QStringLiteral("%1不能重复！").arg(QStringLiteral("名称"));
        }
        if (message.isEmpty())
            continue;
        // On the first failure the page is brought forward, the message shows over the box's
        // window and the box is focused with its text selected before Abort is called.
        if (AShowPage)
            AShowPage();
        TMsgBoxUtils::ShowInfo(message, box->window());
        TUIUtils::FocusAndSelectAll(box);
        Abort();
    }
}

bool TEventTaskLabelOptionsController::SaveLabels()
{
    QList<QLineEdit *> changed;
    QList<QLineEdit *> shown;
    for (QLineEdit *box : std::as_const(FBoxes))
    {
        if (box->property(LabelIDProperty).toInt() <= 0)
            continue;
        shown.append(box);
        if (IsChanged(box))
            changed.append(box);
    }
    // With no edited box nothing is written and the page reports no change.
    if (changed.isEmpty())
        return false;
    const TDomainClass *labelClass = GetLabelClass();
    RunInDataFileTransaction([&] {
        // Every shown label first gets a name no label has, so names can change places in one save.
        for (QLineEdit *box : std::as_const(shown))
            TEventTaskLabelGatewayBase::UpdateLabelName(labelClass, box->property(LabelIDProperty).toInt(),
                                                        QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
        // Second pass: edited boxes are saved through the domain object with their trimmed name,
        // the others get their own text back. Swapping "A" and "B" between two labels works
        // because both first hold unique GUID names, so no step meets a duplicate.
        for (QLineEdit *box : std::as_const(shown))
        {
            const int id = box->property(LabelIDProperty).toInt();
            if (changed.contains(box))
            {
                TDomainObjectPtr label = labelClass->Create(id, false);
                label->SetName(box->text().trimmed());
                label->Save();
            }
            else // the name as it was loaded
                TEventTaskLabelGatewayBase::UpdateLabelName(labelClass, id, box->text());
        }
    });
    // After the transaction the edited boxes show the trimmed name and are unmodified, so a second
    // save writes nothing.
    for (QLineEdit *box : std::as_const(changed))
    {
        box->setText(box->text().trimmed());
        box->setModified(false);
    }
    return true;
}

const TDomainClass *TEventLabelOptionsController::GetLabelClass() const
{
    return TEventLabel::ClassInfo();
}

bool TEventLabelOptionsController::IsNameEditable(int ALabelType) const
{
    // Only event labels of types 7 to 10 may be renamed; the others are shown read-only.
    return ALabelType >= 7 && ALabelType <= 10;
}

const TDomainClass *TTaskLabelOptionsController::GetLabelClass() const
{
    return TTaskLabel::ClassInfo();
}

// Every task label may be renamed.
bool TTaskLabelOptionsController::IsNameEditable(int) const
{
    return true;
}
