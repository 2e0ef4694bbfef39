#include "platform/registry/registry_text.h"

#include "registry_api.h"

#include <map>

namespace regtext {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
// The header of regedit's default export: the same format, written in UTF-16 with strings and
// expandable strings as UTF-16 too.
constexpr std::string_view kUnicodeHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRoot = "HKEY_CURRENT_USER\\";

// A stray CR counts as blank, so that a line reads the same whether it ends in LF or CRLF.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = Lower(c);
    return out;
}

// Registry names compare without regard to case.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A quoted text with the format's two escapes, \\ and \". `s` starts after the opening quote;
// on success it is left after the closing one.
bool ParseQuoted(std::string_view& s, std::string& out) {
    while (!s.empty()) {
        const char c = s.front();
        s.remove_prefix(1);
        if (c == '"') return true;
        if (c == '\\') {
            if (s.empty() || (s.front() != '\\' && s.front() != '"')) return false;
            out += s.front();
            s.remove_prefix(1);
        } else {
            out += c;
        }
    }
    return false; // no closing quote: a cut-off line
}

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

// The name part of a value line up to and including '='; `s` is left at the data.
bool ParseName(std::string_view& s, std::string& name) {
    s = TrimLeft(s);
    if (s.empty()) return false;
    if (s.front() == '@') {
        s.remove_prefix(1);
    } else if (s.front() == '"') {
        s.remove_prefix(1);
        if (!ParseQuoted(s, name)) return false;
        // Names the writer would refuse are not read either.
        if (name.find_first_of(std::string_view("\r\0", 2)) != std::string::npos) return false;
    } else {
        return false;
    }
    s = TrimLeft(s);
    if (s.empty() || s.front() != '=') return false;
    s.remove_prefix(1);
    s = TrimLeft(s);
    return true;
}

