/*
 * Writes each line, then a newline, to standard error.
 */
#include "platform/crt/debug_output.h"

#include <cstdio>

namespace debugout {

void WriteLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace debugout
