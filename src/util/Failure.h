#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace norvex {

// A capture failure: one complete sentence or phrase, meant for the log.
class Failure : public std::exception {
public:
    explicit Failure(std::string description) : description_(std::move(description)) {}
    const std::string& description() const noexcept { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    std::string description_;
};

// Does nothing for status 0; otherwise throws "Could not <phrase> (error <status>).".
void check(std::int32_t status, std::string_view phrase);

}  // namespace norvex
