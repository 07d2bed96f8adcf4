/*
 * Builds minute-precise date-times, formats them for comparison, and reads one integer from a
 * query on the open data file.
 */
#include "TestEventTimes.h"

#include "foundation/core/kqUtils.h"
#include "model/datafile/QvDataMapperBase.h"

namespace KqTest
{
TDateTime At(int AYear, int AMonth, int ADay, int AHour, int AMinute)
{
    return EncodeDate(AYear, AMonth, ADay) + EncodeTime(AHour, AMinute, 0);
}

QString TimeText(TDateTime AValue)
{
    return TDateUtils::IsNullDateTime(AValue)
               ? QStringLiteral("-")
               : DateTimeToQDateTime(AValue).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

int QueryCount(const QString &ASQL)
{
    // Only the first field of the row the query opens on is read.
    IDataSetSourcePtr source = TQvDataGateway::GetConnection()->OpenQuery(ASQL, 0);
    return source->GetDataSet()->Fields(0)->AsInteger();
}
} // namespace KqTest
