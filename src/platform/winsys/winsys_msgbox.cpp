// Message boxes: the window system's simple box on the display; a line on standard error without
// one.
#include "winsys.h"

#include "platform/winsys/winsys_boxes.h"

#include "platform/crt/stop_signals.h"
#include "platform/display/window_system.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <vector>

namespace {
std::mutex gMutex;
winsys_testing::MessageBoxHandler gHandler;
std::atomic<bool> gOnScreen{true};

// A box as wide as its longest line must still fit on the screen and be read: lines are wrapped
// at spaces to this many characters (a longer word is cut), and the text is cut after so many
// lines.
constexpr std::size_t kBoxColumns = 72;
constexpr std::size_t kBoxLines = 24;

std::string ReadableText(std::string_view text) {
    std::vector<std::string> lines;
    bool cut = false;
    auto add = [&](std::string line) {
        if (lines.size() == kBoxLines) {
            cut = true;
            return;
        }
        lines.push_back(std::move(line));
    };
    while (!text.empty() && !cut) {
        std::string_view paragraph = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(text.size(), paragraph.size() + 1));
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        if (paragraph.empty()) add("");
        while (!paragraph.empty() && !cut) {
            std::size_t take = paragraph.size();
            if (take > kBoxColumns) {
                // UTF-8 continuation bytes never start a line.
                take = kBoxColumns;
                const std::size_t space = paragraph.rfind(' ', kBoxColumns);
                if (space != std::string_view::npos && space > 0) {
                    take = space;
                } else {
                    while (take > 0 && (static_cast<unsigned char>(paragraph[take]) & 0xC0) == 0x80)
                        --take;
                }
            }
            add(std::string(paragraph.substr(0, take)));
            paragraph.remove_prefix(take);
            while (!paragraph.empty() && paragraph.front() == ' ')
                paragraph.remove_prefix(1);
        }
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    if (cut || !text.empty()) out += "\n...";
    return out;
}

MessageBoxIcon IconOf(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return MessageBoxIcon::Error;
    case MB_ICONWARNING:
        return MessageBoxIcon::Warning;
    case MB_ICONINFORMATION:
        return MessageBoxIcon::Information;
    default:
        return MessageBoxIcon::None;
    }
}
} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const std::string full = text ? text : "";
    const std::string body = ReadableText(full);
    const std::string title = caption ? caption : "Error"; // Windows' caption for a null one
    winsys_testing::MessageBoxHandler handler;
    {
        std::lock_guard lock(gMutex);
        handler = gHandler;
    }
    if (handler) return handler(owner, body, title, type);

    // No box once the program is asked to stop: it would only hold up the orderly end.
    IWindowSystem& windows = GetWindowSystem();
    const bool onScreen = gOnScreen.load();
    const bool display = onScreen && windows.Open();
    if (display && !stopsignals::Requested() &&
        windows.ShowMessageBox(owner, IconOf(type), title, body))
        return IDOK;
    std::string line = title + ": " + full;
    if (onScreen && !display)
        line += " (no X display could be opened: DISPLAY must name one, such as DISPLAY=:0)";
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    return IDOK;
}

void SetMessageBoxesOnScreen(bool onScreen) {
    gOnScreen.store(onScreen);
}

namespace winsys_testing {
void SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(gMutex);
    gHandler = std::move(handler);
}
} // namespace winsys_testing
