// The agent display panels beside a real session panel on the X server.
#include "RealWindowsFixture.h"

namespace norvex::test {
namespace {

// Fixture over real windows with four displays. L3 has an empty agent, and L4's agent holds the
// "[*]" characters.
struct DisplayPanels : RealWindows {
    void SetUp() override
    {
        RealWindows::SetUp();
        // A failed or skipped base setup leaves no store or controller to use.
        if (HasFatalFailure() || IsSkipped()) return;
        snapshot(R"({"version":1,"displays":{)"
                 R"("L1":{"agent":"Skeptic","title":"Claims","rev":1},)"
                 R"("L2":{"agent":"Numbers","title":"Sums","rev":1},)"
                 R"("L3":{"agent":"","title":"Open points","rev":1},)"
                 R"("L4":{"agent":"Q[*]A","title":"More claims","rev":1}}})");
        ASSERT_EQ(store->displays().size(), 4u);
        open(store).show(false);
        // Waits until the panel is on screen, because the display positions are worked out from
        // its frame.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->panel()));
    }
    QRect frameOf(const std::string& id) const { return controller->displayPanel(id)->frame(); }
};

TEST_F(DisplayPanels, OpenInACascadeLeftOfThePanel)
{
    for (const char* id : {"L1", "L2", "L3"}) store->onOpenDisplay(id);
    // The panel's left edge is at 884 and its top at 12: each display 12 further left, then 24
    // left and 28 down per step.
    EXPECT_EQ(frameOf("L1"), QRect(452, 12, 420, 480));
    EXPECT_EQ(frameOf("L2"), QRect(428, 40, 420, 480));
    EXPECT_EQ(frameOf("L3"), QRect(404, 68, 420, 480));
    EXPECT_EQ(controller->displayPanel("L1")->windowTitle(), "Skeptic");
    // An empty agent name falls back to "norvex" as the title.
    EXPECT_EQ(controller->displayPanel("L3")->windowTitle(), "norvex");
    EXPECT_TRUE(store->displayModels().at("L2")->open());

    controller->displayPanel("L1")->close();
    EXPECT_FALSE(controller->displayPanel("L1")->isVisible());
    EXPECT_FALSE(store->displayModels().at("L1")->open());
    EXPECT_EQ(controller->openDisplays(), (std::vector<std::string>{"L2", "L3"}));
    store->onOpenDisplay("L4");
    // With two displays open, L4 takes the third cascade step, the same frame L3 got.
    EXPECT_EQ(frameOf("L4"), QRect(404, 68, 420, 480));
    // The agent's name shows as the site wrote it.
    EXPECT_EQ(controller->displayPanel("L4")->windowHandle()->title(), "Q[*]A");
}

TEST_F(DisplayPanels, HideWithTheBubbleAndComeBackWithThePanel)
{
    store->onOpenDisplay("L1");
    store->onOpenDisplay("L2");
    controller->displayPanel("L2")->close();
    // Minimizing hides the open displays. Restoring shows only those that were open.
    controller->setMinimized(true);
    EXPECT_FALSE(controller->displayPanel("L1")->isVisible());
    advance(200);
    controller->setMinimized(false);
    EXPECT_TRUE(controller->displayPanel("L1")->isVisible());
    // A closed one stays closed.
    EXPECT_FALSE(controller->displayPanel("L2")->isVisible());
    // Hiding the controller hides its displays too.
    controller->hide();
    EXPECT_FALSE(controller->displayPanel("L1")->isVisible());
    EXPECT_FALSE(controller->isShown());
}

TEST_F(DisplayPanels, AnUnknownDisplayOpensNothing)
{
    store->onOpenDisplay("L9");
    EXPECT_EQ(controller->displayPanel("L9"), nullptr);
    EXPECT_TRUE(controller->openDisplays().empty());
}

TEST_F(DisplayPanels, AMovedDisplayIsRememberedByItsId)
{
    store->onOpenDisplay("L1");
    QWidget* panel = controller->displayPanel("L1");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // Settling and advancing before the clear keep the writes from opening out of the count.
    settle();
    advance(1000);
    windowDefaults->writes.clear();
    panel->move(100, 50);
    ASSERT_TRUE(frameBecomes(panel, QRect(100, 50, 420, 480)));
    settle();
    advance(500);
    // One move must give exactly one write under the display's id.
    EXPECT_EQ(windowDefaults->writesOf("displayFrame.L1"), 1);
    // The stored y is 270, not the widget's 50: the saved frame uses a different origin than Qt's
    // top-left.
    EXPECT_EQ(windowDefaults->text("displayFrame.L1"), "{{100, 270}, {420, 480}}");

    // Closed and opened again, it comes back where it was left.
    panel->close();
    // A move while the panel is closed does not count; reopening restores the remembered frame.
    panel->move(600, 300);
    store->onOpenDisplay("L1");
    EXPECT_EQ(frameOf("L1"), QRect(100, 50, 420, 480));
}

}  // namespace
}  // namespace norvex::test
