/*
 * Writes the whole byte buffer to a file, replacing its contents; a failed open or write prints
 * the path and exits with status 1.
 */
#include "file_io.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace artgen {

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

} // namespace artgen
