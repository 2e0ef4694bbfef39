// The assets built into the executable (pictures, the preview bitmap, the sound movie), by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace resources {

// The bytes of the named resource, or nothing when the executable has no such resource.
std::optional<std::span<const std::uint8_t>> Find(std::string_view name);

// Every resource name, in a stable order.
std::vector<std::string_view> Names();

// Puts (or, with nullopt, takes away) a resource for the rest of the process, ahead of the built-in
// ones. Tests use it to supply or hide a picture.
void Override(std::string_view name, std::optional<std::vector<std::uint8_t>> bytes);

} // namespace resources
