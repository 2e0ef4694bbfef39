/*
 * TRegistry runs over the Reg* functions. OpenKey resolves a path from the open key or from
 * RootKey, and replaces the open handle only on success. Reads go through GetData, which maps the
 * stored type to a DataKind; each typed reader then checks the length and kind. Writes store
 * integers as 4 little-endian bytes (REG_DWORD), floats as 8 bytes (REG_BINARY) and text with its
 * NUL (REG_SZ). Failed opens and writes record a text through NoteFailure; failed reads and writes
 * throw ERegistryException naming the value.
 */
#include "platform/vcl/registry.h"

#include "platform/registry/registry_file.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// A name with a NUL in it would reach the store cut short, as another name.
bool HasNul(const AnsiString& s) {
    return s.find('\0') != AnsiString::npos;
}

[[noreturn]] void Raise(const char* what, const AnsiString& name) {
    // For example: Failed to get data for 'Gamma'.
    throw ERegistryException(AnsiString(what) + " '" + name + "'");
}

// Least significant byte first: 0x01020304 with 4 bytes gives 04 03 02 01.
void PutLittleEndian(std::uint64_t v, std::uint8_t* out, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint64_t GetLittleEndian(const std::uint8_t* in, int bytes) {
    std::uint64_t v = 0;
    // Walks from the last byte down, undoing PutLittleEndian.
    for (int i = bytes; i-- > 0;)
        v = v << 8 | in[i];
    return v;
}

} // namespace

TRegistry::~TRegistry() {
    CloseKey();
}

bool TRegistry::OpenKey(const AnsiString& key, bool canCreate) {
    if (HasNul(key)) return false;
    AnsiString path = key;
    // A leading backslash is stripped and makes the path start at RootKey; anything else, the
    // empty key included, is relative.
    const bool relative = path.empty() || path[0] != '\\';
    if (!relative) path.erase(0, 1);
    const HKEY base = relative && FCurrentKey ? FCurrentKey : RootKey;
    HKEY opened = nullptr;
    LONG result;
    if (canCreate) {
        DWORD disposition = 0;
        result = RegCreateKeyExA(base, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, Access,
                                 nullptr, &opened, &disposition);
    } else {
        result = RegOpenKeyExA(base, path.c_str(), 0, Access, &opened);
    }
    // On failure the key that was open stays open and unchanged.
    if (result != ERROR_SUCCESS) {
        NoteFailure(result);
        return false;
    }
    // Example: with "A\B" open, OpenKey("C") records "A\B\C".
    if (relative && FCurrentKey) path = FCurrentPath + "\\" + path;
    // The old key is closed only after the open, because it may have been the base of that open.
    CloseKey();
    FCurrentKey = opened;
    FCurrentPath = path;
    return true;
}

void TRegistry::CloseKey() {
    if (!FCurrentKey) return;
    RegCloseKey(FCurrentKey);
    FCurrentKey = nullptr;
    FCurrentPath.clear();
}

int TRegistry::GetDataSize(const AnsiString& name) {
    DWORD size = 0;
    if (HasNul(name) || RegQueryValueExA(FCurrentKey, name.c_str(), nullptr, nullptr, nullptr,
                                         &size) != ERROR_SUCCESS)
        return -1;
    return static_cast<int>(size);
}

bool TRegistry::ValueExists(const AnsiString& name) {
    return GetDataSize(name) != -1;
}

int TRegistry::GetData(const AnsiString& name, void* buffer, DWORD size, DataKind& kind) {
    DWORD type = REG_NONE;
    // `size` is the buffer's capacity, so a longer value makes the query fail and raises.
    if (HasNul(name) || RegQueryValueExA(FCurrentKey, name.c_str(), nullptr, &type,
                                         static_cast<LPBYTE>(buffer), &size) != ERROR_SUCCESS)
        Raise("Failed to get data for", name);
    switch (type) {
    case REG_SZ:
        kind = DataKind::String;
        break;
    case REG_EXPAND_SZ:
        kind = DataKind::ExpandString;
        break;
    case REG_DWORD:
        kind = DataKind::Integer;
        break;
    case REG_BINARY:
        kind = DataKind::Binary;
        break;
    default:
        kind = DataKind::Unknown;
        break;
    }
    return static_cast<int>(size);
}

