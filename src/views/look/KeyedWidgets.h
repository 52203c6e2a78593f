#pragma once

#include <QBoxLayout>
#include <QWidget>

#include <string>
#include <unordered_map>
#include <vector>

namespace norvex {

// The widgets of a list kept by the identity of what they show: a widget stays while its item is
// unchanged, a changed or new item gets a widget of its own, a gone one loses its widget; the
// layout is reordered by moves only where the order changed.
template <typename Item>
class KeyedWidgets {
public:
    struct Entry {
        std::string key;
        Item item;
        QWidget* widget = nullptr;
    };

    // `items` in their order with their keys; `make` builds the widget of one item. The widgets sit
    // in `layout` from `firstIndex` on. Returns how many widgets were made.
    template <typename Make>
    size_t reconcile(const std::vector<std::pair<std::string, Item>>& items, Make make, QBoxLayout* layout,
                     int firstIndex)
    {
        std::unordered_map<std::string, size_t> old;
        for (size_t i = 0; i < entries_.size(); ++i) old.emplace(entries_[i].key, i);
        std::vector<Entry> next;
        next.reserve(items.size());
        size_t made = 0;
        for (const auto& [key, item] : items) {
            auto found = old.find(key);
            if (found != old.end() && entries_[found->second].widget && entries_[found->second].item == item) {
                next.push_back(std::move(entries_[found->second]));
                entries_[found->second].widget = nullptr;
                continue;
            }
            next.push_back({key, item, make(item)});
            ++made;
        }
        for (Entry& gone : entries_) delete gone.widget;
        for (size_t i = 0; i < next.size(); ++i) {
            const int at = firstIndex + int(i);
            QLayoutItem* present = layout->itemAt(at);
            if (present && present->widget() == next[i].widget) continue;
            layout->removeWidget(next[i].widget);
            layout->insertWidget(at, next[i].widget);
        }
        entries_ = std::move(next);
        return made;
    }

    const std::vector<Entry>& entries() const { return entries_; }
    QWidget* widget(const std::string& key) const
    {
        for (const Entry& entry : entries_)
            if (entry.key == key) return entry.widget;
        return nullptr;
    }

private:
    std::vector<Entry> entries_;
};

}  // namespace norvex
