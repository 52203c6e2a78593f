#pragma once

#include "views/column/ColumnLook.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace norvex {

class PillButton;
class SessionStore;

// The red warning at the top of the column while the microphone delivers silence.
class MicSilentBanner : public QWidget {
public:
    explicit MicSilentBanner(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);

    const MicBannerLook& look() const { return look_; }
    QLabel* sentence() const { return sentence_; }
    PillButton* fixButton() const { return fix_; }
    PillButton* dismissButton() const { return dismiss_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    std::shared_ptr<SessionStore> store_;
    MicBannerLook look_;
    QLabel* sentence_;
    PillButton* fix_;
    PillButton* dismiss_;
};

}  // namespace norvex
