#pragma once

#include "util/Json.h"

#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace norvex {

// One revision of an agent's display document. Decoding is tolerant: only bytes that are not JSON,
// or a top level that is not an object, fail; everything else takes defaults and lists are capped.
struct Display {
    struct Bar {
        std::string label;
        double value = 0;
        bool operator==(const Bar&) const = default;
    };
    struct Point {
        std::string x;
        double y = 0;
        bool operator==(const Point&) const = default;
    };
    struct Series {
        std::string name;
        std::vector<Point> points;  // at most 100
        bool operator==(const Series&) const = default;
    };
    struct Image {
        std::string src;  // a bare file name beside the revision's file
        std::string alt;
        std::string credit;
        bool operator==(const Image&) const = default;
    };
    struct Block {
        std::string kind;  // one of `known`
        std::string title;
        std::vector<std::string> paragraphs;
        std::vector<std::string> items;
        std::vector<std::string> columns;            // at most 8
        std::vector<std::vector<std::string>> rows;  // at most 50 of at most 8 cells
        std::vector<Bar> bars;                       // at most 30
        std::string unit;
        std::vector<Series> series;  // at most 4
        std::optional<Image> image;

        static const std::set<std::string>& known();
        // Reads every key whatever the kind; a block that is not an object gives nothing.
        static std::optional<Block> fromJson(const Json::Value& value);
        bool operator==(const Block&) const = default;
    };

    std::string title;
    std::string at;
    std::int64_t turn = 0;
    std::vector<Block> blocks;  // at most 8, of which at most 4 images

    static std::optional<Display> fromJson(const Json::Value& value);
    static std::optional<Display> decode(std::string_view bytes);

    // A copy with `mapping` applied to the texts people read (titles, paragraphs, items, columns,
    // cells and bar labels).
    Display aliased(const std::function<std::string(const std::string&)>& mapping) const;

    // The address of a revision's file on one of `origins`; nothing for any other site or for a
    // token or display id that could leave the session's display folder.
    static std::optional<QUrl> fileURL(const std::string& site, const std::string& token, const std::string& lens,
                                       std::int64_t rev, const std::vector<std::string>& origins);
    // A picture beside the revision's file; nothing for a name that could leave that folder.
    static std::optional<QUrl> imageURL(const std::string& src, const QUrl& folder);

    bool operator==(const Display&) const = default;
};

// A path segment that stays one segment after the address is parsed: not empty, and without "/",
// "..", "?", "#", a backslash or "%" (an escaped "/" or ".." would reach the site as another path),
// and not "." alone.
bool isPlainPathSegment(std::string_view text);

}  // namespace norvex
