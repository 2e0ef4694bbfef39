#include "platform/crt/instance_lock.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace crt {

std::string SoundLockPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/lunamere-sound.lock";
    return "/tmp/lunamere-" + std::to_string(getuid()) + "-sound.lock";
}

bool HoldSoundLock() {
    static int held = -1;
    if (held >= 0) return true;
    // Never through a link: in a shared folder such as /tmp another user could plant one.
    const int fd = open(SoundLockPath().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    held = fd; // left open on purpose: the lock is released when the process ends
    return true;
}

} // namespace crt
