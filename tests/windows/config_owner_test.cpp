// The settings dialog's owner as the desktop's settings and other tools pass it with /c.
#include "shell/windows/ConfigOwner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One command line and the owner handle expected from it, kept as an integer so a case can be
// written as a number.
struct Case {
    std::vector<std::string> arguments;
    std::uintptr_t owner; // 0: none
};

// The owner is accepted after /c, /C or -c with a colon, or as the next argument; the largest
// value expects UINTPTR_MAX, and one more than it must give 0, as must empty, signed, zero,
// non-digit and /s or /p input.
const Case kCases[] = {
    {{"/c:1234"}, 1234},
    {{"/C:99"}, 99},
    {{"-c:5"}, 5},
    {{"/c", "4321"}, 4321},
    {{"--no-fps", "/c:77"}, 77},
    {{"/c:18446744073709551615"}, UINTPTR_MAX},
    {{"/c"}, 0},
    {{"/c:"}, 0},
    {{"/c:12ab"}, 0},
    {{"/c:-12"}, 0},
    {{"/c:0"}, 0},
    {{"/c:18446744073709551616"}, 0},
    {{"/cx:12"}, 0},
    {{"/s", "123"}, 0},
    {{"/p", "123"}, 0},
    {{"/s:123"}, 0},
    {{}, 0},
};

TEST(ConfigOwner, ReadFromTheSwitchOrTheArgumentAfterIt) {
    for (const Case& c : kCases) {
        std::string line;
        for (const std::string& a : c.arguments)
            line += "'" + a + "' ";
        // The handle is compared as an integer, and the quoted arguments in line name the failing
        // case.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ConfigOwnerOf(c.arguments)), c.owner) << line;
    }
}

} // namespace
