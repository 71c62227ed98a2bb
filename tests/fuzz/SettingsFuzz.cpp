// The editor settings file as the page or a user may leave it. Reading never
// fails badly, gives a scale within range, and what it keeps survives a save
// and a second reading unchanged.

#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "user/Settings.h"
#include "user/UserFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Settings read = Settings::loadFrom(kavelfuzz::fileWith("ui_settings.json", data, size));
    KAVEL_FUZZ_CHECK(read.scale >= Settings::minScale && read.scale <= Settings::maxScale);
    KAVEL_FUZZ_CHECK(read.notices != nullptr);

    read.file = kavelfuzz::scratchFolder().getChildFile("saved.json");
    KAVEL_FUZZ_CHECK(read.save());
    const Settings again = Settings::loadFrom(read.file);
    KAVEL_FUZZ_CHECK(again.scale == read.scale);
    // Compared as our writer writes them: a whole double (2.0) is written as
    // 2 and reads back as the integer 2, the same number.
    KAVEL_FUZZ_CHECK(userfiles::toJson(juce::var(again.notices.get())) ==
                     userfiles::toJson(juce::var(read.notices.get())));
    return 0;
}
