/*
 * Builds the gate as a column centred by two equal stretches: a lock symbol, two centred
 * explanations, and a row with Open in browser and Sign in. Both buttons only hand off to the
 * store. Sign in's visibility is the one part that changes after construction, and it is refreshed
 * on windowChanged.
 */
#include "settings/agents/AgentGate.h"

#include "settings/controls/PageParts.h"
#include "store/SessionStore.h"
#include "views/look/Symbols.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

AgentGate::AgentGate(std::shared_ptr<SessionStore> store, QWidget* parent) : QWidget(parent), store_(std::move(store))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(10);
    // This stretch and the one after the buttons are equal, so the content sits in the vertical
    // middle however tall the page is.
    column->addStretch(1);
    column->addWidget(new SymbolLabel("lock", 26, Tone::secondary, this), 0, Qt::AlignHCenter);
    auto* why = PageParts::wrapped("This session belongs to the page that started it.", TextStyle::headline,
                                   Tone::normal, this);
    why->setAlignment(Qt::AlignHCenter);
    column->addWidget(why);
    auto* how = PageParts::wrapped(
        "Agents can be added there. Start sessions from this app while signed in, and you can add them here.",
        TextStyle::callout, Tone::secondary, this);
    how->setAlignment(Qt::AlignHCenter);
    column->addWidget(how);

    auto* buttons = new QWidget(this);
    auto* row = PageParts::row(buttons);
    openInBrowser_ = new TextButton(QStringLiteral("Open in browser"), TextButton::Kind::prominent, buttons);
    connect(openInBrowser_, &QPushButton::clicked, this, [this] { store_->onOpenBrowser(); });
    row->addWidget(openInBrowser_);
    signIn_ = new TextButton(QStringLiteral("Sign in"), TextButton::Kind::standard, buttons);
    connect(signIn_, &QPushButton::clicked, this, [this] { store_->onSignIn(); });
    row->addWidget(signIn_);
    column->addWidget(buttons, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // Sign in is shown only while the store has no account. The direct call sets the first state
    // before any signal arrives.
    auto follow = [this] { signIn_->setVisible(!store_->account()); };
    connect(store_.get(), &SessionStore::windowChanged, this, follow);
    follow();
}

}  // namespace norvex
