/*
 * Table-driven checks of how account replies are read into TavikPrefs, RouterPace and AfterMeeting
 * records. Each case gives a reply text and either the expected record or nullopt for a reply that
 * must be rejected. readFrom passes fromJson either a pointer to the parsed object or null, so
 * text that is not JSON and JSON that is not an object take the same path. The RouterPace cases
 * also check the interval choices offered between its bounds.
 */
#include "store/records/AfterMeeting.h"
#include "store/records/RouterPace.h"
#include "store/records/TavikPrefs.h"

#include <gtest/gtest.h>

using namespace norvex;

namespace {

// The record read from a reply text; a text that is no JSON object reads as no object at all.
template <typename Record>
std::optional<Record> readFrom(const std::string& reply)
{
    // Json::parse gives an empty optional for text that is not JSON. An array or a string parses,
    // but is still passed on as null.
    const auto parsed = Json::parse(reply);
    return Record::fromJson(parsed && parsed->is_object() ? &*parsed : nullptr);
}

// The expected record whenever tavikVoice is the only usable key in a reply.
TavikPrefs quietDefaults(bool voice)
{
    TavikPrefs prefs;
    prefs.voice = voice;
    return prefs;
}

}  // namespace

TEST(TavikPrefs, ReadFromTheAccountReply)
{
    // Matches the first reply field by field. There, tavikCallPeople arrives as the array
    // ["Ana","Bo"] and is expected as the single text "Ana, Bo".
    TavikPrefs full;
    full.listens = false;
    full.voice = true;
    full.live = false;
    full.avatar = "kit";
    full.callTools = "named";
    full.stopBy = "owner";
    full.leaveBy = "everyone";
    full.quietBy = "owner";
    full.callPeople = "Ana, Bo";
    // An avatar name outside any fixed set is kept as given, and an empty people list reads as the
    // default.
    TavikPrefs odd = quietDefaults(false);
    odd.avatar = "whatever";

    // tavikVoice decides whether a reply is accepted: without it as a JSON Boolean the reply is
    // rejected, and the text "true" or the number 1 does not count. Other keys of the wrong type
    // fall back to their defaults. A people list with any non-text entry, such as ["Ana",3], is
    // dropped whole rather than filtered.
    const struct {
        const char* reply;
        std::optional<TavikPrefs> expected;
    } cases[] = {
        {R"({"tavik":false,"tavikVoice":true,"tavikLive":false,"tavikAvatar":"kit","tavikCallTools":"named",
            "tavikStopBy":"owner","tavikLeaveBy":"everyone","tavikQuietBy":"owner","tavikCallPeople":["Ana","Bo"]})",
         full},
        {R"({"tavikVoice":false})", quietDefaults(false)},
        // Without a Boolean "tavikVoice" nothing else counts.
        {R"({"tavik":false,"tavikLive":false,"tavikAvatar":"kit","tavikCallPeople":["Ana"]})", std::nullopt},
        {R"({"tavikVoice":"true"})", std::nullopt},
        {R"({"tavikVoice":1})", std::nullopt},
        {"{}", std::nullopt},
        {"[true]", std::nullopt},
        {"not json", std::nullopt},
        // Mistyped values take their defaults; a number is not turned into text here.
        {R"({"tavikVoice":false,"tavik":"no","tavikLive":0,"tavikAvatar":7,"tavikStopBy":null,"tavikCallPeople":"Ana"})",
         quietDefaults(false)},
        {R"({"tavikVoice":false,"tavikAvatar":"whatever","tavikCallPeople":[]})", odd},
        {R"({"tavikVoice":false,"tavikCallPeople":["Ana",3]})", quietDefaults(false)},
    };
    // The reply text is printed with a failure so that the failing case can be identified.
    for (const auto& c : cases) EXPECT_EQ(readFrom<TavikPrefs>(c.reply), c.expected) << c.reply;
}

