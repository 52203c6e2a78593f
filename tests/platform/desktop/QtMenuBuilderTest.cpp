/*
 * Checks how menu entries become Qt actions. buildMenu() makes a fresh QMenu, and updateMenu()
 * rewrites an existing one in place. An update keeps an action wherever the entry at the same
 * position keeps its kind. Triggering an action passes the entry back through the callback, as the
 * entry now stands. With MenuDrawnBy::tray, an entry that loses its shortcut or check box gets a
 * new action instead.
 */
#include "platform/desktop/linux/QtMenuBuilder.h"
#include "support/MenuEntries.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

using namespace norvex;

using test::menuEntry;

TEST(QtMenuBuilder, EntriesBecomeActionsThatReportThemselves)
{
    // An ampersand, a tab and a newline, to check escaping and flattening of a line entry.
    MenuEntry note = menuEntry(MenuEntry::Kind::line, "Bob & Alice\tleft\nearly");
    MenuEntry autoRecord = menuEntry(MenuEntry::Kind::action, "Record calls automatically (30 s to cancel)", 2);
    autoRecord.checked = true;
    MenuEntry agent = menuEntry(MenuEntry::Kind::action, "Notes & Co", 3);
    agent.value = "agent-7";
    MenuEntry agents = menuEntry(MenuEntry::Kind::submenu, "Add a voice agent to this session");
    agents.submenu = {agent};
    MenuEntry quit = menuEntry(MenuEntry::Kind::action, "Quit norvex", 4);
    quit.shortcut = "Ctrl+Q";

    std::vector<MenuEntry> chosen;
    // The caller owns the built menu, held here by unique_ptr; the lambda appends each reported
    // entry.
    std::unique_ptr<QMenu> menu(buildMenu({note, menuEntry(MenuEntry::Kind::separator, ""), autoRecord, agents, quit},
                                          [&chosen](const MenuEntry& picked) { chosen.push_back(picked); }));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    // The & is doubled for display, and the tab and newline each become a space.
    EXPECT_EQ(actions[0]->text(), "Bob && Alice left early") << "no mnemonic, no shortcut column, one line";
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_TRUE(actions[2]->isCheckable());
    EXPECT_TRUE(actions[2]->isChecked());
    EXPECT_FALSE(actions[4]->isCheckable());
    EXPECT_EQ(actions[4]->shortcut(), QKeySequence("Ctrl+Q"));

    QMenu* submenu = actions[3]->menu();
    ASSERT_NE(submenu, nullptr);
    ASSERT_EQ(submenu->actions().size(), 1);
    EXPECT_EQ(submenu->actions()[0]->text(), "Notes && Co");
    // Triggered in this order: the submenu action, then the check box. The disabled line reports
    // nothing, so exactly two entries arrive.
    submenu->actions()[0]->trigger();
    actions[2]->trigger();
    actions[0]->trigger();  // a line does nothing
    ASSERT_EQ(chosen.size(), 2u);
    // Compares the whole entry, including its value "agent-7".
    EXPECT_EQ(chosen[0], agent);
    EXPECT_EQ(chosen[1], autoRecord);
}

