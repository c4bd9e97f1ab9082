// Dates as the player might type them, and ages in whole calendar years.
#pragma once

#include <string>

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Services.h"

namespace tiltmaze {

class DateHelper {
public:
    static constexpr Date kMinDate{1, 1, 1, 0, 0, 0};
    // Parsed and later than the year 1900.
    static bool TryDate(const std::string& dateString);
    // The parsed date, or the minimum date.
    static Date ParseDate(const std::string& dateString);
    // Whole years from the birthday to now, counted in calendar years from year 1.
    static int CalculateAgeYears(const Date& birthday);
    static int CalculateAgeYears(const Date& birthday, const Date& now);
};

// Logs the age the scene's date gives, at start.
class DateStarter : public Component {
public:
    std::string playerDate;
    void Start() override;
};

}  // namespace tiltmaze
