/*
 * Builds the assistant's settings section from the store's TavikPrefs copy and keeps it in step
 * with that copy. Each switch and picker first writes its new value into the store's copy through
 * write(), then calls one of the store's save methods. follow() runs on account-setting and
 * voice-session changes. On every call it hides the section when the store has no settings and
 * refreshes the switches and the names text. It reapplies picker visibility and selection only
 * when tavikLook() gives a different result from last time.
 */
#include "settings/page/TavikSection.h"

#include "settings/controls/BoundCheckBox.h"
#include "settings/controls/ChoiceBox.h"
#include "settings/controls/PageParts.h"
#include "settings/controls/SyncedText.h"
#include "settings/page/SettingsBlocks.h"
#include "store/SessionStore.h"
#include "views/look/TextButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

TavikSection::TavikSection(std::shared_ptr<SessionStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store))
{
    auto* column = PageParts::column(this, 7);
    column->addWidget(PageParts::blockTitle("TAVIK", this));

    // The lambdas below capture this raw pointer, not the shared_ptr, so the child widgets hold no
    // reference of their own to the store.
    SessionStore* held = store_.get();
    // Each switch reads its field live from the store's copy, and reads off while the store has no
    // settings. A change writes the field into the copy, then runs `save`. The `[&]` capture is
    // only used while the constructor runs.
    auto toggle = [&](const char* title, bool TavikPrefs::*field, std::function<void(bool)> save) {
        auto* box = new BoundCheckBox(
            QString::fromUtf8(title), [held, field] { return held->tavik() && (*held->tavik()).*field; },
            [this, field, save](bool on) {
                write([&](TavikPrefs& prefs) { prefs.*field = on; });
                save(on);
            },
            this);
        column->addWidget(box);
        return box;
    };
    // The listens and voice switches both save through saveTavik and differ only in its first
    // argument.
    listens_ =
        toggle("Tavik listens in my sessions", &TavikPrefs::listens, [held](bool on) { held->saveTavik(false, on); });
    voice_ = toggle("Tavik also answers out loud", &TavikPrefs::voice, [held](bool on) { held->saveTavik(true, on); });
    live_ = toggle("Tavik answers with a live voice", &TavikPrefs::live, [held](bool on) { held->saveTavikLive(on); });

    auto* liveNote = PageParts::wrapped(
        "After \"Tavik\", the call audio from a few seconds before it until the answer goes to Google's Gemini Live "
        "model, with the meeting's notes and recent transcript as text. Nothing is sent before the wake word. Needs "
        "\"answers out loud\".",
        TextStyle::caption2, Tone::secondary, this);
    liveNote->setFont(sizedFont(liveNote->font(), 10));
    column->addWidget(liveNote);
    // Visible only while the current look has sameCall set; follow() switches it.
    sameCall_ = plainLabel(QStringLiteral("Tavik speaks through the meeting bot"), TextStyle::caption2, Tone::accent,
                           true, this);
    column->addWidget(sameCall_);
    column->addWidget(PageParts::explanation(
        "Out loud: everyone in the call hears it when the notes bot is in the meeting; in a session from this app, "
        "this computer plays it (and the call hears it if the app's microphone goes into it). Say \"Tavik, stop\" to "
        "cut it short.",
        this));

    // The tools picker, the names row and their explanation share one widget, so showPicker() can
    // hide them all at once when the look has no tools entry.
    toolsGroup_ = new QWidget(this);
    QVBoxLayout* toolsColumn = PageParts::column(toolsGroup_, 7);
    tools_ = picker(
        "In calls, who may have Tavik use my tools", callToolsChoices(), &TavikPrefs::callTools,
        [held](const std::string& who) {
            // The chosen value is saved together with the names already in the store's copy, or
            // with empty text when the store has no settings.
            held->saveTavikCallTools(who, held->tavik() ? held->tavik()->callPeople : "");
        },
        toolsGroup_);
    toolsColumn->addWidget(tools_.row);
    namesRow_ = new QWidget(toolsGroup_);
    auto* namesLine = PageParts::row(namesRow_);
    names_ = new SyncedLineEdit(QStringLiteral("Names, as the meeting shows them, separated by commas"), namesRow_);
    // Typing changes only the store's copy; "Save names" sends it.
    names_->onEdited = [this](const QString& text) {
        write([&](TavikPrefs& prefs) { prefs.callPeople = text.toStdString(); });
    };
    namesLine->addWidget(names_, 1);
    saveNames_ = new TextButton(QStringLiteral("Save names"), TextButton::Kind::standard, namesRow_);
    // The button always sends the choice "named", whatever the tools picker shows, together with
    // the names typed so far.
    connect(saveNames_, &QPushButton::clicked, this,
            [held] { held->saveTavikCallTools("named", held->tavik() ? held->tavik()->callPeople : ""); });
    namesLine->addWidget(saveNames_);
    toolsColumn->addWidget(namesRow_);
    toolsColumn->addWidget(PageParts::explanation(
        "Tavik knows who asked by the name the meeting shows for the speaker. If it cannot tell for sure, it treats "
        "the request as someone else's. A guest can join under any name. The answer goes to the meeting. Your private "
        "chat with Tavik always has all your tools.",
        toolsGroup_));
    column->addWidget(toolsGroup_);

    // These three pickers get no group, so showPicker() hides only each one's own row.
    stop_ = picker(
        "Who can stop Tavik in a call", stopByChoices(), &TavikPrefs::stopBy,
        [held](const std::string& who) { held->saveTavikStopBy(who); }, this);
    column->addWidget(stop_.row);
    quiet_ = picker(
        "Who can make Tavik text only or quiet", quietByChoices(), &TavikPrefs::quietBy,
        [held](const std::string& who) { held->saveTavikQuietBy(who); }, this);
    column->addWidget(quiet_.row);
    leave_ = picker(
        "Who can make Tavik leave a call", leaveByChoices(), &TavikPrefs::leaveBy,
        [held](const std::string& who) { held->saveTavikLeaveBy(who); }, this);
    column->addWidget(leave_.row);
    // The camera picker and its explanation are grouped so they hide together.
    cameraGroup_ = new QWidget(this);
    QVBoxLayout* cameraColumn = PageParts::column(cameraGroup_, 7);
    camera_ = picker(
        "On the bot's camera", avatarChoices(), &TavikPrefs::avatar,
        [held](const std::string& style) { held->saveTavikAvatar(style); }, cameraGroup_);
    cameraColumn->addWidget(camera_.row);
    cameraColumn->addWidget(PageParts::explanation(
        "What the meeting sees on the notes bot's camera while Tavik listens, works and looks things up.",
        cameraGroup_));
    column->addWidget(cameraGroup_);

    connect(store_.get(), &SessionStore::accountSettingsChanged, this, [this] { follow(); });
    // The voice session feeds sameCall() into tavikLook(), so its changes can alter the look even
    // when the settings did not change.
    connect(&store_->voice(), &VoiceSession::changed, this, [this] { follow(); });
    reloadOnAccountChange(this, store_, [this] { store_->loadTavik(); });
    // Runs once at construction, which hides the section until the store holds settings.
    follow();
}

