/*
 * Exercises TSetReg, which reads and writes typed values under a key built from a company and a
 * product name, against the key file the fixture base exposes through ReadKeyFile, WriteKey and
 * home. Each test names the key first, because a name that is empty or path-like makes every read
 * and write fail without touching the disk. The tests pin the stored text form (REGEDIT4 header,
 * dword, hex and quoted values), round trips for each overload, which exception each overload
 * raises for each stored type, and that nothing is cached between instances.
 */
#include "private_config.h"

#include "settings/SetReg.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

class SetRegTest : public PrivateConfigTest {
  protected:
    // Names the key before any test body runs; the expected file header shows TSetReg builds the
    // path SOFTWARE\Company\Product from both names, so every read or write needs both set.
    void SetUp() override {
        PrivateConfigTest::SetUp();
        reg.SetCompanyName("Orvane");
        reg.SetProductName("Lunamere");
    }
    TSetReg reg;
};

TEST_F(SetRegTest, PropertiesStartEmptyAndKeepWhatIsSet) {
    TSetReg fresh;
    EXPECT_EQ(fresh.GetCompanyName(), "");
    EXPECT_EQ(fresh.GetProductName(), "");
    EXPECT_EQ(reg.GetCompanyName(), "Orvane");
    EXPECT_EQ(reg.GetProductName(), "Lunamere");
}

// A failed read must leave each out-variable as it was and must not create the company folder
// under home, so probing settings before the first write leaves no trace.
TEST_F(SetRegTest, ReadsBeforeTheKeyExistsAreFalseAndTouchNothing) {
    int i = 17;
    bool b = true;
    AnsiString s = "kept";
    float f = 2.5f;
    EXPECT_FALSE(reg.Read("Gamma", &i));
    EXPECT_FALSE(reg.Read("flag_fps", &b));
    EXPECT_FALSE(reg.Read("Title", &s));
    EXPECT_FALSE(reg.Read("Scale", &f));
    EXPECT_EQ(i, 17);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "kept");
    EXPECT_EQ(f, 2.5f);
    EXPECT_FALSE(std::filesystem::exists(home / "Orvane"));
}

TEST_F(SetRegTest, FirstWriteCreatesTheKeyWithItsFolders) {
    ASSERT_TRUE(reg.Write("Gamma", 256));
    // 256 is 0x100, stored as eight hex digits after "dword:", and a blank line closes the key's
    // section.
    EXPECT_EQ(ReadKeyFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n"
                             "\"Gamma\"=dword:00000100\n\n");
    int gamma = 0;
    EXPECT_TRUE(reg.Read("Gamma", &gamma));
    EXPECT_EQ(gamma, 256);
}

TEST_F(SetRegTest, IntegersRoundTrip) {
    // -1 and INT_MIN check that negative numbers survive the unsigned dword form.
    for (int v : {0, 1, -1, 256, 33023, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(reg.Write("v", v));
        int back = 12345;
        ASSERT_TRUE(reg.Read("v", &back));
        EXPECT_EQ(back, v);
    }
}

TEST_F(SetRegTest, BoolsAreStoredAsZeroOrOneAndReadAsNonZero) {
    for (bool v : {true, false}) {
        ASSERT_TRUE(reg.Write("b", v));
        bool back = !v;
        ASSERT_TRUE(reg.Read("b", &back));
        EXPECT_EQ(back, v);
        int stored = -1;
        ASSERT_TRUE(reg.Read("b", &stored));
        EXPECT_EQ(stored, v ? 1 : 0);
    }
    // Any non-zero integer reads as true; 0x100 has a zero low byte, so it shows the bool read
    // tests the whole stored value and not only one byte.
    for (int stored : {2, -1, 0x100}) {
        ASSERT_TRUE(reg.Write("b", stored));
        bool back = false;
        ASSERT_TRUE(reg.Read("b", &back));
        EXPECT_TRUE(back) << stored;
    }
}

TEST_F(SetRegTest, FloatsComeBackBitIdentical) {
    // Denormals, signed zero, both infinities and a NaN are compared by bit pattern, since ==
    // fails for NaN and cannot tell -0.0 from 0.0.
    const float values[] = {0.1f,   -0.0f,     1.0f / 3.0f, FLT_MIN,    FLT_MAX,
                            1e-45f, -2.5e-40f, HUGE_VALF,   -HUGE_VALF, std::nanf("")};
    for (float v : values) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(reg.Write("f", v));
        float back = 7.0f;
        ASSERT_TRUE(reg.Read("f", &back));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(v));
    }
    // Stored as the widened double, eight bytes little-endian: 1.5 is 0x3FF8000000000000.
    ASSERT_TRUE(reg.Write("f", 1.5f));
    EXPECT_NE(ReadKeyFile().find("\"f\"=hex:00,00,00,00,00,00,f8,3f\n"), std::string::npos);
}

