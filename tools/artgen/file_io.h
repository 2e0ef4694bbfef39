// Writing the generated files; a file that cannot be written ends the generator with a message.
#pragma once

#include "picture.h"

#include <filesystem>

namespace artgen {

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);

} // namespace artgen
