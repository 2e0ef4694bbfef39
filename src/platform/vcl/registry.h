// The class library's registry accessor and its exception, over the registry functions of
// registry_api.h. One accessor opens one key at a time; every read goes to the store afresh.
#pragma once

#include "registry_api.h"
#include "platform/vcl/vcl_core.h"

// Raised for a value that cannot be read or stored; the message names the value.
class ERegistryException : public Exception {
  public:
    using Exception::Exception;
};

class TRegistry : public TObject {
  public:
    TRegistry() = default;
    explicit TRegistry(unsigned access) : Access(access) {}
    ~TRegistry() override;
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // The root the key paths start from, and the access keys are opened with.
    HKEY RootKey = HKEY_CURRENT_USER;
    unsigned Access = KEY_ALL_ACCESS;

    // Opens `key` (relative to the open key, if any, or to RootKey; a leading backslash starts
    // from RootKey). With `canCreate` missing keys on the path are created. False when the key
    // cannot be opened (or created).
    bool OpenKey(const AnsiString& key, bool canCreate);
    void CloseKey();
    HKEY CurrentKey() const { return FCurrentKey; }
    const AnsiString& CurrentPath() const { return FCurrentPath; }

    // The value's size in bytes, or -1 when it does not exist.
    int GetDataSize(const AnsiString& name);
    bool ValueExists(const AnsiString& name);

    // Reads raise ERegistryException: "Failed to get data for '<name>'" when the value is missing
    // or longer than the type allows, "Invalid data type for '<name>'" when it has another type.
    int ReadInteger(const AnsiString& name);
    bool ReadBool(const AnsiString& name);
    // A missing or empty value reads as the empty text; the text ends at its first NUL.
    AnsiString ReadString(const AnsiString& name);
    double ReadFloat(const AnsiString& name);

    // Writes raise ERegistryException "Failed to set data for '<name>'" when the store refuses.
    void WriteInteger(const AnsiString& name, int value);
    void WriteBool(const AnsiString& name, bool value);
    void WriteString(const AnsiString& name, const AnsiString& value);
    void WriteFloat(const AnsiString& name, double value);

    // Where and why the last OpenKey or write of this accessor failed ("<file or folder>:
    // <reason>"), for a message that tells the user what to look at; empty when none failed.
    const AnsiString& GetFailureText() const { return FFailureText; }

  private:
    enum class DataKind { Unknown, String, ExpandString, Integer, Binary };

    HKEY FCurrentKey = nullptr;
    AnsiString FCurrentPath;
    AnsiString FFailureText;

    void NoteFailure(LONG code);

    // Reads at most `size` bytes into `buffer`; the length read, and the stored kind.
    int GetData(const AnsiString& name, void* buffer, DWORD size, DataKind& kind);
    void PutData(const AnsiString& name, const void* buffer, DWORD size, DWORD type);
};