TEST(RouterPace, ReadAndChoicesWithinTheBounds)
{
    using Choices = std::vector<std::int64_t>;
    // A reply needs a "router" object holding all three numbers. A missing key, a number written
    // as text, a null or an array rejects it. Fractions are dropped, so 12.9, 1.5 and 4 read as
    // 12, 1 and 4. The choices are sorted without duplicates: both bounds, the current interval
    // when it lies inside them, and fixed steps between them. For example, 33 within 7..50 gives
    // 7, 10, 15, 20, 30, 33, 45, 50. A minimum above the maximum gives no choices at all.
    const struct {
        const char* reply;
        std::optional<RouterPace> expected;
        Choices choices;
    } cases[] = {
        {R"({"router":{"sec":30,"minSec":10,"maxSec":120}})", RouterPace{30, 10, 120}, {10, 15, 20, 30, 45, 60, 120}},
        {R"({"router":{"sec":33,"minSec":7,"maxSec":50}})", RouterPace{33, 7, 50}, {7, 10, 15, 20, 30, 33, 45, 50}},
        // The current interval is offered only within the bounds.
        {R"({"router":{"sec":90,"minSec":10,"maxSec":60}})", RouterPace{90, 10, 60}, {10, 15, 20, 30, 45, 60}},
        {R"({"router":{"sec":20,"minSec":60,"maxSec":30}})", RouterPace{20, 60, 30}, {}},
        {R"({"router":{"sec":5,"minSec":5,"maxSec":5}})", RouterPace{5, 5, 5}, {5}},
        {R"({"router":{"sec":12.9,"minSec":1.5,"maxSec":4}})", RouterPace{12, 1, 4}, {1, 4}},
        {R"({"router":{"sec":30,"minSec":10}})", std::nullopt, {}},
        {R"({"router":{"sec":"30","minSec":10,"maxSec":60}})", std::nullopt, {}},
        {R"({"router":{"sec":null,"minSec":10,"maxSec":60}})", std::nullopt, {}},
        {R"({"router":[30,10,60]})", std::nullopt, {}},
        {R"({"sec":30,"minSec":10,"maxSec":60})", std::nullopt, {}},
        {"[]", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const auto pace = readFrom<RouterPace>(c.reply);
        EXPECT_EQ(pace, c.expected) << c.reply;
        // choices() is checked only for a pace that was read.
        if (pace) {
            EXPECT_EQ(pace->choices(), c.choices) << c.reply;
        }
    }
}

TEST(AfterMeeting, ReadFromTheReply)
{
    using Server = AfterMeeting::Server;
    using Slack = AfterMeeting::Slack;
    // Any afterMeeting object is accepted, even with every field missing or mistyped. Only a
    // missing key or a non-object value rejects the reply. slack counts only as an object, and {}
    // gives a Slack with empty texts. A slackServers value that is not a list, or that has a
    // non-object entry, gives no servers. lastSlackError needs an object with a message key, and a
    // message that is not text reads as "".
    const struct {
        const char* reply;
        std::optional<AfterMeeting> expected;
    } cases[] = {
        {R"({"afterMeeting":{}})", AfterMeeting{}},
        {R"({"afterMeeting":{"emailGuests":true,"slack":{"serverId":"T1","channel":"C9","channelName":"#notes"},
            "slackServers":[{"id":"T1","name":"Team"}],"lastSlackError":{"message":"channel_not_found"}}})",
         AfterMeeting{true, Slack{"T1", "C9", "#notes"}, {{"T1", "Team"}}, "channel_not_found"}},
        {R"({"afterMeeting":{"emailGuests":"yes","slack":null}})", AfterMeeting{}},
        {R"({"afterMeeting":{"slack":{}}})", AfterMeeting{false, Slack{}, {}, std::nullopt}},
        {R"({"afterMeeting":{"slack":"C9"}})", AfterMeeting{}},
        // No server is skipped: a missing id gives empty texts, a missing name the id.
        {R"({"afterMeeting":{"slackServers":[{"id":"T1"},{"id":42,"name":""},{"name":"Nameless"}]}})",
         AfterMeeting{
             false, std::nullopt, {Server{"T1", "T1"}, Server{"42", "42"}, Server{"", "Nameless"}}, std::nullopt}},
        {R"({"afterMeeting":{"slackServers":[{"id":"T1"},"T2"]}})", AfterMeeting{}},
        {R"({"afterMeeting":{"slackServers":{"id":"T1"}}})", AfterMeeting{}},
        {R"({"afterMeeting":{"lastSlackError":{"message":null}}})", AfterMeeting{false, std::nullopt, {}, ""}},
        {R"({"afterMeeting":{"lastSlackError":{"message":[1]}}})", AfterMeeting{false, std::nullopt, {}, ""}},
        {R"({"afterMeeting":{"lastSlackError":{}}})", AfterMeeting{}},
        {R"({"afterMeeting":{"lastSlackError":"boom"}})", AfterMeeting{}},
        {R"({"afterMeeting":null})", std::nullopt},
        {R"({"afterMeeting":[]})", std::nullopt},
        {"{}", std::nullopt},
        {"\"afterMeeting\"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(readFrom<AfterMeeting>(c.reply), c.expected) << c.reply;
}
