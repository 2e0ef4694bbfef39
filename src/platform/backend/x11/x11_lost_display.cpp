/*
 * Installs process-wide Xlib handlers that end the process with _exit and one shared exit code:
 * one handler for a dead connection, one for protocol errors. EndProcessOnLostDisplay stores the
 * code before it installs its handler, so the handler always reads the code just given.
 * EndProcessOnXError uses whatever code is stored, which is 1 until EndProcessOnLostDisplay sets
 * another.
 */
#include "platform/backend/x11/x11_lost_display.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace x11lost {
namespace {

std::atomic<int> gExitCode{1};

// Only async-signal-safe calls: the handler may run anywhere Xlib found the connection dead.
int OnLostDisplay(Display*) {
    static const char line[] = "lunamere: the X display was lost (the server ended or the "
                               "connection broke); ending\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
    // _exit skips atexit handlers, static destructors and stdio flushing, so nothing runs over the
    // dead connection after the line is written.
    _exit(gExitCode.load());
}

int OnXError(Display* display, XErrorEvent* error) {
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr,
                 "lunamere: X error \"%s\" (request %d) for resource 0x%lx: a window of ours is "
                 "gone; ending\n",
                 text, error->request_code, error->resourceid);
    std::fflush(stderr);
    // Flushed by hand first, because _exit would drop the buffered message.
    _exit(gExitCode.load());
}

} // namespace

void EndProcessOnXError() {
    XSetErrorHandler(OnXError);
}

void EndProcessOnLostDisplay(int exitCode) {
    gExitCode.store(exitCode);
    XSetIOErrorHandler(OnLostDisplay);
}

} // namespace x11lost
