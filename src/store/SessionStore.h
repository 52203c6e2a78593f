#pragma once

#include "assistant/SessionApiProvider.h"
#include "assistant/TileSession.h"
#include "assistant/VoiceSession.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/Defaults.h"
#include "platform/desktop/ImageFileChooser.h"
#include "platform/desktop/WebAddress.h"
#include "platform/net/EventStreamClient.h"
#include "site/ApiError.h"
#include "site/LiveViews.h"
#include "site/MeetingInfo.h"
#include "site/SSEClient.h"
#include "site/SessionAPI.h"
#include "site/SessionModel.h"
#include "site/Translation.h"
#include "store/DisplayModel.h"
#include "store/MenuAction.h"
#include "store/Prefs.h"
#include "store/SessionInfo.h"
#include "store/records/AfterMeeting.h"
#include "store/records/AgentDraft.h"
#include "store/records/ConnServer.h"
#include "store/records/RouterPace.h"
#include "store/records/SessionAgent.h"
#include "store/records/SetupInfo.h"
#include "store/records/TavikPrefs.h"
#include "util/Json.h"
#include "util/Scheduler.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

// What a store needs from the rest of the program; the app hands in the real services, tests fakes.
struct StoreServices {
    std::shared_ptr<Scheduler> main;                 // the main thread: answers, waits and timers
    std::shared_ptr<SiteConnection> site;            // requests and display files
    std::shared_ptr<EventStreamClient> events;       // the session's event stream
    std::shared_ptr<Defaults> defaults;              // "translateLang"
    std::shared_ptr<Clipboard> clipboard;            // the session and whiteboard links
    BrowserOpener browser;                           // whiteboard and documents
    std::shared_ptr<ImageFileChooser> imageChooser;  // the camera tile's pictures
    std::function<bool()> virtualMicInstalled;       // the voice agent's check
};

// The observable state of one session window and every action that changes it through the site;
// also the store of the idle window, which has no session. Held by std::shared_ptr, without a Qt
// parent; main thread only. Each group of fields announces a real change by its signal. Work that
// the store does by itself holds it weakly; the person's actions keep it until they are answered.
class SessionStore : public QObject, public std::enable_shared_from_this<SessionStore> {
    Q_OBJECT
    struct Private {};

public:
    enum class Tab { transcript, agents, summary, tavik };
    enum class Mode { normal, agentSetup };
    enum class Rec { recording, paused, ended };
    // How the recorded audio reaches the site: sent as it comes, held until the site is ready for
    // it, or no more since the connection was lost.
    enum class Delivery { sending, held, lost };
    // Whether the person had the session deleted from the site: while that runs and once it is
    // done, the window says so and offers nothing for the session.
    enum class Deletion { none, deleting, deleted };

    static constexpr const char* kUnreachable = "Could not reach the site.";
    static constexpr Millis kToastLife{4000};
    // How long the site may take over one of the store's requests.
    static constexpr double kTimeoutSeconds = 30;

    // The store of a live session: no network activity until start().
    static std::shared_ptr<SessionStore> create(StoreServices services, SessionInfo info,
                                                std::optional<std::string> account);
    // The store of the idle window on `site`: never started, shows the settings page.
    static std::shared_ptr<SessionStore> createIdle(StoreServices services, const std::string& site,
                                                    std::optional<std::string> account);

    SessionStore(Private, StoreServices services, SessionInfo info, bool hasSession);
    ~SessionStore() override;

    // Connects the event stream and starts the store's background work, after the callbacks; again
    // after close() to follow the session once more.
    void start();
    // Stops what start() began; state and requests in flight stay.
    void close();

    // ---- Live session content, republished from the live model --------------------------------
    const std::vector<TurnRow>& turns() const { return live_.turns(); }
    const std::vector<AgentCard>& cards() const { return live_.cards(); }
    const SummaryModel& summary() const { return live_.summary(); }
    bool finished() const { return finished_; }
    const std::vector<DisplayMeta>& displays() const { return live_.displays(); }
    const std::map<std::string, std::string>& busy() const { return live_.busy(); }

    // ---- Window and session state (windowChanged) ------------------------------------------------
    Tab tab() const { return window_.tab; }
    Mode mode() const { return window_.mode; }
    Rec rec() const { return window_.rec; }
    Delivery delivery() const { return window_.delivery; }
    Deletion deletion() const { return window_.deletion; }
    bool connected() const { return window_.connected; }
    const std::optional<MeetingInfo>& meeting() const { return window_.meeting; }
    const SessionInfo& info() const { return window_.info; }
    const std::optional<std::string>& account() const { return window_.account; }
    std::int64_t seenCards() const { return window_.seenCards; }
    const std::string& toast() const { return window_.toast; }
    bool hasSession() const { return hasSession_; }
    bool showSettings() const { return window_.showSettings; }
    const Prefs& prefs() const { return window_.prefs; }
    bool micMuted() const { return window_.micMuted; }

