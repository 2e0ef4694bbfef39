// Where a registry key lives on disk and how its file is read and replaced. A key
// SOFTWARE\<part>\...\<last> is the file $XDG_CONFIG_HOME/<part>/.../<last>.reg ($XDG_CONFIG_HOME
// defaults to ~/.config); its subkeys live in the folder <last> beside it.
//
// Reads take no lock: files are only ever replaced whole, by rename. Every write is a
// read-modify-write under an exclusive flock of <last>.reg.lock, written to a temporary file in
// the same folder, flushed, renamed over the old file, and the folder flushed, so concurrent
// writers lose nothing and a crash at any moment leaves the old file or the new one.
#pragma once

#include "platform/registry/registry_text.h"
#include "wintypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace regfile {

struct KeyLocation {
    std::string keyPath; // below HKEY_CURRENT_USER, as the caller named it
    std::string folder;  // the folder holding the key's file
    std::string name;    // the key's own name, the file's name without ".reg"

    std::string File() const { return folder + "/" + name + ".reg"; }
    std::string SubkeyFolder() const { return folder + "/" + name; }
};

// The per-user configuration folder; empty when there is none (no usable XDG_CONFIG_HOME or home).
std::string ConfigHome();

// Null when the path is no key we can store: not below SOFTWARE, or a part that is empty, "."
// or "..", or holds a '/' (a key name never reaches outside its folder).
std::optional<KeyLocation> Locate(std::string_view keyPath);

bool Exists(const KeyLocation& key);
// Whether the key can be read, and with `write` also replaced.
bool Accessible(const KeyLocation& key, bool write);

// Makes the key's folders and, unless the key exists already, its file. A registry error code.
LONG Create(const KeyLocation& key, bool* createdNew);

enum class ReadStatus { Ok, Absent, Unreadable };
// The key file's text. Not a regular file, or larger than any settings file has reason to be,
// is Unreadable. Never blocks (a FIFO in its place is not opened for waiting).
ReadStatus ReadText(const std::string& path, std::string& text);

// Stores one value (regtext::KeyFile::Set) by replacing the key's file. A registry error code.
LONG SetValue(const KeyLocation& key, std::string_view name, DWORD type, const BYTE* data,
              std::size_t size);

// Where and why the calling thread's last failed create, write or access check failed, as
// "<path>: <reason>"; empty when none has failed. The registry's error codes are too coarse to
// tell a user which file or folder to look at.
std::string LastFailure();

} // namespace regfile
