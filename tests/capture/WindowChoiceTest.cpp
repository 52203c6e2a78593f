/*
 * Checks KeyScreens' window-choosing rules: which application prefix a call maps to, which titles
 * name a meeting, which windows may be candidates, and how choose ranks them by meeting title,
 * front order and a kept window. The cases are tables, so a failure prints the row's label or
 * title.
 */
#include "capture/KeyScreens.h"

#include <gtest/gtest.h>

using namespace norvex;
using Summary = KeyScreens::WindowSummary;

namespace {

TEST(WindowChoice, BuiltInCasesHold)
{
    // selfCheck runs the class's own built-in cases, which must also hold.
    EXPECT_TRUE(KeyScreens::selfCheck());
}

struct ChooseCase {
    const char* label;
    std::vector<Summary> windows;
    // front lists window ids frontmost first, and keep is the window chosen earlier.
    std::vector<std::uint32_t> front;
    std::optional<std::uint32_t> keep;
    std::optional<std::uint32_t> chosen;
};

TEST(WindowChoice, ChooseTable)
{
    // Per these rows, a meeting title outranks front order, and among meeting windows the front
    // one wins unless the other is kept. A kept window without a meeting title loses to one with
    // it. One off-screen meeting window yields no choice at all, and a window missing from front
    // is never chosen.
    const std::vector<ChooseCase> cases{
        {"nothing to choose from", {}, {1}, 1u, std::nullopt},
        {"a meeting-titled window beats one further forward",
         {{1, "Slides", true}, {2, "Zoom Meeting", true}},
         {1, 2},
         std::nullopt,
         2u},
        {"of two meeting windows the front one wins",
         {{1, "Zoom Meeting", true}, {2, "Team call", true}},
         {2, 1},
         std::nullopt,
         2u},
        {"unless the other is kept", {{1, "Zoom Meeting", true}, {2, "Team call", true}}, {2, 1}, 1u, 1u},
        {"the kept window loses its meeting title to another window",
         {{1, "Chat", true}, {2, "Zoom Meeting", true}},
         {1, 2},
         1u,
         2u},
        {"an untitled window can be chosen but never matches",
         {{1, std::nullopt, true}, {2, "Notes", true}},
         {1, 2},
         std::nullopt,
         1u},
        {"a meeting window off screen leaves the others out too",
         {{1, "Zoom Meeting", false}, {2, "Notes", true}},
         {2},
         std::nullopt,
         std::nullopt},
        {"a kept window that is gone does not count", {{2, "Notes", true}}, {2}, 7u, 2u},
        {"a window missing from the front order is not chosen", {{1, "Notes", true}}, {}, std::nullopt, std::nullopt},
    };
    for (const ChooseCase& c : cases) EXPECT_EQ(KeyScreens::choose(c.windows, c.front, c.keep), c.chosen) << c.label;
}

TEST(WindowChoice, MeetingTitles)
{
    // Matching goes by whole word regardless of case, with punctuation as a break and an accented
    // letter counted as part of a word, so Teamsé fails where Réunion Teams passes.
    const std::vector<std::pair<const char*, bool>> cases{
        {"Zoom Meeting", true}, {"Zoomed photos", false}, {"MEET - abc", true},    {"Weekly sync (call)", true},
        {"teamsters", false},   {"Recall notes", false},  {"Réunion Teams", true}, {"Teamsé", false},
    };
    for (const auto& [title, names] : cases) EXPECT_EQ(KeyScreens::namesMeeting(title), names) << title;
}

TEST(WindowChoice, PrefixOfTheCallsApplication)
{
    using Call = CallDetector::Call;
    // A Chrome helper maps to the main app, a WebKit GPU process to Safari, the zoom app to a
    // prefix ending in a dot, and an unknown app to no prefix.
    EXPECT_EQ(KeyScreens::windowPrefix(Call{"Chrome", "com.google.Chrome.helper"}), "com.google.Chrome");
    EXPECT_EQ(KeyScreens::windowPrefix(Call{"a browser", "com.apple.WebKit.GPU"}), "com.apple.Safari");
    EXPECT_EQ(KeyScreens::windowPrefix(Call{"Zoom", "us.zoom.xos"}), "us.zoom.");
    EXPECT_EQ(KeyScreens::windowPrefix(Call{"x", "org.example.dictation"}), std::nullopt);
}

}  // namespace

namespace {

TEST(WindowChoice, PickTakesOnlyTheCallsNormalWindowsOfAUsableSize)
{
    // By default a window of the zoom app, on screen, at layer 0.
    auto window = [](WindowId id, std::optional<std::string> title, ScreenRect frame, int layer = 0,
                     std::optional<std::string> owner = "us.zoom.xos") {
        return WindowInfo{id, frame, std::move(title), layer, true, 7, std::move(owner)};
    };
    const ScreenRect big{0, 0, 1280, 720};
    struct Case {
        const char* label;
        WindowInfo window;
        bool candidate;
    };
    // 400 × 300 is the smallest frame accepted; 399 wide or 299 high is refused. So are a non-zero
    // layer, another owner, no owner and the row labelled one of ours, while an untitled window
    // stays a candidate.
    const std::vector<Case> cases{
        {"a normal window of the call", window(1, "Chat", big), true},
        {"the smallest usable size", window(2, "Chat", {5, 5, 400, 300}), true},
        {"too narrow", window(3, "Zoom Meeting", {0, 0, 399, 1000}), false},
        {"too low", window(4, "Zoom Meeting", {0, 0, 1000, 299}), false},
        {"a panel", window(5, "Zoom Meeting", big, 1), false},
        {"another application", window(6, "Zoom Meeting", big, 0, "org.mozilla.firefox"), false},
        {"no owner", window(7, "Zoom Meeting", big, 0, std::nullopt), false},
        {"one of ours", window(8, "NorVex — Zoom Meeting", big), false},
        {"untitled", window(9, std::nullopt, big), true},
    };
    for (const Case& c : cases) {
        // Each window is tried alone, frontmost, with the zoom prefix and nothing kept.
        const auto picked = KeyScreens::pick({c.window}, {c.window.id}, "us.zoom.", std::nullopt);
        EXPECT_EQ(picked.has_value(), c.candidate) << c.label;
        if (picked) {
            EXPECT_EQ(*picked, c.window) << c.label;
        }
    }
    // Among candidates the choice rule decides.
    EXPECT_EQ(
        KeyScreens::pick({window(1, "Chat", big), window(2, "Zoom Meeting", big)}, {1, 2}, "us.zoom.", std::nullopt)
            ->id,
        2u);
}

}  // namespace
