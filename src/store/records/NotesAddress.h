#pragma once

#include <string>

namespace norvex {

// What decides the address that gets a session's notes when the signed-in account changes.
struct NotesAddressInputs {
    bool ownedByAccount = false;
    std::string accountEmail;
    std::string savedAddress;  // empty: none saved
    bool editedByPerson = false;
    bool finished = false;
    std::string fieldText;  // what the address field shows now
    bool operator==(const NotesAddressInputs&) const = default;
};

struct NotesAddress {
    std::string savedAddress;  // empty: no address
    std::string fieldText;
    bool operator==(const NotesAddress&) const = default;
};

// A saved address stays; otherwise the account's address is filled in only for the account's own,
// unfinished session that the person has not edited.
NotesAddress notesAddressAfterAccountChange(const NotesAddressInputs& inputs);

}  // namespace norvex
