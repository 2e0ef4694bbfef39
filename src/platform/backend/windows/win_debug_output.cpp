// The debug output of a Windows program: what a debugger, DebugView or Wine's debug channel shows.
#include "platform/crt/debug_output.h"

#include <windows.h>

namespace debugout {

void WriteLine(const std::string& line) {
    OutputDebugStringA((line + "\n").c_str());
}

} // namespace debugout
