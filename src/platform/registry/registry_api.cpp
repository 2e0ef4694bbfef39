/*
 * Implements the registry calls over key files found through regfile, below HKEY_CURRENT_USER as
 * the only root. Opening or creating a key checks the path and access, then records its
 * KeyLocation in a mutex-guarded table whose entry address is the handle. Query and set look the
 * handle up in that table and read or write the file on each call. Close removes the entry.
 */
#include "registry_api.h"

#include "platform/registry/registry_file.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

// An open key is where its file lives; nothing of the file is held between calls.
struct HKEY__ {
    regfile::KeyLocation location;
};

namespace {

bool IsRoot(HKEY key) {
    return key == HKEY_CURRENT_USER;
}

// The handles handed out and not yet closed. A handle is only ever looked up here, never followed
// blindly, so a closed, foreign or made-up handle is refused instead of being read or freed.
class OpenKeys {
  public:
    // The handle is the heap address of the new entry, so it stays unique while the entry is in
    // the map. The allocation happens before the lock is taken.
    HKEY Add(const regfile::KeyLocation& location) {
        auto key = std::make_unique<HKEY__>(HKEY__{location});
        const HKEY handle = key.get();
        const std::lock_guard lock(mutex_);
        keys_.emplace(handle, std::move(key));
        return handle;
    }
    // A handle that is absent, including one already closed, erases nothing and returns false.
    bool Remove(HKEY key) {
        const std::lock_guard lock(mutex_);
        return keys_.erase(key) == 1;
    }
    // Returns a copy of the location, so the caller can still use it after the lock is released,
    // even if another thread closes the key.
    std::optional<regfile::KeyLocation> Find(HKEY key) {
        const std::lock_guard lock(mutex_);
        const auto it = keys_.find(key);
        if (it == keys_.end()) return std::nullopt;
        return it->second->location;
    }

  private:
    std::mutex mutex_;
    std::unordered_map<HKEY, std::unique_ptr<HKEY__>> keys_;
};

OpenKeys& Keys() {
    static OpenKeys keys;
    return keys;
}

// The path of `subKey` below HKEY_CURRENT_USER, when `key` is the root or an open key.
std::optional<std::string> PathBelowRoot(HKEY key, LPCSTR subKey) {
    const std::string sub = subKey ? subKey : "";
    if (IsRoot(key)) {
        if (sub.empty()) return std::nullopt; // the root itself holds no values here
        return sub;
    }
    const auto parent = Keys().Find(key);
    if (!parent) return std::nullopt;
    // An empty subkey on an open key names that key itself, so reopening it gives a second,
    // independent handle.
    if (sub.empty()) return parent->keyPath;
    return parent->keyPath + "\\" + sub;
}

bool IsOpenOrRoot(HKEY key) {
    return IsRoot(key) || Keys().Find(key).has_value();
}

} // namespace

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    if (!IsOpenOrRoot(key)) return ERROR_INVALID_HANDLE;
    const auto path = PathBelowRoot(key, subKey);
    const auto location = path ? regfile::Locate(*path) : std::nullopt;
    if (!location || !regfile::Exists(*location)) return ERROR_FILE_NOT_FOUND;
    // Only the KEY_SET_VALUE bit selects write access for the check; other access bits are
    // ignored.
    if (!regfile::Accessible(*location, (access & KEY_SET_VALUE) != 0)) return ERROR_ACCESS_DENIED;
    *result = Keys().Add(*location);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access,
                        LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    if (!IsOpenOrRoot(key)) return ERROR_INVALID_HANDLE;
    const auto path = PathBelowRoot(key, subKey);
    const auto location = path ? regfile::Locate(*path) : std::nullopt;
    if (!location) return ERROR_INVALID_PARAMETER;
    bool created = false;
    if (const LONG error = regfile::Create(*location, &created); error != ERROR_SUCCESS)
        return error;
    // Access is checked after Create, so a key just created stays on disk even when this returns
    // ERROR_ACCESS_DENIED.
    if (!regfile::Accessible(*location, (access & KEY_SET_VALUE) != 0)) return ERROR_ACCESS_DENIED;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = Keys().Add(*location);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
    // Closing the root always succeeds and removes nothing from the table.
    if (IsRoot(key)) return ERROR_SUCCESS;
    return Keys().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    // Only table handles pass here; the root itself gets ERROR_INVALID_HANDLE.
    const auto location = Keys().Find(key);
    if (!location) return ERROR_INVALID_HANDLE;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    std::string text;
    // The file is read and parsed anew on every query; any read failure is reported as
    // ERROR_FILE_NOT_FOUND.
    if (regfile::ReadText(location->File(), text) != regfile::ReadStatus::Ok)
        return ERROR_FILE_NOT_FOUND;
    const auto value = regtext::KeyFile::Parse(text, location->keyPath).Find(name ? name : "");
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    const auto needed = static_cast<DWORD>(value->data.size());
    if (data) {
        // For example, *size 4 with a 10-byte value sets *size to 10 and copies nothing. With data
        // null, *size just receives the length.
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        if (needed) std::memcpy(data, value->data.data(), needed);
    }
    if (size) *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    const auto location = Keys().Find(key);
    if (!location) return ERROR_INVALID_HANDLE;
    if (!data && size) return ERROR_INVALID_PARAMETER;
    // With no data and size 0, SetValue still receives a valid pointer.
    static const BYTE none = 0;
    return regfile::SetValue(*location, name ? name : "", type, data ? data : &none, size);
}
