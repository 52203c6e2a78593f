/*
 * Builds the settings page: a header with back and minimize, then a scrolling column of blocks and
 * sections in a fixed order, with a toast overlay on top. render() runs at build and on each
 * windowChanged. It gathers SettingsInputs from the store and the cancel window, returns if they
 * equal the inputs last shown, and otherwise computes the page look once and gives each block its
 * part. The three account sections are not driven by render; they follow the store themselves, and
 * a non-spontaneous show asks them to reload.
 */
#include "settings/page/SettingsView.h"

#include "settings/controls/PageHeader.h"
#include "settings/controls/PageParts.h"
#include "settings/page/AfterMeetingSection.h"
#include "settings/page/RouterSection.h"
#include "settings/page/SettingsBlocks.h"
#include "settings/page/TavikSection.h"
#include "store/SessionStore.h"
#include "views/column/MinimizeButton.h"
#include "views/column/ToastOverlay.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

PrefBinding SettingsView::on(std::shared_ptr<SessionStore> store, Pref pref)
{
    return PrefBinding{std::move(store), pref};
}

// The block is returned without a parent; it gets one when the caller adds it to a layout.
QWidget* SettingsView::section(const std::string& title, std::initializer_list<QWidget*> content)
{
    auto* block = new QWidget;
    QVBoxLayout* column = makeSection(block, title);
    for (QWidget* widget : content) column->addWidget(widget);
    return block;
}

SettingsRow* SettingsView::row(const std::string& title, const std::string& symbol, QWidget* control)
{
    return new SettingsRow(title, symbol, control);
}

SettingsView::SettingsView(std::shared_ptr<SessionStore> store, int cancelWindowSeconds, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), cancelWindowSeconds_(cancelWindowSeconds)
{
    auto* page = PageParts::column(this, 0);

    auto* header = new PageHeader(QStringLiteral("Session"), QStringLiteral("Setup"), this);
    back_ = header->backButton();
    // Back only tells the store to stop showing settings; the view itself does not hide or change
    // anything here.
    connect(back_, &QPushButton::clicked, this, [this] { store_->setShowSettings(false); });
    backSpacer_ = new QWidget;
    // A fixed 28 by 1 spacer reserves trailing width beside the minimize button; it shows and
    // hides with the back button.
    backSpacer_->setFixedSize(28, 1);
    header->addTrailing(backSpacer_);
    minimize_ = new MinimizeButton(store_);
    header->addTrailing(minimize_);
    // The back button and its spacer follow whether the store has a session, which never changes.
    back_->setVisible(store_->hasSession());
    backSpacer_->setVisible(store_->hasSession());
    page->addWidget(header);
    page->addWidget(PageParts::divider(this));

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The horizontal bar is off and the widget is resizable, so the content always takes the
    // viewport's width and long lines wrap or elide instead.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll_);
    auto* blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(14, 14, 14, 14);
    blocks->setSpacing(16);
    start_ = new StartBlock(store_, content);
    blocks->addWidget(start_);
    account_ = new AccountBlock(store_, content);
    blocks->addWidget(account_);
    keep_ = new KeepBlock(store_, content);
    blocks->addWidget(keep_);
    afterMeeting_ = new AfterMeetingSection(store_, content);
    blocks->addWidget(afterMeeting_);
    tavik_ = new TavikSection(store_, content);
    blocks->addWidget(tavik_);
    router_ = new RouterSection(store_, content);
    blocks->addWidget(router_);
    recording_ = new RecordingBlock(store_, content);
    blocks->addWidget(recording_);
    thisApp_ = new ThisAppBlock(store_, content);
    blocks->addWidget(thisApp_);
    about_ = new AboutBlock(store_, content);
    blocks->addWidget(about_);
    blocks->addStretch(1);
    scroll_->setWidget(content);
    page->addWidget(scroll_, 1);

    // Created after the rest of the page, so as the newest child it is stacked above the other
    // widgets.
    toast_ = new ToastOverlay(store_, kToastOffset, this);
    connect(store_.get(), &SessionStore::windowChanged, this, [this] { render(); });
    render();
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shows the windowing system causes, such as restoring a minimized window, skip the reload;
    // only shows the app itself causes read the records again.
    if (event->spontaneous()) return;
    afterMeeting_->appear();
    tavik_->appear();
    router_->appear();
}

void SettingsView::render()
{
    SettingsInputs in = SettingsInputs::of(*store_, cancelWindowSeconds_);
    // Inputs equal to the last shown skip building the look and every apply, which keeps frequent
    // windowChanged signals cheap.
    if (shown_ == in) return;
    shown_ = std::move(in);
    const SettingsLook look = settingsLook(*shown_);
    start_->apply(look.start);
    account_->apply(look.account);
    keep_->apply(look.keep);
    recording_->apply(look.recording);
    thisApp_->apply(look.thisApp);
    about_->apply(look.about);
}

}  // namespace norvex
