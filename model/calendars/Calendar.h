#pragma once

#include "model/calendars/CalendarArithmetic.h"
#include "foundation/domain/kqDomainBase.h"

#include <QUuid>

#include <memory>

// One row of "T_Calendar": a calendar that the data file knows. The rest of the program names a
// calendar by the row's key; the GUID selects the arithmetic of the calendar system.
class TCalendar : public TDomainObject
{
    KQ_DOMAIN_CLASS(TCalendar, TDomainObject)

public:
    // Made on first use from "C_CalendarGUID" and owned by the row; nullptr for a GUID of no known
    // calendar system.
    const TCalendarArithmetic *GetArithmetic() const;
    // "C_CalendarGUID" parsed; a null GUID when the text is no GUID.
    QUuid GetCalendarGUID() const;
    bool IsGregorianCalendar() const;

private:
    mutable std::unique_ptr<TCalendarArithmetic> FArithmetic;
    mutable bool FArithmeticMade = false;
};
