/*
 * Delete form of the occurrence question: it hands the shared form its own caption, prompt and
 * choice texts, and Execute goes through Ask with ADelete true.
 */
#include "calendar-ui/calendar/QueryDeleteEventKindFrm.h"

TQueryDeleteEventKindForm::TQueryDeleteEventKindForm(const QString &AEventName, QWidget *AOwner)
    : TQueryEventOccurrenceForm(QStringLiteral("删除定期事件"),
                                QStringLiteral("是定期事件。是删除本次事件还是事件序列？"),
                                QStringLiteral("删除本次事件"), QStringLiteral("删除事件序列"), AEventName, AOwner)
{
    setObjectName(QStringLiteral("QueryDeleteEventKindForm"));
}

bool TQueryDeleteEventKindForm::Execute(const QString &AEventName, bool &AThisOccurrence, QWidget *AOwner)
{
    return Ask(true, AEventName, AThisOccurrence, AOwner);
}
