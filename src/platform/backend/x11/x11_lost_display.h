// What happens when the X server goes away or the connection to it breaks. Xlib's own answer is
// exit(), which runs the program's destructors over the dead connection: closing a window then
// waits for a reply that never comes and spins. Here the process ends at once instead.
#pragma once

namespace x11lost {

// From now on a lost X connection (any of the process's connections: SDL's, the toolkit's, our
// own) ends the process at once with `exitCode`, after one line on standard error, touching
// nothing of the dead connection again. Calling it again changes the exit code.
void EndProcessOnLostDisplay(int exitCode = 1);

// From now on an X protocol error that reaches the process-wide handler (a window of ours
// destroyed by another program, say) ends the process the same way, with the same exit code,
// instead of Xlib's exit() that runs the destructors over windows that are gone. Code that
// expects errors installs its own handler around the requests that may fail, as before.
void EndProcessOnXError();

} // namespace x11lost
