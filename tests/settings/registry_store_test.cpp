// The key file on disk: what a person sees in it, what reading makes of damaged files, what a
// rewrite keeps, and key names that must not reach outside the configuration folder.
#include "private_config.h"

#include "key_file_check.h"
#include "settings/SetReg.h"

#include "registry_api.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

namespace {

// Each test gets a TSetReg named for company Orvane and product Lunamere, so its key is
// SOFTWARE\Orvane\Lunamere and its file is the one KeyFilePath names inside the test's private
// folder.
class RegistryStoreTest : public PrivateConfigTest {
  protected:
    void SetUp() override {
        // The base SetUp runs first so that XDG_CONFIG_HOME already names the private folder
        // before reg is configured or used.
        PrivateConfigTest::SetUp();
        reg.SetCompanyName("Orvane");
        reg.SetProductName("Lunamere");
    }
    TSetReg reg;
};

TEST_F(RegistryStoreTest, AWrittenFileReadsAsOneValuePerLineInTheOrderWritten) {
    ASSERT_TRUE(reg.Write("Gamma", 256));
    ASSERT_TRUE(reg.Write("flag_fps", true));
    ASSERT_TRUE(reg.Write("Title", "Night \"sea\" at C:\\"));
    ASSERT_TRUE(reg.Write("Two lines", "a\nb"));
    ASSERT_TRUE(reg.Write("Scale", 1.5f));
    ASSERT_TRUE(reg.Write("Gamma", 255)); // rewritten where it stands
    // Worked values: 255 is dword:000000ff, true is stored as dword 1, quotes and backslashes in a
    // text are escaped, a text holding a line break goes out as hex(1) bytes ending in its NUL,
    // and 1.5f is stored as the eight little-endian bytes of the double 1.5, whose top bytes are
    // f8,3f.
    EXPECT_EQ(ReadKeyFile(), "REGEDIT4\n"
                             "\n"
                             "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n"
                             "\"Gamma\"=dword:000000ff\n"
                             "\"flag_fps\"=dword:00000001\n"
                             "\"Title\"=\"Night \\\"sea\\\" at C:\\\\\"\n"
                             "\"Two lines\"=hex(1):61,0a,62,00\n"
                             "\"Scale\"=hex:00,00,00,00,00,00,f8,3f\n"
                             "\n");
}

TEST_F(RegistryStoreTest, DamagedFilesReadAsTheValueMissing) {
    const std::string header = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n";
    const std::string good = "\"SetSpeed\"=dword:00000002\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool otherValueReads;   // the good line in the same file still reads
        bool rewritable = true; // a later write may replace the file
    };
    // A fixed 4096-byte run; since 7919 is odd, every 256 consecutive values of i give each byte
    // value once, NUL and line breaks included.
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919 + 13) % 256);
    // otherValueReads is spelled out in every case and rewritable only where it must be false;
    // substr(10) drops the ten characters "REGEDIT4\n\n", leaving the section line after a Gamma
    // that stands before any section.
    const std::vector<Case> cases = {
        {"empty file", "", false},
        {"binary garbage", garbage, false},
        {"garbage after the header", header + garbage + "\n" + good, true},
        {"no header", "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n\"Gamma\"=dword:00000100\n",
         false},
        {"header only", "REGEDIT4", false},
        {"cut off in the number", header + good + "\"Gamma\"=dword:000001", true},
        {"cut off in the text", header + good + "\"Gamma\"=\"25", true},
        {"cut off in the name", header + good + "\"Gam", true},
        {"cut off after a comma", header + good + "\"Gamma\"=hex:00,01,", true},
        {"unknown type", header + "\"Gamma\"=qword:0000000000000100\n" + good, true},
        {"number of two bytes", header + "\"Gamma\"=hex(4):00,01\n" + good, true},
        {"bad hex digit", header + "\"Gamma\"=hex:0g\n" + good, true},
        {"unknown escape", header + "\"Gamma\"=\"a\\n\"\n" + good, true},
        {"no equals sign", header + "\"Gamma\" dword:00000100\n" + good, true},
        {"another key's section",
         header + good + "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Other]\n\"Gamma\"=dword:00000100\n",
         true},
        {"before any section", "REGEDIT4\n\"Gamma\"=dword:00000100\n" + header.substr(10) + good,
         true},
        {"deleted afterwards", header + "\"Gamma\"=dword:00000100\n" + good + "\"gamma\"=-\n",
         true},
        // Not read, and not replaced either: whatever it is would be lost.
        {"larger than a settings file", header + good + std::string(5 << 20, ';'), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteKeyFile(c.bytes);
        int gamma = -1;
        // Read must raise with this exact message rather than return; if it returned false
        // instead, the inner EXPECT_TRUE would fail, and gamma staying -1 shows that nothing was
        // stored from a damaged line.
        EXPECT_EQ(RegistryError([&] { EXPECT_TRUE(reg.Read("Gamma", &gamma)); }),
                  "Failed to get data for 'Gamma'");
        EXPECT_EQ(gamma, -1);
        int speed = -1;
        // Where the good line should read, the error text is only streamed to explain a failure;
        // otherwise the same missing-value message is required for SetSpeed.
        const std::string error = RegistryError([&] { reg.Read("SetSpeed", &speed); });
        if (c.otherValueReads)
            EXPECT_EQ(speed, 2) << error;
        else
            EXPECT_EQ(error, "Failed to get data for 'SetSpeed'");
        // A file over the size limit is neither parsed nor overwritten: the write raises, and the
        // bytes on disk must match the case byte for byte.
        if (!c.rewritable) {
            EXPECT_EQ(RegistryError([&] { reg.Write("Gamma", 7); }),
                      "Failed to set data for 'Gamma'");
            EXPECT_EQ(ReadKeyFile(), c.bytes);
            continue;
        }
        // Otherwise the store can still write there, after which the value reads.
        ASSERT_TRUE(reg.Write("Gamma", 7));
        ASSERT_TRUE(reg.Read("Gamma", &gamma));
        EXPECT_EQ(gamma, 7);
    }
}

