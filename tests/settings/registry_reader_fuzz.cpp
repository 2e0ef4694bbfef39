// Fuzzes the reader of key files: any bytes read without a crash or a hang, and the file written
// back from them keeps every value (key_file_check.h).
#include "key_file_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string error =
        CheckKeyFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return 0;
}
