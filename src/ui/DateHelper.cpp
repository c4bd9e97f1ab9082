/*
 * Turns date text into Date values and works out ages by day arithmetic. Both calendar conversions
 * share one day count with day 0 at 0001-01-01; an age lays the lifespan on that count from day 0
 * and reads off the year it ends in. Text that does not parse becomes kMinDate, which TryDate
 * rejects.
 */
#include "ui/DateHelper.h"

#include <fmt/format.h>

#include "platform/Debug.h"

namespace tiltmaze {

namespace {
// Days since 0001-01-01 (proleptic Gregorian), plus the time of day in seconds.
long long DaysFromCivil(int y, int m, int d) {
    // January and February count as the end of the year before, so the leap day falls last and one
    // formula gives the month offsets.
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 0001-01-01 both doy and doe come to 306, so that date is day 0.
    return era * 146097 + doe - 306;  // days since 0000-03-01 shifted
}
Date CivilFromDays(long long z) {
    z += 306;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(y + (m <= 2)), m, d, 0, 0, 0};
}
long long Seconds(const Date& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}
std::string Format(const Date& d) {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", d.year, d.month, d.day, d.hour, d.minute, d.second);
}
}  // namespace

Date DateHelper::ParseDate(const std::string& dateString) {
    return Services::ParseDate(dateString).value_or(kMinDate);
}

bool DateHelper::TryDate(const std::string& dateString) {
    Date d = ParseDate(dateString);
    // kMinDate stands for a failed parse; of the parsed dates, 1901 is the first year that passes.
    bool valid = !(d == kMinDate) && d.year > 1900;
    Debug::Log(" date " + Format(d) + " valid: " + (valid ? "True" : "False"));
    return valid;
}

int DateHelper::CalculateAgeYears(const Date& birthday, const Date& now) {
    // The span from the birthday to now, laid from the first instant of year 1.
    long long span = Seconds(now) - Seconds(birthday);
    // A birthday later than now gives age 0.
    if (span < 0) return 0;
    long long origin = Seconds(kMinDate);
    Date end = CivilFromDays((origin + span) / 86400);
    // From 2000-03-01 to 2001-03-01 is 365 days, which ends on 0002-01-01: year 2 less 1 is age 1.
    return end.year - 1;
}

int DateHelper::CalculateAgeYears(const Date& birthday) { return CalculateAgeYears(birthday, Services::Now()); }

void DateStarter::Start() {
    if (!DateHelper::TryDate(playerDate))
        Debug::Log("Date false");
    else
        Debug::Log("years " + std::to_string(DateHelper::CalculateAgeYears(DateHelper::ParseDate(playerDate))));
}

}  // namespace tiltmaze
