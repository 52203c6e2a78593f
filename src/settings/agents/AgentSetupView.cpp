/*
 * The header is built once. After that, render() picks the page to show from the store's info,
 * loading flag and setup whenever the window or the setup changes. page() builds the chosen page
 * the first time it is asked for it and adds it to the stack, and nothing here removes a page
 * again. So the form keeps its widgets while the gate or the spinner covers it.
 */
#include "settings/agents/AgentSetupView.h"

#include "settings/agents/AgentForm.h"
#include "settings/agents/AgentGate.h"
#include "settings/controls/PageHeader.h"
#include "settings/controls/PageParts.h"
#include "settings/controls/Spinner.h"
#include "store/SessionStore.h"
#include "views/column/MinimizeButton.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

void AgentSetupView::leave(SessionStore& store)
{
    store.setMode(SessionStore::Mode::normal);
    store.setSetupError("");
}

AgentSetupView::AgentSetupView(std::shared_ptr<SessionStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store))
{
    auto* page = PageParts::column(this, 0);

    auto* header = new PageHeader(QStringLiteral("Back"), QStringLiteral("Add an agent"), this);
    back_ = header->backButton();
    done_ = new TextButton(QStringLiteral("Done"), TextButton::Kind::standard);
    header->addTrailing(done_);
    minimize_ = new MinimizeButton(store_);
    header->addTrailing(minimize_);
    page->addWidget(header);
    page->addWidget(PageParts::divider(this));
    // Back and Done both call the same leave(); the lambda reaches the store through the captured
    // this.
    for (QPushButton* button : {back_, done_}) connect(button, &QPushButton::clicked, this, [this] { leave(*store_); });

    stack_ = new QStackedWidget(this);
    page->addWidget(stack_, 1);
    connect(store_.get(), &SessionStore::windowChanged, this, [this] { render(); });
    connect(store_.get(), &SessionStore::setupChanged, this, [this] { render(); });
    render();
}

QWidget* AgentSetupView::page(AgentPageContent content)
{
    // Wraps a widget in a frame with stretches above and below it, so it sits in the vertical
    // middle of the stack page. The frame is what the stack holds and what is returned, and it is
    // also what is cached.
    auto centred = [this](QWidget* inner, Qt::Alignment alignment) {
        auto* frame = new QWidget(stack_);
        auto* box = new QVBoxLayout(frame);
        box->addStretch(1);
        box->addWidget(inner, 0, alignment);
        box->addStretch(1);
        inner->setParent(frame);
        stack_->addWidget(frame);
        return frame;
    };
    switch (content) {
        case AgentPageContent::gate:
            // The gate is built with stack_ as its parent and added to the stack in the same step,
            // then kept in gate_ for later switches.
            if (!gate_) stack_->addWidget(gate_ = new AgentGate(store_, stack_));
            return gate_;
        case AgentPageContent::spinner:
            if (!spinner_) spinner_ = centred(new Spinner, Qt::AlignHCenter);
            return spinner_;
        case AgentPageContent::switchedOff:
            if (!switchedOff_) {
                // The whole width, the lines centred in it: an aligned wrapping label would get the
                // narrow width it proposes but the height of one line across the page.
                StyledLabel* notice =
                    PageParts::wrapped("Added agents are switched off on this site.", TextStyle::body, Tone::secondary);
                notice->setAlignment(Qt::AlignCenter);
                switchedOff_ = centred(notice, {});
            }
            return switchedOff_;
        case AgentPageContent::form:
            break;
    }
    if (!form_) stack_->addWidget(form_ = new AgentForm(store_, stack_));
    return form_;
}

void AgentSetupView::render()
{
    content_ = agentPageContent(store_->info(), store_->setupLoading(), store_->setup());
    // shown_ is empty until the first render, so the first call always sets a page. Later signals
    // that yield the same content skip page() and setCurrentWidget, but content_ is updated on
    // every call.
    if (shown_ == content_) return;
    shown_ = content_;
    stack_->setCurrentWidget(page(content_));
}

}  // namespace norvex
