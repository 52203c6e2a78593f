#pragma once

#include "util/ProcessConstants.h"

#include <string>
#include <vector>

namespace norvex::test {

// Adds a site to ORIGINS for the life of a test, then puts ORIGINS back as it was.
class ScopedOrigin {
public:
    explicit ScopedOrigin(const std::string& origin) : saved_(ORIGINS) { ORIGINS.push_back(origin); }
    ~ScopedOrigin() { ORIGINS = saved_; }
    ScopedOrigin(const ScopedOrigin&) = delete;
    ScopedOrigin& operator=(const ScopedOrigin&) = delete;

private:
    std::vector<std::string> saved_;
};

// Makes a site both origins for the life of a test, then puts ORIGINS back as it was.
class SiteAsOrigins {
public:
    explicit SiteAsOrigins(const std::string& origin) : saved_(ORIGINS) { ORIGINS = {origin, origin}; }
    ~SiteAsOrigins() { ORIGINS = saved_; }
    SiteAsOrigins(const SiteAsOrigins&) = delete;
    SiteAsOrigins& operator=(const SiteAsOrigins&) = delete;

private:
    std::vector<std::string> saved_;
};

}  // namespace norvex::test
