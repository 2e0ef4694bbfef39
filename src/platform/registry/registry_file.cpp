#include "platform/registry/registry_file.h"

#include "platform/registry/registry_testing.h"
#include "registry_api.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regfile {
namespace {

// A settings file is a few hundred bytes; anything past this is not one, and reading it whole
// would only cost memory.
constexpr std::size_t kMaxFileSize = 4u << 20;

LONG ErrorFromErrno(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENOENT:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    default:
        return ERROR_WRITE_FAULT;
    }
}

thread_local std::string gLastFailure;

// Injected by tests: the errno the next replacements of a key file meet, and how many.
std::atomic<int> gFaultErrno{0};
std::atomic<int> gFaultTimes{0};

bool TakeInjectedFault(int& err) {
    for (int left = gFaultTimes.load(); left > 0;)
        if (gFaultTimes.compare_exchange_weak(left, left - 1)) {
            err = gFaultErrno.load();
            return true;
        }
    return false;
}

void NoteFailure(const std::string& path, int err) {
    gLastFailure = path + ": " + std::strerror(err);
}

// Records where it failed, for LastFailure, and gives the registry's code for it.
LONG Failed(const std::string& path, int err) {
    NoteFailure(path, err);
    return ErrorFromErrno(err);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MakeFolder(const std::string& path, mode_t mode) {
    if (IsDirectory(path) || mkdir(path.c_str(), mode) == 0) return true;
    return errno == EEXIST && IsDirectory(path);
}

bool IsAbsolute(const char* path) {
    return path && path[0] == '/';
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Holds the key's exclusive lock for as long as it lives. The lock is a file of its own: the
// key file is replaced on every write, so a lock on it would not outlive the write.
class KeyLock {
  public:
    explicit KeyLock(const KeyLocation& key) {
        const std::string path = key.folder + "/" + key.name + ".reg.lock";
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            close(fd_);
            fd_ = -1;
            return;
        }
    }
    ~KeyLock() {
        if (fd_ >= 0) close(fd_); // closing releases the lock
    }
    KeyLock(const KeyLock&) = delete;
    KeyLock& operator=(const KeyLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    int Error() const { return error_; }

  private:
    int fd_ = -1;
    int error_ = 0;
};

std::string TempPrefix(const KeyLocation& key) {
    return "." + key.name + ".reg.tmp-";
}

// Temporary files are made and renamed under the lock, so any found while holding it were left by
// a writer that died mid-way.
void RemoveStaleTempFiles(const KeyLocation& key) {
    DIR* dir = opendir(key.folder.c_str());
    if (!dir) return;
    const std::string prefix = TempPrefix(key);
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view n = entry->d_name;
        if (n.size() == prefix.size() + 6 && n.substr(0, prefix.size()) == prefix)
            stale.emplace_back(n);
    }
    closedir(dir);
    for (const std::string& n : stale)
        unlink((key.folder + "/" + n).c_str());
}

// Replaces the key's file by `text`: temporary file, flush, rename, flush of the folder.
LONG ReplaceFile(const KeyLocation& key, const std::string& text, mode_t mode) {
    std::string temp = key.folder + "/" + TempPrefix(key) + "XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return Failed(key.folder, errno);
    int injected = 0;
    const bool faulty = TakeInjectedFault(injected);
    bool ok = !faulty && WriteAll(fd, text) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    int err = faulty ? injected : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(temp.c_str(), key.File().c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        return Failed(key.File(), err);
    }
    // The rename is durable only once the folder's entry is on disk.
    const int dir = open(key.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return ERROR_SUCCESS;
}

enum class Change { Write, Keep, Refuse };

// The read-modify-write under the key's lock. `change` edits the parsed file (`existed` tells
// whether there was one) and says whether to write it.
template <typename F> LONG Rewrite(const KeyLocation& key, F change) {
    KeyLock lock(key);
    if (!lock.Held()) return Failed(key.folder, lock.Error());
    std::string text;
    const ReadStatus status = ReadText(key.File(), text);
    // A file we cannot read is not ours to overwrite: its contents would be lost.
    if (status == ReadStatus::Unreadable) {
        NoteFailure(key.File(), EACCES);
        return ERROR_ACCESS_DENIED;
    }
    const bool existed = status == ReadStatus::Ok;
    regtext::KeyFile file =
        existed ? regtext::KeyFile::Parse(text, key.keyPath) : regtext::KeyFile::Empty(key.keyPath);
    switch (change(file, existed)) {
    case Change::Keep:
        return ERROR_SUCCESS;
    case Change::Refuse:
        return ERROR_INVALID_PARAMETER;
    case Change::Write:
        break;
    }
    mode_t mode = 0600;
    struct stat st;
    if (existed && stat(key.File().c_str(), &st) == 0) mode = st.st_mode & 07777;
    RemoveStaleTempFiles(key);
    return ReplaceFile(key, file.Text(), mode);
}

bool ValidPart(std::string_view part) {
    return !part.empty() && part != "." && part != ".." &&
           part.find('/') == std::string_view::npos && part.find('\0') == std::string_view::npos;
}

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace

std::string ConfigHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); IsAbsolute(xdg)) return xdg;
    if (const char* home = std::getenv("HOME"); IsAbsolute(home))
        return std::string(home) + "/.config";
    std::vector<char> buf(16384);
    passwd pw;
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        IsAbsolute(found->pw_dir))
        return std::string(found->pw_dir) + "/.config";
    return {};
}

