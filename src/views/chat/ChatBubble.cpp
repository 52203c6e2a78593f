#include "views/chat/ChatBubble.h"

#include "views/look/CapsuleBox.h"
#include "views/look/LinkLabel.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace norvex {

using namespace ViewStyle;

ChatBubble::ChatBubble(const ChatEntry& entry, std::function<void(const std::string&)> openLink, QWidget* parent)
    : QWidget(parent), entry_(entry), look_(bubbleLook(entry))
{
    const Qt::Alignment side = look_.user ? Qt::AlignRight : Qt::AlignLeft;
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);

    auto place = [&](QWidget* widget) { stack->addWidget(widget, 0, side); };
    if (look_.asker) place(plainLabel(qs(*look_.asker), TextStyle::caption2, Tone::secondary, false, this));

    auto* bubble = new CapsuleBox(this);
    bubble->setRadius(9);
    bubble->setFill(look_.user ? Tint::of(Tone::accent, 0.18) : Tint::of(Tone::secondary, 0.12));
    auto* inner = new QHBoxLayout(bubble);
    inner->setContentsMargins(10, 6, 10, 6);
    text_ = plainLabel(qs(entry.text), TextStyle::callout, Tone::normal, false, bubble);
    text_->setWordWrap(true);
    makeSelectable(text_);
    inner->addWidget(text_);
    place(bubble);

    for (const std::string& source : look_.sources) {
        QLabel* line = plainLabel(qs(source), TextStyle::caption, Tone::secondary, false, this);
        line->setWordWrap(true);
        makeSelectable(line);
        place(line);
    }
    for (const ChatEntry::Link& link : look_.links) {
        auto* label = new LinkLabel(qs(link.title), link.url, openLink, TextStyle::caption, this);
        links_.push_back(label);
        place(label);
    }
}

}  // namespace norvex
