// What the executable says about itself (--version), as the version resource does on Windows.
#pragma once

namespace versioninfo {
constexpr const char* kFileDescription = "Lunamere Seaside Screensaver";
constexpr const char* kCompanyName = "Orvane SoftWare";
constexpr const char* kFileVersion = "2.0.1.25";
constexpr const char* kProductVersion = "1.0.0.0";
} // namespace versioninfo
