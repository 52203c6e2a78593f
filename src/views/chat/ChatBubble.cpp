#include "views/chat/ChatBubble.h"

#include "views/look/CapsuleBox.h"
#include "views/look/LinkLabel.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace norvex {

using namespace ViewStyle;

namespace {

// Wants its text on one line, and wraps when the row is narrower: a short message makes a small
// bubble, a long one fills the width.
class MessageText : public StyledLabel {
public:
    MessageText(const QString& text, QWidget* parent)
        : StyledLabel(text, TextStyle::callout, Tone::normal, false, parent)
    {
        setWordWrap(true);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    QSize sizeHint() const override
    {
        const int width = fontMetrics().horizontalAdvance(text()) + 2;
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()}; }
};

}  // namespace

ChatBubble::ChatBubble(const ChatEntry& entry, std::function<void(const std::string&)> openLink, QWidget* parent)
    : QWidget(parent), entry_(entry), look_(bubbleLook(entry))
{
    const Qt::Alignment side = look_.user ? Qt::AlignRight : Qt::AlignLeft;
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);

    auto place = [&](QWidget* widget) { stack->addWidget(widget, 0, side); };
    // The bubble shares its row with a spacer on the far side, so it can take up to the full width.
    auto placeBubble = [&](QWidget* widget) {
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        if (look_.user) row->addStretch(1);
        row->addWidget(widget);
        if (!look_.user) row->addStretch(1);
        stack->addLayout(row);
    };
    if (look_.asker) place(plainLabel(qs(*look_.asker), TextStyle::caption2, Tone::secondary, false, this));

    auto* bubble = new CapsuleBox(this);
    bubble->setRadius(9);
    bubble->setFill(look_.user ? Tint::of(Tone::accent, 0.18) : Tint::of(Tone::secondary, 0.12));
    auto* inner = new QHBoxLayout(bubble);
    inner->setContentsMargins(10, 6, 10, 6);
    text_ = new MessageText(qs(entry.text), bubble);
    makeSelectable(text_);
    inner->addWidget(text_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    bubble->setSizePolicy(policy);
    placeBubble(bubble);

    for (const std::string& source : look_.sources) {
        QLabel* line = plainLabel(qs(source), TextStyle::caption, Tone::secondary, false, this);
        line->setWordWrap(true);
        line->setAlignment(side);
        makeSelectable(line);
        stack->addWidget(line);  // the full width, so it wraps only where it must
    }
    for (const ChatEntry::Link& link : look_.links) {
        auto* label = new LinkLabel(qs(link.title), link.url, openLink, TextStyle::caption, this);
        links_.push_back(label);
        place(label);
    }
}

}  // namespace norvex
