/*
 * Builds and asks the save-conflict question that TSaveConflicts calls through its hook. Ask maps
 * the conflicting field names to captions the user knows, looking in turn at the record's comment
 * field, an open edit window of the record, and the columns of list pages showing its class. It
 * skips the question when no field has a caption or the program is ending; otherwise it chooses
 * the owner window and place wording from the conflict's Place, builds the text and turns the
 * dialog's answer into a TSaveConflictChoice. RegisterSaveConflictQuestionUnit installs Ask as the
 * hook.
 */
#include "shell/saving/SaveConflictQuestion.h"

#include "shell/editwindow/EditInfoBaseFrm.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "model/records/InfoObject.h"
#include "foundation/ui/kqUIUtils.h"
#include "platform/system/DialogService.h"

#include <QApplication>
#include <QDebug>

namespace
{
// An edit window of the record AObject.
TEditInfoBaseForm *EditWindowOf(const TDomainObject *AObject)
{
    // Scans every registered edit window; one matches when it edits the same object, or a saved
    // record with the same id and class.
    TEditInfoFormRegistry *editors = TEditInfoFormRegistry::GetInstance();
    if (editors == nullptr || AObject == nullptr)
        return nullptr;
    for (int i = 0; i < editors->Count(); ++i)
    {
        TEditInfoBaseForm *form = editors->Item(i);
        const TInfoObject *info = form->GetInfo();
        if (info == nullptr)
            continue;
        // A new record in a window matches only by pointer; an id match needs a saved record of
        // the same class.
        if (info == AObject || (!info->IsNew() && info->GetID() == AObject->GetID() &&
                                info->GetDomainClass() == AObject->GetDomainClass()))
            return form;
    }
    return nullptr;
}

// The list pages showing records of AObject's class.
QList<TInfoViewBaseForm *> PagesOf(const TDomainObject *AObject)
{
    QList<TInfoViewBaseForm *> pages;
    // Searches the children of every top-level window, so pages in any window count; they match by
    // class, not by record.
    for (QWidget *top : QApplication::topLevelWidgets())
        for (TInfoViewBaseForm *page : top->findChildren<TInfoViewBaseForm *>())
            if (page->GetViewInfoClass() == AObject->GetDomainClass())
                pages << page;
    return pages;
}

QString CaptionOf(const TDomainObject *AObject, const QString &AFieldName)
{
    // The comment field is recognised by name, case-insensitively, and uses the record's comment
    // caption before any control label.
    if (const auto *info = dynamic_cast<const TInfoObject *>(AObject))
        if (info->GetCommentFieldName().compare(AFieldName, Qt::CaseInsensitive) == 0)
            return info->GetCommentCaption();
    if (const TEditInfoBaseForm *window = EditWindowOf(AObject))
    {
        // An empty label falls through to the list-page columns.
        const QString caption = window->FieldCaption(AFieldName);
        if (!caption.isEmpty())
            return caption;
    }
    for (const TInfoViewBaseForm *page : PagesOf(AObject))
    {
        QStringList captions;
        QStringList fields;
        page->GetColumnList(captions, fields);
        // Bounded by both lists in case their lengths differ; the first page with a non-empty
        // caption for the field wins.
        for (int i = 0; i < fields.size() && i < captions.size(); ++i)
            if (fields.at(i).compare(AFieldName, Qt::CaseInsensitive) == 0 && !captions.at(i).isEmpty())
                return captions.at(i);
    }
    return QString();
}

// The record the user edits: the saved object, or the record it is a part of.
const TDomainObject *RecordOf(const TSaveConflict &AConflict)
{
    // The conflict may name a part of a record; captions are looked up on the record the user
    // edits.
    return AConflict.Object ? AConflict.Object->GetEditedRecord() : nullptr;
}
} // namespace

QStringList TSaveConflictQuestion::FieldCaptions(const TSaveConflict &AConflict)
{
    QStringList captions;
    const TDomainObject *record = RecordOf(AConflict);
    if (record == nullptr)
        return captions;
    for (const QString &field : AConflict.FieldNames)
    {
        const QString caption = CaptionOf(record, field);
        // Fields without a caption are dropped and equal captions listed once, e.g. two fields
        // both shown as X give one X.
        if (!caption.isEmpty() && !captions.contains(caption))
            captions << caption;
    }
    return captions;
}

QString TSaveConflictQuestion::QuestionText(const TSaveConflict &AConflict, const QStringList &ACaptions,
                                            const QString &APlace)
{
    QStringList quoted;
    for (const QString &caption : ACaptions)
        quoted << QStringLiteral("“%1”").arg(caption);
    const QString name = AConflict.Object ? AConflict.Object->GetDisplayName() : QString();
    QString text = QStringLiteral("“%1”的%2在%3和别处都已更改，别处的更改已经保存。\n\n")
                       .arg(TMsgBoxUtils::QuotedName(name), quoted.join(QStringLiteral("、")), APlace);
    text += QStringLiteral("是：保留%1的内容\n否：保留别处保存的内容").arg(APlace);
    // The cancel line appears only when the dialog offers cancel.
    if (AConflict.CanCancel)
        text += QStringLiteral("\n取消：返回编辑，暂不保存");
    return text;
}

TSaveConflictChoice TSaveConflictQuestion::Ask(const TSaveConflict &AConflict)
{
    const QStringList captions = FieldCaptions(AConflict);
    // Only columns the program keeps for itself differ (times, sizes): nothing the user changed.
    if (captions.isEmpty())
        return TSaveConflictChoice::KeepThis;
    // Checked after the caption test, so a conflict with no shown field is never logged.
    if (TDialogService::ProgramEnding())
    {
        // Nobody is there to answer: the edit being saved now, the last one made, is kept.
        qWarning().noquote() << QStringLiteral("The program ends: record %1 keeps the values saved last in %2")
                                    .arg(AConflict.Object ? AConflict.Object->GetID() : 0)
                                    .arg(AConflict.FieldNames.join(QStringLiteral(", ")));
        return TSaveConflictChoice::KeepThis;
    }
    // The place the save carries: an edit window, a list page of the main window, else one that has
    // gone or none.
    QWidget *owner = nullptr;
    QString place = QStringLiteral("这里");
    if (auto *window = qobject_cast<TEditInfoBaseForm *>(AConflict.Place))
    {
        owner = window;
        place = QStringLiteral("编辑窗口中");
    }
    else if (auto *page = qobject_cast<TInfoViewBaseForm *>(AConflict.Place))
    {
        // For a list page, the dialog is owned by the page's top-level window.
        owner = page->window();
        place = QStringLiteral("主窗口中");
    }
    const QString text = QuestionText(AConflict, captions, place);
    // Without cancel a yes/no dialog is used: yes keeps this place's values, no keeps the stored
    // ones.
    if (!AConflict.CanCancel)
        return TMsgBoxUtils::ConfirmYesNo(text, 1, owner) ? TSaveConflictChoice::KeepThis
                                                          : TSaveConflictChoice::KeepStored;
    // Answers 1 and 2 map to yes and no; any other result counts as cancel.
    switch (TMsgBoxUtils::ConfirmYesNoCancel(text, 1, owner))
    {
    case 1:
        return TSaveConflictChoice::KeepThis;
    case 2:
        return TSaveConflictChoice::KeepStored;
    default:
        return TSaveConflictChoice::Cancel;
    }
}

void RegisterSaveConflictQuestionUnit()
{
    // From here on every save conflict reported to TSaveConflicts is answered by Ask.
    TSaveConflicts::SetHook(&TSaveConflictQuestion::Ask);
}
