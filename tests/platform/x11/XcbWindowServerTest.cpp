// The window server against a real X server of the test's own, without a window manager and
// under openbox.
#include "platform/x11/linux/XcbWindowServer.h"
#include "support/PrivateDisplay.h"
#include "support/TestEnvironment.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>

using namespace norvex;
using namespace norvex::test;

namespace {

// Returns a copy of the first entry whose id matches, or nullopt when there is none. The tests
// search rather than index because windows() lists every window on the display, not only the ones
// a test opened.
std::optional<WindowInfo> find(const std::vector<WindowInfo>& windows, WindowId id)
{
    for (const auto& window : windows) {
        if (window.id == id) return window;
    }
    return std::nullopt;
}

// Every test runs twice, once per bool value. The instantiation below names the runs "none" and
// "openbox", and SetUp passes the value into the display options.
class XcbWindowServerTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Each test starts a fresh 1280×800 display, which is why screens() is later expected to
        // be the single rect {0, 0, 1280, 800}.
        display = std::make_unique<PrivateDisplay>(PrivateDisplay::Options{1280, 800, GetParam(), true});
        ASSERT_TRUE(display->ok()) << display->error();
        // If the assert above fails, gtest stops in SetUp and skips the test body. So the server
        // is only built against a display that came up, and each test can use it without a null
        // check.
        server = std::make_unique<XcbWindowServer>(display->name());
    }

    // binaryName is always copied into the options, even when empty. The first test depends on the
    // window opened with "zoom" reporting its own bundle id, while a window opened without a
    // binary name reports the default one.
    std::unique_ptr<TestWindow> open(const std::string& title, QRect geometry = {100, 100, 800, 600},
                                     const std::string& binaryName = {})
    {
        auto options = TestWindow::on(display->name(), title, geometry);
        options.binaryName = binaryName;
        return TestWindow::open(options);
    }

    // The window manager restacks and marks windows after the client asked, so wait for it.
    bool frontIs(WindowId id)
    {
        // runEventsUntil retries this check and returns its result. An empty order counts as "not
        // yet", so a display with no mapped windows never passes.
        return runEventsUntil([&] {
            const auto order = server->frontOrder();
            return !order.empty() && order.front() == id;
        });
    }

    std::unique_ptr<PrivateDisplay> display;
    std::unique_ptr<XcbWindowServer> server;
};

TEST_P(XcbWindowServerTest, ListsWindowsWithTitlesClientFramesAndOwners)
{
    // Each window gets its own geometry, so the frames read back can be compared with the exact
    // rects requested. Under openbox this shows that the frame is the client area and leaves out
    // decorations.
    auto zoom = open("Zoom Meeting", {100, 120, 800, 600}, "zoom");
    // The non-ASCII title checks that UTF-8 text comes back byte for byte.
    auto notes = open("Notes – ünïcode", {300, 200, 640, 480});
    ASSERT_TRUE(zoom->ok() && notes->ok());

    const auto windows = server->windows();
    const auto meeting = find(windows, zoom->windowId());
    const auto other = find(windows, notes->windowId());
    ASSERT_TRUE(meeting && other);
    EXPECT_EQ(meeting->title, std::string("Zoom Meeting"));
    EXPECT_EQ(other->title, std::string("Notes – ünïcode"));
    EXPECT_EQ(meeting->frame, (ScreenRect{100, 120, 800, 600}));
    EXPECT_EQ(other->frame, (ScreenRect{300, 200, 640, 480}));
    // An ordinary top-level window is expected at layer 0.
    EXPECT_EQ(meeting->layer, 0);
    EXPECT_TRUE(meeting->onScreen && other->onScreen);
    EXPECT_EQ(meeting->ownerPid, zoom->pid());
    EXPECT_EQ(meeting->ownerBundleId, std::string("us.zoom.xos"));
    EXPECT_EQ(other->ownerPid, notes->pid());
    EXPECT_EQ(other->ownerBundleId, std::string("norvex-test-window"));

    // windowExists is checked separately because it answers for a single id without the caller
    // searching the full list.
    EXPECT_TRUE(server->windowExists(zoom->windowId()));
    EXPECT_EQ(server->screens(), (std::vector<ScreenRect>{{0, 0, 1280, 800}}));
    EXPECT_TRUE(server->screenRecordingAllowed());
}

TEST_P(XcbWindowServerTest, FrontOrderFollowsRaisingAndLeavesOutHiddenWindows)
{
    auto first = open("first");
    auto second = open("second", {200, 200, 600, 400});
    ASSERT_TRUE(first->ok() && second->ok());
    // second was opened last, so it should end up in front without any explicit raise.
    EXPECT_TRUE(frontIs(second->windowId()));

    ASSERT_TRUE(first->command("raise"));
    EXPECT_TRUE(frontIs(first->windowId()));
    // windows() and frontOrder() must agree on order: index 0 is the frontmost window.
    EXPECT_EQ(server->windows().front().id, first->windowId()) << "the list runs front to back";

    // Unmapping takes the window out of frontOrder() only. It stays in windows() with onScreen
    // false, and windowExists still reports it.
    ASSERT_TRUE(first->command("unmap"));
    EXPECT_TRUE(frontIs(second->windowId()));
    const auto order = server->frontOrder();
    EXPECT_EQ(std::count(order.begin(), order.end(), first->windowId()), 0);
    const auto hidden = find(server->windows(), first->windowId());
    ASSERT_TRUE(hidden) << "a hidden window is still listed";
    EXPECT_FALSE(hidden->onScreen);
    EXPECT_TRUE(server->windowExists(first->windowId()));

    ASSERT_TRUE(second->command("close"));
    // Destruction reaches the server asynchronously, so the check is polled before the list is
    // inspected.
    EXPECT_TRUE(runEventsUntil([&] { return !server->windowExists(second->windowId()); }));
    EXPECT_FALSE(find(server->windows(), second->windowId()));
}

