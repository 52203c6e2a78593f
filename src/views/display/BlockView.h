#pragma once

#include "site/Display.h"

#include <QUrl>
#include <QWidget>

#include <optional>
#include <string>

class QLabel;

namespace norvex {

class DisplayPictures;

// One block of a display document: its title in the accent colour, then the content its kind
// asks for. An unknown kind shows the title alone.
class BlockView : public QWidget {
public:
    BlockView(const Display::Block& block, const std::optional<QUrl>& folder, DisplayPictures& pictures,
              QWidget* parent = nullptr);

    static std::string number(double value);

    QLabel* titleLabel() const { return title_; }
    // The widget that shows the content, when the kind has one.
    QWidget* content() const { return content_; }

private:
    QWidget* paragraphs(const std::vector<std::string>& texts);
    QWidget* list(const std::vector<std::string>& items);
    QWidget* table(const Display::Block& block);

    QLabel* title_ = nullptr;
    QWidget* content_ = nullptr;
};

}  // namespace norvex
