#include "model/events/EventHeaderReader.h"

#include "model/events/EventTaskUtils.h"

#include <QRegularExpression>

bool TEventHeaderReader::IsCalendarEnd(const QString &AHeader)
{
    static const QRegularExpression end(QStringLiteral("(?:^|[^a-z])dtend(?:$|[^a-z])"),
                                        QRegularExpression::CaseInsensitiveOption);
    return end.match(AHeader).hasMatch();
}

int TEventHeaderReader::LeadUnitOf(const QString &AHeader)
{
    static const QRegularExpression minutes(QStringLiteral("分钟|(?:^|[^a-z])(?:minutes?|mins?)(?:$|[^a-z])"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression hours(QStringLiteral("小时|(?:^|[^a-z])(?:hours?|hrs?)(?:$|[^a-z])"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression days(QStringLiteral("天数|(?:^|[^a-z])days?(?:$|[^a-z])"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (minutes.match(AHeader).hasMatch())
        return tuMinute;
    if (hours.match(AHeader).hasMatch())
        return tuHour;
    if (days.match(AHeader).hasMatch())
        return tuDay;
    return -1;
}
