#pragma once

#include "site/SummaryModel.h"
#include "views/look/KeyedWidgets.h"

#include <QScrollArea>

#include <map>
#include <memory>
#include <string>

class QLabel;
class QVBoxLayout;

namespace norvex {

class Empty;
class SessionStore;

// The Summary tab: the running notes, then the final ones, or a sentence on when notes appear.
class SummaryView : public QScrollArea {
public:
    static constexpr const char* kWaiting =
        "Notes appear here after about a minute and a half of talk, a running summary a few minutes in. After Stop, "
        "the final notes take a minute or so.";
    static constexpr const char* kNone = "No notes for this session.";

    explicit SummaryView(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);

    Empty* placeholder() const { return placeholder_; }
    QWidget* finalLabel() const { return final_; }
    // The section widgets in their order.
    std::vector<QWidget*> sections() const;

private:
    void render();
    QWidget* sectionWidget(const SummarySection& section);

    std::shared_ptr<SessionStore> store_;
    QVBoxLayout* stack_;
    Empty* placeholder_;
    QWidget* final_;
    KeyedWidgets<SummarySection> sections_;
};

}  // namespace norvex
