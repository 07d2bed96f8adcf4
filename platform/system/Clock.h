#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

// The program's one clock. Everything that asks for the current time (today's page, overdue
// states, reminders, the change time of a record) reads it here, so that tests move time by
// setting the clock instead of waiting.
class TClock
{
public:
    using TSource = std::function<QDateTime()>;

    // The local date and time now (or the time set for a test).
    static QDateTime Now();
    static QDate Today();
    // Replaces the source of the time; an empty source restores the system clock.
    static void SetSource(TSource ASource);
    static bool IsSet();
};

// A clock for tests: installs itself on construction, stands still until moved, and restores
// the system clock when it goes.
class TMockClock
{
public:
    explicit TMockClock(const QDateTime &AStart);
    ~TMockClock();
    TMockClock(const TMockClock &) = delete;
    TMockClock &operator=(const TMockClock &) = delete;

    void Set(const QDateTime &AValue);
    void AdvanceSecs(qint64 ASeconds);
    QDateTime Value() const
    {
        return FValue;
    }

private:
    QDateTime FValue;
};
