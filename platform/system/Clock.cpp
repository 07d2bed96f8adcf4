/*
 * Keeps one time source for the whole program: Now and Today read it and fall back to the system
 * clock when it is empty, while TMockClock installs a source answering its own value and empties
 * it when destroyed.
 */
#include "platform/system/Clock.h"

namespace
{
TClock::TSource &Source()
{
    static TClock::TSource source;
    return source;
}
} // namespace

QDateTime TClock::Now()
{
    const TSource &source = Source();
    return source ? source() : QDateTime::currentDateTime();
}

QDate TClock::Today()
{
    return Now().date();
}

void TClock::SetSource(TSource ASource)
{
    Source() = std::move(ASource);
}

bool TClock::IsSet()
{
    return static_cast<bool>(Source());
}

TMockClock::TMockClock(const QDateTime &AStart) : FValue(AStart)
{
    // The lambda reads FValue on each call, so Set and AdvanceSecs show in the next Now.
    TClock::SetSource([this] { return FValue; });
}

TMockClock::~TMockClock()
{
    TClock::SetSource({});
}

void TMockClock::Set(const QDateTime &AValue)
{
    FValue = AValue;
}

void TMockClock::AdvanceSecs(qint64 ASeconds)
{
    FValue = FValue.addSecs(ASeconds);
}
