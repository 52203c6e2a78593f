#pragma once

#include "settings/look/AgentFormLook.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace norvex {

class FlowLayout;
class PillButton;

// Ready-made agents as a wrapping row of capsule buttons outlined in the accent; a click anywhere
// on a capsule hands its agent to `pick`.
class FlowChips : public QWidget {
public:
    static constexpr int kSpacing = 6;

    FlowChips(std::vector<ChipItem> items, std::function<void(const AgentDraft&)> pick, QWidget* parent = nullptr);

    // Builds the chips again only when the items changed.
    void setItems(std::vector<ChipItem> items);
    const std::vector<ChipItem>& items() const { return items_; }
    std::vector<PillButton*> chips() const;
    FlowLayout* flow() const { return flow_; }

private:
    void build();

    std::vector<ChipItem> items_;
    std::function<void(const AgentDraft&)> pick_;
    FlowLayout* flow_;
};

}  // namespace norvex
