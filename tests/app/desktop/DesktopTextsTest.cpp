/*
 * Checks desktop texts: how the apps using the microphone are named and joined into the rebuild
 * log line, and whether each alert asks a question or warns.
 */
#include "app/desktop/MicrophoneTexts.h"
#include "app/desktop/PermissionAlerts.h"
#include "app/desktop/SchemeLink.h"
#include "app/desktop/StatusMenu.h"

#include <gtest/gtest.h>

using namespace norvex;

TEST(MicrophoneTexts, UsersAreNamedByTheCallTableThenTheInstalledEntryThenTheirId)
{
    // The first matching row wins, so both ids under the first row's id come out with its name and
    // the later, more exact row is never used.
    const std::vector<CallAppRow> callApps = {
        {"us.zoom.", "Zoom"}, {"us.zoom.xos", "Zoom (not first)"}, {"org.mozilla.firefox", "Firefox"}};
    // Answers for one id only, so the id no row or entry knows falls through to being shown as
    // itself.
    const InstalledName installed = [](const std::string& id) -> std::optional<std::string> {
        if (id == "org.gnome.Recorder") return "Sound Recorder";
        return std::nullopt;
    };
    const std::vector<std::string> names = microphoneUserNames(
        {"us.zoom.xos", "org.mozilla.firefox", "org.gnome.Recorder", "com.unknown.tool", "us.zoom.helper"}, callApps,
        installed);
    // Sorting is by id, not by name, which is why the raw com. id leads ahead of the org. and us.
    // ids.
    const std::vector<std::string> expected = {"com.unknown.tool", "Sound Recorder", "Firefox", "Zoom", "Zoom"};
    EXPECT_EQ(names, expected) << "sorted by id, first matching row, duplicates kept";
    EXPECT_EQ(microphoneUsersText(names), "com.unknown.tool, Sound Recorder, Firefox, Zoom, Zoom");
    // An empty list reads as nobody, which is the text the rebuild line then embeds.
    EXPECT_EQ(microphoneUsersText({}), "nobody");
    EXPECT_EQ(microphoneRebuildLine("nobody"),
              "microphone: exact zeros for 30 s; rebuilding the capture (also using the microphone: nobody)");
}

TEST(AlertTexts, QuestionsAskAndWhatWentWrongWarns)
{
    const SessionPage session{"app.norvex.example", "https://app.norvex.example", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
    const struct {
        Alert alert;
        Alert::Kind kind;
    } cases[] = {
        {screenRecordingMissingAlert(), Alert::Kind::warning},
        {accessibilityRequestAlert(), Alert::Kind::question},
        {linkQuestion(session, true), Alert::Kind::question},
        {removeBotQuestion(), Alert::Kind::question},
    };
    // Only the kind is compared; the message is streamed to tell a failing alert apart.
    for (const auto& c : cases) EXPECT_EQ(c.alert.kind, c.kind) << c.alert.message;
}