// A FIFO in place of the file would block an open for reading while no writer is present, so Read
// and Write must both return false, without raising, and leave the FIFO as it is; a directory in
// its place is refused the same way.
TEST_F(RegistryStoreTest, SomethingElseInThePlaceOfTheFileIsNoKeyAndNoHang) {
    std::filesystem::create_directories(KeyFilePath().parent_path());
    ASSERT_EQ(mkfifo(KeyFilePath().c_str(), 0600), 0);
    int gamma = -1;
    EXPECT_FALSE(reg.Read("Gamma", &gamma));
    EXPECT_FALSE(reg.Write("Gamma", 1)); // never replaced: it is not ours
    EXPECT_EQ(gamma, -1);
    std::filesystem::remove(KeyFilePath());
    std::filesystem::create_directories(KeyFilePath());
    EXPECT_FALSE(reg.Read("Gamma", &gamma));
    EXPECT_FALSE(reg.Write("Gamma", 1));
}

TEST_F(RegistryStoreTest, ReadsWhatRegeditExports) {
    // CRLF lines, upper-case digits, binary data wrapped with backslashes, an expandable text, the
    // default value, comments, and names in another case.
    WriteKeyFile("REGEDIT4\r\n\r\n"
                 "; exported\r\n"
                 "[HKEY_CURRENT_USER\\Software\\Orvane\\Lunamere]\r\n"
                 "@=\"default\"\r\n"
                 "\"GAMMA\"=dword:0000010A\r\n"
                 "\"Scale\"=hex:00,00,00,00,\\\r\n"
                 "  00,00,f8,3f\r\n"
                 "\"Path\"=hex(2):25,48,4f,4d,45,25,5c,78,00\r\n"
                 "\r\n");
    // The section name differs in case from SOFTWARE and the value name is GAMMA, so both are
    // matched without regard to case; 0000010A with upper-case digits is 266.
    int gamma = 0;
    ASSERT_TRUE(reg.Read("Gamma", &gamma));
    EXPECT_EQ(gamma, 0x10A);
    float scale = 0;
    // The hex line continues after a trailing backslash onto an indented line; the eight bytes are
    // joined before they are read as a float.
    ASSERT_TRUE(reg.Read("Scale", &scale));
    EXPECT_EQ(scale, 1.5f);
    AnsiString text;
    ASSERT_TRUE(reg.Read("Path", &text));
    EXPECT_EQ(text, "%HOME%\\x"); // taken as stored, not expanded
    // The name "" reads the default value, which the file writes as @.
    ASSERT_TRUE(reg.Read("", &text));
    EXPECT_EQ(text, "default");
}

