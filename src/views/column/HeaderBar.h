#pragma once

#include "util/Scheduler.h"
#include "views/ViewContext.h"
#include "views/column/HeaderLook.h"

#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class QBoxLayout;
class QLabel;

namespace norvex {

class ElidedLabel;
class SessionStore;
class SymbolButton;
class SymbolLabel;

// The top of the column: status dot and line, the recording's controls, settings and minimize,
// and the notes' title. The status line is rebuilt every second and at each change of the store.
class HeaderBar : public QWidget {
public:
    static constexpr Millis kTick{1000};

    HeaderBar(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent = nullptr);
    ~HeaderBar() override;

    const HeaderLook& look() const { return look_; }
    SymbolLabel* dot() const { return dot_; }
    QLabel* status() const { return statusText_; }
    QLabel* reconnecting() const { return reconnecting_; }
    QLabel* held() const { return held_; }
    SymbolButton* pauseButton() const { return pause_; }
    SymbolButton* micButton() const { return mic_; }
    SymbolButton* stopButton() const { return stop_; }
    SymbolButton* settingsButton() const { return settings_; }
    QWidget* minimizeButton() const { return minimize_; }
    ElidedLabel* title() const { return title_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    // The row's widgets, each with whether the look shows it.
    std::vector<std::pair<QWidget*, bool>> rowParts() const;
    void arrange();

    std::shared_ptr<SessionStore> store_;
    std::shared_ptr<const Clock> clock_;
    TimerHandle tick_;
    HeaderLook look_;
    SymbolLabel* dot_;
    QBoxLayout* status_;  // the status text and its notes
    QLabel* statusText_;
    QLabel* reconnecting_;
    QLabel* held_;
    SymbolButton* pause_;
    SymbolButton* mic_;
    SymbolButton* stop_;
    SymbolButton* settings_;
    QWidget* minimize_;
    ElidedLabel* title_;
};

}  // namespace norvex
