/*
 * Builds an agent card widget from a CardLook worked out once in the constructor. The card is a
 * rounded box. Its header row holds the icon, the agent, the kind and verdict chips, an optional
 * window button and the time. Below it are the headline, body, quote, tools and links. The look is
 * kept so shows() can compare it with the look that new inputs would give.
 */
#include "views/agents/CardView.h"

#include "views/look/Chip.h"
#include "views/look/Color.h"
#include "views/look/LinkLabel.h"
#include "views/look/PillButton.h"
#include "views/look/Symbols.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace norvex {

using namespace ViewStyle;

namespace {

// Contradicted is red and supported is green. Any other verdict is orange; "none" never reaches
// here, since the header adds no chip for it.
Tint verdictTint(CardLook::Verdict verdict)
{
    switch (verdict) {
        case CardLook::Verdict::supported:
            return Tint::color(Color::green());
        case CardLook::Verdict::contradicted:
            return Tint::color(Color::red());
        default:
            return Tint::color(Color::orange());
    }
}

// The quote, inset, with a bar along its leading edge.
class QuoteLine : public QWidget {
public:
    QuoteLine(const std::string& text, QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        // The 8-pixel left margin leaves room for the 2-pixel bar drawn in paintEvent.
        row->setContentsMargins(8, 0, 0, 0);
        label_ = wrappingLabel(text, TextStyle::caption, Tone::secondary, false, this);
        // Italic is set before the height limit, so the limit is measured with the italic font's
        // metrics.
        QFont italic = label_->font();
        italic.setItalic(true);
        label_->setFont(italic);
        // At most three lines.
        label_->setMaximumHeight(QFontMetrics(italic).lineSpacing() * 3 + 1);
        row->addWidget(label_);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The bar runs from x 0 to 2 over the full height, in the secondary colour at 40% opacity.
        painter.fillRect(QRectF(0, 0, 2, height()), Color::withOpacity(Color::secondary(palette()), 0.4));
    }

private:
    QLabel* label_;
};

}  // namespace

CardView::CardView(const AgentCard& card, const std::optional<DisplayMeta>& window, bool unread, OpenWindow openWindow,
                   OpenLink openLink, QWidget* parent)
    : CapsuleBox(parent), look_(cardLook(card, window, unread))
{
    setRadius(9);
    setFill(Tint::of(Tone::secondary, 0.08));
    // Cards of an added agent get an accent outline; the others get a faint secondary one.
    setOutline(look_.accentBorder ? Tint::of(Tone::accent, 0.45) : Tint::of(Tone::secondary, 0.15));

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(5);

    auto* header = new QHBoxLayout();
    header->setSpacing(6);
    header->addWidget(new SymbolLabel(look_.icon, 11, Tone::accent, this));
    if (look_.agentAsChip) {
        header->addWidget(new Chip(look_.agent, Tint::of(Tone::accent), this));
    } else {
        header->addWidget(plainLabel(qs(look_.agent), TextStyle::caption, Tone::accent, true, this));
    }
    if (!look_.kind.empty()) header->addWidget(new Chip(look_.kind, Tint::of(Tone::secondary), this));
    // verdictColor stays none when the card has no verdict or it is not-checkable, so then no chip
    // is added.
    if (look_.verdictColor != CardLook::Verdict::none) {
        header->addWidget(new Chip(look_.verdict, verdictTint(look_.verdictColor), this));
    }
    header->addStretch(1);
    if (look_.windowId) {
        windowButton_ = new PillButton(this);
        windowButton_->setRadius(5);
        windowButton_->setOutline(Tint::of(Tone::secondary, 0.45));
        windowButton_->row()->setContentsMargins(6, 1, 6, 1);
        windowButton_->row()->setSpacing(3);
        windowButton_->addToRow(new SymbolLabel("rectangle.on.rectangle", 10, Tone::normal, windowButton_));
        auto* words = mediumLabel(QStringLiteral("Window"), TextStyle::caption2, Tone::normal, windowButton_);
        windowButton_->addToRow(words);
        if (look_.unreadDot) {
            auto* dot = new SymbolLabel("circle.fill", 6, Tone::accent, windowButton_);
            windowButton_->addToRow(dot);
        }
        windowButton_->setToolTip(QStringLiteral("Open this agent's window"));
        // The id is copied out of the optional for the click handler. A null openWindow makes the
        // button do nothing.
        const std::string id = *look_.windowId;
        connect(windowButton_, &PillButton::clicked, this, [openWindow, id] {
            if (openWindow) openWindow(id);
        });
        header->addWidget(windowButton_);
    }
    // The desktop font's digits are of equal width already.
    header->addWidget(plainLabel(qs(look_.time), TextStyle::caption2, Tone::secondary, false, this));
    stack->addLayout(header);

    if (!look_.headline.empty())
        stack->addWidget(wrappingLabel(look_.headline, TextStyle::callout, Tone::normal, true, this));
    if (!look_.body.empty()) {
        // The body text gets word wrap, is selectable and is slightly faded to 0.9 opacity.
        auto* body = plainLabel(qs(look_.body), TextStyle::callout, Tone::normal, false, this);
        body->setWordWrap(true);
        makeSelectable(body);
        body->setToneOpacity(0.9);
        stack->addWidget(body);
    }
    if (!look_.quote.empty()) stack->addWidget(new QuoteLine(look_.quote, this));
    if (!look_.tools.empty())
        stack->addWidget(wrappingLabel(look_.tools, TextStyle::caption2, Tone::secondary, false, this));
    for (const CardLook::Link& link : look_.links) {
        auto* label = new LinkLabel(qs(link.title), link.url, openLink, TextStyle::caption, this);
        links_.push_back(label);
        stack->addWidget(label);
    }
}

bool CardView::shows(const AgentCard& card, const std::optional<DisplayMeta>& window, bool unread) const
{
    // The whole derived look is compared. So an input change that alters nothing shown, such as a
    // fourth source, counts as the same.
    return look_ == cardLook(card, window, unread);
}

}  // namespace norvex
