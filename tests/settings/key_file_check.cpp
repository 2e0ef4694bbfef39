#include "key_file_check.h"

#include "registry_api.h"
#include "platform/registry/registry_text.h"

#include <cstdint>
#include <vector>

namespace {

using regtext::KeyFile;
using regtext::Value;

constexpr std::string_view kKey = "SOFTWARE\\Orvane\\Lunamere";

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Sets `value` in `file` and checks that the written text reads back as `before` with the value
// replaced in place or appended.
std::string CheckSet(KeyFile file, const std::vector<Value>& before, const Value& value) {
    if (!file.Set(value.name, value.type, value.data.data(), value.data.size()))
        return "Set refused '" + value.name + "'";
    std::vector<Value> expected = before;
    bool replaced = false;
    for (Value& v : expected)
        if (SameName(v.name, value.name)) {
            v = value;
            replaced = true;
        }
    if (!replaced) expected.push_back(value);
    const KeyFile again = KeyFile::Parse(file.Text(), kKey);
    if (again.Values() != expected) return "values changed by setting '" + value.name + "'";
    const auto found = again.Find(value.name);
    if (!found || *found != value) return "'" + value.name + "' does not read back";
    return {};
}

} // namespace

std::string CheckKeyFile(std::string_view bytes) {
    const KeyFile file = KeyFile::Parse(bytes, kKey);
    const std::vector<Value> values = file.Values();
    for (const Value& v : values) {
        const auto found = file.Find(v.name);
        if (!found || *found != v) return "'" + v.name + "' listed but not found";
    }
    if (KeyFile::Parse(file.Text(), kKey).Values() != values)
        return "the rewritten text reads as other values";

    // Texts made of the input's own bytes exercise the quoting; a new name and, when there is
    // one, an existing name in another case exercise appending and replacing.
    const std::string_view tail = bytes.substr(bytes.size() > 24 ? bytes.size() - 24 : 0);
    Value text{"New \"name\" \\", REG_SZ, {tail.begin(), tail.end()}};
    text.data.push_back(0);
    if (auto error = CheckSet(file, values, text); !error.empty()) return error;
    Value number{"Gamma", REG_DWORD, {0x00, 0x01, 0x00, 0x00}};
    if (auto error = CheckSet(file, values, number); !error.empty()) return error;
    if (!values.empty()) {
        Value renamed{values.front().name, REG_BINARY, {tail.begin(), tail.end()}};
        for (char& c : renamed.name)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (auto error = CheckSet(file, values, renamed); !error.empty()) return error;
    }
    return {};
}
