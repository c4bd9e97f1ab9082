/*
 * Forwards platform requests to the current engine's services object, and turns locale strings and
 * dates into values without needing an engine. ParseDate walks the text once with a TextCursor,
 * choosing the format from the first token and the separator after it. Its branches fill in the
 * fields, TimeOfDay takes an optional time and insists that nothing follows, and Valid checks the
 * ranges at the end.
 */
#include "platform/Services.h"

#include <array>
#include <cctype>
#include <cstdlib>

#include "platform/Engine.h"
#include "platform/Trace.h"

namespace engine {

bool Services::OpenUrl(std::string_view uri) {
    // Recorded before the call, so the trace also shows attempts that return false.
    Trace::Event("url").Str("uri", uri);
    return Engine::Current().GetServices().OpenUrl(uri);
}
std::string Services::SystemLanguage() { return Engine::Current().GetServices().SystemLanguage(); }
Date Services::Now() { return Engine::Current().GetServices().Now(); }
std::optional<std::string> Services::InitializeOnlineServices(const InitializationOptions& options,
                                                              std::function<void(TaskStatus)> continuation) {
    return Engine::Current().GetServices().InitializeOnlineServices(options, std::move(continuation));
}
OnlineServicesState Services::OnlineState() { return Engine::Current().GetServices().OnlineState(); }

std::string Services::LanguageFromLocale(std::string_view locale) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kNames{{
        {"en", "English"}, {"de", "German"},    {"fr", "French"},    {"es", "Spanish"},   {"it", "Italian"},
        {"nl", "Dutch"},   {"pt", "Portuguese"}, {"ru", "Russian"},   {"ja", "Japanese"},  {"zh", "Chinese"},
        {"ko", "Korean"},  {"pl", "Polish"},    {"sv", "Swedish"},   {"da", "Danish"},    {"fi", "Finnish"},
        {"nb", "Norwegian"}, {"no", "Norwegian"}, {"tr", "Turkish"}, {"cs", "Czech"},     {"el", "Greek"},
        {"hu", "Hungarian"}, {"uk", "Ukrainian"}, {"ar", "Arabic"},  {"he", "Hebrew"},
    }};
    // Checked first, since the letter scan below would reduce these names to codes missing from
    // the table and give "Unknown".
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return "English";
    std::string code;
    // Takes the leading letters in lower case: "de_DE.UTF-8" stops at the underscore and leaves
    // "de". The whole code must match, so "deu" is unknown.
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (auto& [iso, name] : kNames)
        if (code == iso) return std::string(name);
    return "Unknown";
}

std::string Services::LanguageFromEnvironment() {
    // A variable that is set but empty is passed over. The first non-empty one decides, even when
    // its language turns out to be "Unknown".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return LanguageFromLocale(v);
    return "English";
}

namespace {

struct TextCursor {
    std::string_view s;
    std::size_t i = 0;
    void SkipSpaces() {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    }
    // Reads at most maxDigits and leaves further digits for the next match: "20245" with a limit
    // of 4 gives 2024 and stops at the 5. On failure out is untouched, but the cursor stays after
    // the digits it read.
    bool Number(int& out, int minDigits, int maxDigits) {
        std::size_t start = i;
        long v = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < static_cast<std::size_t>(maxDigits))
            v = v * 10 + (s[i++] - '0');
        if (i - start < static_cast<std::size_t>(minDigits)) return false;
        out = static_cast<int>(v);
        return true;
    }
    bool Char(char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool Word(std::string& out) {
        std::size_t start = i;
        while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
        out.assign(s.substr(start, i - start));
        return i > start;
    }
    bool AtEnd() {
        SkipSpaces();
        return i == s.size();
    }
};

// Accepts any prefix of three or more letters, in either case: "Sept" gives 9. Three letters are
// enough to tell the months apart, while "Ma" could be March or May. Returns 0 when nothing
// matches.
int MonthFromName(std::string name) {
    static constexpr std::array<std::string_view, 12> kMonths{"january", "february", "march",     "april",
                                                              "may",     "june",     "july",      "august",
                                                              "september", "october", "november", "december"};
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.size() < 3) return 0;
    for (std::size_t m = 0; m < kMonths.size(); ++m)
        if (kMonths[m].starts_with(name)) return static_cast<int>(m) + 1;
    return 0;
}

// The table holds 29 for February and the leap test lowers it to 28: 2000 and 2024 keep 29 days,
// 1900 does not. Negative times need no check because Number reads digits without a sign.
bool Valid(const Date& d) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
    bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    int days = d.month == 2 && !leap ? 28 : kDays[d.month - 1];
    return d.day <= days && d.hour < 24 && d.minute < 60 && d.second < 60;
}

// An optional time of day after the date: "10:30" or "10:30:15".
bool TimeOfDay(TextCursor& c, Date& d) {
    c.SkipSpaces();
    if (c.AtEnd()) return true;
    if (!c.Number(d.hour, 1, 2) || !c.Char(':') || !c.Number(d.minute, 2, 2)) return false;
    // Seconds are optional, but a second colon demands two digits: "10:30" passes and "10:30:"
    // fails.
    if (c.Char(':') && !c.Number(d.second, 2, 2)) return false;
    return c.AtEnd();
}

}  // namespace

std::optional<Date> Services::ParseDate(std::string_view text) {
    Date d;
    TextCursor c{text};
    c.SkipSpaces();
    std::size_t start = c.i;
    std::string word;
    int a = 0, b = 0;
    bool ok = false;
    // A failed Word leaves the cursor where it was, so the numeric formats can start from the same
    // place.
    if (c.Word(word)) {  // "March 15, 2024"
        d.month = MonthFromName(word);
        c.SkipSpaces();
        ok = d.month && c.Number(d.day, 1, 2);
        // The comma may be missing, so "March 15 2024" is read too.
        c.Char(',');
        c.SkipSpaces();
        ok = ok && c.Number(d.year, 4, 4) && TimeOfDay(c, d);
    } else if (c.Number(a, 1, 4)) {
        // Four digits are required before the dash: "12-03-2024" falls through to the last branch
        // and fails there, as no month name follows.
        if (c.i - start == 4 && c.Char('-')) {  // ISO
            d.year = a;
            ok = c.Number(d.month, 1, 2) && c.Char('-') && c.Number(d.day, 1, 2);
            // Without a T, TimeOfDay skips the spaces before the time.
            c.Char('T');
            ok = ok && TimeOfDay(c, d);
        } else if (c.Char('/')) {  // month/day/year
            d.month = a;
            ok = c.Number(d.day, 1, 2) && c.Char('/') && c.Number(d.year, 4, 4) && TimeOfDay(c, d);
        } else if (c.Char('.')) {  // day.month.year
            d.day = a;
            ok = c.Number(b, 1, 2) && c.Char('.') && c.Number(d.year, 4, 4) && TimeOfDay(c, d);
            d.month = b;
        } else {  // "15 March 2024"
            d.day = a;
            c.SkipSpaces();
            ok = c.Word(word) && (d.month = MonthFromName(word)) != 0;
            c.SkipSpaces();
            ok = ok && c.Number(d.year, 4, 4) && TimeOfDay(c, d);
        }
    }
    // Syntax alone is not enough: "15/03/2024" is read as month 15 and "31.02.2024" as February
    // 31, and both are rejected by Valid.
    if (!ok || !Valid(d)) return std::nullopt;
    return d;
}

}  // namespace engine
