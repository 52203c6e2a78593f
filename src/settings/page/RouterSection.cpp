/*
 * Builds the router-pace section: a picker whose choice goes straight to saveRouter, and follow(),
 * which reads the store's pace. follow() hides the section while there is none and rebuilds labels
 * and selection only when routerLook's result changed. It runs once at build and on every
 * accountSettingsChanged; appear() and an account change ask the store to load the pace again.
 */
#include "settings/page/RouterSection.h"

#include "settings/controls/ChoiceBox.h"
#include "settings/controls/PageParts.h"
#include "settings/page/SettingsBlocks.h"
#include "store/SessionStore.h"

#include <QVBoxLayout>

namespace norvex {

RouterSection::RouterSection(std::shared_ptr<SessionStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store))
{
    auto* column = PageParts::column(this, 7);
    column->addWidget(PageParts::blockTitle("HOW OFTEN THE AGENTS CHECK THE TALK", this));
    column->addWidget(PageParts::explanation(
        "During a session, a quick check reads what was just said and decides which agents it is for: research, "
        "action items, fact-checks, the watch list and the agents you added. More often means the agents react "
        "sooner; the check itself costs very little. Your plan sets the fastest.",
        this));
    picker_ = new ChoiceBox();
    // The row indexes the entries of the last look; with no look yet or a row outside the list
    // nothing is saved, and the selection moves only when the stored pace does.
    picker_->onChosen = [this](int row) {
        if (look_ && row >= 0 && row < int(look_->entries.size()))
            store_->saveRouter(look_->entries[size_t(row)].value);
    };
    column->addWidget(pickerRow("Every", picker_, this));
    connect(store_.get(), &SessionStore::accountSettingsChanged, this, [this] { follow(); });
    reloadOnAccountChange(this, store_, [this] { store_->loadRouter(); });
    follow();
}

void RouterSection::appear()
{
    store_->loadRouter();
}

void RouterSection::follow()
{
    const std::optional<RouterPace>& pace = store_->router();
    setVisible(pace.has_value());
    if (!pace) return;
    RouterLook look = routerLook(*pace);
    // An equal look skips resetting the picker, so an unrelated settings change keeps it as it is.
    if (look_ == look) return;
    look_ = std::move(look);
    picker_->setLabels(choiceLabels(look_->entries));
    picker_->setSelected(look_->selected);
}

}  // namespace norvex