    void setTab(Tab tab);
    void setMode(Mode mode);
    void setSeenCards(std::int64_t count);
    void setShowSettings(bool show);
    void setPrefs(const Prefs& prefs);
    void setMicMuted(bool muted);
    // Also updates prefs().account and fills in the notes address as the account allows.
    void setAccount(std::optional<std::string> account);
    // The recording state as the app reports it; reaching `ended` asks for the meeting once more,
    // unless the store is closed.
    void setRecording(Rec rec);
    void setDelivery(Delivery delivery);
    // A deletion under way or done also takes the toast away: it spoke of the session.
    void setDeletion(Deletion deletion);

    // The session of this store; requests made from it stop carrying the claim once it is saved.
    SessionAPI api() const;
    // api() at each call, for models that outlive a save to the account.
    SessionApiProvider apiProvider() const;

    // Shows `text` as the toast, cleared kToastLife later unless another text replaced it.
    void flash(const std::string& text);
    // Puts the session link on the clipboard.
    void copyLink();

    // ---- Notes e-mail and saving to the account (emailChanged) ---------------------------------
    bool emailTouched() const { return email_.touched; }
    const std::string& emailField() const { return email_.field; }
    const std::optional<std::string>& emailSaved() const { return email_.saved; }
    const std::string& emailMessage() const { return email_.message; }
    bool emailBusy() const { return email_.busy; }
    bool saving() const { return email_.saving; }

    void setEmailField(const std::string& text);
    void setEmailSaved(std::optional<std::string> address);
    void setEmailTouched();
    // The person's notes address; the empty text turns the e-mail off.
    void setEmail(const std::string& text);
    // Gives a claimed session to the signed-in account.
    void saveToAccount();

    // ---- The assistant in the call (assistantChanged) --------------------------------------------
    bool tavikSpeaking() const { return assistant_.speaking; }
    bool tavikWorking() const { return assistant_.working; }
    const std::optional<std::string>& tavikMode() const { return assistant_.mode; }
    bool tavikWhyBot() const { return assistant_.whyBot; }
    bool tavikCall() const { return assistant_.call; }

    // "voice", "text" or "paused": shown at once, sent afterwards.
    void setTavikMode(const std::string& mode);
    void stopTavik();

    // ---- Event intake and agent display windows (seenRevChanged) -------------------------------
    // One event of the session's stream.
    void take(const std::string& name, const std::string& data);
    const std::map<std::string, std::int64_t>& seenRev() const { return displayWindows_.seenRev; }
    const std::map<std::string, std::shared_ptr<DisplayModel>>& displayModels() const { return displayWindows_.models; }
    // The display's window model, made on first use; nothing for a display the session lacks.
    std::shared_ptr<DisplayModel> displayModel(const std::string& id);
    // The display has a revision the person has not seen.
    bool unread(const std::string& id) const;
    // The first display of `agent`.
    std::optional<DisplayMeta> displayFor(const std::string& agent) const;

    // ---- Demo content ------------------------------------------------------------------------------
    bool demo() const { return demo_; }
    // Plays the built-in sample stream into the live model; no site requests from then on.
    void loadDemo();
    // Fills the agent page's data from built-in documents.
    void loadDemoSetup();

    // ---- Transcript translation (translationChanged) ---------------------------------------------
    const std::vector<TranslateLanguage>& translateOptions() const { return translation_.options; }
    const std::string& translateChoice() const { return translation_.choice; }
    const Translations& translations() const { return translation_.translations; }
    bool translatePaused() const { return translation_.paused; }
    const std::optional<std::string>& translateDefault() const { return translation_.serverDefault; }
    bool translateRunning() const { return translation_.running; }

    // A language code, "off", or "" for the site's default; remembered for later sessions.
    void chooseTranslate(const std::string& choice);

    // ---- Agent setup (setupChanged) ------------------------------------------------------------------
    const std::optional<SetupInfo>& setup() const { return agentSetup_.setup; }
    bool setupLoading() const { return agentSetup_.loading; }
    const std::vector<SessionAgent>& sessionAgents() const { return agentSetup_.sessionAgents; }
    bool agentsKnown() const { return agentSetup_.agentsKnown; }
    const AgentDraft& draft() const { return agentSetup_.draft; }
    const std::vector<ConnServer>& connectedTools() const { return agentSetup_.connectedTools; }
    const std::string& describe() const { return agentSetup_.describe; }
    bool designing() const { return agentSetup_.designing; }
    bool adding() const { return agentSetup_.adding; }
    const std::string& setupError() const { return agentSetup_.error; }
    const std::vector<Json::Value>& rawAgents() const { return agentSetup_.rawAgents; }

