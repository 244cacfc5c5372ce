// Arbitrary bytes installed as a database archive by the installer's own sequence: staging in
// the database folder, unpacking into it with both bars, putting the files in place. The folder
// holds a link leading outside and a read-only file. Nothing outside the folder may change, a
// failed run leaves the folder as it was, a successful one keeps the read-only file's content
// and leaves no working folder behind, and the main bar never moves back.
#include "ScratchDatabaseFolder.h"
#include "SevenZipInput.h"

#include "installer/archive/ArxCompression.h"
#include "installer/engine/Database_staging.h"
#include "installer/engine/Myfileop_class.h"
#include "platform/rtl/StringList.h"
#include "scene/controls/Sg_progressbar.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <vector>

using namespace fuzzscratch;

namespace {

// An unpacking bigger than this is not tried: a few bytes may declare gigabytes, and the
// decoder would write them.
constexpr int64_t kUnpackedLimit = 16 << 20;
constexpr int kItemLimit = 2000;

// Whether the archive lists at all, and within the limits: an input the decoder turns away
// still goes through the installer, which must fail it cleanly; one too large to unpack is
// left out.
bool WithinLimits(const uint8_t* data, size_t size) {
    TSevenZipInput archive(data, size);
    try {
        archive.ListFiles();
    } catch (const std::exception&) {
        return true;
    }
    if (archive.ItemCount() > kItemLimit)
        return false;
    // Sizes that cannot be true together are the installer's to refuse before it unpacks.
    int64_t total = 0;
    for (int i = 0; i < archive.ItemCount(); ++i) {
        const int64_t itemSize = archive.Items(i)->FileSize();
        if (itemSize < 0 || __builtin_add_overflow(total, itemSize, &total))
            return true;
    }
    return total <= kUnpackedLimit;
}

// A bar that keeps every value it is given.
class KeptBar : public TsgProgressBar {
public:
    KeptBar() : TsgProgressBar(nullptr) {}
    std::vector<float> values;

protected:
    void Realign() override { values.push_back(Value()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!TakesSevenZipInput(data, size) || !WithinLimits(data, size))
        return 0;
    static const Scratch scratch;
    static MyFileOp ops;
    ops.LogList().Clear();
    scratch.Reset();
    const fs::path archive = scratch.Root() / "archive.7z";
    WriteBytes(archive, std::string(reinterpret_cast<const char*>(data), size));
    const Snapshot outside = Take(scratch.Outside());
    const Snapshot before = Take(scratch.Database());

    KeptBar mainBar, subBar;
    mainBar.SetMax(1e12f);
    mainBar.SetValue(1000);
    bool installed = false;
    {
        TDatabaseStaging staging(scratch.Database().string());
        Check(staging.Prepare(), "the staging folder could not be made");
        installed =
            ops.Extract7z(UnicodeString(archive.string()),
                          UnicodeString::FromUtf8(staging.StagingFolder()), &mainBar, &subBar) &&
            staging.Commit();
    }
    Check(Take(scratch.Outside()) == outside, "a file outside the database folder changed");
    Check(std::is_sorted(mainBar.values.begin(), mainBar.values.end()), "the main bar moved back");
    const Snapshot after = Take(scratch.Database());
    if (!installed) {
        Check(after == before, "a failed installation changed the database folder");
        return 0;
    }
    // The archive may name "link" as a file of its own, which then takes the link's place.
    Check(after.at("ro.txt") == before.at("ro.txt"), "the read-only file changed");
    for (const auto& [name, facts] : after)
        Check(!TDatabaseStaging::IsWorkingName(fs::path(name).filename().string()),
              "a working folder's name was left in the database folder");
    return 0;
}
