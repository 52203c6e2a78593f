/*
 * Builds the session column and keeps its rows in step with the store. The constructor makes every
 * fixed row once. render, run on window and assistant changes, reads ColumnLook and the deletion
 * sentence and shows or hides rows. It replaces the meeting row when the meeting changes and
 * rebuilds the page when the tab changes. The toast is raised over each new page so it stays on
 * top.
 */
#include "views/column/MainColumn.h"

#include "store/SessionStore.h"
#include "views/agents/AgentsView.h"
#include "views/assistant/SameCallBanner.h"
#include "views/chat/TavikChatView.h"
#include "views/column/AssistantStrip.h"
#include "views/column/HeaderBar.h"
#include "views/column/MeetingRow.h"
#include "views/column/MicSilentBanner.h"
#include "views/column/PageSlot.h"
#include "views/column/TabBar.h"
#include "views/column/TavikModeRow.h"
#include "views/column/ToastOverlay.h"
#include "views/footer/FooterView.h"
#include "views/look/AccentTint.h"
#include "views/look/Empty.h"
#include "views/look/ViewStyle.h"
#include "views/summary/SummaryView.h"
#include "views/transcript/TranscriptView.h"
#include "views/transcript/TurnHeights.h"

#include <QVBoxLayout>

namespace norvex {

namespace {

// Where each row sits: the banner and the header in the column, the meeting first of the session's.
enum Slot { kBanner, kHeader };
// Index in rows_: the meeting row goes in above the same-call banner.
constexpr int kMeeting = 0;

}  // namespace

MainColumn::MainColumn(std::shared_ptr<SessionStore> store, ViewContext context, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), context_(std::move(context)), heights_(std::make_shared<TurnHeights>())
{
    // Applies the accent tint to the whole column, children included.
    tintWithAccent(this);
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);

    micBanner_ = new MicSilentBanner(store_, this);
    header_ = new HeaderBar(store_, context_, this);
    session_ = new QWidget(this);
    rows_ = new QVBoxLayout(session_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    // The callbacks hold a weak store, so they keep nothing alive and do nothing once the store is
    // gone.
    auto weakStore = std::weak_ptr<SessionStore>(store_);
    sameCall_ = new SameCallBanner(&store_->voice(), [weakStore] {
        if (auto store = weakStore.lock()) store->onStop();
    });
    // The banner is built without a parent, so it is placed in the session widget here.
    sameCall_->setParent(session_);
    // Starts with empty fields; render fills them whenever the mode row shows.
    modeRow_ = new TavikModeRow("", false, false, [weakStore](const std::string& mode) {
        if (auto store = weakStore.lock()) store->setTavikMode(mode);
    });
    modeRow_->setParent(session_);
    strip_ = new AssistantStrip(store_, context_, session_);
    tabBar_ = new TabBar(store_, context_, session_);
    pageSlot_ = new PageSlot(session_);
    footer_ = new FooterView(store_, context_, session_);
    // Parented to the column, not to session_, so it stays visible when the session widget is
    // hidden.
    deletion_ = new Empty("xmark.circle.fill", "", this);

    stack_->insertWidget(kBanner, micBanner_);
    stack_->insertWidget(kHeader, header_);
    // The session takes all spare height; the stretch below only takes effect while the session is
    // hidden.
    stack_->addWidget(session_, 1);
    stack_->addWidget(deletion_);
    stack_->addStretch(0);  // takes what the session leaves while it is away
    // The meeting row goes in at kMeeting while there is a meeting.
    rows_->addWidget(sameCall_);
    rows_->addWidget(modeRow_);
    rows_->addWidget(strip_);
    rows_->addWidget(tabBar_);
    rows_->addWidget(ViewStyle::divider(session_));
    rows_->addWidget(pageSlot_, 1);
    rows_->addWidget(ViewStyle::divider(session_));
    rows_->addWidget(footer_);

    // Built after the rows, so it starts above them; showPage raises it again over each new page.
    toast_ = new ToastOverlay(store_, 40, this);
    // Under the header, also while the microphone banner above it shows.
    toast_->setAnchor(header_);

    connect(store_.get(), &SessionStore::windowChanged, this, [this] { render(); });
    connect(store_.get(), &SessionStore::assistantChanged, this, [this] { render(); });
    render();
}

MainColumn::~MainColumn() = default;

void MainColumn::render()
{
    const ColumnLook look = columnLook(ColumnInputs::of(*store_));
    const std::optional<std::string> deletion = deletionSentence(store_->deletion());
    // The session and the deletion sentence never show together.
    session_->setVisible(!deletion);
    deletion_->setVisible(deletion.has_value());
    if (deletion) deletion_->setText(*deletion);
    micBanner_->setVisible(look.micBanner);
    // Runs at every render but does nothing while the meeting is unchanged.
    showMeeting();
    sameCall_->setVisible(look.sameCallBanner);
    modeRow_->setVisible(look.modeRow);
    if (look.modeRow) {
        // Why-bot is offered only while there is no call.
        modeRow_->setFields(store_->tavikMode().value_or(""), store_->tavikWhyBot() && !store_->tavikCall(),
                            store_->tavikCall());
    }
    strip_->setVisible(look.strip.has_value());
    if (look.strip) strip_->setText(*look.strip);
    look_ = look;
    // On the first render pageTab_ is empty, so a page is always built once.
    if (pageTab_ != store_->tab()) showPage();
}

void MainColumn::showMeeting()
{
    // Compares whole optional meetings, so a change in any compared field rebuilds the row.
    if (store_->meeting() == shownMeeting_) return;
    shownMeeting_ = store_->meeting();
    // Deleting the null pointer when no row exists is a no-op.
    delete meetingRow_;
    meetingRow_ = nullptr;
    if (shownMeeting_) {
        meetingRow_ = new MeetingRow(*shownMeeting_, session_);
        // Inserted at index 0, above the same-call banner.
        rows_->insertWidget(kMeeting, meetingRow_);
    }
}

void MainColumn::showPage()
{
    pageTab_ = store_->tab();
    // pageTab_ was just assigned, so dereferencing it is valid.
    switch (*pageTab_) {
        case SessionStore::Tab::transcript:
            // heights_ is shared, so measured turn heights outlive this page and serve the next
            // transcript page.
            page_ = new TranscriptView(store_, context_, heights_, session_);
            break;
        case SessionStore::Tab::agents:
            page_ = new AgentsView(store_, context_, session_);
            break;
        case SessionStore::Tab::summary:
            page_ = new SummaryView(store_, session_);
            break;
        case SessionStore::Tab::tavik:
            page_ = new TavikChatView(store_, context_, session_);
            break;
    }
    pageSlot_->setPage(page_);
    // The new page stacks above earlier siblings, so the toast is raised back over it.
    if (toast_) toast_->raise();
}

}  // namespace norvex
