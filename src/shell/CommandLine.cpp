/*
 * Turns the argument list and the daemon's window variable into one TCommandLine. Words that are
 * not long options are only collected; long options set the action, a window id, the speed or a
 * flag override, as they come. Help and version return at once, and any bad option returns Fail
 * with one message. After the loop a non-empty first collected word picks the mode; otherwise a
 * window id can choose hack mode.
 */
#include "CommandLine.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// X resource ids have 29 bits.
constexpr unsigned long kLargestWindowId = 0x1FFFFFFFul;

// An option that takes no value, with the function that writes its override; a "no-" entry clears
// the same flag, so whichever comes last wins.
struct TSwitch {
    const char* name;
    void (*apply)(TRunOverrides&);
};

const TSwitch kSwitches[] = {
    {"fps", [](TRunOverrides& o) { o.flag_fps = true; }},
    {"no-fps", [](TRunOverrides& o) { o.flag_fps = false; }},
    {"clock", [](TRunOverrides& o) { o.flag_clock = true; }},
    {"no-clock", [](TRunOverrides& o) { o.flag_clock = false; }},
    {"sound", [](TRunOverrides& o) { o.flag_PlaySound = true; }},
    {"no-sound", [](TRunOverrides& o) { o.flag_PlaySound = false; }},
};

// Only these exact lower-case words count; "Fast" gives nothing.
std::optional<int> ParseSpeed(const std::string& word) {
    if (word == "slow") return 0;
    if (word == "normal") return 1;
    if (word == "fast") return 2;
    return std::nullopt;
}

TCommandLine Failure(std::string text) {
    TCommandLine c;
    c.Action = TCommandLine::TAction::Fail;
    c.Error = std::move(text);
    return c;
}

} // namespace

std::optional<unsigned long> ParseWindowId(const std::string& text) {
    // Needs something after the prefix: "0x" alone is read as decimal and then fails the digit
    // check on 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty()) return std::nullopt;
    // Checking each character first keeps strtoull from accepting signs, spaces or trailing text.
    for (char c : digits) {
        const bool ok =
            hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '9');
        if (!ok) return std::nullopt;
    }
    errno = 0;
    const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
    // Zero and anything above 29 bits are refused, so "0x20000000" gives nothing while
    // "0x1FFFFFFF" passes.
    if (errno == ERANGE || value == 0 || value > kLargestWindowId) return std::nullopt;
    return static_cast<unsigned long>(value);
}

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              const char* xscreensaverWindow) {
    TCommandLine c;
    std::vector<std::string> windowsStyle;
    bool root = false;
    std::optional<unsigned long> windowId;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const bool longOption = a.rfind("--", 0) == 0 || a == "-root" || a == "-window-id";
        if (!longOption) {
            windowsStyle.push_back(a);
            continue;
        }
        // Strips two dashes from "--root" and one from "-root", so both reach the same name; "--"
        // alone leaves an empty name that ends as unknown.
        std::string name = a.substr(a[1] == '-' ? 2 : 1);
        std::optional<std::string> value;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        // The options that take a value take the next argument when it is not attached.
        auto takeValue = [&]() -> std::optional<std::string> {
            if (value) return value;
            // Advancing i here makes the loop skip the value, as in "--speed fast".
            if (i + 1 < arguments.size()) return arguments[++i];
            return std::nullopt;
        };
        if (name == "help") {
            c.Action = TCommandLine::TAction::Help;
            return c;
        }
        if (name == "version") {
            c.Action = TCommandLine::TAction::Version;
            return c;
        }
        // "--root=1" falls through to the switch table, which also refuses values, so it is
        // reported unknown.
        if (name == "root" && !value) {
            root = true;
            continue;
        }
        if (name == "window-id") {
            const auto text = takeValue();
            const auto id = text ? ParseWindowId(*text) : std::nullopt;
            if (!id)
                return Failure("--window-id needs a window id, decimal or 0x hexadecimal" +
                               (text ? ", not '" + *text + "'" : std::string()));
            windowId = id;
            continue;
        }
        if (name == "speed") {
            const auto text = takeValue();
            const auto speed = text ? ParseSpeed(*text) : std::nullopt;
            if (!speed)
                return Failure("--speed needs slow, normal or fast" +
                               (text ? ", not '" + *text + "'" : std::string()));
            c.Overrides.SetSpeed = speed;
            continue;
        }
        bool known = false;
        for (const TSwitch& s : kSwitches) {
            if (name == s.name && !value) {
                s.apply(c.Overrides);
                known = true;
            }
        }
        if (!known) return Failure("unknown option '" + a + "' (see --help)");
    }

    c.WindowHandle = windowsStyle.size() > 1 ? windowsStyle[1] : "";
    // An empty first word counts as no switch, so the hack choice below still runs.
    if (!windowsStyle.empty() && !windowsStyle[0].empty()) {
        c.Mode = SelectSaverMode(windowsStyle[0]);
        return c;
    }
    // No Windows-style switch: a hack when a window is named or the daemon's variable is set.
    const auto fromVariable = xscreensaverWindow && *xscreensaverWindow
                                  ? ParseWindowId(xscreensaverWindow)
                                  : std::nullopt;
    // --window-id beats the variable, which beats --root; only --window-id marks a preview. With
    // none, Mode keeps its default.
    if (windowId) {
        c.Mode = TSaverMode::Hack;
        c.HackWindow = *windowId;
        c.Preview = true;
    } else if (fromVariable) {
        c.Mode = TSaverMode::Hack;
        c.HackWindow = *fromVariable;
    } else if (root) {
        c.Mode = TSaverMode::Hack;
        c.HackWindow = 0;
    }
    return c;
}
