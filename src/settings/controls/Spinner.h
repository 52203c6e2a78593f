#pragma once

#include <QWidget>

class QVariantAnimation;

namespace norvex {

// A spinning arc in the accent colour, for a wait of unknown length.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* turn_;
    int angle_ = 0;
};

}  // namespace norvex