// Comma-separated two-digit bytes, as "hex:" and "hex(n):" carry them.
bool ParseBytes(std::string_view s, std::vector<std::uint8_t>& out) {
    s = TrimRight(TrimLeft(s));
    if (s.empty()) return true;
    for (;;) {
        s = TrimLeft(s);
        if (s.size() < 2) return false;
        const int hi = HexDigit(s[0]), lo = HexDigit(s[1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        s = TrimLeft(s.substr(2));
        if (s.empty()) return true;
        if (s.front() != ',') return false;
        s.remove_prefix(1);
    }
}

// The data of a value line: "text", dword:xxxxxxxx, hex:.. or hex(n):.. ; anything else (an
// unknown type, a cut-off line) is no value.
bool ParseData(std::string_view s, Value& value) {
    if (!s.empty() && s.front() == '"') {
        s.remove_prefix(1);
        std::string text;
        if (!ParseQuoted(s, text) || !TrimRight(s).empty()) return false;
        value.type = REG_SZ;
        value.data.assign(text.begin(), text.end());
        value.data.push_back(0);
        return true;
    }
    if (StartsWithNoCase(s, "dword:")) {
        s = TrimRight(s.substr(6));
        // Exactly eight digits, as the format writes them: fewer are a cut-off line.
        if (s.size() != 8) return false;
        DWORD v = 0;
        for (char c : s) {
            const int d = HexDigit(c);
            if (d < 0) return false;
            v = v * 16 + static_cast<DWORD>(d);
        }
        value.type = REG_DWORD;
        value.data = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                      static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
        return true;
    }
    if (StartsWithNoCase(s, "hex:")) {
        value.type = REG_BINARY;
        return ParseBytes(s.substr(4), value.data);
    }
    if (StartsWithNoCase(s, "hex(")) {
        s.remove_prefix(4);
        const auto close = s.find("):");
        if (close == std::string_view::npos || close == 0 || close > 8) return false;
        DWORD type = 0;
        for (char c : s.substr(0, close)) {
            const int d = HexDigit(c);
            if (d < 0) return false;
            type = type * 16 + static_cast<DWORD>(d);
        }
        value.type = type;
        if (!ParseBytes(s.substr(close + 2), value.data)) return false;
        // A number is four bytes; any other length is not one we can hand out.
        return type != REG_DWORD || value.data.size() == 4;
    }
    return false;
}

// Whether a value line's data is binary, the only kind regedit wraps onto following lines with
// a trailing backslash.
bool IsHexValueLine(std::string_view s) {
    std::string name;
    return ParseName(s, name) && StartsWithNoCase(s, "hex");
}

void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 little-endian to UTF-8; an unpaired surrogate becomes U+FFFD, a last odd byte is dropped.
std::string Utf8FromUtf16(const std::uint8_t* p, std::size_t size) {
    std::string out;
    out.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        std::uint32_t c = static_cast<std::uint32_t>(p[i] | p[i + 1] << 8);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < size) {
            const std::uint32_t low = static_cast<std::uint32_t>(p[i + 2] | p[i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                c = 0xFFFD;
            }
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string HexBytes(const std::uint8_t* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 3);
    for (std::size_t i = 0; i < size; ++i) {
        if (i) out += ',';
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// A text that can stand between quotes on one line: NUL-terminated, no other NUL, no line
// break or control character. Anything else is written as bytes, hex(1):.., which keeps it exact.
bool QuotableText(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || data[size - 1] != 0) return false;
    for (std::size_t i = 0; i + 1 < size; ++i) {
        const std::uint8_t b = data[i];
        if ((b < 0x20 && b != '\t') || b == 0x7F) return false;
    }
    return true;
}

// U+FEFF in UTF-8, as many times as it stands at the start.
void StripByteOrderMarks(std::string_view& text) {
    while (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
}

} // namespace

std::string FormatValue(std::string_view name, DWORD type, const std::uint8_t* data,
                        std::size_t size) {
    if (name.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos) return {};
    if (type == REG_DWORD && size != 4) return {};
    std::string out;
    if (name.empty())
        out = "@";
    else
        AppendQuoted(out, name);
    out += '=';
    if (type == REG_DWORD) {
        const DWORD v = static_cast<DWORD>(data[0]) | static_cast<DWORD>(data[1]) << 8 |
                        static_cast<DWORD>(data[2]) << 16 | static_cast<DWORD>(data[3]) << 24;
        char buf[16];
        static constexpr char digits[] = "0123456789abcdef";
        for (int i = 0; i < 8; ++i)
            buf[i] = digits[(v >> (28 - 4 * i)) & 15];
        out += "dword:";
        out.append(buf, 8);
    } else if (type == REG_SZ && QuotableText(data, size)) {
        AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(data), size - 1));
    } else if (type == REG_BINARY) {
        out += "hex:" + HexBytes(data, size);
    } else {
        static constexpr char digits[] = "0123456789abcdef";
        std::string t;
        for (DWORD v = type; v || t.empty(); v >>= 4)
            t.insert(t.begin(), digits[v & 15]);
        out += "hex(" + t + "):" + HexBytes(data, size);
    }
    return out;
}

KeyFile KeyFile::Empty(std::string_view keyPath) {
    KeyFile f;
    f.keyPath_ = keyPath;
    f.valid_ = true;
    f.lines_.push_back({Kind::Header, std::string(kHeader), false, {}});
    f.lines_.push_back({Kind::Blank, "", false, {}});
    f.lines_.push_back({Kind::Section, "[" + std::string(kRoot) + f.keyPath_ + "]", true, {}});
    f.lines_.push_back({Kind::Blank, "", false, {}});
    return f;
}

KeyFile KeyFile::Parse(std::string_view text, std::string_view keyPath) {
    // regedit's UTF-16 export (with its byte order mark) is read as the same lines in UTF-8.
    // Every leading byte order mark goes, not only the first, so that the text written back,
    // which has none, starts where this reading did and reads the same.
    std::string decoded;
    StripByteOrderMarks(text);
    const bool utf16 = text.size() >= 2 && text[0] == '\xFF' && text[1] == '\xFE';
    if (utf16) {
        decoded =
            Utf8FromUtf16(reinterpret_cast<const std::uint8_t*>(text.data()) + 2, text.size() - 2);
        text = decoded;
        StripByteOrderMarks(text);
    }

    KeyFile f;
    f.keyPath_ = keyPath;
    const std::string section = std::string(kRoot) + f.keyPath_;
    bool unicode = false; // the file says it is regedit's version 5

    // Physical lines, without their line breaks (LF or CRLF).
    std::vector<std::string_view> physical;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        physical.push_back(line);
    }

    bool inOurs = false;
    for (std::size_t i = 0; i < physical.size(); ++i) {
        Line line;
        line.text = physical[i];
        std::string logical(physical[i]);
        // Binary data wrapped onto following lines: "hex:01,02,\" then "  03". Only the line
        // just taken in can ask for the next one. A continuation the file ends before giving
        // reads as an empty one, as it will once a line is added after it.
        if (IsHexValueLine(logical)) {
            for (std::string_view last = TrimRight(physical[i]);
                 !last.empty() && last.back() == '\\';) {
                logical.resize(TrimRight(logical).size() - 1);
                if (i + 1 == physical.size()) break;
                ++i;
                logical += TrimLeft(physical[i]);
                line.text += '\n';
                line.text += physical[i];
                last = TrimRight(physical[i]);
            }
        }
        const std::string_view s = TrimRight(TrimLeft(logical));
        if (f.lines_.empty() && s == kHeader) {
            line.kind = Kind::Header;
            f.valid_ = true;
        } else if (f.lines_.empty() && s == kUnicodeHeader) {
            // Read as the same format; a rewrite is the program's own REGEDIT4 text.
            line.kind = Kind::Header;
            line.text = kHeader;
            f.valid_ = true;
            unicode = true;
        } else if (s.empty()) {
            line.kind = Kind::Blank;
        } else if (s.front() == ';') {
            line.kind = Kind::Comment;
        } else if (s.front() == '[' && s.back() == ']') {
            line.kind = Kind::Section;
            inOurs = SameName(s.substr(1, s.size() - 2), section);
            line.ours = inOurs;
        } else {
            std::string_view rest = s;
            if (ParseName(rest, line.value.name)) {
                if (TrimRight(rest) == "-")
                    line.kind = Kind::Deletion;
                else if (ParseData(rest, line.value))
                    line.kind = Kind::Value;
            }
            // Version 5 keeps strings given as bytes in UTF-16: they become 8-bit text, and
            // their line the REGEDIT4 spelling of it.
            const DWORD t = line.value.type;
            if (unicode && line.kind == Kind::Value &&
                (t == REG_EXPAND_SZ || t == 7 /* REG_MULTI_SZ */)) {
                const std::string text8 =
                    Utf8FromUtf16(line.value.data.data(), line.value.data.size());
                line.value.data.assign(text8.begin(), text8.end());
                line.text =
                    FormatValue(line.value.name, t, line.value.data.data(), line.value.data.size());
            }
            line.ours = inOurs && line.kind != Kind::Other;
        }
        f.lines_.push_back(std::move(line));
    }
    if (!f.valid_)
        for (Line& line : f.lines_)
            line.ours = false;
    return f;
}

std::optional<Value> KeyFile::Find(std::string_view name) const {
    std::optional<Value> found;
    for (const Line& line : lines_) {
        if (!line.ours || !SameName(line.value.name, name)) continue;
        if (line.kind == Kind::Value)
            found = line.value;
        else if (line.kind == Kind::Deletion)
            found.reset();
    }
    return found;
}

std::vector<Value> KeyFile::Values() const {
    std::map<std::string, std::size_t> last;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].ours && (lines_[i].kind == Kind::Value || lines_[i].kind == Kind::Deletion))
            last[Lowered(lines_[i].value.name)] = i;
    std::vector<Value> out;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].ours && lines_[i].kind == Kind::Value &&
            last[Lowered(lines_[i].value.name)] == i)
            out.push_back(lines_[i].value);
    return out;
}

