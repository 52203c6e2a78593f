/*
 * Fetches the languages the site can translate into and runs a debounced loop that asks the site
 * to translate transcript turns into the effective language. loadTranslateOptions stores the
 * options and the server default, then calls requestTranslations, which waits kSettleDelay before
 * runTranslations starts the loop. Each translatePass sends the turns still needing a translation,
 * stores the answers keyed by language and turn number, and passes again until nothing is left,
 * the site fails or pauses, or it leaves out just what was asked. All of this shares translation_:
 * `wake` holds the newest task and `running` keeps a second loop from starting.
 */
#include "store/SessionStore.h"

#include <algorithm>
#include <set>

namespace norvex {

namespace {

// Timeouts in seconds handed to send, for the language list and for each translate request.
constexpr double kLanguagesTimeoutSeconds = 30;
constexpr double kTranslateTimeoutSeconds = 40;
// Calls to requestTranslations within this delay collapse into one start, because each call ends
// the task still waiting.
constexpr Millis kSettleDelay{300};
// How long to wait before asking again when the site reports turns as still pending.
constexpr Millis kPendingDelay{1500};

// The same path serves the GET for languages and the POST for turns; the token is inserted as
// given.
std::string translatePath(const std::string& token)
{
    return "/api/runs/" + token + "/translate";
}

std::vector<TranslateLanguage> readLanguages(const Json::Value& answer)
{
    std::vector<TranslateLanguage> languages;
    for (const Json::Value* language : Json::objects(Json::at(answer, "languages"))) {
        TranslateLanguage entry{Json::str(Json::at(language, "code")), Json::str(Json::at(language, "name")),
                                Json::str(Json::at(language, "native"))};
        // Entries without a code are dropped; a missing name or native name stays an empty string.
        if (!entry.code.empty()) languages.push_back(std::move(entry));
    }
    return languages;
}

// The text of each numbered turn as the transcript holds it now; of rows sharing a number, the last.
std::map<std::int64_t, std::string> textsOf(const std::vector<TurnRow>& rows, std::vector<std::int64_t> numbers)
{
    // `numbers` is a copy, so sorting it for binary_search leaves the caller's order alone.
    std::sort(numbers.begin(), numbers.end());
    std::map<std::int64_t, std::string> texts;
    for (const TurnRow& row : rows)
        if (std::binary_search(numbers.begin(), numbers.end(), row.id)) texts[row.id] = row.text;
    return texts;
}

}  // namespace

// One debounced start of the loop; the loop runs in the same task. Cancelled, it ends at its next
// step and its answers are dropped.
struct SessionStore::TranslateTask {
    // Set once, by endTranslations; every timer and answer callback checks it first, so a
    // superseded task does nothing more.
    bool ended = false;
    // Holds either the settle timer or the pending retry timer; endTranslations cancels whichever
    // is set.
    TimerHandle timer;
};

void SessionStore::loadTranslateOptions()
{
    send(Hold::weak, api(), "GET", translatePath(window_.info.token), std::nullopt, kLanguagesTimeoutSeconds,
         [](SessionStore& store, ApiResult result) {
             const auto answer = answerObject(result);
             // `== false` on the optional holds only for a present false, so a reply without "on"
             // is still read.
             if (!answer || Json::boolean(Json::at(*answer, "on")) == false) return;
             const Json::Value* fallback = Json::at(*answer, "default");
             // Works on a copy so the default is cleared and set only from this answer; it is kept
             // only when it is a non-empty string.
             TranslationState next = store.translation_;
             next.serverDefault.reset();
             if (fallback && fallback->is_string() && !fallback->get_ref<const std::string&>().empty())
                 next.serverDefault = fallback->get<std::string>();
             next.options = readLanguages(*answer);
             // Only a change in the options list emits translationChanged.
             const bool changed = next.options != store.translation_.options;
             store.translation_ = std::move(next);
             if (changed) Q_EMIT store.translationChanged();
             // Called on every answer, so options or a default that arrives later can start the
             // loop.
             store.requestTranslations();
         });
}

void SessionStore::chooseTranslate(const std::string& choice)
{
    // Also counts as a change while paused, because choosing clears the pause and the view must
    // learn of it.
    const bool changed = translation_.choice != choice || translation_.paused;
    translation_.choice = choice;
    if (services_.defaults) services_.defaults->set("translateLang", choice);
    translation_.paused = false;
    if (changed) Q_EMIT translationChanged();
    requestTranslations();
}

void SessionStore::requestTranslations()
{
    // Nothing starts before the options have arrived or without a language, whether chosen or the
    // server default.
    if (demo_ || !hasSession_ || translation_.options.empty()) return;
    if (Translation::effective(translation_.choice, translation_.serverDefault).empty()) return;
    // While a loop runs no new task is made; each pass reads the language and the turns again, so
    // new work is picked up there.
    if (translation_.running) return;
    // Ending the task still waiting leaves only one settle timer alive.
    if (translation_.wake) endTranslations(translation_.wake);

    auto task = std::make_shared<TranslateTask>();
    translation_.wake = task;
    // The timer holds only a weak pointer, so a waiting start neither keeps the store alive nor
    // runs after it is gone.
    std::weak_ptr<SessionStore> weak = weak_from_this();
    task->timer = services_.main->after(kSettleDelay, [weak, task] {
        auto self = weak.lock();
        if (self && !task->ended) self->runTranslations(task);
    });
}

void SessionStore::runTranslations(std::shared_ptr<TranslateTask> task)
{
    // `running` stays set until endTranslations is called for this same task.
    if (translation_.running) return;
    translation_.running = true;
    translatePass(std::move(task));
}

void SessionStore::endTranslations(const std::shared_ptr<TranslateTask>& task)
{
    task->ended = true;
    task->timer.cancel();
    // Only the task in `wake` ever runs a loop.
    if (task == translation_.wake) translation_.running = false;
}

void SessionStore::translatePass(std::shared_ptr<TranslateTask> task)
{
    if (task->ended) return;
    const std::string lang = Translation::effective(translation_.choice, translation_.serverDefault);
    std::vector<std::int64_t> need = Translation::needing(turns(), lang, translation_.translations);
    // With nothing left to ask, or no language any more, the loop ends and `running` is cleared.
    if (lang.empty() || need.empty()) return endTranslations(task);
    // The source text as it was sent, stored with each answer so a translation records what it was
    // made from.
    const std::map<std::int64_t, std::string> sentTexts = textsOf(turns(), need);

    const Json::Value body{{"lang", lang}, {"turns", need}};
    send(Hold::strong, api(), "POST", translatePath(window_.info.token), body, kTranslateTimeoutSeconds,
         [task, lang, need = std::move(need), sentTexts = std::move(sentTexts)](SessionStore& store, ApiResult result) {
             // A superseded task drops its answer here, before touching any state.
             if (task->ended) return;
             const auto answer = answerObject(result);
             // A failed or non-object answer ends the loop; a later requestTranslations can start
             // a new one.
             if (!answer) return store.endTranslations(task);
             const bool paused = Json::isTrue(Json::at(*answer, "paused"));
             if (store.translation_.paused != paused) {
                 store.translation_.paused = paused;
                 Q_EMIT store.translationChanged();
             }
             if (paused) return store.endTranslations(task);

             std::set<std::int64_t> pending;
             // Elements that are not integers are ignored.
             if (const Json::Value* list = Json::at(*answer, "pending"); list && list->is_array()) {
                 for (const Json::Value& element : *list)
                     if (auto number = Json::integer(&element)) pending.insert(*number);
             }
             const Json::Value* entries = Json::at(*answer, "translations");
             std::set<std::int64_t> answered;
             bool changed = false;
             // Only the numbers asked for are read; any other keys in "translations" are ignored,
             // and a pending number is skipped even if it has an entry.
             for (std::int64_t number : need) {
                 if (pending.contains(number)) continue;
                 const Json::Value* entry = Json::at(entries, std::to_string(number));
                 if (!entry) continue;
                 answered.insert(number);
                 // An entry that is not a non-empty string still counts as answered and is stored
                 // with no text; for example null gives the sent text with nullopt.
                 Translated value{sentTexts.at(number), std::nullopt};
                 if (entry->is_string() && !entry->get_ref<const std::string&>().empty())
                     value.text = entry->get<std::string>();
                 Translated& stored = store.translation_.translations[TranslateKey{lang, number}];
                 // Storing an equal value is skipped, so an unchanged answer emits no signal.
                 if (stored == value) continue;
                 stored = std::move(value);
                 changed = true;
             }
             if (changed) Q_EMIT store.translationChanged();

             if (!pending.empty()) {
                 std::shared_ptr<SessionStore> self = store.shared_from_this();
                 // The retry holds a strong pointer, so the store lives until it runs;
                 // translatePass checks `ended` first.
                 task->timer = store.services_.main->after(kPendingDelay, [self, task] { self->translatePass(task); });
                 return;
             }
             const auto left = Translation::needing(store.turns(), lang, store.translation_.translations);
             // The loop ends when the site left out, without calling them pending, exactly what it
             // was asked; a turn corrected while its answer was on the way is asked again.
             const bool onlyLeftOut = std::all_of(left.begin(), left.end(), [&](std::int64_t number) {
                 // For example, with need {4, 7}, 4 answered and nothing pending, left {7} ends
                 // the loop instead of asking for 7 forever; left {7, 9} with a new turn 9 passes
                 // again.
                 return std::find(need.begin(), need.end(), number) != need.end() && !answered.contains(number);
             });
             if (left.empty() || onlyLeftOut) return store.endTranslations(task);
             // Another pass starts at once, with no delay.
             store.translatePass(task);
         });
}

}  // namespace norvex
