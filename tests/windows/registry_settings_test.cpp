// The saver's settings against the system's registry (run under Wine in CI): a first run writes
// every value, with the desktop's own mode, into a new key; a key that is there is taken as
// stored and left unwritten; a missing value is named by the error.
#include "gdi.h"
#include "platform/vcl/registry.h"
#include "settings/SaverSettings.h"
#include "settings/SetReg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Value names in the same order as Field reads the settings and as the stored array below; the
// three must stay in step index for index.
constexpr const char* kNames[] = {"flag_clock", "flag_PlaySound", "flag_fps",   "TermMouse",
                                  "Gamma",      "flag_defres",    "ResHor",     "ResVert",
                                  "ColorDepth", "clockX",         "clockY",     "clockRad",
                                  "ColorClock", "SetSpeed",       "SmoothScale"};

// Each test has a company key of its own under HKEY_CURRENT_USER\SOFTWARE, removed afterwards.
class RegistrySettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps this key apart from other processes running the same tests at once.
        company = "LunamereTest" + std::to_string(GetCurrentProcessId());
        // Deleting first means each test starts with no key under this name.
        RegDeleteTreeA(HKEY_CURRENT_USER, ("SOFTWARE\\" + company).c_str());
        // KeyPath must build the same path that reg uses with these two names, or the checks look
        // at a different key.
        reg.SetCompanyName(company);
        reg.SetProductName(SaverProductName);
    }
    void TearDown() override {
        RegDeleteTreeA(HKEY_CURRENT_USER, ("SOFTWARE\\" + company).c_str());
    }
    std::string KeyPath() const { return "SOFTWARE\\" + company + "\\" + SaverProductName; }

    // Null when the key does not exist, which the first test relies on; the caller closes a key it
    // gets.
    HKEY OpenKey() const {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return nullptr;
        return key;
    }
    // The key's values, each with its type and number.
    struct Value {
        std::string name;
        DWORD type;
        DWORD number;
    };
    // Reads values by index until RegEnumValueA fails; data is read into one DWORD, so a value
    // longer than four bytes fails the call and ends the list there.
    std::vector<Value> Values() const {
        std::vector<Value> values;
        HKEY key = OpenKey();
        if (!key) return values;
        for (DWORD i = 0;; ++i) {
            char name[64];
            // The sizes are reset for every index because RegEnumValueA overwrites them with the
            // lengths it used.
            DWORD nameSize = sizeof name, type = 0, number = 0, size = sizeof number;
            if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type,
                              reinterpret_cast<BYTE*>(&number), &size) != ERROR_SUCCESS)
                break;
            values.push_back({name, type, number});
        }
        RegCloseKey(key);
        return values;
    }
    // Creates the key on first use; a failed ASSERT_EQ here returns only from this helper, not
    // from the test.
    void Store(const char* name, DWORD number) const {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath().c_str(), 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                 sizeof number),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    std::string company;
    TSetReg reg;
};

// Field i of the settings in kNames order, as int; i must be below 15.
int Field(const TSaverSettings& s, int i) {
    const int fields[] = {s.flag_clock, s.flag_PlaySound, s.flag_fps,   s.TermMouse,
                          s.Gamma,      s.flag_defres,    s.ResHor,     s.ResVert,
                          s.ColorDepth, s.clockX,         s.clockY,     s.clockRad,
                          s.ColorClock, s.SetSpeed,       s.SmoothScale};
    return fields[i];
}

// Starting with no key, LoadSettings must take resolution and depth from the screen and write all
// 15 values as REG_DWORD with the numbers it chose.
TEST_F(RegistrySettingsTest, FirstRunWritesEveryValueWithTheDesktopMode) {
    ASSERT_EQ(OpenKey(), nullptr);
    TSaverSettings settings;
    LoadSettings(reg, settings);

    // GetDC(nullptr) is the whole screen's device context.
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(settings.ResHor, GetDeviceCaps(screen, HORZRES));
    EXPECT_EQ(settings.ResVert, GetDeviceCaps(screen, VERTRES));
    EXPECT_EQ(settings.ColorDepth, GetDeviceCaps(screen, BITSPIXEL));
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(settings.flag_defres);
    EXPECT_EQ(settings.Gamma, 256);

    // The registry enumerates values in an order of its own (Wine: by name), so each is looked up
    // by its name.
    const std::vector<Value> values = Values();
    // Exactly 15 values, so nothing beyond kNames is written.
    ASSERT_EQ(values.size(), std::size(kNames));
    for (size_t i = 0; i < std::size(kNames); ++i) {
        const Value* found = nullptr;
        for (const Value& v : values)
            if (v.name == kNames[i]) found = &v;
        ASSERT_NE(found, nullptr) << kNames[i];
        EXPECT_EQ(found->type, static_cast<DWORD>(REG_DWORD)) << kNames[i];
        EXPECT_EQ(static_cast<int>(found->number), Field(settings, static_cast<int>(i)))
            << kNames[i];
    }
}

// With every value stored, LoadSettings must return exactly those numbers and leave the key's
// last-write time unchanged.
TEST_F(RegistrySettingsTest, AStoredKeyIsTakenAsItIsAndNotWritten) {
    // The numbers differ from the first-run ones (Gamma 200 rather than 256, 800 by 600 at 16
    // bits), so a value taken from anywhere but the key would not match.
    const DWORD stored[] = {0, 0, 1, 0, 200, 0, 800, 600, 16, 700, 100, 80, 0x123456, 2, 0};
    for (size_t i = 0; i < std::size(kNames); ++i)
        Store(kNames[i], stored[i]);
    HKEY key = OpenKey();
    ASSERT_NE(key, nullptr);
    FILETIME before{}, after{};
    // Setting any value updates the key's last-write time, so an equal time after the load means
    // nothing was written.
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, &before);
    RegCloseKey(key);

    TSaverSettings settings;
    LoadSettings(reg, settings);
    for (size_t i = 0; i < std::size(kNames); ++i)
        EXPECT_EQ(Field(settings, static_cast<int>(i)), static_cast<int>(stored[i])) << kNames[i];

    key = OpenKey();
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, &after);
    RegCloseKey(key);
    EXPECT_EQ(CompareFileTime(&before, &after), 0);
    // And no value was added.
    EXPECT_EQ(Values().size(), std::size(kNames));
}

// Only the first four values exist, so loading must stop at Gamma with an error naming it and keep
// what it read before.
TEST_F(RegistrySettingsTest, AMissingValueIsNamedAndTheEarlierOnesAreKept) {
    for (size_t i = 0; i < 4; ++i) // up to TermMouse, Gamma missing
        Store(kNames[i], 1);
    TSaverSettings settings;
    try {
        LoadSettings(reg, settings);
        // Reached only if LoadSettings returns without throwing.
        FAIL() << "no error for the missing Gamma";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message, "Failed to get data for 'Gamma'");
    }
    EXPECT_TRUE(settings.TermMouse);
    // Gamma keeps the value it had before the load, not the 256 a first run writes.
    EXPECT_EQ(settings.Gamma, 0);
}

} // namespace
