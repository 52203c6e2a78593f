/*
 * Checks the tray status item on a fake desktop. show() sets the symbol, tint, badge and tooltip
 * that the fake tray host sees, and clicks and choices from the exported menu travel back to the
 * app. Every icon must stand out on both a dark and a light panel. The helpers blend each covered
 * icon pixel over a panel color and take the luminance contrast ratio against that panel. The
 * fixture shares one FakeColorScheme with the item, so a test can switch the scheme the item draws
 * for. Several tests wait until the tray's tooltip matches the one just shown before reading the
 * icon.
 */
#include "platform/desktop/linux/QtStatusItem.h"
#include "platform/desktop/linux/StatusIconPainter.h"
#include "support/FakeColorScheme.h"
#include "support/FakeDesktop.h"
#include "support/MenuEntries.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace norvex;
using namespace norvex::test;

namespace {

// The red recording look; the title keeps a leading space, which the item trims.
StatusLook recording(std::string title)
{
    StatusLook look;
    look.symbol = StatusSymbol::recordCircleFill;
    look.tint = StatusTint::red;
    look.title = std::move(title);
    look.tooltip = "Recording the call and your microphone. Click to pause or stop.";
    look.accessibleName = "norvex — recording";
    return look;
}

// Each channel may differ by up to 39 of 255, so a scaled or smoothed icon still matches.
bool nearOnTray(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

double luminance(const QColor& color)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// A ratio from 1 to 21: the lighter luminance plus 0.05, over the darker plus 0.05. White on black
// is 1.05 / 0.05 = 21. White on the dark panel is about 13.2, but on the light panel (luminance
// about 0.871) only about 1.14.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The two panel grays differ from each other by about 11.6:1.
const QColor kDarkPanel(0x30, 0x30, 0x30);
const QColor kLightPanel(0xF0, 0xF0, 0xF0);

// What of a tray icon stands out from the panel it sits on.
struct OnPanel {
    int covered = 0;   // pixels the symbol covers
    int legible = 0;   // of those, laid on the panel, ones that differ from it by 3:1 (as asked of graphics)
    int readable = 0;  // of those, ones that differ from it by 4.5:1 (as asked of text)
    // With no covered pixels, the share is 0 instead of a division by zero.
    double share() const { return covered ? static_cast<double>(legible) / covered : 0; }
};

OnPanel onPanel(const QImage& icon, const QColor& panel)
{
    OnPanel seen;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor pixel = icon.pixelColor(x, y);
            const double alpha = pixel.alphaF();
            // Pixels under half opacity count as background, not as part of the symbol.
            if (alpha < 0.5) continue;
            ++seen.covered;
            // Blends the pixel over the panel by its alpha. For example, white at alpha 0.6 over
            // the dark panel gives 0.6 + 0.4 × 0.188 ≈ 0.675 per channel.
            const QColor shown = QColor::fromRgbF(alpha * pixel.redF() + (1 - alpha) * panel.redF(),
                                                  alpha * pixel.greenF() + (1 - alpha) * panel.greenF(),
                                                  alpha * pixel.blueF() + (1 - alpha) * panel.blueF());
            const double ratio = contrast(shown, panel);
            if (ratio >= 3) ++seen.legible;
            if (ratio >= 4.5) ++seen.readable;
        }
    }
    return seen;
}

// The status item on the X server, shown by the fake desktop's tray host.
class StatusItemOnTray : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A missing fake desktop, display or xcb platform skips the test rather than failing it.
        desktop = requireFakeDesktop();
        if (!desktop) GTEST_SKIP();
        if (!requireDisplay()) GTEST_SKIP();
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform";
        item = std::make_unique<QtStatusItem>(scheme);
        ASSERT_TRUE(item->present()) << "Qt found no tray host on the fake desktop";
        // Records the menuGesture flag of each click: false for activation, true for the menu
        // gesture.
        item->onClick = [this](bool menuGesture) { clicks.push_back(menuGesture); };
        tray = desktop->tray();
    }

    FakeDesktop* desktop = nullptr;
    FakeStatusNotifierWatcher* tray = nullptr;
    // Shared with the item, so scheme->set() changes what the item draws.
    std::shared_ptr<FakeColorScheme> scheme = std::make_shared<FakeColorScheme>();
    std::unique_ptr<QtStatusItem> item;
    std::vector<bool> clicks;
};

}  // namespace

