/*
 * Builds the pieces of the settings page: helpers for section titles, picker rows, account-change
 * reloads and button wiring, and the blocks themselves. Each block is built once against the
 * store, its buttons wired to store callbacks or menu actions and its switches to PrefBindings.
 * The view later hands each block its part of the page look through apply(). StartBlock,
 * AccountBlock and AboutBlock compare that part with the last one and stop when it is equal.
 * RecordingBlock refreshes its switches and then makes the same check, and KeepBlock and
 * ThisAppBlock always refresh, because switch state is read from the store's prefs rather than
 * carried in the look.
 */
#include "settings/page/SettingsBlocks.h"

#include "settings/controls/BoundCheckBox.h"
#include "settings/controls/PageParts.h"
#include "settings/page/PrefBinding.h"
#include "store/SessionStore.h"
#include "views/look/Color.h"
#include "views/look/ElidedLabel.h"
#include "views/look/FlowLayout.h"
#include "views/look/Symbols.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

namespace {

// Gap in points between the rows of every section column made by makeSection.
constexpr int kSectionSpacing = 7;

// The binding is copied into both callbacks, and each copy holds its own shared_ptr to the store.
BoundCheckBox* prefSwitch(const char* title, const std::shared_ptr<SessionStore>& store, Pref pref, QWidget* parent)
{
    const PrefBinding binding{store, pref};
    return new BoundCheckBox(
        QString::fromUtf8(title), [binding] { return binding.get(); }, [binding](bool on) { binding.set(on); }, parent);
}

// The button is the connection's context, so the connection ends when the button is destroyed; the
// lambda holds a shared_ptr to the store.
void menuAction(QPushButton* button, const std::shared_ptr<SessionStore>& store, MenuAction action)
{
    QObject::connect(button, &QPushButton::clicked, button, [store, action] { store->onMenuAction(action); });
}

// callback points to a std::function member of SessionStore and is read at click time, so a click
// runs whatever function the store holds then, not at wiring.
void call(QPushButton* button, const std::shared_ptr<SessionStore>& store,
          std::function<void()> SessionStore::*callback)
{
    QObject::connect(button, &QPushButton::clicked, button, [store, callback] { ((*store).*callback)(); });
}

}  // namespace

// The title is uppercased through QString: "Keep from now on" becomes "KEEP FROM NOW ON".
QVBoxLayout* makeSection(QWidget* block, const std::string& title)
{
    auto* column = PageParts::column(block, kSectionSpacing);
    column->addWidget(PageParts::blockTitle(qs(title).toUpper().toStdString(), block));
    return column;
}

// windowChanged fires for any change of the store, so the account last seen is kept in shared
// state the lambda can update, and load runs only on a real switch.
void reloadOnAccountChange(QWidget* owner, const std::shared_ptr<SessionStore>& store, std::function<void()> load)
{
    auto seen = std::make_shared<std::optional<std::string>>(store->account());
    // The raw store pointer is only used while the store emits, so it is live; owner as context
    // ends the connection with the owner.
    QObject::connect(store.get(), &SessionStore::windowChanged, owner, [store = store.get(), seen, load] {
        // Example: account A, then B, then B again: load runs once, for B. Going from an account
        // to none also differs and reloads.
        if (store->account() == *seen) return;
        *seen = store->account();
        load();
    });
}

// The picker is reparented into the row, and its stretch of 1 lets it take the line's remaining
// width; the FlowLayout spaces items 6 apart.
QWidget* pickerRow(const std::string& title, QWidget* picker, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new FlowLayout(6, row);
    line->addWidget(plainLabel(qs(title), TextStyle::caption, Tone::normal, false, row), 0, Qt::AlignVCenter);
    picker->setParent(row);
    line->addWidget(picker, 1, Qt::AlignVCenter);
    return row;
}

// The control is reparented into the row, so the row owns it from here on.
SettingsRow::SettingsRow(const std::string& title, const std::string& symbol, QWidget* control, QWidget* parent)
    : QWidget(parent)
{
    auto* row = PageParts::row(this, 6);
    symbol_ = new SymbolLabel(symbol, 16, Tone::accent, this);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    // Cutting in the middle keeps both the start and the end of a long title, such as an account
    // name, readable.
    title_ = new ElidedLabel(TextStyle::callout, Tone::normal, Qt::ElideMiddle, this);
    title_->setText(qs(title));
    row->addWidget(title_, 1, Qt::AlignVCenter);
    // Keeps a 4-point gap between the title and the control beyond the row's spacing.
    row->addSpacing(4);
    control->setParent(this);
    row->addWidget(control, 0, Qt::AlignVCenter);
}

void SettingsRow::setTitle(const std::string& title)
{
    title_->setText(qs(title));
}

void SettingsRow::setSymbol(const std::string& symbol)
{
    symbol_->setSymbol(symbol);
}

QString SettingsRow::title() const
{
    return title_->text();
}

const std::string& SettingsRow::symbol() const
{
    return symbol_->symbol();
}

