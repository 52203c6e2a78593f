/*
 * Checks how MeetingInfo::fromJson reads a meeting's title, times and attendees, and how when()
 * writes the times for a given locale and time zone. It also checks clock, which writes an elapsed
 * number of milliseconds as text. The helpers fix the locale and zone so that the expected text
 * does not depend on the machine running the test.
 */
#include "site/ElapsedClock.h"
#include "site/MeetingInfo.h"

#include <gtest/gtest.h>

using namespace norvex;

namespace {

// Gives nullopt both for JSON that does not parse and for JSON that fromJson turns down.
std::optional<MeetingInfo> meeting(const std::string& json)
{
    const auto parsed = Json::parse(json);
    return parsed ? MeetingInfo::fromJson(*parsed) : std::nullopt;
}

std::string whenInEnglishUtc(const std::string& json)
{
    const auto info = meeting(json);
    return info ? info->when(QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone::utc()) : "no meeting";
}

}  // namespace

TEST(MeetingInfo, TitleAndAttendees)
{
    // A meeting needs a non-empty title, and a numeric title is written as text.
    EXPECT_FALSE(meeting(R"({"title":""})"));
    EXPECT_FALSE(meeting(R"({"start":"2026-10-16T12:03:00Z"})"));
    EXPECT_EQ(meeting(R"({"title":42})")->title, "42");

    // An attendee shows its name, or its email when the name is empty, and one with neither is
    // dropped. Only a JSON true, not the string "true", marks an organizer.
    const auto info = meeting(R"({"title":"Ferry","attendees":[{"name":"Hanne","organizer":true},
        {"name":"","email":"mirek@mail.example","organizer":"true"},{"name":"","email":""},{"email":"x@mail.example"}]})");
    ASSERT_TRUE(info);
    const std::vector<MeetingInfo::Attendee> expected = {
        {"Hanne", true}, {"mirek@mail.example", false}, {"x@mail.example", false}};
    EXPECT_EQ(info->attendees, expected);
    // A single entry that is not an object empties the whole list, as does an attendees value that
    // is not an array.
    EXPECT_TRUE(meeting(R"({"title":"T","attendees":[{"name":"A"},"B"]})")->attendees.empty());
    EXPECT_TRUE(meeting(R"({"title":"T","attendees":{"name":"A"}})")->attendees.empty());
}

// The start needs a date, a time with seconds and a zone; fractions of a second are allowed.
// Offsets are converted, so 19:33 at +05:30 shows as 14:03 in UTC. An end shows only its time,
// even on the next day. A start that is malformed, numeric or missing gives an empty text.
TEST(MeetingInfo, WhenText)
{
    const struct {
        std::string json;
        std::string expected;
    } cases[] = {
        {R"({"title":"T","start":"2026-10-16T14:03:00Z","end":"2026-10-16T15:00:00Z"})", "Fri 16 Oct, 14:03–15:00"},
        {R"({"title":"T","start":"2026-10-16T16:03:00+02:00"})", "Fri 16 Oct, 14:03"},
        {R"({"title":"T","start":"2026-10-16T14:03:00.250Z","end":"2026-10-17T09:00:00Z"})", "Fri 16 Oct, 14:03–09:00"},
        {R"({"title":"T","start":"2026-10-16T14:03:00.123456Z"})", "Fri 16 Oct, 14:03"},
        {R"({"title":"T","start":"2026-10-16T19:33:00+05:30"})", "Fri 16 Oct, 14:03"},
        {R"({"title":"T","start":"2026-10-16"})", ""},
        {R"({"title":"T","start":"2026-10-16T14:03:00"})", ""},
        {R"({"title":"T","start":"2026-10-16T14:03Z"})", ""},
        {R"({"title":"T","start":"2026-13-16T14:03:00Z"})", ""},
        {R"({"title":"T","start":1792159380})", ""},
        {R"({"title":"T","end":"2026-10-16T15:00:00Z"})", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(whenInEnglishUtc(c.json), c.expected) << c.json;
}

// Negative times show as 0:00, and seconds are cut rather than rounded. Times show as m:ss below
// an hour and h:mm:ss from an hour on. INT64_MAX ms is 9223372036854775 s, which is 2562047788015
// h, 12 min and 55 s.
TEST(ElapsedClock, Texts)
{
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "0:00"},
        {-5000, "0:00"},
        {-999, "0:00"},
        {5000, "0:05"},
        {59999, "0:59"},
        {60000, "1:00"},
        {3599999, "59:59"},
        {3600000, "1:00:00"},
        {36000000, "10:00:00"},
        {INT64_MIN, "0:00"},
        {INT64_MAX, "2562047788015:12:55"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(clock(ms), text) << ms;
}
