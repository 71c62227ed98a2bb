// The user library file as another process, an older version or a damaged
// disk may leave it. Reading never fails badly; what it keeps survives a save
// and a second reading unchanged.

#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "user/UserLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const UserLibrary read(kavelfuzz::fileWith("user_presets.json", data, size));

    UserLibrary copy = read;
    copy.file = kavelfuzz::scratchFolder().getChildFile("saved.json");
    copy.file.deleteFile();
    KAVEL_FUZZ_CHECK(copy.save());

    const UserLibrary again(copy.file);
    KAVEL_FUZZ_CHECK(again.patterns == read.patterns);
    KAVEL_FUZZ_CHECK(again.blocks == read.blocks);
    KAVEL_FUZZ_CHECK(again.blockcats == read.blockcats);
    KAVEL_FUZZ_CHECK(again.gates == read.gates);
    KAVEL_FUZZ_CHECK(again.curves == read.curves);
    KAVEL_FUZZ_CHECK(again.rhythms == read.rhythms);
    return 0;
}
