// The user-interface and kernel services: the cursor's counter, the system version, the
// screen-saver mark, and the shell's "open" with its one argument.
#include "winsys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(ShowCursor, CountsShowsAndHides) {
    // Counter at 0: each FALSE lowers it by one and each TRUE raises it, returning the new count;
    // the cursor shows only at 0 or above.
    winsys_testing::ResetCursor();
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1); // still hidden: it was hidden twice
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(winsys_testing::CursorCounter(), 0);
}

TEST(GetVersionExA, ReportsTheNtPlatformForTheRightStructureSize) {
    OSVERSIONINFOA info{};
    // 148 is sizeof(OSVERSIONINFOA); any other size, such as 100, makes the call fail and leaves
    // dwPlatformId at 0.
    info.dwOSVersionInfoSize = 148;
    EXPECT_EQ(GetVersionExA(&info), TRUE);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    OSVERSIONINFOA wrong{};
    wrong.dwOSVersionInfoSize = 100;
    EXPECT_EQ(GetVersionExA(&wrong), FALSE);
    EXPECT_EQ(wrong.dwPlatformId, 0u);
}

TEST(SystemParametersInfoA, MarksTheSaverRunningAndReportsThePreviousState) {
    // 7 is neither TRUE nor FALSE, so the check below shows the call wrote the previous state.
    BOOL previous = 7;
    EXPECT_EQ(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, &previous, 0), TRUE);
    EXPECT_EQ(previous, FALSE);
    EXPECT_TRUE(winsys_testing::ScreenSaverRunning());
    EXPECT_EQ(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, &previous, 0), TRUE);
    EXPECT_EQ(previous, TRUE);
    EXPECT_FALSE(winsys_testing::ScreenSaverRunning());
    // A null pointer for the previous state is allowed.
    EXPECT_EQ(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0), TRUE);
    EXPECT_EQ(SystemParametersInfoA(0x0071, 0, nullptr, 0), FALSE); // any other action
}

class ShellExecuteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the file name keeps parallel runs apart; the path reaches the opened
        // program through LUNAMERE_RECORD_FILE.
        record = (std::filesystem::temp_directory_path() /
                  ("lunamere-open-" + std::to_string(::getpid())))
                     .string();
        std::filesystem::remove(record);
        setenv("LUNAMERE_RECORD_FILE", record.c_str(), 1);
        // LUNAMERE_SOURCE_DIR must be set by whatever runs the tests, to find the recording
        // script.
        winsys_testing::SetShellOpenProgram(std::string(std::getenv("LUNAMERE_SOURCE_DIR")) +
                                            "/tests/winsys/record_args.sh");
    }
    void TearDown() override {
        // Waits for any started program before the record is removed, then clears the program set
        // here.
        winsys_testing::WaitForShellChildren();
        winsys_testing::SetShellOpenProgram("");
        std::filesystem::remove(record);
    }
    // ShellExecuteA returns its status as an HINSTANCE: above 32 is success, the SE_ERR_ codes are
    // failures.
    static std::intptr_t Code(HINSTANCE h) { return reinterpret_cast<std::intptr_t>(h); }
    std::string Recorded() {
        std::ifstream in(record);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string record;
};

TEST_F(ShellExecuteTest, OpensTheAddressAsTheOneArgumentWithoutAShell) {
    // The third address holds spaces, ;, $(), backticks and |; had a shell parsed it, touch would
    // create the file checked at the end.
    const char* addresses[] = {
        "https://orvane.example/",
        "mailto:lunamere@orvane.example",
        "https://x.example/a b;touch /tmp/lunamere-pwned $(id) `id` | cat",
    };
    for (const char* address : addresses) {
        std::filesystem::remove(record);
        EXPECT_GT(Code(ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL)),
                  32);
        // One child per call, waited for here so the next call's record starts empty.
        EXPECT_EQ(winsys_testing::WaitForShellChildren(), 1);
        // The record is the argument count 1, then the address exactly as given, so it arrived as
        // a single argument.
        EXPECT_EQ(Recorded(), std::string("1\n") + address + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/lunamere-pwned"));
}

TEST_F(ShellExecuteTest, RefusesWhatItCannotOpenAndStartsNothing) {
    struct Case {
        const char* verb;
        const char* file;
        const char* parameters;
        std::intptr_t code;
    };
    // Each refused call returns its code and starts no child: another verb or extra parameters
    // give SE_ERR_NOASSOC; a file of --help, empty or null gives SE_ERR_FNF.
    const Case cases[] = {
        {"print", "https://orvane.example/", nullptr, SE_ERR_NOASSOC},
        {"open", "https://orvane.example/", "--new-window", SE_ERR_NOASSOC},
        {"open", "--help", nullptr, SE_ERR_FNF},
        {"open", "", nullptr, SE_ERR_FNF},
        {"open", nullptr, nullptr, SE_ERR_FNF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Code(ShellExecuteA(nullptr, c.verb, c.file, c.parameters, nullptr, 1)), c.code);
        EXPECT_EQ(winsys_testing::WaitForShellChildren(), 0);
    }
    // A program that cannot be started also yields SE_ERR_NOASSOC, and no record file appears.
    winsys_testing::SetShellOpenProgram("/nonexistent/xdg-open");
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "https://orvane.example/", nullptr, nullptr, 1)),
              SE_ERR_NOASSOC);
    EXPECT_FALSE(std::filesystem::exists(record));
}

} // namespace

