// StrToInt and UpperCase as the entry point uses them.
#include "platform/vcl/vcl_sysutils.h"

#include <gtest/gtest.h>

namespace {

// Leading blanks and a sign are accepted, and '$' or "0x" starts hexadecimal: "$1F" is 31,
// "0x200001" is 2 * 1048576 + 1 = 2097153.
TEST(StrToInt, ReadsDecimalAndHexadecimalNumbers) {
    const std::pair<const char*, int> cases[] = {
        {"0", 0},
        {"42", 42},
        {"-17", -17},
        {"+5", 5},
        {"  8", 8},
        {"$1F", 31},
        {"0x200001", 2097153},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(StrToInt(text), value) << text;
}

TEST(StrToInt, RejectsEverythingElseWithTheLibrarysMessage) {
    // Trailing blanks, decimals and bare prefixes are refused, and so is each value one past
    // either end of the 32-bit signed range.
    for (const char* text : {"", " ", "abc", "12x", "8 ", "1.5", "-", "$", "0x", "2147483648",
                             "-2147483649", "99999999999999999999"}) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            // The message quotes the text exactly as given, even when it is empty.
            EXPECT_EQ(e.Message, std::string("'") + text + "' is not a valid integer value");
        }
    }
}

TEST(UpperCase, ChangesOnlyLetters) {
    EXPECT_EQ(UpperCase("/c:12ab-x"), "/C:12AB-X");
}

} // namespace