// regedit's default export: UTF-16 with a byte order mark, CRLF lines, the version 5 header, and
// expandable texts as UTF-16 bytes. It reads as the same values, reading leaves it as it is, and
// the next write makes it the program's own REGEDIT4 text.
TEST_F(RegistryStoreTest, ReadsRegeditsUnicodeExportAndRewritesItAsRegedit4) {
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Orvane\\Lunamere]\r\n"
                             "\"Gamma\"=dword:00000080\r\n"
                             "\"Title\"=\"Mer \xC3\xA9t\xC3\xA9\"\r\n"
                             "\"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\r\n"
                             "\r\n";
    // UTF-8 to UTF-16LE (the text above is within the basic plane), after a byte order mark.
    std::string utf16 = "\xFF\xFE";
    // This only handles one- and two-byte UTF-8 sequences, enough for the text above: C3 A9 gives
    // (0x03 << 6) | 0x29 = 0xE9, emitted as E9 00, low byte first.
    for (std::size_t i = 0; i < text.size();) {
        unsigned c = static_cast<unsigned char>(text[i]);
        if (c >= 0xC0) {
            c = (c & 0x1F) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            i += 2;
        } else {
            ++i;
        }
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    WriteKeyFile(utf16);
    int gamma = 0;
    ASSERT_TRUE(reg.Read("Gamma", &gamma));
    EXPECT_EQ(gamma, 128);
    AnsiString title, path;
    ASSERT_TRUE(reg.Read("Title", &title));
    // The UTF-16 text reads back as UTF-8, and the UTF-16 bytes of hex(2) come back as the narrow
    // text with the trailing NUL pair dropped.
    EXPECT_EQ(title, "Mer \xC3\xA9t\xC3\xA9");
    ASSERT_TRUE(reg.Read("Path", &path));
    EXPECT_EQ(path, "%HOME%");
    EXPECT_EQ(ReadKeyFile(), utf16) << "reading never rewrites the file";

    // The first write turns the whole file into REGEDIT4 with LF line ends, keeps the section
    // name's original case, and stores Path as narrow bytes with one NUL.
    ASSERT_TRUE(reg.Write("Gamma", 200));
    EXPECT_EQ(ReadKeyFile(), "REGEDIT4\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Orvane\\Lunamere]\n"
                             "\"Gamma\"=dword:000000c8\n"
                             "\"Title\"=\"Mer \xC3\xA9t\xC3\xA9\"\n"
                             "\"Path\"=hex(2):25,48,4f,4d,45,25,00\n"
                             "\n");
}

// The input mixes a comment, a line of unknown type, a duplicated value and another key's section,
// each of which the rewrite must handle without losing it.
TEST_F(RegistryStoreTest, ARewriteKeepsEveryLineItDoesNotChange) {
    const std::string before = "REGEDIT4\n\n"
                               "; my notes\n"
                               "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n"
                               "\"Gamma\"=dword:00000010\n"
                               "\"typo\"=dwrd:1\n"
                               "\"Gamma\"=dword:00000020\n"
                               "\n"
                               "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Other]\n"
                               "\"Gamma\"=dword:00000030\n";
    WriteKeyFile(before);
    // The mode is set explicitly so that the check after the writes depends on the store keeping
    // it, not on the umask.
    std::filesystem::permissions(KeyFilePath(), std::filesystem::perms(0644));
    ASSERT_TRUE(reg.Write("Gamma", 0x40));
    ASSERT_TRUE(reg.Write("New", 1));
    // Of the two Gamma lines, the later, effective one is rewritten where it stood and the earlier
    // one is dropped; New is appended at the end of this key's section, before its blank line, and
    // the other key's section is untouched.
    EXPECT_EQ(ReadKeyFile(), "REGEDIT4\n\n"
                             "; my notes\n"
                             "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n"
                             "\"typo\"=dwrd:1\n"
                             "\"Gamma\"=dword:00000040\n"
                             "\"New\"=dword:00000001\n"
                             "\n"
                             "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Other]\n"
                             "\"Gamma\"=dword:00000030\n");
    EXPECT_EQ(std::filesystem::status(KeyFilePath()).permissions(), std::filesystem::perms(0644));
}

TEST_F(RegistryStoreTest, AFileThatIsNotOursKeepsItsLinesAsComments) {
    // Without the REGEDIT4 header none of these lines is taken as a value: the write keeps each
    // one behind "; " above a new section, so Gamma still does not read.
    WriteKeyFile("some notes\n\"Gamma\"=dword:00000100\n");
    ASSERT_TRUE(reg.Write("SetSpeed", 2));
    EXPECT_EQ(ReadKeyFile(), "REGEDIT4\n\n"
                             "; some notes\n"
                             "; \"Gamma\"=dword:00000100\n"
                             "\n"
                             "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n"
                             "\"SetSpeed\"=dword:00000002\n"
                             "\n");
    int gamma = -1;
    EXPECT_EQ(RegistryError([&] { reg.Read("Gamma", &gamma); }), "Failed to get data for 'Gamma'");
}