TEST(StatusItemTooltip, TheTitleLeadsUnlessTheTooltipOpensWithIt)
{
    const struct {
        std::string title, tooltip, shown;
    } cases[] = {
        {" 1:05", "Recording the call only.", "1:05\nRecording the call only."},
        {" Paused", "Paused — nothing is being recorded.", "Paused — nothing is being recorded."},
        {" 12", "Recording the Zoom call. Click within 12 s.", "12\nRecording the Zoom call. Click within 12 s."},
        {"", "Click to record the meeting.", "Click to record the meeting."},
    };
    // The title is trimmed and put on its own line above the tooltip. "Paused" is left out because
    // its tooltip already starts with it, and an empty title leaves only the tooltip. "12" appears
    // inside its tooltip but not at the start, so it still leads.
    for (const auto& c : cases) {
        StatusLook look;
        look.title = c.title;
        look.tooltip = c.tooltip;
        EXPECT_EQ(QtStatusItem::toolTipText(look).toStdString(), c.shown) << c.title;
    }
}

TEST_F(StatusItemOnTray, TheTrayShowsTheTitleAboveTheTooltipAndTheTintedSymbol)
{
    item->show(recording(" 1:05"));
    ASSERT_TRUE(tray->waitForItem());
    EXPECT_EQ(tray->toolTip().value_or("?"), "1:05\nRecording the call and your microphone. Click to pause or stop.");
    const QImage icon = tray->icon();
    ASSERT_FALSE(icon.isNull());
    // The centre pixel should be near 0xFF3B30, the red tint.
    EXPECT_TRUE(nearOnTray(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(0xFF, 0x3B, 0x30)));

    StatusLook countdown;
    countdown.symbol = StatusSymbol::timer;
    countdown.title = " 12";
    countdown.tooltip = "Recording the Zoom call. Click within 12 s to cancel and delete it.";
    countdown.badge = 12;
    item->show(countdown);
    EXPECT_EQ(tray->toolTip().value_or("?"), "12\nRecording the Zoom call. Click within 12 s to cancel and delete it.");
    const QImage badged = tray->icon();
    ASSERT_FALSE(badged.isNull());
    // The badge is sampled low in the icon, at 69% across and 94% down.
    EXPECT_TRUE(
        nearOnTray(badged.pixelColor(badged.width() * 69 / 100, badged.height() * 94 / 100), QColor(0xFF, 0x3B, 0x30)))
        << "the seconds sit in a red badge";
}

TEST_F(StatusItemOnTray, OnlyAChangedSymbolSetsANewIcon)
{
    item->show(recording(" 0:01"));
    item->show(recording(" 0:01"));
    // The same look shown twice sets only one icon.
    EXPECT_EQ(item->iconChanges(), 1);
    item->show(recording(" 0:02"));
    EXPECT_EQ(item->iconChanges(), 1) << "a ticking clock only changes the tooltip";
    ASSERT_TRUE(tray->waitForItem());
    // The tooltip's first line is the trimmed title of the last show().
    EXPECT_EQ(tray->toolTip().value_or("?").section('\n', 0, 0), "0:02");

    StatusLook paused = recording(" Paused");
    paused.symbol = StatusSymbol::pauseCircleFill;
    paused.tint = StatusTint::gray;
    item->show(paused);
    // A new symbol and tint set the second icon.
    EXPECT_EQ(item->iconChanges(), 2);
}

TEST_F(StatusItemOnTray, ClicksFromTheTrayReachTheApp)
{
    item->show(recording(" 0:01"));
    // Activation first, then the menu gesture; each reports through onClick.
    ASSERT_TRUE(tray->activate());
    ASSERT_TRUE(tray->contextMenu());
    ASSERT_TRUE(runEventsUntil([this] { return clicks.size() == 2; }));
    EXPECT_EQ(clicks, (std::vector<bool>{false, true})) << "a left click, then the menu gesture";
}

TEST_F(StatusItemOnTray, TheMenuPopsUpAtThePointerAndReportsTheChoice)
{
    item->show(recording(" 0:01"));
    MenuEntry stop;
    stop.title = "Stop and finish";
    stop.command = 7;
    std::vector<MenuEntry> chosen;
    item->popUpMenu({stop}, [&chosen](const MenuEntry& entry) { chosen.push_back(entry); });
    // The popped-up menu, reached to trigger its action directly.
    QMenu* menu = item->openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(runEventsUntil([menu] { return menu->isVisible(); }));
    menu->actions().at(0)->trigger();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].command, 7);

    // A second opening replaces the first.
    item->popUpMenu({stop}, nullptr);
    // The replacing menu has no callback; it is closed so it does not stay open after the test.
    EXPECT_NE(item->openMenu(), nullptr);
    item->openMenu()->close();
}