void TRegistry::PutData(const AnsiString& name, const void* buffer, DWORD size, DWORD type) {
    const LONG result = HasNul(name) ? ERROR_INVALID_PARAMETER
                                     : RegSetValueExA(FCurrentKey, name.c_str(), 0, type,
                                                      static_cast<const BYTE*>(buffer), size);
    if (result == ERROR_SUCCESS) return;
    NoteFailure(result);
    Raise("Failed to set data for", name);
}

void TRegistry::NoteFailure(LONG code) {
    // The store knows the file and the reason; a failure it did not see (a bad name, a missing
    // key) is told by its code.
    FFailureText = regfile::LastFailure();
    // The store's text is kept unless it is empty, or the code shows a failure the store never
    // saw.
    if (FFailureText.empty() || code == ERROR_FILE_NOT_FOUND || code == ERROR_INVALID_PARAMETER)
        FFailureText = "registry error " + std::to_string(code);
}

int TRegistry::ReadInteger(const AnsiString& name) {
    std::uint8_t bytes[4] = {};
    DataKind kind;
    // Exactly 4 bytes of REG_DWORD are required.
    if (GetData(name, bytes, sizeof bytes, kind) != 4 || kind != DataKind::Integer)
        Raise("Invalid data type for", name);
    // Read as signed, so stored 0xFFFFFFFF returns -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(GetLittleEndian(bytes, 4)));
}

bool TRegistry::ReadBool(const AnsiString& name) {
    return ReadInteger(name) != 0;
}

AnsiString TRegistry::ReadString(const AnsiString& name) {
    const int size = GetDataSize(name);
    // A missing value (-1) or an empty one gives the empty text without raising.
    if (size <= 0) return {};
    AnsiString text(static_cast<std::size_t>(size), '\0');
    DataKind kind;
    const int got = GetData(name, text.data(), static_cast<DWORD>(size), kind);
    if (kind != DataKind::String && kind != DataKind::ExpandString)
        Raise("Invalid data type for", name);
    text.resize(static_cast<std::size_t>(got));
    // Drops the stored terminating NUL and anything after an inner NUL.
    if (const auto nul = text.find('\0'); nul != AnsiString::npos) text.resize(nul);
    return text;
}

double TRegistry::ReadFloat(const AnsiString& name) {
    std::uint8_t bytes[8] = {};
    DataKind kind;
    if (GetData(name, bytes, sizeof bytes, kind) != 8 || kind != DataKind::Binary)
        Raise("Invalid data type for", name);
    // The 8 bytes are the double's bit pattern, as WriteFloat stores it.
    return std::bit_cast<double>(GetLittleEndian(bytes, 8));
}

void TRegistry::WriteInteger(const AnsiString& name, int value) {
    std::uint8_t bytes[4];
    PutLittleEndian(static_cast<std::uint32_t>(value), bytes, 4);
    PutData(name, bytes, sizeof bytes, REG_DWORD);
}

void TRegistry::WriteBool(const AnsiString& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::WriteString(const AnsiString& name, const AnsiString& value) {
    // The size counts the terminating NUL, which ReadString removes.
    PutData(name, value.c_str(), static_cast<DWORD>(value.size() + 1), REG_SZ);
}

void TRegistry::WriteFloat(const AnsiString& name, double value) {
    std::uint8_t bytes[8];
    PutLittleEndian(std::bit_cast<std::uint64_t>(value), bytes, 8);
    // REG_BINARY of 8 bytes is the only form ReadFloat accepts.
    PutData(name, bytes, sizeof bytes, REG_BINARY);
}
