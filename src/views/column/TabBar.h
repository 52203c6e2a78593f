#pragma once

#include "views/ViewContext.h"
#include "views/column/TabBarLook.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

namespace norvex {

class BusyDot;
class CapsuleBox;
class PillButton;
class SessionStore;

// The row of pill-shaped tabs over the page: the Agents pill counts unseen cards and pulses while
// agents work.
class TabBar : public QWidget {
public:
    struct Pill {
        PillButton* button;
        QLabel* label;
        BusyDot* dot;
        CapsuleBox* badge;
        QLabel* badgeNumber;
    };

    TabBar(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent = nullptr);

    const std::vector<TabPillLook>& look() const { return look_; }
    const Pill& pill(SessionStore::Tab tab) const;

private:
    void render();
    void choose(SessionStore::Tab tab);

    std::shared_ptr<SessionStore> store_;
    std::vector<TabPillLook> look_;
    std::vector<Pill> pills_;  // in the order of the look
};

}  // namespace norvex