    void setDraft(const AgentDraft& draft);
    void setDescribe(const std::string& text);
    void setSetupError(const std::string& text);

    // Why the draft cannot be added yet, as one sentence; nothing when it can.
    std::optional<std::string> draftProblem() const;
    // Shows the agent page with a fresh draft and, unless this is the demo, loads its data.
    void openSetup();
    // Asks the site to design an agent from describe().
    void designAgent();
    // Adds the draft to the session and, once saved, goes back to the agents tab.
    void addAgent();
    // Removes every agent with `id` from the session; the page stays.
    void removeAgent(const std::string& id);

    // ---- Account settings (accountSettingsChanged) ------------------------------------------------
    const std::optional<AfterMeeting>& afterMeeting() const { return accountSettings_.afterMeeting; }
    const std::optional<RouterPace>& router() const { return accountSettings_.router; }
    const std::optional<TavikPrefs>& tavik() const { return accountSettings_.tavik; }

    // The settings page edits the assistant settings in place before it saves one of them.
    void setTavik(std::optional<TavikPrefs> prefs);

    // Keep the audio or the video of meetings: shown at once, saved to the account afterwards.
    void setKeep(Pref pref, bool on);
    // Each reads the account's settings into its own record; without an account it clears it.
    void loadAfterMeeting();
    void loadRouter();
    void loadTavik();
    // `body` is the change as the settings page builds it.
    void saveAfterMeeting(const Json::Value& body);
    void saveRouter(std::int64_t sec);
    // voice false: whether the assistant joins at all; true: whether it also speaks.
    void saveTavik(bool voice, bool on);
    void saveTavikLive(bool on);
    // `people` as typed: names separated by commas.
    void saveTavikCallTools(const std::string& who, const std::string& people);
    void saveTavikStopBy(const std::string& who);
    void saveTavikQuietBy(const std::string& who);
    void saveTavikLeaveBy(const std::string& who);
    void saveTavikAvatar(const std::string& style);

    // ---- Whiteboard and documents: only for an account that owns the session ------------------
    // Opens the session's whiteboard in the browser, starting one when there is none.
    void openWhiteboard();
    // Puts the whiteboard's share link on the clipboard.
    void copyWhiteboardLink();
    // Opens the session's page on its documents.
    void openDocuments();

    // ---- Owned components ----------------------------------------------------------------------------
    VoiceSession& voice() const { return *voice_; }
    TileSession& tile() const { return *tile_; }
    const SessionModel& model() const { return model_; }

    // ---- Callbacks: each does nothing until its owner sets it -------------------------------------
    std::function<void()> onSignIn = [] {};
    std::function<void()> onSignOut = [] {};
    std::function<void()> onStart = [] {};
    std::function<void()> onPause = [] {};
    std::function<void()> onMicMute = [] {};
    std::function<void()> onStop = [] {};
    std::function<void(Pref, bool)> onPref = [](Pref, bool) {};
    std::function<void(MenuAction)> onMenuAction = [](MenuAction) {};
    std::function<void()> onOpenBrowser = [] {};
    std::function<void()> onMinimize = [] {};
    std::function<void(const std::string& displayId)> onOpenDisplay = [](const std::string&) {};
    std::function<void()> onOwned = [] {};

Q_SIGNALS:
    void turnsChanged();
    void cardsChanged();
    void summaryChanged();
    void finishedChanged();
    void displaysChanged();
    void busyChanged();
    void windowChanged();
    void emailChanged();
    void assistantChanged();
    void seenRevChanged();
    void translationChanged();
    void setupChanged();
    void accountSettingsChanged();

private:
    // Whether an answer needs the store alive: the person's actions keep it, background reads not.
    enum class Hold { strong, weak };
    using Answer = std::function<void(SessionStore& store, ApiResult result)>;

    // One request through `api`, answered on the main thread while the store is still there.
    void send(Hold hold, const SessionAPI& api, const std::string& method, const std::string& path,
              const std::optional<Json::Value>& body, double timeoutSeconds, Answer done);
    // The answer's JSON object (read as UTF-8 with bad sequences replaced), or nothing.
    static std::optional<Json::Value> answerObject(const ApiResult& result);
    // The site's text of a failure, or kUnreachable.
    static std::string failureText(const ApiResult& result);

    // Every assignment of the session's agents marks them known and re-marks removed displays.
    void setSessionAgents(std::vector<SessionAgent> agents);

