/*
 * Builds the footer's widgets once, then redraws them from a FooterLook. Each store, voice or tile
 * signal calls render, which computes the look from the current store and returns early when it
 * equals the one last applied. arrange passes the status layout to the trailing buttons with the
 * width the status text wants and the room available, so the buttons sit beside it or move under
 * it. arrange runs after each render and resize. The email, voice and tile rows keep their own
 * state; here only their visibility is set.
 */
#include "views/footer/FooterView.h"

#include "store/SessionStore.h"
#include "views/assistant/TileRow.h"
#include "views/assistant/VoiceRow.h"
#include "views/footer/EmailRow.h"
#include "views/look/Color.h"
#include "views/look/Symbols.h"
#include "views/look/TextButton.h"
#include "views/look/TrailingButtons.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace norvex {

using namespace ViewStyle;

FooterView::FooterView(std::shared_ptr<SessionStore> store, const ViewContext&, QWidget* parent)
    : QWidget(parent), store_(std::move(store))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 8, 12, 8);
    stack->setSpacing(6);

    // The status and the buttons share a row while the window is wide enough; in a narrow one the
    // buttons go under the status, at the trailing edge.
    status_ = new QBoxLayout(QBoxLayout::LeftToRight);
    status_->setSpacing(6);
    auto* about = new QHBoxLayout();
    about->setSpacing(6);
    symbol_ = new SymbolLabel("tray.and.arrow.down", 12, Tone::secondary, this);
    about->addWidget(symbol_);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    headline_ = plainLabel({}, TextStyle::caption, Tone::normal, true, this);
    subline_ = plainLabel({}, TextStyle::caption2, Tone::secondary, false, this);
    texts->addWidget(headline_);
    texts->addWidget(subline_);
    about->addLayout(texts);
    about->addStretch(1);
    status_->addLayout(about, 1);
    buttonsBox_ = new TrailingButtons(this);
    copyLink_ = new TextButton(QStringLiteral("Copy link"), TextButton::Kind::standard, buttonsBox_);
    whiteboard_ = new TextButton(QStringLiteral("Whiteboard"), TextButton::Kind::standard, buttonsBox_);
    document_ = new TextButton(QStringLiteral("Document"), TextButton::Kind::standard, buttonsBox_);
    openInBrowser_ = new TextButton(QStringLiteral("Open in browser"), TextButton::Kind::standard, buttonsBox_);
    signIn_ = new TextButton(QStringLiteral("Sign in"), TextButton::Kind::prominent, buttonsBox_);
    // Copy link shows in every look, since render never hides it.
    for (QPushButton* button : {copyLink_, whiteboard_, document_, openInBrowser_, signIn_})
        buttonsBox_->addButton(button);
    status_->addWidget(buttonsBox_);
    stack->addLayout(status_);

    email_ = new EmailRow(store_, this);
    voice_ = new VoiceRow(&store_->voice(), this);
    tile_ = new TileRow(&store_->tile(), this);
    stack->addWidget(email_);
    stack->addWidget(voice_);
    stack->addWidget(tile_);

    micLine_ = new QWidget(this);
    auto* mic = new QHBoxLayout(micLine_);
    mic->setContentsMargins(0, 0, 0, 0);
    mic->setSpacing(4);
    micSymbol_ = new SymbolLabel("mic", 10, Tone::secondary, micLine_);
    micText_ = plainLabel({}, TextStyle::caption2, Tone::secondary, false, micLine_);
    mic->addWidget(micSymbol_);
    mic->addWidget(micText_);
    mic->addStretch(1);
    stack->addWidget(micLine_);

    connect(copyLink_, &QPushButton::clicked, this, [this] { store_->copyLink(); });
    connect(whiteboard_, &QPushButton::clicked, this, [this] { store_->openWhiteboard(); });
    connect(document_, &QPushButton::clicked, this, [this] { store_->openDocuments(); });
    connect(openInBrowser_, &QPushButton::clicked, this, [this] { store_->onOpenBrowser(); });
    connect(signIn_, &QPushButton::clicked, this, [this] { store_->onSignIn(); });
    // Each source that can change an input of the look triggers render; extra calls cost little
    // because an unchanged look returns early.
    for (auto signal : {&SessionStore::windowChanged, &SessionStore::emailChanged}) {
        connect(store_.get(), signal, this, [this] { render(); });
    }
    connect(&store_->voice(), &VoiceSession::changed, this, [this] { render(); });
    connect(&store_->tile(), &TileSession::changed, this, [this] { render(); });
    render();
}

void FooterView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void FooterView::arrange()
{
    // room is the width inside the 12-pixel side margins set in the constructor.
    const int room = width() - layout()->contentsMargins().left() - layout()->contentsMargins().right();
    // The text column is as wide as its wider line; a hidden subline counts as zero so its stale
    // size hint doesn't widen it.
    const int about = std::max(headline_->sizeHint().width(), subline_->isVisible() ? subline_->sizeHint().width() : 0);
    // The wanted width adds the symbol, the 6-pixel gap, the text and 4 more pixels; a symbol 14
    // wide beside a 180-pixel headline asks for 14+6+180+4 = 204.
    buttonsBox_->placeIn(status_, symbol_->width() + 6 + about + 4, room);
}

void FooterView::render()
{
    const FooterLook look = footerLook(FooterInputs::of(*store_));
    // rendered_ makes the first call apply its look even if it equals the default-constructed
    // look_.
    if (rendered_ && look == look_) return;
    rendered_ = true;
    look_ = look;
    symbol_->setSymbol(look_.symbol);
    symbol_->setTone(look_.symbolAccent ? Tone::accent : Tone::secondary);
    headline_->setText(qs(look_.headline));
    showText(subline_, look_.subline.value_or(""));
    whiteboard_->setVisible(look_.accountButtons);
    document_->setVisible(look_.accountButtons);
    openInBrowser_->setVisible(look_.lastButton == FooterLook::LastButton::openInBrowser);
    signIn_->setVisible(look_.lastButton == FooterLook::LastButton::signIn);
    email_->setVisible(look_.emailRow);
    voice_->setVisible(look_.voiceRow);
    tile_->setVisible(look_.tileRow);
    micLine_->setVisible(look_.micLine.has_value());
    if (look_.micLine) {
        micText_->setText(qs(*look_.micLine));
        micSymbol_->setSymbol(look_.micSymbol);
        // The orange symbol gets a fixed colour; otherwise setTone puts it back on the secondary
        // tone.
        if (look_.micOrange) {
            micSymbol_->setColor(Color::orange());
        } else {
            micSymbol_->setTone(Tone::secondary);
        }
        static_cast<StyledLabel*>(micText_)->setTone(look_.micOrange ? Tone::orange : Tone::secondary);
    }
    // arrange comes last because its widths read the subline's visibility and the new texts' size
    // hints.
    arrange();
}

}  // namespace norvex
