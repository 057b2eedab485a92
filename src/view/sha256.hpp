// SHA-256 (FIPS 180-4), for the hashes by which a page's Content-Security-Policy allows its own
// style and script and nothing else.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace statsstats::view {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// Base64 with padding (RFC 4648, section 4), as a CSP hash source spells a digest.
std::string base64(const std::uint8_t* bytes, std::size_t size);

// "'sha256-...'": the source that allows exactly `text` as an inline style or script.
std::string cspHashSource(std::string_view text);

}  // namespace statsstats::view