TEST_P(XcbWindowServerTest, NoWindowsWhileTheDisplayIsGoneAndAgainOnceItIsBack)
{
    auto window = open("Zoom Meeting");
    ASSERT_TRUE(window->ok());
    ASSERT_FALSE(server->windows().empty());
    // With the display gone, every query answers empty or false instead of failing or hanging.
    display->kill();
    EXPECT_TRUE(server->windows().empty());
    EXPECT_TRUE(server->frontOrder().empty());
    EXPECT_TRUE(server->screens().empty());
    EXPECT_FALSE(server->windowExists(window->windowId()));
    EXPECT_FALSE(server->screenRecordingAllowed());

    // The same server object is reused after the restart without being rebuilt, so it has to
    // reconnect on its own.
    ASSERT_TRUE(display->restart()) << display->error();
    EXPECT_TRUE(server->screenRecordingAllowed());
    EXPECT_EQ(server->screens(), (std::vector<ScreenRect>{{0, 0, 1280, 800}}));
    auto again = open("Zoom Meeting");
    ASSERT_TRUE(again->ok());
    EXPECT_TRUE(find(server->windows(), again->windowId()));
}

// The name generator gives each run a readable suffix in place of the default parameter index.
INSTANTIATE_TEST_SUITE_P(WindowManagers, XcbWindowServerTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "openbox" : "none"; });

}  // namespace

namespace {

// Writes or removes a window's properties as any other client of the display could.
class PropertyWriter {
public:
    // Opens its own connection, so the writes come from a client other than both the test window
    // and the server under test.
    explicit PropertyWriter(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {}
    ~PropertyWriter() { xcb_disconnect(connection_); }

    xcb_atom_t atom(const std::string& name)
    {
        // only_if_exists is 0, so the atom is created if it does not exist yet. A null reply
        // yields XCB_NONE.
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }
    void set(xcb_window_t window, const std::string& property, xcb_atom_t type, const std::string& bytes)
    {
        // Format 8 with length bytes.size() stores the bytes unchanged. This lets the test write
        // bytes that are not valid UTF-8, as well as Latin-1 text.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(property), type, 8,
                            static_cast<uint32_t>(bytes.size()), bytes.data());
        sync();
    }
    void setCardinal(xcb_window_t window, const std::string& property, uint32_t value)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_CARDINAL, 32, 1,
                            &value);
        sync();
    }
    void remove(xcb_window_t window, const std::string& property)
    {
        xcb_delete_property(connection_, window, atom(property));
        sync();
    }

private:
    // The reply to a focus query arrives only after the X server has processed every earlier
    // request on this connection. Once sync returns, the property change is therefore visible to
    // the server under test.
    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }
    xcb_connection_t* connection_;
};

TEST(XcbWindowServerInputTest, TitlesFromOtherClientsAreBoundedAndOwnersComeFromTheServer)
{
    // Default options; this test only needs one plain window.
    PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    TestWindow window(TestWindow::on(display.name(), "Test window"));
    ASSERT_TRUE(window.ok()) << window.error();
    XcbWindowServer server(display.name());
    PropertyWriter writer(display.name());
    const xcb_atom_t utf8 = writer.atom("UTF8_STRING");
    // value_or(WindowInfo{}) turns a window missing from the list into a default WindowInfo
    // instead of throwing.
    const auto titleNow = [&] { return find(server.windows(), window.windowId()).value_or(WindowInfo{}).title; };

    writer.set(window.windowId(), "_NET_WM_NAME", utf8, "Meet \xFF\xFE call");
    // Each of the two bytes that are not valid UTF-8 is replaced on its own by the same three-byte
    // sequence, and the text around them is kept.
    EXPECT_EQ(titleNow(), std::string("Meet \xEF\xBF\xBD\xEF\xBF\xBD call"));

    writer.set(window.windowId(), "_NET_WM_NAME", utf8, std::string(100000, 'x'));
    // A 100000-byte title comes back cut to its first 4096 bytes.
    EXPECT_EQ(titleNow(), std::string(4096, 'x'));

    writer.remove(window.windowId(), "_NET_WM_NAME");
    // With _NET_WM_NAME removed, the title falls back to WM_NAME. That property is of type STRING,
    // which ICCCM defines as Latin-1, so the single byte \xE9 is converted to its two-byte UTF-8
    // form.
    writer.set(window.windowId(), "WM_NAME", XCB_ATOM_STRING, "Caf\xE9 call");
    EXPECT_EQ(titleNow(), std::string("Caf\xC3\xA9 call"));

    writer.remove(window.windowId(), "WM_NAME");
    // With neither name property set, the title is an empty optional, not an empty string.
    EXPECT_EQ(titleNow(), std::nullopt);

    // A window may claim any process; the server knows which one made it.
    writer.setCardinal(window.windowId(), "_NET_WM_PID", 1);
    // Writing 1 into _NET_WM_PID leaves ownerPid unchanged at the test window's real process id.
    EXPECT_EQ(find(server.windows(), window.windowId()).value_or(WindowInfo{}).ownerPid, window.pid());
}

}  // namespace