TEST_F(RegistryStoreTest, KeysNestAsFoldersAndOpenOnlyFindsWhatExists) {
    TRegistry r;
    // With create false a missing key is not made; with create true it is, as the file Sub.reg in
    // a Lunamere folder.
    EXPECT_FALSE(r.OpenKey("SOFTWARE\\Orvane\\Lunamere\\Sub", false));
    ASSERT_TRUE(r.OpenKey("SOFTWARE\\Orvane\\Lunamere\\Sub", true));
    EXPECT_EQ(r.CurrentPath(), "SOFTWARE\\Orvane\\Lunamere\\Sub");
    r.WriteInteger("x", 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(home / "Orvane" / "Lunamere" / "Sub.reg"));
    // The parents exist because they have subkeys, though they hold no values yet.
    ASSERT_TRUE(r.OpenKey("\\SOFTWARE\\Orvane\\Lunamere", false));
    EXPECT_FALSE(r.ValueExists("x"));
    ASSERT_TRUE(r.OpenKey("Sub", false)); // relative to the open key
    EXPECT_EQ(r.ReadInteger("x"), 1);
    // Even with create true, keys outside the saver's own key, and SOFTWARE itself, are refused,
    // and with no root key nothing opens.
    EXPECT_FALSE(r.OpenKey("\\SYSTEM\\Orvane", true));
    EXPECT_FALSE(r.OpenKey("\\SOFTWARE", true));
    r.RootKey = nullptr;
    EXPECT_FALSE(r.OpenKey("\\SOFTWARE\\Orvane\\Lunamere", false));
}

// A handle is freed once: closing it again, or using it after, is refused and frees nothing.
TEST_F(RegistryStoreTest, AClosedOrUnknownHandleIsRefused) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Orvane\\Lunamere", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    HKEY other = nullptr;
    // A null subkey gives a second, independent handle to the same key, used further down after
    // the first is closed.
    ASSERT_EQ(RegOpenKeyExA(key, nullptr, 0, KEY_ALL_ACCESS, &other), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The second close of the same handle is refused, and so is every later use of it; the failed
    // open must leave child null.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    const DWORD one = 1;
    const auto* bytes = reinterpret_cast<const BYTE*>(&one);
    EXPECT_EQ(RegSetValueExA(key, "Gamma", 0, REG_DWORD, bytes, sizeof one), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExA(key, "Gamma", nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    HKEY child = nullptr;
    EXPECT_EQ(RegOpenKeyExA(key, nullptr, 0, KEY_READ, &child), ERROR_INVALID_HANDLE);
    EXPECT_EQ(child, nullptr);

    // The second handle to the same key is its own and still works.
    EXPECT_EQ(RegSetValueExA(other, "Gamma", 0, REG_DWORD, bytes, sizeof one), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(other), ERROR_SUCCESS);

    // A handle value never handed out is refused just like a closed one, as is null.
    const HKEY madeUp = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x1234560));
    EXPECT_EQ(RegCloseKey(madeUp), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS); // the root is never freed
}

TEST_F(RegistryStoreTest, WritesLeaveNoTemporaryFilesBehind) {
    // What a writer killed between its temporary file and the rename would leave.
    std::filesystem::create_directories(KeyFilePath().parent_path());
    // The dot-prefixed name with a .tmp- suffix stands for a killed writer's temporary file and
    // must be removed; Lunamere.reg.backup only shares the prefix and must be kept, while the lock
    // file created by the write stays.
    std::ofstream(KeyFilePath().parent_path() / ".Lunamere.reg.tmp-a1B2c3") << "half";
    std::ofstream(KeyFilePath().parent_path() / "Lunamere.reg.backup") << "mine";
    ASSERT_TRUE(reg.Write("Gamma", 1));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(KeyFilePath().parent_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Lunamere.reg", "Lunamere.reg.backup",
                                               "Lunamere.reg.lock"}));
}

// Inputs the fuzz target found troublesome (and the seeds it starts from) stay fixed.
TEST(KeyFileRegression, EveryKeptFuzzInputHolds) {
    // The seed folder is found through LUNAMERE_SOURCE_DIR, which must be set; each file's bytes
    // must pass CheckKeyFile with an empty result.
    const char* source = std::getenv("LUNAMERE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path dir =
        std::filesystem::path(source) / "tests" / "fuzz-seeds" / "registry_reader_fuzz";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        EXPECT_EQ(CheckKeyFile(bytes), "") << entry.path().filename();
        ++count;
    }
    // Requiring at least one file keeps an empty or misnamed folder from passing without checking
    // anything.
    EXPECT_GT(count, 0);
}

} // namespace
