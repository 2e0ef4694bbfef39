#include "registry_api.h"

#include "platform/registry/registry_file.h"

#include <cstring>
#include <optional>
#include <string>

// An open key is where its file lives; nothing of the file is held between calls.
struct HKEY__ {
    regfile::KeyLocation location;
};

namespace {

bool IsRoot(HKEY key) {
    return key == HKEY_CURRENT_USER;
}

// The path of `subKey` below HKEY_CURRENT_USER, when `key` is the root or an open key.
std::optional<std::string> PathBelowRoot(HKEY key, LPCSTR subKey) {
    const std::string sub = subKey ? subKey : "";
    if (IsRoot(key)) {
        if (sub.empty()) return std::nullopt; // the root itself holds no values here
        return sub;
    }
    if (!key) return std::nullopt;
    if (sub.empty()) return key->location.keyPath;
    return key->location.keyPath + "\\" + sub;
}

} // namespace

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    if (!IsRoot(key) && !key) return ERROR_INVALID_HANDLE;
    const auto path = PathBelowRoot(key, subKey);
    const auto location = path ? regfile::Locate(*path) : std::nullopt;
    if (!location || !regfile::Exists(*location)) return ERROR_FILE_NOT_FOUND;
    if (!regfile::Accessible(*location, (access & KEY_SET_VALUE) != 0)) return ERROR_ACCESS_DENIED;
    *result = new HKEY__{*location};
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access,
                        LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    if (!IsRoot(key) && !key) return ERROR_INVALID_HANDLE;
    const auto path = PathBelowRoot(key, subKey);
    const auto location = path ? regfile::Locate(*path) : std::nullopt;
    if (!location) return ERROR_INVALID_PARAMETER;
    bool created = false;
    if (const LONG error = regfile::Create(*location, &created); error != ERROR_SUCCESS)
        return error;
    if (!regfile::Accessible(*location, (access & KEY_SET_VALUE) != 0)) return ERROR_ACCESS_DENIED;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = new HKEY__{*location};
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
    if (IsRoot(key)) return ERROR_SUCCESS;
    if (!key) return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    if (!key || IsRoot(key)) return ERROR_INVALID_HANDLE;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    std::string text;
    if (regfile::ReadText(key->location.File(), text) != regfile::ReadStatus::Ok)
        return ERROR_FILE_NOT_FOUND;
    const auto value = regtext::KeyFile::Parse(text, key->location.keyPath).Find(name ? name : "");
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    const auto needed = static_cast<DWORD>(value->data.size());
    if (data) {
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
    if (!key || IsRoot(key)) return ERROR_INVALID_HANDLE;
    if (!data && size) return ERROR_INVALID_PARAMETER;
    static const BYTE none = 0;
    return regfile::SetValue(key->location, name ? name : "", type, data ? data : &none, size);
}
