// The text of one key's settings file in the registry's export format (REGEDIT4), so that a user
// can read it, edit it and import it into a Windows registry:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\SOFTWARE\Orvane\Lunamere]
//   "Gamma"=dword:00000100
//   "Title"="a \"quoted\" \\ text"
//   "Scale"=hex:00,00,00,00,00,00,f0,3f
//
// Reading never fails: a line that does not parse, an unknown type or a file that is not a
// REGEDIT4 file at all simply holds no value, so the caller reports the value as missing. Every
// line is kept, so a rewrite changes only the value it sets and loses nothing a user typed.
// No I/O here: registry_file does the files.
#pragma once

#include "wintypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace regtext {

struct Value {
    std::string name;
    DWORD type = 0;
    std::vector<std::uint8_t> data;
    bool operator==(const Value&) const = default;
};

class KeyFile {
  public:
    // A file holding only the header and the key's section.
    static KeyFile Empty(std::string_view keyPath);
    // `keyPath` is the key below HKEY_CURRENT_USER ("SOFTWARE\Orvane\Lunamere"); values count only
    // inside sections that name it.
    static KeyFile Parse(std::string_view text, std::string_view keyPath);

    // The value in force (the last line naming it; names compare without regard to ASCII case).
    std::optional<Value> Find(std::string_view name) const;
    // Every value in force, in file order.
    std::vector<Value> Values() const;
    // Stores a value: rewrites its line in place, or appends it to the key's section. False, and
    // nothing changed, when the name cannot be written on one line (a line break or NUL in it).
    bool Set(std::string_view name, DWORD type, const std::uint8_t* data, std::size_t size);

    std::string Text() const;

  private:
    enum class Kind { Header, Blank, Comment, Section, Value, Deletion, Other };
    struct Line {
        Kind kind = Kind::Other;
        std::string text;  // as in the file (continuations included), without the line break
        bool ours = false; // a section naming our key, or a value inside one
        Value value;       // for Value and Deletion (name only)
    };

    std::string keyPath_;
    bool valid_ = false; // starts with the REGEDIT4 header
    std::vector<Line> lines_;

    void MakeValid();
};

// The line that stores a value ("name"=...), without the line break. Empty when the name cannot
// be written on one line.
std::string FormatValue(std::string_view name, DWORD type, const std::uint8_t* data,
                        std::size_t size);

} // namespace regtext
