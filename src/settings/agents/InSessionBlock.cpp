/*
 * Lists the session's agents as rows keyed by agent id. On each setupChanged, follow() hides the
 * block when there are no agents and retitles it from the agents and the setup. It then hands the
 * keyed list to KeyedWidgets, which uses makeRow for rows it needs to build. The remove buttons
 * are disabled while the store is adding an agent.
 */
#include "settings/agents/InSessionBlock.h"

#include "settings/agents/AgentForm.h"
#include "settings/controls/PageParts.h"
#include "settings/look/AgentPageLook.h"
#include "store/SessionStore.h"
#include "views/look/CapsuleBox.h"
#include "views/look/Symbols.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

InSessionBlock::InSessionBlock(std::shared_ptr<SessionStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store))
{
    column_ = PageParts::column(this, 6);
    title_ = AgentForm::label({}, this);
    column_->addWidget(title_);
    connect(store_.get(), &SessionStore::setupChanged, this, [this] { follow(); });
    follow();
}

QAbstractButton* InSessionBlock::removeButton(const std::string& id) const
{
    QWidget* found = row(id);
    // findChild returns the first QAbstractButton under the row, which is how the remove button is
    // found without being stored.
    return found ? found->findChild<QAbstractButton*>() : nullptr;
}

QWidget* InSessionBlock::makeRow(const SessionAgent& agent)
{
    auto* row = new CapsuleBox(this);
    row->setRadius(7);
    row->setFill(Tint::of(Tone::secondary, 0.1));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 6, 10, 6);
    line->addWidget(new SymbolLabel("person.crop.circle", 16, Tone::accent, row), 0, Qt::AlignVCenter);
    line->addWidget(plainLabel(qs(agent.name), TextStyle::callout, Tone::normal, false, row), 1, Qt::AlignVCenter);
    auto* remove = new SymbolButton("xmark.circle.fill", 14, row);
    remove->setTone(Tone::secondary);
    remove->setToolTip(QStringLiteral("Remove from this session"));
    // The id is copied into the lambda, so the button removes the agent it was built for even
    // after the list changes.
    connect(remove, &QAbstractButton::clicked, this, [this, id = agent.id] { store_->removeAgent(id); });
    line->addWidget(remove, 0, Qt::AlignVCenter);
    return row;
}

void InSessionBlock::follow()
{
    const std::vector<SessionAgent>& agents = store_->sessionAgents();
    setVisible(!agents.empty());
    title_->setText(qs(inSessionTitle(agents, store_->setup())));
    std::vector<std::pair<std::string, SessionAgent>> keyed;
    keyed.reserve(agents.size());
    // The agent id is the key that KeyedWidgets matches rows by.
    for (const SessionAgent& agent : agents) keyed.emplace_back(agent.id, agent);
    rows_.reconcile(
        keyed, [this](const SessionAgent& agent) { return makeRow(agent); }, column_, 1);
    // The enabled state is set on every follow(), for new and kept rows alike, from the store's
    // adding flag.
    for (const auto& entry : rows_.entries())
        if (auto* remove = entry.widget->findChild<QAbstractButton*>()) remove->setEnabled(!store_->adding());
}

}  // namespace norvex
