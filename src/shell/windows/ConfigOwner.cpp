/*
 * Reads the window handle a /c switch names, as its next argument or after its colon, and keeps
 * the chosen owner in one file-wide handle that SetConfigOwner writes and ConfigOwner reads.
 */
#include "ConfigOwner.h"

#include "shell/CommandLine.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

HWND gOwner = nullptr;

HWND HandleOf(const std::string& text) {
    // Only 1 to 20 decimal digits pass; "0", a value past unsigned long long, or one wider than a
    // pointer gives null.
    if (text.empty() || text.size() > 20) return nullptr;
    for (char c : text)
        if (c < '0' || c > '9') return nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value == 0 || value > UINTPTR_MAX) return nullptr;
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
}

bool IsLongOption(const std::string& a) {
    return a.rfind("--", 0) == 0 || a == "-root" || a == "-window-id";
}

} // namespace

HWND ConfigOwnerOf(const std::vector<std::string>& arguments) {
    const TCommandLine c = ParseCommandLine(arguments, nullptr);
    if (c.Action != TCommandLine::TAction::Run || c.Mode != TSaverMode::Configure) return nullptr;
    // "/c <handle>": the switch's second argument.
    if (!c.WindowHandle.empty()) return HandleOf(c.WindowHandle);
    // "/c:<handle>": after the colon of the switch itself.
    for (const std::string& a : arguments) {
        // Only the first argument that is not a long option decides: "/c:1234" has its colon at
        // index 2 and gives handle 1234, anything else null.
        if (IsLongOption(a)) continue;
        const size_t colon = a.find(':');
        return colon == 2 ? HandleOf(a.substr(colon + 1)) : nullptr;
    }
    return nullptr;
}

void SetConfigOwner(HWND owner) {
    gOwner = owner;
}

HWND ConfigOwner() {
    return gOwner;
}