// A menu that a tray draws is kept and changed in place, so the tray can follow it.
TEST(QtMenuBuilder, AnUpdateChangesActionsInPlaceAndRemakesThemFromAnotherKindOn)
{
    std::vector<MenuEntry> chosen;
    // The callback is a shared pointer to a const function, and the same object is passed to all
    // three updates.
    const auto choice = std::make_shared<const std::function<void(const MenuEntry&)>>(
        [&chosen](const MenuEntry& picked) { chosen.push_back(picked); });
    MenuEntry login = menuEntry(MenuEntry::Kind::action, "Open at login", 2);
    login.checked = false;
    MenuEntry settings = menuEntry(MenuEntry::Kind::submenu, "Settings");
    settings.submenu = {login};
    QMenu menu;
    updateMenu(&menu,
               {menuEntry(MenuEntry::Kind::line, "Recording · 0:01"), menuEntry(MenuEntry::Kind::action, "Pause", 1),
                settings},
               choice, MenuDrawnBy::qt);
    const QList<QAction*> before = menu.actions();
    ASSERT_EQ(before.size(), 3);
    // value(0) gives nullptr for an empty submenu, which the assert catches.
    QAction* loginAction = before[2]->menu()->actions().value(0);
    ASSERT_NE(loginAction, nullptr);

    const MenuEntry resume = menuEntry(MenuEntry::Kind::action, "Resume recording", 1);
    // Only the check changes, to see it reach the kept action.
    settings.submenu[0].checked = true;
    updateMenu(&menu, {menuEntry(MenuEntry::Kind::line, "Paused"), resume, settings}, choice, MenuDrawnBy::qt);
    // Both updates hold line, action and submenu at the same positions, so all three actions stay.
    EXPECT_EQ(menu.actions(), before) << "entries of the same kinds keep their actions";
    EXPECT_EQ(before[0]->text(), "Paused");
    EXPECT_EQ(before[1]->text(), "Resume recording");
    EXPECT_EQ(before[2]->menu()->actions().value(0), loginAction);
    EXPECT_TRUE(loginAction->isChecked());
    before[1]->trigger();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], resume) << "a choice reports the entry as it is now";

    // The positions now hold line, separator and action, against line, action and submenu before.
    // Position 0 keeps its action; the other two change kind.
    updateMenu(&menu,
               {menuEntry(MenuEntry::Kind::line, "Paused"), menuEntry(MenuEntry::Kind::separator, ""),
                menuEntry(MenuEntry::Kind::action, "Start recording", 3)},
               choice, MenuDrawnBy::qt);
    const QList<QAction*> after = menu.actions();
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_TRUE(after[1]->isSeparator());
    after[2]->trigger();
    ASSERT_EQ(chosen.size(), 2u);
    // The remade action reports the new entry's command, 3.
    EXPECT_EQ(chosen[1].command, 3);
}

// A tray keeps the properties that an update of an exported entry takes away (a "Ctrl+M" stayed
// beside the entry that took the place of "Minimize window"): such an entry gets a new action.
TEST(QtMenuBuilder, AnEntryThatLosesItsShortcutOrCheckBoxGetsANewAction)
{
    // An empty callback; nothing is triggered in this test.
    const auto choice = std::make_shared<const std::function<void(const MenuEntry&)>>();
    const auto withShortcut = [](std::string shortcut) {
        MenuEntry entry = menuEntry(MenuEntry::Kind::action, "Entry", 1);
        entry.shortcut = std::move(shortcut);
        return entry;
    };
    const auto withCheckBox = [](std::optional<bool> checked) {
        MenuEntry entry = menuEntry(MenuEntry::Kind::action, "Entry", 1);
        entry.checked = checked;
        return entry;
    };
    const struct {
        const char* change;
        MenuEntry was;
        MenuEntry now;
        bool sameAction;
    } cases[] = {
        {"loses its shortcut", withShortcut("Ctrl+M"), withShortcut(""), false},
        {"loses its check box", withCheckBox(false), withCheckBox(std::nullopt), false},
        {"changes its shortcut", withShortcut("Ctrl+M"), withShortcut("Ctrl+Q"), true},
        {"changes its check", withCheckBox(false), withCheckBox(true), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        QMenu menu;
        // MenuDrawnBy::tray turns on the rule that a lost shortcut or check box replaces the
        // action.
        updateMenu(&menu, {c.was}, choice, MenuDrawnBy::tray);
        QAction* before = menu.actions().value(0);
        updateMenu(&menu, {c.now}, choice, MenuDrawnBy::tray);
        ASSERT_EQ(menu.actions().size(), 1);
        EXPECT_EQ(menu.actions()[0] == before, c.sameAction);
        // An empty shortcut string matches the empty text of a key sequence with no keys.
        EXPECT_EQ(menu.actions()[0]->shortcut().toString().toStdString(), c.now.shortcut);
        EXPECT_EQ(menu.actions()[0]->isCheckable(), c.now.checked.has_value());
    }
}
