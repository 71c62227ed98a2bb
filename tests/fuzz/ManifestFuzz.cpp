// The update manifest as a server (or anyone between it and us) may send it:
// the reader never fails badly, and a version it names compares sanely.

#include "FuzzCheck.h"
#include "update/UpdateManifest.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace updatemanifest_detail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto manifest = readManifest(text);
    (void)parseVersion(text);
    if (!manifest) return 0;

    KAVEL_FUZZ_CHECK(!manifest->version.empty());
    // No version is newer than itself.
    KAVEL_FUZZ_CHECK(!isNewerVersion(manifest->version, manifest->version));
    return 0;
}
