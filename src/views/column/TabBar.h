#pragma once

#include "views/ViewContext.h"
#include "views/column/TabBarLook.h"

#include <QWidget>

#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;

namespace norvex {

class BusyDot;
class CapsuleBox;
class PillButton;
class SessionStore;

// The row of pill-shaped tabs over the page: the Agents pill counts unseen cards and pulses while
// agents work. In a narrow window the room round each title shrinks so that every pill fits whole.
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

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void choose(SessionStore::Tab tab);
    int shownPills() const;
    // The room round the titles that lets the shown pills fit the width.
    void fitPills();

    std::shared_ptr<SessionStore> store_;
    std::vector<TabPillLook> look_;
    std::vector<Pill> pills_;  // in the order of the look
    QHBoxLayout* row_;
    int padding_;
};

}  // namespace norvex