TEST_F(SetRegTest, TextsRoundTripWhateverTheyHold) {
    // Each text tries to break the quoted file form: quotes, backslashes, line breaks, bytes above
    // 0x7f, and strings shaped like a section header or a value line.
    const std::vector<AnsiString> texts = {
        "",
        "plain",
        "a \"quoted\" word",
        "C:\\path\\with\\backslashes\\",
        "\\\"",
        "two\nlines",
        "crlf\r\nline",
        "tab\there",
        "  spaces at both ends  ",
        "Mondschein \xC3\xBC"
        "ber dem Meer \xE2\x80\x94 \xE6\x9C\x88",
        "\x01\x1f\x7f\xff control and high bytes",
        "[HKEY_CURRENT_USER\\SOFTWARE\\Other]",
        "\"x\"=dword:00000001",
        "ends in a backslash \\",
    };
    for (const AnsiString& text : texts) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(reg.Write("s", text));
        // Writing "after" behind the text and reading it back checks that the file still parses
        // and the later value keeps its own.
        ASSERT_TRUE(reg.Write("after", 5));
        AnsiString back = "untouched";
        ASSERT_TRUE(reg.Read("s", &back));
        EXPECT_EQ(back, text);
        int after = 0;
        ASSERT_TRUE(reg.Read("after", &after));
        EXPECT_EQ(after, 5);
    }
}

TEST_F(SetRegTest, TextEndsAtItsFirstNulAndLiteralsAreTexts) {
    // Five bytes go in but the stored text stops at the NUL, so "ab" comes back.
    ASSERT_TRUE(reg.Write("s", AnsiString("ab\0cd", 5)));
    AnsiString back;
    ASSERT_TRUE(reg.Read("s", &back));
    EXPECT_EQ(back, "ab");
    // A literal must not land in the bool overload.
    ASSERT_TRUE(reg.Write("literal", "text"));
    ASSERT_TRUE(reg.Read("literal", &back));
    EXPECT_EQ(back, "text");
}

TEST_F(SetRegTest, EmptyTextIsOneNulByteAndAMissingTextReadsEmpty) {
    ASSERT_TRUE(reg.Write("s", AnsiString()));
    // TRegistry opens the same key directly to see the stored size: an empty text takes one byte,
    // its terminating NUL.
    TRegistry raw;
    ASSERT_TRUE(raw.OpenKey("SOFTWARE\\Orvane\\Lunamere", false));
    EXPECT_EQ(raw.GetDataSize("s"), 1);
    raw.CloseKey();
    AnsiString back = "x";
    ASSERT_TRUE(reg.Read("s", &back));
    EXPECT_EQ(back, "");
    back = "x";
    // Unlike the other overloads, the text overload returns true for a missing value and sets the
    // text to empty.
    ASSERT_TRUE(reg.Read("missing", &back));
    EXPECT_EQ(back, "");
}

// What one overload makes of the stored value "v": the value read, the error's text, or "false".
// On an error the caller's variable must keep what it held.
template <typename T, typename Show> std::string Outcome(TSetReg& reg, T initial, Show show) {
    T v = initial;
    try {
        if (!reg.Read("v", &v)) return "false";
    } catch (const ERegistryException& e) {
        // Comparing with initial tells whether the overload wrote into the variable before it
        // threw; this relies on initial values that equal themselves, as -77, -77.0f and
        // "untouched" do.
        return v == initial ? e.Message : "touched on error: " + e.Message;
    }
    return show(v);
}

// One stored form of "v" and the Outcome expected from each overload: the value shown as text, an
// error message, or "" when the text overload reads a missing value.
struct StoredCase {
    const char* line; // the value "v" as it stands in the file; "" for no value
    const char* asInt;
    const char* asBool;
    const char* asString;
    const char* asFloat;
};

// The two ERegistryException texts; the table below shows which one a mismatch gives depends on
// the stored size as well as the type.
constexpr char kMissing[] = "Failed to get data for 'v'";
constexpr char kInvalid[] = "Invalid data type for 'v'";

