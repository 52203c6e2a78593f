#include "platform/desktop/linux/QtMenuBuilder.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <memory>

namespace norvex {

namespace {

using Chosen = std::shared_ptr<const std::function<void(const MenuEntry&)>>;

// "&" marks a mnemonic and a tab starts the shortcut column; neither may come from the text.
QString menuText(const std::string& title)
{
    QString text = QString::fromStdString(title);
    text.replace('&', "&&");
    for (QChar& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

void addEntries(QMenu* menu, const std::vector<MenuEntry>& entries, const Chosen& chosen)
{
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
            case MenuEntry::Kind::separator:
                menu->addSeparator();
                break;
            case MenuEntry::Kind::line:
                menu->addAction(menuText(entry.title))->setEnabled(false);
                break;
            case MenuEntry::Kind::submenu:
                addEntries(menu->addMenu(menuText(entry.title)), entry.submenu, chosen);
                break;
            case MenuEntry::Kind::action: {
                QAction* action = menu->addAction(menuText(entry.title));
                if (entry.checked) {
                    action->setCheckable(true);
                    action->setChecked(*entry.checked);
                }
                if (!entry.shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(entry.shortcut)));
                QObject::connect(action, &QAction::triggered, menu, [entry, chosen] {
                    if (*chosen) (*chosen)(entry);
                });
                break;
            }
        }
    }
}

}  // namespace

QMenu* buildMenu(const std::vector<MenuEntry>& entries, std::function<void(const MenuEntry&)> chosen, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    addEntries(menu, entries, std::make_shared<const std::function<void(const MenuEntry&)>>(std::move(chosen)));
    return menu;
}

}  // namespace norvex
