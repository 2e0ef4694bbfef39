// Where the program says, in one line, why something a user would notice is not happening (the
// sound being off): standard error on Linux, the debug output (OutputDebugStringA) in the Windows
// build, whose programs have no console.
#pragma once

#include <string>

namespace debugout {
// Writes `line` and a line end.
void WriteLine(const std::string& line);
} // namespace debugout