TEST_F(SetRegTest, EachOverloadReadsOrRefusesEachStoredType) {
    // Data larger than an overload's buffer (four bytes for int and bool, eight for float) gives
    // kMissing; data that fits but has the wrong type, or binary of other than eight bytes for
    // float, gives kInvalid. The text overload takes plain, expandable and empty text as stored,
    // so "%HOME%" comes back unexpanded.
    const StoredCase cases[] = {
        {"", kMissing, kMissing, "", kMissing},
        {"\"v\"=dword:00000002\n", "2", "true", kInvalid, kInvalid},
        {"\"v\"=dword:00000000\n", "0", "false", kInvalid, kInvalid},
        // Text that fits the integer's four bytes is of the wrong type; longer text is too long.
        {"\"v\"=\"256\"\n", kInvalid, kInvalid, "256", kInvalid},
        {"\"v\"=\"long text\"\n", kMissing, kMissing, "long text", kMissing},
        {"\"v\"=hex(2):25,48,4f,4d,45,25,00\n", kMissing, kMissing, "%HOME%", kInvalid},
        {"\"v\"=hex(1):\n", kInvalid, kInvalid, "", kInvalid},
        {"\"v\"=hex:00,00,00,00,00,00,f8,3f\n", kMissing, kMissing, kInvalid, "1.5"},
        {"\"v\"=hex:00,00,c0,3f\n", kInvalid, kInvalid, kInvalid, kInvalid},
        {"\"v\"=hex:00,00,00,00,00,00,f8,3f,00\n", kMissing, kMissing, kInvalid, kMissing},
        {"\"v\"=hex(0):01\n", kInvalid, kInvalid, kInvalid, kInvalid},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Lines go in through WriteKey rather than TSetReg, which lets forms such as hex(2) and
        // hex(0) appear; the first case expects no value, so an earlier line does not carry over.
        WriteKey(c.line);
        EXPECT_EQ(Outcome(reg, -77, [](int v) { return std::to_string(v); }), c.asInt);
        // Both starting values are tried so an overload that writes before throwing is caught
        // whichever value it would write.
        for (bool initial : {false, true})
            EXPECT_EQ(
                Outcome(reg, initial, [](bool v) { return std::string(v ? "true" : "false"); }),
                c.asBool);
        EXPECT_EQ(Outcome(reg, AnsiString("untouched"), [](const AnsiString& v) { return v; }),
                  c.asString);
        EXPECT_EQ(Outcome(reg, -77.0f,
                          [](float v) {
                              char buf[32];
                              std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
                              return std::string(buf);
                          }),
                  c.asFloat);
    }
}

TEST_F(SetRegTest, AValueTheStoreCannotHoldIsRefusedAndNothingChanges) {
    ASSERT_TRUE(reg.Write("Gamma", 100));
    const std::string before = ReadKeyFile();
    // A value name holding a newline is refused with an exception naming it, and the file
    // afterwards is byte-equal to before.
    EXPECT_EQ(RegistryError([&] { reg.Write("two\nlines", 1); }),
              "Failed to set data for 'two\nlines'");
    // The explicit lengths keep the NUL and the rest of the name: 24 bytes of prefix, 8 of name
    // and the closing quote give 33.
    EXPECT_EQ(RegistryError([&] { reg.Write(AnsiString("nul\0name", 8), 1); }),
              AnsiString("Failed to set data for 'nul\0name'", 33));
    EXPECT_EQ(ReadKeyFile(), before);
}

TEST_F(SetRegTest, AKeyThatCannotBeNamedIsNeitherOpenedNorCreated) {
    // Empty names, "." and "..", slashes and an embedded NUL: each pair must be refused before any
    // folder is made, so both calls return false, v keeps 9 and home stays empty.
    const std::vector<std::pair<AnsiString, AnsiString>> names = {
        {"", "Lunamere"},      {"Orvane", ""},
        {"..", "Lunamere"},    {"Orvane", ".."},
        {".", "Lunamere"},     {"a/b", "Lunamere"},
        {"Orvane", "../../x"}, {"/etc", "passwd"},
        {"Orvane", "x/."},     {AnsiString("Or\0vane", 7), "Lunamere"},
    };
    for (const auto& [company, product] : names) {
        SCOPED_TRACE(company + " | " + product);
        TSetReg bad;
        bad.SetCompanyName(company);
        bad.SetProductName(product);
        EXPECT_FALSE(bad.Write("Gamma", 1));
        int v = 9;
        EXPECT_FALSE(bad.Read("Gamma", &v));
        EXPECT_EQ(v, 9);
    }
    EXPECT_TRUE(std::filesystem::is_empty(home));
}

// Two instances on the same names see each other's writes at once, so every Read goes to the
// stored key rather than a copy held in the object.
TEST_F(SetRegTest, NothingIsCachedBetweenInstances) {
    TSetReg other;
    other.SetCompanyName("Orvane");
    other.SetProductName("Lunamere");
    ASSERT_TRUE(reg.Write("Gamma", 10));
    int v = 0;
    ASSERT_TRUE(other.Read("Gamma", &v));
    EXPECT_EQ(v, 10);
    ASSERT_TRUE(other.Write("Gamma", 11));
    ASSERT_TRUE(reg.Read("Gamma", &v));
    EXPECT_EQ(v, 11);
}

} // namespace
