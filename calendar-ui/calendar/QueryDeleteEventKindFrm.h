#pragma once

#include "calendar-ui/calendar/QueryEditEventKindFrm.h"

// "删除定期事件".
class TQueryDeleteEventKindForm : public TQueryEventOccurrenceForm
{
    Q_OBJECT
public:
    TQueryDeleteEventKindForm(const QString &AEventName, QWidget *AOwner = nullptr);
    // False when cancelled; AThisOccurrence tells which choice was made.
    static bool Execute(const QString &AEventName, bool &AThisOccurrence, QWidget *AOwner = nullptr);
};
