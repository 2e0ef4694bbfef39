// Fault injection for the settings store, so tests can reach the write failures a real machine
// produces only with a full disk or a folder gone read-only.
#pragma once

namespace regtest {

// The next `times` replacements of a key's file fail as if writing it met `error` (an errno value
// such as ENOSPC or EIO): the temporary file is removed and the old file stays whole.
void FailWrites(int error, int times = 1);
// Forgets any injected failure.
void Reset();

} // namespace regtest
