/*
 * Adapts the session stores to the tray's DesktopSessions interface. Each method first turns the
 * app's store into its SessionStore through storeOf_, and does nothing, or returns empty, when
 * there is none. facts() copies a snapshot of the session info, the assistant's mode and the voice
 * model into plain StoreFacts. watch() hooks the signals that can make that snapshot stale to one
 * callback, request() maps the tray's requests onto store and voice calls, and makeWindow() wraps
 * a SessionWindowController as a ShellWindow.
 */
#include "app/desktop/tray/LiveDesktopSessions.h"

#include "app/windows/SessionWindowController.h"
#include "store/SessionStore.h"

namespace norvex {

namespace {

// A ShellWindow that owns its SessionWindowController, forwards each call to it and relays its
// shownChanged signal to onChange.
class ControlledWindow final : public ShellWindow {
public:
    ControlledWindow(std::shared_ptr<SessionStore> store, WindowServices services)
        : controller_(std::make_unique<SessionWindowController>(std::move(store), std::move(services)))
    {
        // The controller is the connection's context, so the connection ends when the controller
        // is destroyed with this object, and the captured this never dangles. onChange is checked
        // because it may be left empty.
        QObject::connect(controller_.get(), &SessionWindowController::shownChanged, controller_.get(), [this] {
            if (onChange) onChange();
        });
    }
    void show(bool expand) override { controller_->show(expand); }
    void hide() override { controller_->hide(); }
    void minimize() override { controller_->minimize(); }
    bool isShown() const override { return controller_->isShown(); }
    bool isMini() const override { return controller_->isMini(); }

private:
    std::unique_ptr<SessionWindowController> controller_;
};

}  // namespace

std::optional<StoreFacts> LiveDesktopSessions::facts(const std::shared_ptr<AppStore>& store)
{
    const std::shared_ptr<SessionStore> session = storeOf_(store);
    if (!session) return std::nullopt;
    StoreFacts facts;
    const SessionInfo& info = session->info();
    facts.owned = info.owned;
    // The page address is kept fully percent-encoded, so the facts compare and display it in one
    // stable form.
    facts.page = info.page.toString(QUrl::FullyEncoded).toStdString();
    facts.claim = info.claim;
    facts.tavikMode = session->tavikMode();
    facts.tavikCall = session->tavikCall();
    facts.tavikWhyBot = session->tavikWhyBot();
    const VoiceSession& voice = session->voice();
    facts.sameCall = voice.sameCall();
    facts.removable = voice.removable();
    facts.leaving = voice.leaving();
    facts.activeVoiceAgent = voice.active();
    // Only each agent's id and name are copied, so the facts keep no reference into the voice
    // model.
    for (const VoiceAgentChoice& agent : voice.agents()) facts.voiceAgents.push_back({agent.id, agent.name});
    facts.canPlay = voice.canPlay();
    return facts;
}

void LiveDesktopSessions::watch(const std::shared_ptr<AppStore>& store, std::function<void()> changed)
{
    const std::shared_ptr<SessionStore> session = storeOf_(store);
    // The connections use the session store as context and last as long as it does; watching the
    // same store twice connects twice, and changed then runs twice per signal.
    if (!session) return;
    // The facts come from the session's info, the assistant's mode and the voice model.
    for (auto signal : {&SessionStore::windowChanged, &SessionStore::assistantChanged})
        QObject::connect(session.get(), signal, session.get(), changed);
    QObject::connect(&session->voice(), &VoiceSession::changed, session.get(), changed);
}

void LiveDesktopSessions::request(const std::shared_ptr<AppStore>& store, StoreRequest request,
                                  const std::string& value)
{
    const std::shared_ptr<SessionStore> session = storeOf_(store);
    if (!session) return;
    // Only setTavikMode and addVoiceAgent read value; the other requests ignore it.
    switch (request) {
        case StoreRequest::setTavikMode:
            session->setTavikMode(value);
            return;
        case StoreRequest::openWhiteboard:
            session->openWhiteboard();
            return;
        case StoreRequest::copyWhiteboardLink:
            session->copyWhiteboardLink();
            return;
        case StoreRequest::openDocuments:
            session->openDocuments();
            return;
        case StoreRequest::removeVoiceAgent:
            // Removing the voice agent sends DELETE with no body; adding one sends POST with a
            // body such as {"agentId": "a1"} when value is "a1".
            session->voice().act("DELETE", std::nullopt);
            return;
        case StoreRequest::addVoiceAgent: {
            Json::Value body = Json::Value::object();
            body["agentId"] = value;
            session->voice().act("POST", body);
            return;
        }
        case StoreRequest::removeBot:
            session->voice().removeBot();
            return;
    }
}

std::unique_ptr<ShellWindow> LiveDesktopSessions::makeWindow(const std::shared_ptr<AppStore>& store)
{
    std::shared_ptr<SessionStore> session = storeOf_(store);
    // Null when the app's store has no session store behind it; otherwise each window gets its own
    // controller and a copy of the window services.
    if (!session) return nullptr;
    return std::make_unique<ControlledWindow>(std::move(session), windows_);
}

}  // namespace norvex
