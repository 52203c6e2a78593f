#pragma once

#include <functional>
#include <string>
#include <vector>

namespace norvex {

// A question or message in a window of its own. Texts are plain text.
struct Alert {
    // A question asks the person to choose; a warning tells of something that went wrong.
    enum class Kind { question, warning };
    Kind kind = Kind::question;
    std::string message;
    std::string details;
    std::vector<std::string> buttons;  // in reading order; at least one
    int defaultButton = 0;             // taken by Return
    int cancelButton = -1;             // taken by Escape and by closing the window; -1: none
    bool operator==(const Alert&) const = default;
};

// The About window's content.
struct AboutInfo {
    std::string name;
    std::string version;
    std::string credits;
    bool operator==(const AboutInfo&) const = default;
};

// Alerts and the About window. Main thread; nothing here waits for the user: each call shows its
// window and returns, and the answer comes later.
class Alerts {
public:
    virtual ~Alerts() = default;

    // `answer` gets the index of the chosen button once, or cancelButton when the window is closed
    // (-1 when there is none).
    virtual void ask(const Alert& alert, std::function<void(int button)> answer) = 0;

    virtual void showAbout(const AboutInfo& about) = 0;
};

}  // namespace norvex
