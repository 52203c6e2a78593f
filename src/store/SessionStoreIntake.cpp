/*
 * Takes in the live event stream and keeps the derived views and display windows in step. take()
 * sends "tavik" events to the assistant state and every other event to model_. refresh() then
 * updates live_, emits a signal for each changed part, and updates the display models already
 * made; if the model needs a resync, the client restarts. displayModel makes display models on
 * demand and keeps them in displayWindows_.models, and the seen revisions in seenRev decide what
 * is unread.
 */
#include "store/SessionStore.h"

#include <algorithm>

namespace norvex {

// Missing or non-boolean flags read as false, and a non-string mode is not set. Data that is not a
// JSON object returns the state as constructed.
SessionStore::AssistantState SessionStore::readAssistantEvent(const std::string& data)
{
    AssistantState event;
    const auto object = Json::parse(data);
    if (!object || !object->is_object()) return event;
    event.speaking = Json::boolean(Json::at(*object, "speaking")).value_or(false);
    event.working = Json::boolean(Json::at(*object, "working")).value_or(false);
    if (const Json::Value* mode = Json::at(*object, "mode"); mode && mode->is_string())
        event.mode = mode->get<std::string>();
    const Json::Value* why = Json::at(*object, "why");
    // whyBot is true only for the exact string "bot".
    event.whyBot = why && why->is_string() && why->get_ref<const std::string&>() == "bot";
    event.call = Json::boolean(Json::at(*object, "call")).value_or(false);
    return event;
}

void SessionStore::take(const std::string& name, const std::string& data)
{
    if (name == "tavik") {
        // The site's word on the mode is newer than any choice still waiting for its answer.
        ++modeWrites_;
        // The whole assistant state is replaced, so fields the event lacks take the values
        // readAssistantEvent gives them.
        assign(assistant_, readAssistantEvent(data), &SessionStore::assistantChanged);
        return;
    }
    model_.apply(name, data);
    refresh();
    // Checked after the event is applied; nothing restarts when there is no client.
    if (model_.needsResync && client_) client_->restart();
}

void SessionStore::connectionChanged(bool up)
{
    assign(window_.connected, up, &SessionStore::windowChanged);
    if (up) return;
    // Speaking and working are cleared when the connection drops and left as they are when it
    // comes up; assistantChanged fires only if one of them was set.
    const bool changed = assistant_.speaking || assistant_.working;
    assistant_.speaking = false;
    assistant_.working = false;
    if (changed) Q_EMIT assistantChanged();
}

void SessionStore::refresh()
{
    const LiveViews::Changed changed = live_.update(model_);
    if (changed.turns) {
        Q_EMIT turnsChanged();
        // Translations are requested only when the turns changed.
        requestTranslations();
    }
    if (changed.cards) Q_EMIT cardsChanged();
    if (changed.summary) Q_EMIT summaryChanged();
    assign(finished_, model_.finished, &SessionStore::finishedChanged);
    // A finished session never shows speaking or working, whatever the last assistant event said.
    if (finished_ && (assistant_.speaking || assistant_.working)) {
        assistant_.speaking = false;
        assistant_.working = false;
        Q_EMIT assistantChanged();
    }
    if (changed.displays) Q_EMIT displaysChanged();
    if (changed.busy) Q_EMIT busyChanged();

    // Only displays that already have a model get new aliases and metadata; the others are made
    // later by displayModel.
    for (const DisplayMeta& meta : live_.displays()) {
        const auto found = displayWindows_.models.find(meta.id);
        if (found == displayWindows_.models.end()) continue;
        found->second->setAliases(live_.aliases());
        found->second->follow(meta);
    }
    syncRemoved();
    // While the agents tab is shown, every card counts as seen.
    if (window_.tab == Tab::agents) setSeenCards(static_cast<std::int64_t>(live_.cards().size()));
}

void SessionStore::syncRemoved()
{
    for (const auto& [id, model] : displayWindows_.models) {
        const std::string& agent = model->meta().agent;
        // No display is marked removed until the session's agents are known; after that, a display
        // is removed when its agent name is not among sessionAgents.
        const bool removed = agentSetup_.agentsKnown &&
                             std::none_of(agentSetup_.sessionAgents.begin(), agentSetup_.sessionAgents.end(),
                                          [&](const SessionAgent& sessionAgent) { return sessionAgent.name == agent; });
        model->setRemoved(removed);
    }
}

std::shared_ptr<DisplayModel> SessionStore::displayModel(const std::string& id)
{
    if (auto found = displayWindows_.models.find(id); found != displayWindows_.models.end()) return found->second;
    const auto& listed = live_.displays();
    const auto meta =
        std::find_if(listed.begin(), listed.end(), [&](const DisplayMeta& display) { return display.id == id; });
    if (meta == listed.end()) return nullptr;

    auto model = std::make_shared<DisplayModel>(*meta, window_.info.site, window_.info.token,
                                                services_.site ? services_.site->http : nullptr, services_.main);
    // A weak pointer, so the model's callback does not keep the store alive; once the store is
    // gone, seen reports are dropped.
    std::weak_ptr<SessionStore> weak = weak_from_this();
    model->onSeen = [weak, id](std::int64_t rev) {
        if (auto self = weak.lock()) self->markSeen(id, rev);
    };
    model->setAliases(live_.aliases());
    displayWindows_.models.emplace(id, model);
    // A new model gets its removed flag right away, not at the next refresh.
    syncRemoved();
    return model;
}

bool SessionStore::unread(const std::string& id) const
{
    const auto& listed = live_.displays();
    const auto meta =
        std::find_if(listed.begin(), listed.end(), [&](const DisplayMeta& display) { return display.id == id; });
    // Example: a display at rev 3 with seenRev 2 is unread. An id with no seen entry counts as 0,
    // and an id not listed has latest 0, so it is never unread.
    const std::int64_t latest = meta == listed.end() ? 0 : meta->rev;
    const auto seen = displayWindows_.seenRev.find(id);
    return (seen == displayWindows_.seenRev.end() ? 0 : seen->second) < latest;
}

std::optional<DisplayMeta> SessionStore::displayFor(const std::string& agent) const
{
    const auto& listed = live_.displays();
    const auto meta =
        std::find_if(listed.begin(), listed.end(), [&](const DisplayMeta& display) { return display.agent == agent; });
    if (meta == listed.end()) return std::nullopt;
    return *meta;
}

void SessionStore::markSeen(const std::string& id, std::int64_t rev)
{
    const auto seen = displayWindows_.seenRev.find(id);
    // Seen revisions only move forward, and a first entry needs rev of at least 1, so a rev of 0
    // never adds an entry or emits.
    if (seen != displayWindows_.seenRev.end() && seen->second >= rev) return;
    if (seen == displayWindows_.seenRev.end() && rev < 1) return;
    displayWindows_.seenRev[id] = rev;
    Q_EMIT seenRevChanged();
}

}  // namespace norvex
