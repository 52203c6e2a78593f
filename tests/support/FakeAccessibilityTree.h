#pragma once

#include "platform/desktop/AccessibilityTree.h"

#include <functional>
#include <map>
#include <mutex>

namespace norvex::test {

// A scripted accessibility tree: numbered nodes with a role, a frame and children, and per
// process the numbers of its windows. Every read counts as one request and calls onRequest first
// (a test can move virtual time there, as a slow application would).
class FakeAccessibilityTree final : public AccessibilityTree {
public:
    struct Node {
        std::optional<std::string> role;
        std::optional<ScreenRect> frame;
        std::vector<int> children;
    };

    bool isTrusted = true;
    std::map<int, std::vector<int>> windowsOfPid;
    std::map<int, Node> nodes;
    std::function<void()> onRequest;

    // Adds a node and returns its number.
    int add(Node node)
    {
        const int number = nextNumber_++;
        nodes[number] = std::move(node);
        return number;
    }
    int requestCount() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The node an element stands for.
    static int numberOf(const AccessibleRef& element)
    {
        const auto* node = dynamic_cast<const Element*>(element.get());
        return node ? node->number : -1;
    }

    bool trusted() override
    {
        request();
        return isTrusted;
    }
    std::vector<AccessibleRef> windows(int pid) override
    {
        request();
        const auto found = windowsOfPid.find(pid);
        return found == windowsOfPid.end() ? std::vector<AccessibleRef>{} : refs(found->second);
    }
    std::optional<std::string> role(const AccessibleRef& element) override
    {
        request();
        const Node* node = nodeOf(element);
        return node ? node->role : std::nullopt;
    }
    std::optional<ScreenRect> frame(const AccessibleRef& element) override
    {
        request();
        const Node* node = nodeOf(element);
        return node ? node->frame : std::nullopt;
    }
    std::vector<AccessibleRef> children(const AccessibleRef& element) override
    {
        request();
        const Node* node = nodeOf(element);
        return node ? refs(node->children) : std::vector<AccessibleRef>{};
    }

private:
    struct Element final : AccessibleElement {
        explicit Element(int number) : number(number) {}
        int number;
    };

    void request()
    {
        {
            std::lock_guard lock(mutex_);
            ++requests_;
        }
        if (onRequest) onRequest();
    }
    const Node* nodeOf(const AccessibleRef& element) const
    {
        const auto found = nodes.find(numberOf(element));
        return found == nodes.end() ? nullptr : &found->second;
    }
    static std::vector<AccessibleRef> refs(const std::vector<int>& numbers)
    {
        std::vector<AccessibleRef> elements;
        for (int number : numbers) elements.push_back(std::make_shared<Element>(number));
        return elements;
    }

    mutable std::mutex mutex_;
    int requests_ = 0;
    int nextNumber_ = 1;
};

}  // namespace norvex::test
