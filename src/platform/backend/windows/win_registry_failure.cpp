// The registry accessor asks the store where a failure happened. The system's registry has no
// file or folder to name: the accessor then tells the failure by its error code.
#include "platform/registry/registry_file.h"

namespace regfile {
std::string LastFailure() {
    return {};
}
} // namespace regfile
