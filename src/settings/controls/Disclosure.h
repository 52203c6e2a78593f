#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

namespace norvex {

// A disclosure group: an arrow beside a label row over content that is built the first time the
// group opens and kept from then on. A click on the arrow or the label row opens or closes it.
class Disclosure : public QWidget {
public:
    Disclosure(QWidget* label, std::function<QWidget*()> makeContent, bool open, QWidget* parent = nullptr);

    void setOpen(bool open);
    bool isOpen() const { return open_; }
    QToolButton* arrow() const { return arrow_; }
    QWidget* header() const { return header_; }
    // Nothing until the group was first opened.
    QWidget* content() const { return content_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* header_;
    QToolButton* arrow_;
    std::function<QWidget*()> makeContent_;
    QWidget* content_ = nullptr;
    bool open_ = false;
};

}  // namespace norvex
