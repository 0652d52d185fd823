#include "platform/clock.h"

#include <optional>

namespace nq {
namespace {

std::optional<QDateTime>& fixedMoment()
{
    static std::optional<QDateTime> moment;
    return moment;
}

} // namespace

QDateTime currentDateTime()
{
    return fixedMoment() ? *fixedMoment() : QDateTime::currentDateTime();
}

QDate currentDate()
{
    return currentDateTime().date();
}

ScopedFixedClock::ScopedFixedClock(const QDateTime& moment)
{
    fixedMoment() = moment;
}

ScopedFixedClock::~ScopedFixedClock()
{
    fixedMoment().reset();
}

void ScopedFixedClock::set(const QDateTime& moment)
{
    fixedMoment() = moment;
}

} // namespace nq
