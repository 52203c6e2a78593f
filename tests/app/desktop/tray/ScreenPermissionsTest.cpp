/*
 * Checks the shell's permission prompts on ShellFixture's fakes. Screen Recording is refused with
 * one alert per run unless the person asks through the menu. Accessibility is switched on only
 * through the alert's switch-on button. The key-screens toggle stores its switch and, while a
 * recording runs, starts or stops screen capture at once.
 */
#include "app/desktop/tray/ShellFixture.h"

#include "app/desktop/PermissionAlerts.h"

using namespace norvex;
using namespace norvex::test;

namespace {

using ScreenPermissionsTest = ShellFixture;

}  // namespace

// Each refused check of `mayCaptureScreen` after the first stays silent, but a request from the
// menu always raises the alert.
TEST_F(ScreenPermissionsTest, ScreenRecordingIsAskedForOncePerRunUnlessTheMenuAsks)
{
    capture->screenAllowed = true;
    EXPECT_TRUE(shell->mayCaptureScreen());
    EXPECT_TRUE(alerts->asked.empty());

    capture->screenAllowed = false;
    EXPECT_FALSE(shell->mayCaptureScreen());
    EXPECT_FALSE(shell->mayCaptureScreen());
    ASSERT_EQ(alerts->asked.size(), 1u) << "the second refusal says nothing";
    EXPECT_EQ(alerts->asked.front(), screenRecordingMissingAlert());

    // With key screens on and no permission, the menu carries the permission entry; choosing it
    // and the `screenSettings` action each raise the alert, so the count goes 1 + 2 = 3.
    defaults->set("keyScreens", true);
    openMenu();
    ASSERT_TRUE(item->choose("Key screens: needs Screen Recording permission…"));
    shell->menuAction(MenuAction::screenSettings);
    EXPECT_EQ(alerts->asked.size(), 3u) << "asked for, it is said every time";
}

TEST_F(ScreenPermissionsTest, AccessibilityIsSwitchedOnOnlyWhenThePersonChoosesIt)
{
    const struct {
        const char* name;
        bool trusted;
        int button;
        int switchRequests;
    } cases[] = {
        {"already on", true, -1, 0},
        {"cancelled", false, 1, 0},
        {"closed", false, -1, 0},
        {"switched on", false, kAccessibilitySwitchOnButton, 1},
    };
    // Requests and alerts are reset per case, so each count belongs to that case alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        capture->accessibility = c.trusted;
        accessibility->requests = 0;
        alerts->asked.clear();
        shell->menuAction(MenuAction::accessibilitySettings);
        // An already trusted process gets no alert at all, so there is nothing to answer.
        EXPECT_EQ(alerts->asked.size(), c.trusted ? 0u : 1u);
        // -1 answers the "closed" case: the box goes away with no button, which switches nothing
        // on.
        if (!c.trusted) alerts->answer(c.button);
        EXPECT_EQ(accessibility->requests, c.switchRequests);
    }
}

TEST_F(ScreenPermissionsTest, KeyScreensFollowTheSwitchAtOnce)
{
    LogTail tail;
    shell->toggleKeyScreens();
    // The first toggle starts from a missing pref, which reads as on, so it turns the switch off.
    EXPECT_FALSE(defaults->switchOn("keyScreens")) << "missing counts as on";
    EXPECT_NE(tail.added().find("capture key screens: off"), std::string::npos);
    shell->toggleKeyScreens();
    // Back on while idle: only the pref changes and no capture starts.
    EXPECT_TRUE(capture->screens.empty()) << "idle: only the switch is stored";

    attachSession();
    // Attaching with the switch on starts screen capture along with the recording.
    ASSERT_NE(state().recording.screens, nullptr);
    seams->events.clear();
    shell->toggleKeyScreens();
    EXPECT_TRUE(seams->has("screens.stop"));
    EXPECT_EQ(state().recording.screens, nullptr);
    shell->toggleKeyScreens();
    EXPECT_NE(state().recording.screens, nullptr) << "on again while recording starts them";
    // Toggling restarts capture inside the running recording and sends no new start request to the
    // server.
    EXPECT_EQ(requestsTo("/api/live/start").size(), 0u) << "without a new recording";
}