// A file that is not a REGEDIT4 file becomes one: a header, its old lines kept as comments (so
// that nothing in them turns into a value by accident), then our section.
void KeyFile::MakeValid() {
    if (valid_) return;
    KeyFile fresh = Empty(keyPath_);
    std::vector<Line> kept;
    for (const Line& old : lines_) {
        if (old.kind == Kind::Blank) continue;
        std::string_view rest = old.text;
        for (;;) {
            const auto nl = rest.find('\n');
            kept.push_back({Kind::Comment, "; " + std::string(rest.substr(0, nl)), false, {}});
            if (nl == std::string_view::npos) break;
            rest.remove_prefix(nl + 1);
        }
    }
    if (!kept.empty()) {
        kept.push_back({Kind::Blank, "", false, {}});
        fresh.lines_.insert(fresh.lines_.begin() + 2, kept.begin(), kept.end());
    }
    *this = std::move(fresh);
}

bool KeyFile::Set(std::string_view name, DWORD type, const std::uint8_t* data, std::size_t size) {
    Line line;
    line.text = FormatValue(name, type, data, size);
    if (line.text.empty()) return false;
    line.kind = Kind::Value;
    line.ours = true;
    line.value = {std::string(name), type, std::vector<std::uint8_t>(data, data + size)};
    MakeValid();

    // Lines naming the value go: the one in force is rewritten where it stands, the older ones
    // it shadows are dropped. A value deleted by its last line counts as new.
    std::vector<std::size_t> named;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].ours && (lines_[i].kind == Kind::Value || lines_[i].kind == Kind::Deletion) &&
            SameName(lines_[i].value.name, name))
            named.push_back(i);
    const bool inForce = !named.empty() && lines_[named.back()].kind == Kind::Value;
    if (inForce) {
        lines_[named.back()] = std::move(line);
        named.pop_back();
    }
    for (std::size_t k = named.size(); k-- > 0;)
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(named[k]));
    if (inForce) return true;

    // A new value goes after the last line of our last section, so values stay in the order
    // they were first written.
    std::size_t section = lines_.size();
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && lines_[i].ours) section = i;
    if (section == lines_.size()) {
        if (lines_.back().kind != Kind::Blank) lines_.push_back({Kind::Blank, "", false, {}});
        lines_.push_back({Kind::Section, "[" + std::string(kRoot) + keyPath_ + "]", true, {}});
        lines_.push_back(std::move(line));
        return true;
    }
    std::size_t at = section + 1;
    for (std::size_t i = section + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
        if (lines_[i].kind != Kind::Blank) at = i + 1;
    // A cut-off binary line at the end of the file still asks for a continuation: give it an
    // empty one so that it does not swallow our line.
    const std::string_view before = TrimRight(lines_[at - 1].text);
    if (!before.empty() && before.back() == '\\')
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at++),
                      {Kind::Blank, "", false, {}});
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    return true;
}

std::string KeyFile::Text() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += '\n';
    }
    return out;
}

} // namespace regtext
