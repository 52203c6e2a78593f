#include "platform/desktop/linux/QtMenuBuilder.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

using namespace norvex;

namespace {

MenuEntry entry(MenuEntry::Kind kind, std::string title, int command = 0)
{
    MenuEntry made;
    made.kind = kind;
    made.title = std::move(title);
    made.command = command;
    return made;
}

}  // namespace

TEST(QtMenuBuilder, EntriesBecomeActionsThatReportThemselves)
{
    MenuEntry note = entry(MenuEntry::Kind::line, "Bob & Alice\tleft\nearly");
    MenuEntry autoRecord = entry(MenuEntry::Kind::action, "Record calls automatically (30 s to cancel)", 2);
    autoRecord.checked = true;
    MenuEntry agent = entry(MenuEntry::Kind::action, "Notes & Co", 3);
    agent.value = "agent-7";
    MenuEntry agents = entry(MenuEntry::Kind::submenu, "Add a voice agent to this session");
    agents.submenu = {agent};
    MenuEntry quit = entry(MenuEntry::Kind::action, "Quit norvex", 4);
    quit.shortcut = "Ctrl+Q";

    std::vector<MenuEntry> chosen;
    std::unique_ptr<QMenu> menu(buildMenu({note, entry(MenuEntry::Kind::separator, ""), autoRecord, agents, quit},
                                          [&chosen](const MenuEntry& picked) { chosen.push_back(picked); }));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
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
    submenu->actions()[0]->trigger();
    actions[2]->trigger();
    actions[0]->trigger();  // a line does nothing
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0], agent);
    EXPECT_EQ(chosen[1], autoRecord);
}