TavikSection::Picker TavikSection::picker(const std::string& title, const std::vector<Choice<std::string>>& entries,
                                          std::optional<std::string> TavikPrefs::*field,
                                          std::function<void(const std::string&)> save, QWidget* parent)
{
    Picker made;
    made.box = new ChoiceBox();
    made.box->setLabels(choiceLabels(entries));
    // `entries` is captured by value because the caller passes a temporary choice list. A row
    // outside the list, such as -1, is ignored and nothing is written or saved.
    made.box->onChosen = [this, entries, field, save](int row) {
        if (row < 0 || row >= int(entries.size())) return;
        const std::string& value = entries[size_t(row)].value;
        write([&](TavikPrefs& prefs) { prefs.*field = value; });
        save(value);
    };
    made.row = pickerRow(title, made.box, parent);
    return made;
}

void TavikSection::appear()
{
    // This is called even while the section is hidden, because a successful load is what lets
    // follow() make it visible.
    store_->loadTavik();
}

void TavikSection::write(const std::function<void(TavikPrefs&)>& change)
{
    // Works on a copy of the optional and hands the whole value back to the store. With no
    // settings nothing is written, but the callers above still run their save.
    std::optional<TavikPrefs> prefs = store_->tavik();
    if (!prefs) return;
    change(*prefs);
    store_->setTavik(std::move(prefs));
}

void TavikSection::showPicker(const Picker& picker, const std::optional<TavikPickerLook>& look, QWidget* group)
{
    (group ? group : picker.row)->setVisible(look.has_value());
    // A hidden picker keeps its last selection; it is only updated while the look has an entry for
    // it.
    if (look) picker.box->setSelected(look->selected);
}

void TavikSection::follow()
{
    const std::optional<TavikPrefs>& prefs = store_->tavik();
    setVisible(prefs.has_value());
    if (!prefs) return;
    // The switches and the names text read the settings directly, so they are refreshed on every
    // call, before the look comparison.
    listens_->refresh();
    voice_->refresh();
    live_->refresh();
    names_->showText(qs(prefs->callPeople));
    TavikLook look = tavikLook(*prefs, store_->voice().sameCall());
    // When the look is unchanged, nothing below runs. For example, a voice change that leaves
    // sameCall as it was touches no visibility.
    if (look_ == look) return;
    look_ = std::move(look);
    sameCall_->setVisible(look_->sameCall);
    showPicker(tools_, look_->tools, toolsGroup_);
    namesRow_->setVisible(look_->namesRow);
    showPicker(stop_, look_->stop, nullptr);
    showPicker(quiet_, look_->quiet, nullptr);
    showPicker(leave_, look_->leave, nullptr);
    showPicker(camera_, look_->camera, cameraGroup_);
}

}  // namespace norvex
