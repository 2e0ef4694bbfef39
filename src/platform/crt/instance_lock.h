// One instance among several: a desktop's screen-saver daemon starts one saver per monitor, and
// only one of them may play the sound. The one that holds an exclusive lock on a file of the
// user's is that one; the lock goes with the process.
#pragma once

#include <string>

namespace crt {

// Where the sound lock lives: $XDG_RUNTIME_DIR/lunamere-sound.lock, or
// /tmp/lunamere-<uid>-sound.lock where the variable is unset or not an absolute path.
std::string SoundLockPath();

// Takes the lock without waiting and keeps it until the process ends. False when another
// process holds it (or the file cannot be opened, such as a link planted in its place).
bool HoldSoundLock();

} // namespace crt
