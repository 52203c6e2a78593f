#pragma once

#include "views/agents/CardLook.h"
#include "views/look/CapsuleBox.h"

#include <functional>
#include <optional>
#include <string>

class QLabel;

namespace norvex {

class LinkLabel;
class PillButton;

// One agent card in the agents tab: who and when, kind and verdict, its texts, its sources, and
// the button to its agent's display window.
class CardView : public CapsuleBox {
public:
    using OpenWindow = std::function<void(const std::string& displayId)>;
    using OpenLink = std::function<void(const std::string& address)>;

    CardView(const AgentCard& card, const std::optional<DisplayMeta>& window, bool unread, OpenWindow openWindow,
             OpenLink openLink, QWidget* parent = nullptr);

    const CardLook& look() const { return look_; }
    PillButton* windowButton() const { return windowButton_; }
    const std::vector<LinkLabel*>& links() const { return links_; }

    // Whether this widget still shows what these inputs ask for.
    bool shows(const AgentCard& card, const std::optional<DisplayMeta>& window, bool unread) const;

private:
    CardLook look_;
    PillButton* windowButton_ = nullptr;
    std::vector<LinkLabel*> links_;
};

}  // namespace norvex