StartBlock::StartBlock(const std::shared_ptr<SessionStore>& store, QWidget* parent) : QWidget(parent)
{
    auto* column = PageParts::column(this, 6);

    // The start button and the status row take turns, and apply shows exactly one of them.
    auto* start = new TextButton(QStringLiteral("Start recording"), TextButton::Kind::prominent, this);
    // The large control size: the page's one wide button.
    start->setFont(styledFont(QWidget::font(), TextStyle::body, true));
    start->setSymbol("record.circle");
    start_ = start;
    // A fixed height of at least 30 and an expanding width make the button fill the block's width.
    start_->setMinimumHeight(30);
    start_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    call(start_, store, &SessionStore::onStart);
    column->addWidget(start_);

    statusRow_ = new QWidget(this);
    auto* row = PageParts::row(statusRow_);
    dot_ = new SymbolLabel("circle.fill", 8, Tone::normal, statusRow_);
    row->addWidget(dot_, 0, Qt::AlignVCenter);
    status_ = plainLabel({}, TextStyle::callout, Tone::normal, false, statusRow_);
    row->addWidget(status_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    pause_ = new TextButton(QStringLiteral("Pause"), TextButton::Kind::standard, statusRow_);
    call(pause_, store, &SessionStore::onPause);
    row->addWidget(pause_);
    stop_ = new TextButton(QStringLiteral("Stop"), TextButton::Kind::standard, statusRow_);
    // Only the button's text colour is changed, through a copy of its palette.
    QPalette red = stop_->palette();
    red.setColor(QPalette::ButtonText, Color::red());
    stop_->setPalette(red);
    call(stop_, store, &SessionStore::onStop);
    row->addWidget(stop_);
    column->addWidget(statusRow_);

    note_ = PageParts::wrapped({}, TextStyle::caption, Tone::orange, this);
    column->addWidget(note_);
    look_.startButton = false;  // differs from any look, so the first apply sets everything
    // A default look is applied, and it differs from the marked look, so every widget gets its
    // initial state.
    apply(StartBlockLook{});
}

// Nothing changes when the look equals the last one shown; otherwise every widget is set from it,
// not only the fields that changed.
void StartBlock::apply(const StartBlockLook& look)
{
    if (look == look_) return;
    look_ = look;
    start_->setVisible(look.startButton);
    start_->setText(qs(look.startLabel));
    start_->setEnabled(look.startEnabled);
    // Shown exactly when the start button is hidden, so the block shows either the button or the
    // running recording's state.
    statusRow_->setVisible(!look.startButton);
    // The dot is orange while paused and red while recording.
    dot_->setColor(look.paused ? Color::orange() : Color::red());
    status_->setText(qs(look.status));
    pause_->setText(qs(look.pauseLabel));
    showText(note_, look.note.value_or(""));
}

AccountBlock::AccountBlock(const std::shared_ptr<SessionStore>& store, QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* column = makeSection(this, "Account");
    auto* buttons = new QWidget(this);
    // Sign in and sign out share one row inside the account row; apply shows each only when
    // look.button names it.
    auto* pair = PageParts::row(buttons);
    signIn_ = new TextButton(QStringLiteral("Sign in…"), TextButton::Kind::prominent, buttons);
    call(signIn_, store, &SessionStore::onSignIn);
    pair->addWidget(signIn_);
    signOut_ = new TextButton(QStringLiteral("Sign out"), TextButton::Kind::standard, buttons);
    call(signOut_, store, &SessionStore::onSignOut);
    pair->addWidget(signOut_);
    // Starts untitled; apply sets the title and symbol from the look.
    accountRow_ = new SettingsRow("", "person.crop.circle", buttons, this);
    column->addWidget(accountRow_);

    notesBot_ = new TextButton(QStringLiteral("Send norvex notes to a meeting…"), TextButton::Kind::standard, this);
    menuAction(notesBot_, store, MenuAction::voiceAgent);
    notesBotRow_ = new SettingsRow("Notes bot in a meeting", "waveform.badge.mic", notesBot_, this);
    column->addWidget(notesBotRow_);
    explanation_ = PageParts::explanation({}, this);
    column->addWidget(explanation_);
    // The stored title is set to "-" before the first apply, which compares the default look
    // against it.
    look_.title = "-";
    apply(AccountLook{});
}

void AccountBlock::apply(const AccountLook& look)
{
    if (look == look_) return;
    look_ = look;
    accountRow_->setTitle(look.title);
    accountRow_->setSymbol(look.symbol);
    signIn_->setVisible(look.button == AccountLook::Button::signIn);
    signOut_->setVisible(look.button == AccountLook::Button::signOut);
    notesBotRow_->setVisible(look.notesBot);
    showText(explanation_, look.explanation.value_or(""));
}

// No look is kept, so each apply sets the visibility and re-reads both keep switches from the
// store. A keep change the store takes back thus shows on the next render.
KeepBlock::KeepBlock(const std::shared_ptr<SessionStore>& store, QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* column = makeSection(this, "Keep from now on");
    audio_ = prefSwitch("Keep the audio of my meetings", store, Pref::keepAudio, this);
    column->addWidget(audio_);
    video_ = prefSwitch("Keep the video of the meeting window", store, Pref::keepVideo, this);
    column->addWidget(video_);
    column->addWidget(
        PageParts::explanation("Saved on your account. Each session takes the choice it starts with.", this));
}

void KeepBlock::apply(const KeepLook& look)
{
    setVisible(look.shown);
    audio_->refresh();
    video_->refresh();
}

// The block's constructor ends with the same first-apply pattern as the other look-keeping blocks,
// marking the stored title before applying a default look.
RecordingBlock::RecordingBlock(const std::shared_ptr<SessionStore>& store, QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* column = makeSection(this, "Recording");
    auto* both = new QWidget(this);
    auto* line = PageParts::row(both, 4);
    line->addWidget(new SymbolLabel("waveform", 12, Tone::secondary, both), 0, Qt::AlignTop);
    line->addWidget(PageParts::wrapped("Records both sides: the call and your microphone.", TextStyle::caption,
                                       Tone::secondary, both),
                    1);
    column->addWidget(both);
    // Titled now so it takes the switches' font; the look adds the seconds to cancel.
    autoRecord_ = prefSwitch("Record calls automatically", store, Pref::autoRecord, this);
    column->addWidget(autoRecord_);
    keyScreens_ = prefSwitch("Capture key screens", store, Pref::keyScreens, this);
    column->addWidget(keyScreens_);
    auto* screen = new TextButton(QStringLiteral("Allow Screen Recording…"), TextButton::Kind::link, this);
    screen->setSymbol("exclamationmark.triangle");
    screen_ = screen;
    menuAction(screen_, store, MenuAction::screenSettings);
    column->addWidget(screen_, 0, Qt::AlignLeft);
    auto* accessibility = new TextButton(QStringLiteral("Allow Accessibility…"), TextButton::Kind::link, this);
    accessibility->setSymbol("rectangle.dashed");
    accessibility_ = accessibility;
    menuAction(accessibility_, store, MenuAction::accessibilitySettings);
    column->addWidget(accessibility_, 0, Qt::AlignLeft);
    accessibilityNote_ = PageParts::explanation(
        "So key screens show only the meeting, not your browser tabs. Optional: without it, tabs and the address bar "
        "are cut by fixed sizes.",
        this);
    column->addWidget(accessibilityNote_);
    look_.autoRecordTitle = "-";
    apply(RecordingLook{});
}

// The switches are refreshed before the equality check because their state comes from the prefs,
// which change without the look changing.
void RecordingBlock::apply(const RecordingLook& look)
{
    autoRecord_->refresh();
    keyScreens_->refresh();
    if (look == look_) return;
    look_ = look;
    // The switch's title comes from the look, which adds the cancel seconds to it.
    autoRecord_->setText(qs(look.autoRecordTitle));
    screen_->setVisible(look.screenButton);
    accessibility_->setVisible(look.accessibilityButton);
    // The explanation is shown and hidden together with the accessibility button it explains.
    accessibilityNote_->setVisible(look.accessibilityButton);
}

ThisAppBlock::ThisAppBlock(const std::shared_ptr<SessionStore>& store, QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* column = makeSection(this, "This app");
    showWindow_ = prefSwitch("Show this window when recording starts", store, Pref::showWindow, this);
    column->addWidget(showWindow_);
    login_ = prefSwitch("Open at login", store, Pref::login, this);
    column->addWidget(login_);
}

// The look is unused; the two switches are simply re-read from the store on each apply.
void ThisAppBlock::apply(const ThisAppLook&)
{
    showWindow_->refresh();
    login_->refresh();
}

AboutBlock::AboutBlock(const std::shared_ptr<SessionStore>& store, QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* column = makeSection(this, "About");
    openSite_ = new TextButton(QStringLiteral("Open norvex…"), TextButton::Kind::standard, this);
    menuAction(openSite_, store, MenuAction::openSite);
    // The site row starts untitled; apply fills in its title.
    siteRow_ = new SettingsRow("", "globe", openSite_, this);
    column->addWidget(siteRow_);

    auto* buttons = new QWidget(this);
    auto* row = PageParts::row(buttons);
    latest_ = new TextButton(QStringLiteral("Get the latest version…"), TextButton::Kind::standard, buttons);
    menuAction(latest_, store, MenuAction::latest);
    row->addWidget(latest_);
    about_ = new TextButton(QStringLiteral("About norvex"), TextButton::Kind::standard, buttons);
    menuAction(about_, store, MenuAction::about);
    row->addWidget(about_);
    row->addStretch(1);
    // Sits after the stretch, so the version text stays at the row's right end.
    version_ = plainLabel({}, TextStyle::caption2, Tone::secondary, false, buttons);
    row->addWidget(version_, 0, Qt::AlignVCenter);
    column->addWidget(buttons);
    look_.siteTitle = "-";
    apply(AboutLook{});
}

// Only the site title and the version depend on the look; the buttons are fixed.
void AboutBlock::apply(const AboutLook& look)
{
    if (look == look_) return;
    look_ = look;
    siteRow_->setTitle(look.siteTitle);
    showText(version_, look.version.value_or(""));
}

}  // namespace norvex
