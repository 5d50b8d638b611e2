// Builds skin packages byte by byte for the tests, including malformed ones.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SkinPackageParts {
    std::uint32_t version = 20000;
    std::string filler;     // bytes between the header and the names text
    std::string namesText;  // as stored
    std::uint32_t namesLength = 0xFFFFFFFF;  // stored L; all ones: namesText's length
    std::vector<std::uint32_t> sizes;
    std::string data;
};

// A well-formed package of the given entries (names separated by CR LF).
SkinPackageParts PartsOf(const std::vector<std::pair<std::string, std::string>>& entries, std::uint32_t version = 20000);
std::string Unpacked(const SkinPackageParts& parts);
// 32-bit size and LZH bits.
std::string PackBytes(const std::string& unpacked);
// The file and info headers of a 24-bit BMP of that size, no pixels: what a
// reader that looks at headers alone sees.
std::string BmpHeaders(std::int32_t width, std::int32_t height);
