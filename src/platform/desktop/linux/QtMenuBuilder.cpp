#include "platform/desktop/linux/QtMenuBuilder.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

Q_DECLARE_METATYPE(norvex::MenuEntry)

namespace norvex {

namespace {

using Chosen = std::shared_ptr<const std::function<void(const MenuEntry&)>>;

// A tab starts the shortcut column and a line break splits the entry; neither may come from the text.
// For Qt "&" marks a mnemonic. A tray's label is Qt's with the first "&" turned into "_", the
// tray's own mark, so there the first "&" is doubled and every "_" is.
QString menuText(const std::string& title, MenuDrawnBy drawnBy)
{
    QString text = QString::fromStdString(title);
    for (QChar& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    if (drawnBy == MenuDrawnBy::qt) return text.replace('&', "&&");
    text.replace('_', "__");
    const qsizetype ampersand = text.indexOf('&');
    if (ampersand >= 0) text.insert(ampersand, '&');
    return text;
}

MenuEntry entryOf(const QAction* action)
{
    return action->data().value<MenuEntry>();
}

void addEntries(QMenu* menu, const std::vector<MenuEntry>& entries, size_t from, const Chosen& chosen,
                MenuDrawnBy drawnBy);

// Whether the action of `was` can show `now`. A tray keeps the properties that an update of an
// exported entry takes away, so an entry that loses its shortcut or its check box is made anew.
bool changesInPlace(const MenuEntry& was, const MenuEntry& now)
{
    return was.kind == now.kind && was.shortcut.empty() == now.shortcut.empty() &&
           was.checked.has_value() == now.checked.has_value();
}

// Gives `action`, made for an entry of the same kind, the look of `entry`.
void apply(QAction* action, const MenuEntry& entry, const Chosen& chosen, MenuDrawnBy drawnBy)
{
    if (entryOf(action) == entry) return;
    if (entry.kind != MenuEntry::Kind::separator) action->setText(menuText(entry.title, drawnBy));
    action->setEnabled(entry.kind != MenuEntry::Kind::line);
    action->setCheckable(entry.checked.has_value());
    if (entry.checked) action->setChecked(*entry.checked);
    action->setShortcut(QKeySequence(QString::fromStdString(entry.shortcut)));
    if (entry.kind == MenuEntry::Kind::submenu) updateMenu(action->menu(), entry.submenu, chosen, drawnBy);
    action->setData(QVariant::fromValue(entry));
}

void addEntries(QMenu* menu, const std::vector<MenuEntry>& entries, size_t from, const Chosen& chosen,
                MenuDrawnBy drawnBy)
{
    for (size_t i = from; i < entries.size(); ++i) {
        const MenuEntry& entry = entries[i];
        QAction* action = nullptr;
        switch (entry.kind) {
            case MenuEntry::Kind::separator:
                action = menu->addSeparator();
                break;
            case MenuEntry::Kind::line:
                action = menu->addAction(QString());
                break;
            case MenuEntry::Kind::submenu:
                action = menu->addMenu(QString())->menuAction();
                break;
            case MenuEntry::Kind::action:
                action = menu->addAction(QString());
                // The entry is read when chosen: an update may have changed it since.
                QObject::connect(action, &QAction::triggered, menu, [action, chosen] {
                    if (*chosen) (*chosen)(entryOf(action));
                });
                break;
        }
        apply(action, entry, chosen, drawnBy);
    }
}

}  // namespace

QMenu* buildMenu(const std::vector<MenuEntry>& entries, std::function<void(const MenuEntry&)> chosen, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    updateMenu(menu, entries, std::make_shared<const std::function<void(const MenuEntry&)>>(std::move(chosen)),
               MenuDrawnBy::qt);
    return menu;
}

void updateMenu(QMenu* menu, const std::vector<MenuEntry>& entries, const Chosen& chosen, MenuDrawnBy drawnBy)
{
    const QList<QAction*> actions = menu->actions();
    size_t kept = 0;
    while (kept < entries.size() && kept < static_cast<size_t>(actions.size()) &&
           changesInPlace(entryOf(actions[static_cast<qsizetype>(kept)]), entries[kept])) {
        apply(actions[static_cast<qsizetype>(kept)], entries[kept], chosen, drawnBy);
        ++kept;
    }
    // From the first entry that cannot change in place on, the menu is made anew. Later, since a choice may
    // have led here from one of these actions.
    for (qsizetype i = static_cast<qsizetype>(kept); i < actions.size(); ++i) {
        QAction* action = actions[i];
        menu->removeAction(action);
        if (QMenu* submenu = action->menu()) {
            submenu->deleteLater();
        } else {
            action->deleteLater();
        }
    }
    addEntries(menu, entries, kept, chosen, drawnBy);
}

}  // namespace norvex
