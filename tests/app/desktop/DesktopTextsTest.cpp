#include "app/desktop/AboutText.h"
#include "app/desktop/MicrophoneTexts.h"
#include "app/desktop/PermissionAlerts.h"
#include "app/desktop/SchemeLink.h"
#include "app/desktop/StatusMenu.h"

#include <gtest/gtest.h>

using namespace norvex;

TEST(MicrophoneTexts, UsersAreNamedByTheCallTableThenTheInstalledEntryThenTheirId)
{
    const std::vector<CallAppRow> callApps = {
        {"us.zoom.", "Zoom"}, {"us.zoom.xos", "Zoom (not first)"}, {"org.mozilla.firefox", "Firefox"}};
    const InstalledName installed = [](const std::string& id) -> std::optional<std::string> {
        if (id == "org.gnome.Recorder") return "Sound Recorder";
        return std::nullopt;
    };
    const std::vector<std::string> names = microphoneUserNames(
        {"us.zoom.xos", "org.mozilla.firefox", "org.gnome.Recorder", "com.unknown.tool", "us.zoom.helper"}, callApps,
        installed);
    const std::vector<std::string> expected = {"com.unknown.tool", "Sound Recorder", "Firefox", "Zoom", "Zoom"};
    EXPECT_EQ(names, expected) << "sorted by id, first matching row, duplicates kept";
    EXPECT_EQ(microphoneUsersText(names), "com.unknown.tool, Sound Recorder, Firefox, Zoom, Zoom");
    EXPECT_EQ(microphoneUsersText({}), "nobody");
    EXPECT_EQ(microphoneRebuildLine("nobody"),
              "microphone: exact zeros for 30 s; rebuilding the capture (also using the microphone: nobody)");
}

TEST(AboutText, VersionAndCredits)
{
    const struct {
        std::optional<std::string> shortVersion, build;
        std::string shown;
    } versions[] = {
        {"1.4", "212", "1.4 (212)"}, {"1.4", std::nullopt, "1.4 (?)"},      {std::nullopt, "", "? (?)"},
        {"0.1.0", "0.1.0", "0.1.0"}, {std::nullopt, std::nullopt, "? (?)"},
    };
    for (const auto& v : versions) EXPECT_EQ(versionText(v.shortVersion, v.build), v.shown) << v.shown;
    const AboutInfo about =
        aboutInfo("0.1.0 (?)", "https://app.norvex.example", "/home/ada/.local/state/norvex-audio.log");
    EXPECT_EQ(about.name, "norvex");
    EXPECT_EQ(about.version, "0.1.0 (?)");
    const std::string tail = "\n\nSite: app.norvex.example\nLog: /home/ada/.local/state/norvex-audio.log";
    EXPECT_EQ(about.credits.substr(about.credits.size() - tail.size()), tail);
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
    for (const auto& c : cases) EXPECT_EQ(c.alert.kind, c.kind) << c.alert.message;
}
