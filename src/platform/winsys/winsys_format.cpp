// wsprintfA: formatting into a caller's buffer of the documented 1024-byte maximum.
#include "winsys.h"

#include <cstdarg>
#include <cstdio>

int wsprintfA(LPSTR out, LPCSTR format, ...) {
    if (!out || !format) return 0;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out, 1024, format, args);
    va_end(args);
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    return n < 1024 ? n : 1023;
}