TEST_F(StatusItemOnTray, EveryStateReadsOnDarkAndLightPanelsAndPlainSymbolsFollowTheScheme)
{
    const struct {
        const char* state;
        StatusSymbol symbol;
        StatusTint tint;
        // The timer states carry seconds badges, 27 and 9, which are drawn red and white whatever
        // the scheme.
        std::optional<int> badge;
    } states[] = {
        {"idle", StatusSymbol::mark, StatusTint::plain, std::nullopt},
        {"starting", StatusSymbol::ellipsisCircle, StatusTint::plain, std::nullopt},
        {"cancel window", StatusSymbol::timer, StatusTint::plain, 27},
        {"bot prompt", StatusSymbol::timer, StatusTint::plain, 9},
        {"note", StatusSymbol::exclamationCircle, StatusTint::plain, std::nullopt},
        {"recording", StatusSymbol::recordCircleFill, StatusTint::red, std::nullopt},
        {"paused", StatusSymbol::pauseCircleFill, StatusTint::gray, std::nullopt},
        {"warned", StatusSymbol::recordCircleFill, StatusTint::orange, std::nullopt},
        {"microphone silent", StatusSymbol::exclamationTriangleFill, StatusTint::orange, std::nullopt},
    };
    const struct {
        const char* name;
        ColorScheme scheme;
    } schemes[] = {
        {"no scheme", ColorScheme::none}, {"dark scheme", ColorScheme::dark}, {"light scheme", ColorScheme::light}};
    for (const auto& s : schemes) {
        // The scheme is set once per round over all states.
        scheme->set(s.scheme);
        for (const auto& c : states) {
            SCOPED_TRACE(std::string(s.name) + ", " + c.state);
            StatusLook look;
            look.symbol = c.symbol;
            look.tint = c.tint;
            look.badge = c.badge;
            // The tooltip names the scheme and the state, unique in each round, so the wait ends
            // only once the tray shows this look and the icon read belongs to it.
            look.tooltip = std::string(s.name) + " " + c.state;
            item->show(look);
            ASSERT_TRUE(runEventsUntil([&] { return tray->toolTip() == QString::fromStdString(look.tooltip); }));
            const QImage icon = tray->icon();
            ASSERT_FALSE(icon.isNull());
            const OnPanel dark = onPanel(icon, kDarkPanel);
            const OnPanel light = onPanel(icon, kLightPanel);
            // More than 100 covered pixels shows the symbol was drawn at all.
            ASSERT_GT(dark.covered, 100) << "the symbol is drawn";
            // At least 15% of covered pixels must reach 3:1 on each panel; a light symbol with a
            // dark rim, or the reverse, passes on both.
            EXPECT_GE(dark.share(), 0.15) << dark.legible << " of " << dark.covered << " stand out on a dark panel";
            EXPECT_GE(light.share(), 0.15) << light.legible << " of " << light.covered << " stand out on a light panel";
            if (c.tint == StatusTint::plain && !c.badge) {
                // The symbol itself is light unless the desktop asks for light; its rim has the other
                // tone. (A badge is red and white whatever the scheme.)
                if (s.scheme == ColorScheme::light) {
                    EXPECT_GT(light.share(), dark.share());
                } else {
                    EXPECT_GT(dark.share(), light.share());
                }
            }
        }
    }
}

