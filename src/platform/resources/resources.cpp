/*
 * Assets are looked up by name in two places: a mutex-guarded override map is searched first, and
 * only a name with no entry there falls through to the build-generated table of embedded
 * resources. An override either replaces a resource's bytes or hides it. A span from an override
 * points into that map entry's vector, so it stays valid only until Override changes the same name
 * again.
 */
#include "platform/resources/resources.h"

#include <map>
#include <mutex>
#include <string>

// The table the build generates from the files in assets/ (see cmake/EmbedAssets.cmake).
struct EmbeddedResource {
    const char* name;
    const std::uint8_t* begin;
    const std::uint8_t* end;
};
extern const EmbeddedResource kEmbeddedResources[];
extern const std::size_t kEmbeddedResourceCount;

namespace {
struct OverrideEntry {
    bool hidden = false;
    std::vector<std::uint8_t> bytes;
};
std::mutex gMutex;
// std::less<> lets find take the string_view directly, without building a std::string.
std::map<std::string, OverrideEntry, std::less<>> gOverrides;
} // namespace

namespace resources {

std::optional<std::span<const std::uint8_t>> Find(std::string_view name) {
    {
        std::lock_guard lock(gMutex);
        auto it = gOverrides.find(name);
        if (it != gOverrides.end()) {
            // A hidden entry wins over an embedded resource of the same name.
            if (it->second.hidden) return std::nullopt;
            return std::span<const std::uint8_t>(it->second.bytes);
        }
    }
    for (std::size_t i = 0; i < kEmbeddedResourceCount; ++i) {
        const EmbeddedResource& r = kEmbeddedResources[i];
        // Linear scan of the table; the first matching name wins.
        if (name == r.name)
            return std::span<const std::uint8_t>(r.begin, static_cast<size_t>(r.end - r.begin));
    }
    return std::nullopt;
}

// Only the embedded table is listed; override-only names and hidden names are not reflected here.
std::vector<std::string_view> Names() {
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < kEmbeddedResourceCount; ++i)
        names.emplace_back(kEmbeddedResources[i].name);
    return names;
}

void Override(std::string_view name, std::optional<std::vector<std::uint8_t>> bytes) {
    std::lock_guard lock(gMutex);
    // operator[] creates the entry on the first override of a name and reuses it after that.
    OverrideEntry& e = gOverrides[std::string(name)];
    e.hidden = !bytes.has_value();
    e.bytes = bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

} // namespace resources
