/*
 * Lays out the tools section of the agent form: a sign-in caption, a caption for when nothing is
 * connected, a column of one ServerPicker per connected server, and a note under them. follow()
 * runs at construction and on each setup or window change. It derives a ToolsLook from whether an
 * account is present, whether any server is connected and the setup's agent limits. It then
 * reconciles the pickers and shows only the part the look selects.
 */
#include "settings/agents/ToolsBlock.h"

#include "settings/agents/AgentForm.h"
#include "settings/agents/ServerPicker.h"
#include "settings/controls/PageParts.h"
#include "store/SessionStore.h"

#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

ToolsBlock::ToolsBlock(std::shared_ptr<SessionStore> store, QWidget* parent) : QWidget(parent), store_(std::move(store))
{
    auto* column = PageParts::column(this, 6);
    column->addWidget(AgentForm::label("Tools it can use (from your Connected tools)", this));
    signIn_ = PageParts::wrapped("Sign in to use the tools you connected to your account.", TextStyle::caption,
                                 Tone::secondary, this);
    column->addWidget(signIn_);
    none_ = PageParts::wrapped("No connected tools yet. Connect them on your account page, under Connected tools.",
                               TextStyle::caption, Tone::secondary, this);
    column->addWidget(none_);
    servers_ = new QWidget(this);
    serverColumn_ = PageParts::column(servers_, 6);
    column->addWidget(servers_);
    note_ = PageParts::explanation({}, this);
    column->addWidget(note_);
    connect(store_.get(), &SessionStore::setupChanged, this, [this] { follow(); });
    connect(store_.get(), &SessionStore::windowChanged, this, [this] { follow(); });
    follow();
}

ServerPicker* ToolsBlock::picker(const std::string& serverId) const
{
    return static_cast<ServerPicker*>(pickers_.widget(serverId));
}

std::vector<ServerPicker*> ToolsBlock::pickers() const
{
    std::vector<ServerPicker*> all;
    for (const auto& entry : pickers_.entries()) all.push_back(static_cast<ServerPicker*>(entry.widget));
    return all;
}

void ToolsBlock::follow()
{
    const std::vector<ConnServer>& servers = store_->connectedTools();
    // The look only knows whether any server exists, not which ones, so an equal look can still
    // come with a different server list.
    ToolsLook look = toolsLook(store_->account().has_value(), !servers.empty(), AgentLimits::of(store_->setup()));
    const bool showServers = look.content == ToolsLook::Content::servers;
    if (showServers) {
        std::vector<std::pair<std::string, ConnServer>> keyed;
        keyed.reserve(servers.size());
        for (const ConnServer& server : servers) keyed.emplace_back(server.id, server);
        // Pickers are reconciled before the look check, keyed by server id, so a changed server
        // list updates the column even when the look stays equal and the early return below is
        // taken.
        pickers_.reconcile(
            keyed, [this](const ConnServer& server) { return new ServerPicker(store_, server, servers_); },
            serverColumn_, 0);
    }
    // Everything below depends only on the look: the visibility of the three parts and the note's
    // text.
    if (look_ == look) return;
    look_ = std::move(look);
    signIn_->setVisible(look_->content == ToolsLook::Content::signIn);
    none_->setVisible(look_->content == ToolsLook::Content::noneConnected);
    servers_->setVisible(showServers);
    showText(note_, look_->note);
}

}  // namespace norvex