    // Sets a field of a group and says so through `signal` only when the value changed.
    template <typename T, typename V>
    void assign(T& field, V&& value, void (SessionStore::*signal)())
    {
        if (field == value) return;
        field = std::forward<V>(value);
        Q_EMIT(this->*signal)();
    }

    // Intake.
    void connectionChanged(bool up);
    void refresh();
    void syncRemoved();
    void markSeen(const std::string& id, std::int64_t rev);

    // Meeting and notes.
    void loadMeeting(int afterSeconds);
    void accountChanged();
    void setEmailQuietly(const std::string& address);

    // Agent setup.
    void loadSetupData();
    void readSessionAgents(const std::optional<Json::Value>& answer);
    void saveAgents(std::vector<Json::Value> agents, const std::string& done, bool leave);

    // Account settings: the site knows the account by the device key, so no claim goes with them.
    enum class AccountRecord { afterMeeting, router, tavik };
    SessionAPI accountApi() const;
    void loadAccountRecord(AccountRecord record);
    void applyAccountRecord(AccountRecord record, const Json::Value* reply);
    void saveTavikSetting(const std::string& path, const Json::Value& body, const std::string& savedText);
    // `keep` stores the record the answer carries; false when it carries none, which reads it again.
    void saveAccountRecord(const std::string& path, const Json::Value& body, AccountRecord record,
                           std::function<bool(SessionStore&, const Json::Value* reply)> keep);

    // Whiteboard and documents.
    bool mayOpenBoard() const;
    void boardCall(bool create, Answer done);

    // Translation.
    struct TranslateTask;
    void loadTranslateOptions();
    void requestTranslations();
    void runTranslations(std::shared_ptr<TranslateTask> task);
    void translatePass(std::shared_ptr<TranslateTask> task);
    void endTranslations(const std::shared_ptr<TranslateTask>& task);

    StoreServices services_;
    const bool hasSession_;
    bool closed_ = false;
    bool demo_ = false;

    SessionModel model_;
    LiveViews live_;
    bool finished_ = false;
    std::shared_ptr<SSEClient> client_;

    struct WindowState {
        Tab tab = Tab::transcript;
        Mode mode = Mode::normal;
        Rec rec = Rec::recording;
        Delivery delivery = Delivery::sending;
        Deletion deletion = Deletion::none;
        bool connected = true;
        std::optional<MeetingInfo> meeting;
        SessionInfo info;
        std::optional<std::string> account;
        std::int64_t seenCards = 0;
        std::string toast;
        bool showSettings = false;
        Prefs prefs;
        bool micMuted = false;
    } window_;

    struct EmailState {
        bool touched = false;
        std::string field;
        std::optional<std::string> saved;
        std::string message;
        bool busy = false;
        bool saving = false;
        bool operator==(const EmailState&) const = default;
    } email_;

    struct AssistantState {
        bool speaking = false;
        bool working = false;
        std::optional<std::string> mode;
        bool whyBot = false;
        bool call = false;
        bool operator==(const AssistantState&) const = default;
    } assistant_;
    std::uint64_t modeWrites_ = 0;  // every write of the mode, so a late refusal finds a newer one
    // The assistant's event; data that is not an object reads as one without any of the keys.
    static AssistantState readAssistantEvent(const std::string& data);

    struct DisplayWindows {
        std::map<std::string, std::int64_t> seenRev;
        std::map<std::string, std::shared_ptr<DisplayModel>> models;
    } displayWindows_;

    struct TranslationState {
        std::vector<TranslateLanguage> options;
        std::string choice;
        Translations translations;
        bool paused = false;
        std::optional<std::string> serverDefault;
        bool running = false;
        std::shared_ptr<TranslateTask> wake;
    } translation_;

    struct AgentSetupState {
        std::optional<SetupInfo> setup;
        bool loading = false;
        std::vector<SessionAgent> sessionAgents;
        bool agentsKnown = false;
        AgentDraft draft;
        std::vector<ConnServer> connectedTools;
        std::string describe;
        bool designing = false;
        bool adding = false;
        std::string error;
        std::vector<Json::Value> rawAgents;
        bool rawAgentsRead = false;  // rawAgents is the site's list, so saving it keeps the other agents
    } agentSetup_;

    struct AccountSettingsState {
        std::optional<AfterMeeting> afterMeeting;
        std::optional<RouterPace> router;
        std::optional<TavikPrefs> tavik;
        std::array<std::uint64_t, 3> latestRead{};  // by AccountRecord: only the latest read is applied
    } accountSettings_;

    std::shared_ptr<VoiceSession> voice_;
    std::shared_ptr<TileSession> tile_;
};

}  // namespace norvex
