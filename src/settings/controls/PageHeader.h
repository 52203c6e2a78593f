#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace norvex {

// The header of the settings and agent pages: a back link with a chevron, the title between two
// flexible spaces, then the widgets the page adds at the end.
class PageHeader : public QWidget {
public:
    PageHeader(const QString& back, const QString& title, QWidget* parent = nullptr);

    void addTrailing(QWidget* widget);
    QPushButton* backButton() const { return back_; }

private:
    QHBoxLayout* bar_;
    QPushButton* back_;
};

}  // namespace norvex