// The idle symbol shows most of the time. A tray draws it at its own size, 22 px on most panels,
// from whichever of the item's pictures it picks, scaled: at that size its strokes read as text
// does on dark and light panels alike, whatever scheme the desktop reports.
TEST_F(StatusItemOnTray, TheIdleSymbolReadsAsTextAt22PixelsOnDarkAndLightPanels)
{
    // Each picture at least 22 px wide is scaled down to 22 px; smaller ones are skipped rather
    // than enlarged. At least 100 of the 484 pixels must reach 4.5:1 on each panel.
    constexpr int kShownPx = 22;
    constexpr int kLeastReadable = 100;
    for (const ColorScheme desktop : {ColorScheme::none, ColorScheme::dark, ColorScheme::light}) {
        scheme->set(desktop);
        StatusLook idle;
        idle.symbol = StatusSymbol::mark;
        // The tooltip is unique to each scheme, so the wait tells the rounds apart.
        idle.tooltip = "idle " + std::to_string(static_cast<int>(desktop));
        item->show(idle);
        ASSERT_TRUE(runEventsUntil([&] { return tray->toolTip() == QString::fromStdString(idle.tooltip); }));
        for (const QImage& picture : tray->icons()) {
            if (picture.width() < kShownPx) continue;
            // The aspect ratio is ignored, so every picture is drawn square at 22 by 22.
            const QImage shown = picture.scaled(kShownPx, kShownPx, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            for (const QColor& panel : {kDarkPanel, kLightPanel}) {
                const OnPanel seen = onPanel(shown, panel);
                EXPECT_GE(seen.readable, kLeastReadable)
                    << "from the " << picture.width() << " px picture, " << seen.readable << " of " << seen.covered
                    << " pixels read on " << panel.name().toStdString();
            }
        }
    }
}

TEST_F(StatusItemOnTray, TheTrayDrawsTheMenuAsItIsNowAndPicksFromIt)
{
    item->show(recording(" 0:01"));
    MenuEntry login = menuEntry(MenuEntry::Kind::action, "Open at login", 3);
    login.checked = false;
    MenuEntry settings = menuEntry(MenuEntry::Kind::submenu, "Settings");
    settings.submenu = {login};
    MenuEntry quit = menuEntry(MenuEntry::Kind::action, "Quit norvex", 4);
    quit.shortcut = "Ctrl+Q";
    // Builds five entries and sets the login check on the copy inside menu[3], leaving settings
    // itself unchanged.
    const auto entries = [&](const std::string& line, const std::string& action, bool loginOn) {
        std::vector<MenuEntry> menu{menuEntry(MenuEntry::Kind::line, line),
                                    menuEntry(MenuEntry::Kind::action, action, 1),
                                    menuEntry(MenuEntry::Kind::separator, ""), settings, quit};
        menu[3].submenu[0].checked = loginOn;
        return menu;
    };
    std::vector<MenuEntry> chosen;
    const auto choose = [&chosen](const MenuEntry& entry) { chosen.push_back(entry); };

    item->setMenu(entries("Recording · 0:01", "Pause", false), choose);
    // tray->menu() returns the exported menu by value, so it is read again after each setMenu().
    std::optional<FakeStatusNotifierWatcher::MenuItem> menu = tray->menu();
    ASSERT_TRUE(menu) << "the item exports its menu";
    ASSERT_EQ(menu->children.size(), 5u);
    EXPECT_FALSE(menu->children[0].enabled) << "a line";
    EXPECT_EQ(menu->children[0].label, "Recording · 0:01");
    EXPECT_TRUE(menu->children[1].enabled);
    EXPECT_TRUE(menu->children[2].separator);
    ASSERT_NE(menu->find("Open at login"), nullptr);
    EXPECT_EQ(menu->find("Open at login")->checked, false);
    // The clock line's id, kept to compare after the next update.
    const int clockId = menu->children[0].id;

    item->setMenu(entries("Recording · 0:02", "Pause", false), choose);
    menu = tray->menu();
    ASSERT_TRUE(menu);
    ASSERT_NE(menu->find("Recording · 0:02"), nullptr);
    EXPECT_EQ(menu->find("Recording · 0:02")->id, clockId) << "a ticking clock changes its entry in place";

    item->setMenu(entries("Paused", "Resume recording", true), choose);
    menu = tray->menu();
    ASSERT_TRUE(menu);
    // find() gives nullptr for a label the menu no longer has.
    EXPECT_EQ(menu->find("Pause"), nullptr);
    ASSERT_NE(menu->find("Resume recording"), nullptr);
    EXPECT_EQ(menu->find("Open at login")->checked, true);

    // A click in the tray-drawn menu by id must reach the choice callback.
    ASSERT_TRUE(tray->clickMenuEntry(menu->find("Resume recording")->id));
    ASSERT_TRUE(runEventsUntil([&chosen] { return !chosen.empty(); }));
    EXPECT_EQ(chosen[0].title, "Resume recording");
    EXPECT_EQ(chosen[0].command, 1);
    EXPECT_TRUE(clicks.empty()) << "the tray drew the menu; the item heard no click";
}

TEST_F(StatusItemOnTray, TheTraysMenuShowsSiteTextAsWritten)
{
    // Titles holding & and _ that a menu could take as access-key markers.
    const std::vector<std::string> titles = {"Signed in as jo_ann@example.com", "Q&A with Tom & Jerry", "__init__ & co",
                                             "R&D_", "Notes_"};
    std::vector<MenuEntry> entries;
    for (const std::string& title : titles) entries.push_back(menuEntry(MenuEntry::Kind::line, title));
    item->show(recording(" 0:01"));
    // No callback is given; only the labels are read.
    item->setMenu(entries, nullptr);
    const std::optional<FakeStatusNotifierWatcher::MenuItem> menu = tray->menu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->children.size(), titles.size());
    // Each label must equal its title character for character.
    for (size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(menu->children[i].label.toStdString(), titles[i]);
}