std::optional<KeyLocation> Locate(std::string_view keyPath) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto sep = keyPath.find('\\');
        parts.push_back(keyPath.substr(0, sep));
        if (sep == std::string_view::npos) break;
        keyPath.remove_prefix(sep + 1);
    }
    if (parts.size() < 2 || !SameNoCase(parts[0], "SOFTWARE")) return std::nullopt;
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (!ValidPart(parts[i])) return std::nullopt;
    KeyLocation key;
    key.folder = ConfigHome();
    if (key.folder.empty()) return std::nullopt;
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        key.folder += '/';
        key.folder += parts[i];
    }
    key.name = parts.back();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) key.keyPath += '\\';
        key.keyPath += parts[i];
    }
    return key;
}

bool Exists(const KeyLocation& key) {
    return IsRegularFile(key.File()) || IsDirectory(key.SubkeyFolder());
}

bool Accessible(const KeyLocation& key, bool write) {
    gLastFailure.clear();
    auto can = [](const std::string& path, int mode) {
        if (faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0) return true;
        NoteFailure(path, errno);
        return false;
    };
    if (IsRegularFile(key.File()) && !can(key.File(), write ? R_OK | W_OK : R_OK)) return false;
    return !write || can(key.folder, W_OK | X_OK);
}

LONG Create(const KeyLocation& key, bool* createdNew) {
    *createdNew = false;
    gLastFailure.clear();
    // The configuration folder itself is private to the user, as the base directory rules ask.
    const std::string home = ConfigHome();
    if (home.empty()) {
        gLastFailure = "no configuration folder: neither XDG_CONFIG_HOME nor HOME names one";
        return ERROR_FILE_NOT_FOUND;
    }
    for (std::size_t slash = home.find('/', 1); slash != std::string::npos;
         slash = home.find('/', slash + 1))
        if (!MakeFolder(home.substr(0, slash), 0700)) return Failed(home.substr(0, slash), errno);
    if (!MakeFolder(home, 0700)) return Failed(home, errno);
    std::string folder = home;
    for (std::string_view rest = std::string_view(key.folder).substr(home.size()); !rest.empty();) {
        const auto next = rest.find('/', 1);
        folder += rest.substr(0, next);
        if (!MakeFolder(folder, 0777)) return Failed(folder, errno);
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
    }
    if (Exists(key)) return ERROR_SUCCESS;
    return Rewrite(key, [&](regtext::KeyFile&, bool existed) {
        // Another process may have created it while we waited for the lock.
        *createdNew = !existed;
        return existed ? Change::Keep : Change::Write;
    });
}

ReadStatus ReadText(const std::string& path, std::string& text) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Absent : ReadStatus::Unreadable;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > kMaxFileSize) {
        close(fd);
        return ReadStatus::Unreadable;
    }
    text.clear();
    char buf[8192];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || text.size() + static_cast<std::size_t>(n) > kMaxFileSize) {
            close(fd);
            return ReadStatus::Unreadable;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return ReadStatus::Ok;
}

LONG SetValue(const KeyLocation& key, std::string_view name, DWORD type, const BYTE* data,
              std::size_t size) {
    gLastFailure.clear();
    return Rewrite(key, [&](regtext::KeyFile& file, bool) {
        return file.Set(name, type, data, size) ? Change::Write : Change::Refuse;
    });
}

std::string LastFailure() {
    return gLastFailure;
}

} // namespace regfile

namespace regtest {

void FailWrites(int error, int times) {
    regfile::gFaultErrno.store(error);
    regfile::gFaultTimes.store(times);
}

void Reset() {
    regfile::gFaultTimes.store(0);
    regfile::gFaultErrno.store(0);
}

} // namespace regtest