namespace {

// What a box would show: its text as the box's handler receives it.
std::string BoxText(const std::string& text) {
    // Installs a handler that captures the body and answers IDOK, shows one box, then sets an
    // empty handler so later boxes are not captured.
    std::string shown;
    winsys_testing::SetMessageBoxHandler(
        [&](HWND, const std::string& body, const std::string&, UINT) {
            shown = body;
            return IDOK;
        });
    MessageBoxA(nullptr, text.c_str(), "caption", MB_OK);
    winsys_testing::SetMessageBoxHandler({});
    return shown;
}

// Splits at each newline; a trailing newline gives a last empty line, and empty text gives one
// empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace

// A box is as wide as its longest line: texts are wrapped at spaces to 72 characters (a longer
// word is cut), and cut after 24 lines, so that the box stays on the screen and can be read.
TEST(MessageBoxA, WrapsAndCutsTheTextToAReadableSize) {
    EXPECT_EQ(BoxText("Failed to get data for 'Gamma'"), "Failed to get data for 'Gamma'");
    // Carriage returns are dropped and the empty line is kept.
    EXPECT_EQ(BoxText("one\ntwo\r\n\nthree"), "one\ntwo\n\nthree");

    // word0 to word29 with single spaces is 199 characters, so it must wrap.
    std::string sentence = "word0";
    for (int i = 1; i < 30; ++i)
        sentence += " word" + std::to_string(i);
    const auto wrapped = Lines(BoxText(sentence));
    ASSERT_GT(wrapped.size(), 1u);
    std::string joined;
    for (const std::string& line : wrapped) {
        EXPECT_LE(line.size(), 72u) << line;
        EXPECT_NE(line.front(), ' ');
        // Joined back with single spaces, the lines must give the sentence, so every break took
        // the place of exactly one space.
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, sentence) << "only spaces became line breaks";

    // A window id of 1,000 digits: lines of at most 72 characters, nothing lost.
    // Built by appending: g++ 12's Release build warns (-Wrestrict) on "'" + std::string(...).
    std::string id(1, '\'');
    // 1,032 characters with no space before the 1,002nd, so the first line must be the quote and
    // 71 sevens, cut at 72.
    id.append(1000, '7').append("' is not a valid integer value.");
    const auto long_id = Lines(BoxText(id));
    EXPECT_EQ(long_id[0], std::string(1, '\'').append(71, '7'));
    std::string rejoined;
    for (const std::string& line : long_id) {
        EXPECT_LE(line.size(), 72u);
        rejoined += line;
    }
    // Spaces are removed from both sides, since wrapping may drop the space it breaks at; every
    // other character must come back in order.
    std::string letters = id;
    std::erase(letters, ' ');
    std::erase(rejoined, ' ');
    EXPECT_EQ(rejoined, letters);

    // More than 24 lines: cut, with a mark that the rest was left out.
    const auto cut = Lines(BoxText(std::string(3000, 'x')));
    // 3,000 characters need 42 lines of 72; only 24 are kept, then a 25th line of three dots.
    ASSERT_EQ(cut.size(), 25u);
    EXPECT_EQ(cut[23], std::string(72, 'x'));
    EXPECT_EQ(cut.back(), "...");
}
