/*
 * Builds the "Start from" column: a title, chips of agents to start from, and two captions for
 * when none are offered or when signing in would keep saved agents. follow() turns the store's
 * setup and whether an account is present into a StartersLook, then shows or hides each part from
 * it. It runs once here and again on each setup or window change from the store.
 */
#include "settings/agents/StartersBlock.h"

#include "settings/agents/AgentForm.h"
#include "settings/controls/FlowChips.h"
#include "settings/controls/PageParts.h"
#include "store/SessionStore.h"

#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

StartersBlock::StartersBlock(std::shared_ptr<SessionStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store))
{
    auto* column = PageParts::column(this, 6);
    column->addWidget(AgentForm::label("Start from", this));
    chips_ = new FlowChips(
        {}, [this](const AgentDraft& draft) { store_->setDraft(draft); }, this);
    column->addWidget(chips_);
    none_ = PageParts::wrapped("No ready-made agents offered.", TextStyle::caption, Tone::secondary, this);
    column->addWidget(none_);
    signIn_ = PageParts::wrapped("Sign in to keep your own agents here.", TextStyle::caption, Tone::secondary, this);
    column->addWidget(signIn_);
    connect(store_.get(), &SessionStore::setupChanged, this, [this] { follow(); });
    connect(store_.get(), &SessionStore::windowChanged, this, [this] { follow(); });
    follow();
}

void StartersBlock::follow()
{
    StartersLook look = startersLook(store_->setup(), store_->account().has_value());
    // An unchanged look leaves everything as it is, so the chips are not rebuilt on every store
    // signal.
    if (look_ == look) return;
    look_ = std::move(look);
    chips_->setItems(look_->chips);
    chips_->setVisible(!look_->chips.empty());
    none_->setVisible(look_->noneOffered);
    signIn_->setVisible(look_->signInToKeep);
}

}  // namespace norvex
