#pragma once

#include "util/Json.h"

#include <string>
#include <vector>

namespace norvex {

class TileSession;

// What the tile row shows for the tile's current state.
struct TileRowLook {
    std::string status;  // under "Tile"
    bool busyVisible = false;
    bool controlsEnabled = true;
    bool presetMenuVisible = false;
    bool shareChecked = false;
    bool clearEnabled = false;
    std::string error;  // shown in red while not empty
    bool operator==(const TileRowLook&) const = default;
};

TileRowLook tileRowLook(const TileSession& tile);

// "Nothing shown", or the title (else the kind) and "by " + who, joined by ", ".
std::string tileStatusLine(const std::string& kind, const std::string& title, const std::string& by);

// The card form: the lines of the editor, trimmed of spaces and tabs, blank ones left out.
std::vector<std::string> cardLines(const std::string& editorText);
bool canShowCard(const std::string& title);
// The video form takes only https addresses, as typed.
bool canShowVideo(const std::string& url);

Json::Value presetRequest(const std::string& presetId);
Json::Value presentRequest(bool on);
Json::Value clearRequest();

}  // namespace norvex
