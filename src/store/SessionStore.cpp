/*
 * Builds the store of a live session or of the idle window, then starts and stops the session's
 * event stream, voice and tile sessions, translation and meeting lookups. The setters route
 * through assign(), so each group's signal fires only when a value really changes. The account
 * feeds both the window state and the notes address. Requests go out through send(), whose answers
 * come back on the main thread. An answer either keeps the store alive or is dropped once the
 * store is gone, depending on the hold.
 */
#include "store/SessionStore.h"

#include "store/records/NotesAddress.h"
#include "util/Utf8.h"

namespace norvex {

namespace {

// Each entry becomes one loadMeeting call from start(), so the meeting is asked for three times,
// after 3, 10 and 60 seconds.
constexpr int kMeetingLookupSeconds[] = {3, 10, 60};

// Both a missing account and an empty one count as no account.
bool presentAndNotEmpty(const std::optional<std::string>& account)
{
    return account && !account->empty();
}

}  // namespace

// A live store: the account goes into both window_.account and prefs.account. With account "a@x"
// and an unowned session, the field becomes "a@x" while saved stays empty, because only an owned
// session starts with a saved address.
std::shared_ptr<SessionStore> SessionStore::create(StoreServices services, SessionInfo info,
                                                   std::optional<std::string> account)
{
    auto store = std::make_shared<SessionStore>(Private{}, std::move(services), std::move(info), true);
    store->window_.account = account;
    store->window_.prefs.account = account;
    if (presentAndNotEmpty(account)) {
        store->email_.field = *account;
        if (store->window_.info.owned) store->email_.saved = *account;
    }
    return store;
}

// The page and the site come from the same string, and the token stays empty. Marking the
// recording ended and showing the settings page gives the idle window its settings-only view.
std::shared_ptr<SessionStore> SessionStore::createIdle(StoreServices services, const std::string& site,
                                                       std::optional<std::string> account)
{
    SessionInfo info;
    info.page = QUrl(QString::fromStdString(site));
    info.site = site;
    info.started = std::chrono::system_clock::now();
    auto store = std::make_shared<SessionStore>(Private{}, std::move(services), std::move(info), false);
    store->window_.account = account;
    store->window_.prefs.account = std::move(account);
    store->window_.showSettings = true;
    store->window_.rec = Rec::ended;
    return store;
}

SessionStore::SessionStore(Private, StoreServices services, SessionInfo info, bool hasSession)
    : services_(std::move(services)), hasSession_(hasSession)
{
    window_.info = std::move(info);
    // A missing "translateLang" default leaves the choice empty, which means the site's default.
    if (services_.defaults) translation_.choice = services_.defaults->text("translateLang").value_or("");
    // Voice and tile are made here rather than in start(), so close() and the destructor can
    // cancel their polls without checking for null.
    voice_ = std::make_shared<VoiceSession>(services_.main, services_.virtualMicInstalled);
    tile_ = std::make_shared<TileSession>(services_.main, services_.clipboard, services_.imageChooser);
}

SessionStore::~SessionStore()
{
    if (client_) client_->stop();
    voice_->cancelPoll();
    tile_->cancelPoll();
}

// Clearing closed_ first lets a later setRecording(ended) look up the meeting again after a
// restart.
void SessionStore::start()
{
    closed_ = false;
    const std::string address = window_.info.site + "/api/live/" + window_.info.token + "/events";
    if (!isValidRequestAddress(address)) return;

    client_ = std::make_shared<SSEClient>(address, services_.events, services_.main);
    // The callbacks hold the store weakly, so the stream never keeps it alive. weak_from_this
    // needs the store to be owned by a shared_ptr, which create() ensures.
    std::weak_ptr<SessionStore> weak = weak_from_this();
    client_->onEvent = [weak](const std::string& name, const std::string& data) {
        if (auto self = weak.lock()) self->take(name, data);
    };
    client_->onConnection = [weak](bool up) {
        if (auto self = weak.lock()) self->connectionChanged(up);
    };
    // The stream starts only after both callbacks are set.
    client_->start();

    // These get a provider rather than api(), so a claim dropped later stops going out with their
    // requests.
    voice_->start(apiProvider());
    tile_->start(apiProvider());
    loadTranslateOptions();
    for (int seconds : kMeetingLookupSeconds) loadMeeting(seconds);
}

void SessionStore::close()
{
    closed_ = true;
    if (client_) {
        client_->stop();
        // Resetting the client makes start() build a fresh one.
        client_.reset();
    }
    voice_->cancelPoll();
    tile_->cancelPoll();
    if (translation_.wake) endTranslations(translation_.wake);
}

void SessionStore::setTab(Tab tab)
{
    assign(window_.tab, tab, &SessionStore::windowChanged);
}

void SessionStore::setMode(Mode mode)
{
    assign(window_.mode, mode, &SessionStore::windowChanged);
}

void SessionStore::setSeenCards(std::int64_t count)
{
    assign(window_.seenCards, count, &SessionStore::windowChanged);
}

void SessionStore::setShowSettings(bool show)
{
    assign(window_.showSettings, show, &SessionStore::windowChanged);
}

void SessionStore::setPrefs(const Prefs& prefs)
{
    assign(window_.prefs, prefs, &SessionStore::windowChanged);
}

void SessionStore::setMicMuted(bool muted)
{
    assign(window_.micMuted, muted, &SessionStore::windowChanged);
}

// The change is measured before the moves. accountChanged runs even when nothing changed, so the
// notes address is still filled in.
void SessionStore::setAccount(std::optional<std::string> account)
{
    Prefs prefs = window_.prefs;
    prefs.account = account;
    const bool changed = window_.account != account || window_.prefs != prefs;
    window_.account = std::move(account);
    window_.prefs = std::move(prefs);
    if (changed) Q_EMIT windowChanged();
    accountChanged();
}

void SessionStore::accountChanged()
{
    const std::optional<std::string>& account = window_.account;
    NotesAddressInputs inputs;
    inputs.ownedByAccount = window_.info.owned && presentAndNotEmpty(account);
    inputs.accountEmail = account.value_or("");
    inputs.savedAddress = email_.saved.value_or("");
    inputs.editedByPerson = email_.touched;
    inputs.finished = finished_;
    inputs.fieldText = email_.field;
    // Only the saved address comes from the shared rule: an account fills an empty field whether
    // or not it owns the session.
    if (!email_.saved) {
        const std::string saved = notesAddressAfterAccountChange(inputs).savedAddress;
        assign(email_.saved, saved.empty() ? std::nullopt : std::optional<std::string>(saved),
               &SessionStore::emailChanged);
    }
    // This fills the field only when it is empty, so text the person typed is never replaced.
    if (presentAndNotEmpty(account) && email_.field.empty())
        assign(email_.field, *account, &SessionStore::emailChanged);
}

void SessionStore::setRecording(Rec rec)
{
    // An unchanged state returns early, so a repeated `ended` does not ask for the meeting again.
    if (rec == window_.rec) return;
    window_.rec = rec;
    Q_EMIT windowChanged();
    // A closed store's session may be gone from the site: nothing more is asked about it.
    if (rec == Rec::ended && hasSession_ && !closed_) loadMeeting(0);
}

void SessionStore::setDelivery(Delivery delivery)
{
    assign(window_.delivery, delivery, &SessionStore::windowChanged);
}

void SessionStore::setDeletion(Deletion deletion)
{
    // The toast is cleared before the deletion is set, so windowChanged may fire twice here.
    if (deletion != Deletion::none) assign(window_.toast, std::string(), &SessionStore::windowChanged);
    assign(window_.deletion, deletion, &SessionStore::windowChanged);
}

SessionAPI SessionStore::api() const
{
    return SessionAPI{window_.info.site, window_.info.token, window_.info.claim, services_.site};
}

SessionApiProvider SessionStore::apiProvider() const
{
    std::weak_ptr<const SessionStore> weak = weak_from_this();
    return [weak] {
        auto self = weak.lock();
        // Once the store is gone, the provider answers with a default SessionAPI.
        return self ? self->api() : SessionAPI{};
    };
}

void SessionStore::flash(const std::string& text)
{
    assign(window_.toast, text, &SessionStore::windowChanged);
    std::weak_ptr<SessionStore> weak = weak_from_this();
    // The timer clears the toast only if it still shows this text. After flash("A") and then
    // flash("B") within 4 seconds, A's timer leaves "B" on screen.
    services_.main->after(kToastLife, [weak, text] {
        auto self = weak.lock();
        if (self && self->window_.toast == text)
            self->assign(self->window_.toast, std::string(), &SessionStore::windowChanged);
    });
}

void SessionStore::copyLink()
{
    // Without a clipboard service, only the toast appears.
    if (services_.clipboard) services_.clipboard->setText(window_.info.page.toString().toStdString());
    flash("Link copied");
}

void SessionStore::setEmailField(const std::string& text)
{
    assign(email_.field, text, &SessionStore::emailChanged);
}

void SessionStore::setEmailSaved(std::optional<std::string> address)
{
    assign(email_.saved, std::move(address), &SessionStore::emailChanged);
}

void SessionStore::setEmailTouched()
{
    // Touching the field sends no signal.
    email_.touched = true;
}

void SessionStore::setDraft(const AgentDraft& draft)
{
    assign(agentSetup_.draft, draft, &SessionStore::setupChanged);
}

void SessionStore::setDescribe(const std::string& text)
{
    assign(agentSetup_.describe, text, &SessionStore::setupChanged);
}

void SessionStore::setSetupError(const std::string& text)
{
    assign(agentSetup_.error, text, &SessionStore::setupChanged);
}

void SessionStore::setTavik(std::optional<TavikPrefs> prefs)
{
    assign(accountSettings_.tavik, std::move(prefs), &SessionStore::accountSettingsChanged);
}

void SessionStore::setSessionAgents(std::vector<SessionAgent> agents)
{
    const bool changed = agentSetup_.sessionAgents != agents;
    agentSetup_.sessionAgents = std::move(agents);
    // agentsKnown is set even when the list is unchanged, and syncRemoved runs on every
    // assignment.
    agentSetup_.agentsKnown = true;
    if (changed) Q_EMIT setupChanged();
    syncRemoved();
}

void SessionStore::send(Hold hold, const SessionAPI& api, const std::string& method, const std::string& path,
                        const std::optional<Json::Value>& body, double timeoutSeconds, Answer done)
{
    // A strong hold captures a shared_ptr, so the store lives until the answer arrives. A weak
    // hold drops the answer if the store is destroyed first.
    std::shared_ptr<SessionStore> strong = hold == Hold::strong ? shared_from_this() : nullptr;
    std::weak_ptr<SessionStore> weak = weak_from_this();
    api.call(method, path, body, timeoutSeconds, services_.main,
             [strong, weak, done = std::move(done)](ApiResult result) {
                 std::shared_ptr<SessionStore> self = strong ? strong : weak.lock();
                 if (self) done(*self, std::move(result));
             });
}

std::optional<Json::Value> SessionStore::answerObject(const ApiResult& result)
{
    // A failed request, unparsable text or a JSON value that is not an object all give nothing.
    if (!result.ok()) return std::nullopt;
    auto parsed = Json::parse(validUtf8(result.body()));
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

std::string SessionStore::failureText(const ApiResult& result)
{
    return result.messageOr(kUnreachable);
}

}  // namespace norvex
