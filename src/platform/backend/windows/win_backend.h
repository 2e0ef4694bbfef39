// Installs the Windows build's backends; main calls it once, before any form exists.
#pragma once

namespace winbackend {
void Install();
}
