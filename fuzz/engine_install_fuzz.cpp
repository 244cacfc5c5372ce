// Arbitrary bytes installed as a database archive by the installer's own sequence: staging in
// the database folder, unpacking into it with both bars, putting the files in place. The folder
// holds a link leading outside and a read-only file. Nothing outside the folder may change, a
// failed run leaves the folder as it was, and the main bar never moves back. A successful run
// leaves every item the archive lists at its name (matched whatever its case, as the installer
// matches names) with the listed size and checksum and the mode the installer gives what it
// makes (read and write for everyone a file, and search for a folder, less what the process's
// umask takes away; so has every folder made on an item's way), keeps the read-only file's
// content, leaves every entry of the folder the archive does not name as it was, adds no entry
// the archive does not name, and leaves no working folder behind. The folder an earlier start set
// aside stays untouched whatever the run's end.
#include "ScratchDatabaseFolder.h"
#include "SevenZipInput.h"

#include "installer/archive/ArxCompression.h"
#include "installer/engine/Database_staging.h"
#include "installer/engine/Myfileop_class.h"
#include "platform/rtl/StringList.h"
#include "platform/win/CaseFold.h"
#include "scene/controls/Sg_progressbar.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace fuzzscratch;

namespace {

// An unpacking bigger than this is not tried: a few bytes may declare gigabytes, and the
// decoder would write them.
constexpr int64_t kUnpackedLimit = 16 << 20;
constexpr int kItemLimit = 2000;

// One item as the decoder lists it.
struct TListedItem {
    // Its place below the destination: pieces apart by '/', none empty and none ".".
    std::string name;
    bool folder = false;
    int64_t size = 0;
    std::optional<uint32_t> crc;
};

// The archive as the decoder lists it with the installer's password. An input the decoder turns
// away still goes through the installer, which must fail it cleanly; one too large to unpack,
// or whose blocks ask the decoder for more memory than the targets allow, is left out.
struct TListing {
    bool listed = false;
    bool taken = true;
    std::vector<TListedItem> items;
};

std::string PlainName(const std::string& packed) {
    std::string name;
    for (size_t start = 0; start <= packed.size();) {
        const size_t end = std::min(packed.find('/', start), packed.size());
        const std::string piece = packed.substr(start, end - start);
        if (!piece.empty() && piece != ".")
            name += (name.empty() ? "" : "/") + piece;
        start = end + 1;
    }
    return name;
}

TListing List(const uint8_t* data, size_t size) {
    TListing listing;
    TSevenZipInput archive(data, size);
    archive.Password = MyFileOp::GetArchivePassword();
    try {
        archive.ListFiles();
    } catch (const std::exception&) {
        return listing;
    }
    listing.listed = true;
    if (archive.ItemCount() > kItemLimit) {
        listing.taken = false;
        return listing;
    }
    int64_t total = 0;
    bool sizesCanBeTrue = true;
    uint64_t memory = 0;
    for (int i = 0; i < archive.ItemCount(); ++i) {
        const TArxCompressionItem* item = archive.Items(i);
        const TArxCompressionItemProperties known = item->ValidProperties();
        TListedItem listed;
        listed.name = known.Contains(ipPackedName) ? PlainName(item->PackedName().ToUtf8()) : "";
        listed.folder = item->Directory();
        listed.size = item->FileSize();
        if (known.Contains(ipCRC))
            listed.crc = item->CRC();
        if (known.Contains(ipMethod))
            memory = std::max(memory, ListedMethodMemory(item->Method().str()));
        if (listed.size < 0 || __builtin_add_overflow(total, listed.size, &total))
            sizesCanBeTrue = false;
        listing.items.push_back(std::move(listed));
    }
    // Sizes that cannot be true together are the installer's to refuse before it unpacks.
    listing.taken =
        !sizesCanBeTrue || (total <= kUnpackedLimit && memory <= kSevenZipDecoderMemory);
    return listing;
}

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The permission bits the process's umask takes away from what it creates.
mode_t Umask() {
    static const mode_t mask = [] {
        const mode_t old = ::umask(022);
        ::umask(old);
        return old;
    }();
    return mask;
}

// Whether the entry a snapshot records as `facts` is `item` as listed, with the mode the
// installer gives a file or folder it makes. The folders the database folder held before were
// made under the same umask, so they have that mode too.
bool Holds(const std::string& facts, const TListedItem& item) {
    const auto mode = static_cast<mode_t>(std::stoul(facts));
    const mode_t permissions = mode & 07777;
    if (item.folder)
        return S_ISDIR(mode) && permissions == (0777 & ~Umask());
    const std::string content = facts.substr(facts.find(':') + 1);
    return S_ISREG(mode) && permissions == (0666 & ~Umask()) &&
           static_cast<int64_t>(content.size()) == item.size &&
           (!item.crc || Crc32(content) == *item.crc);
}

// What a successful installation must have left: each listed item standing at its name, and
// every entry the archive does not name (as an item or a folder on an item's way) unchanged.
// Items whose names differ only in case, or repeat, take one place: one of them stands there.
void CheckInstalled(const TListing& listing, const Snapshot& before, const Snapshot& after) {
    Check(listing.listed, "an archive the decoder does not list was installed");
    std::map<std::u16string, std::vector<const TListedItem*>> itemsAt;
    std::set<std::u16string> named;
    for (const TListedItem& item : listing.items) {
        if (item.name.empty())
            continue;
        const std::u16string folded = win::FoldCase(item.name);
        itemsAt[folded].push_back(&item);
        for (size_t slash = folded.find(u'/'); slash != std::u16string::npos;
             slash = folded.find(u'/', slash + 1))
            named.insert(folded.substr(0, slash));
        named.insert(folded);
    }
    std::multimap<std::u16string, const std::string*> standing;
    for (const auto& [name, facts] : after) {
        const std::u16string folded = win::FoldCase(name);
        standing.emplace(folded, &facts);
        // A folder on an item's way that is no item of its own: made by the installer, or there
        // before under the same umask.
        const auto mode = static_cast<mode_t>(std::stoul(facts));
        if (named.count(folded) != 0 && itemsAt.count(folded) == 0)
            Check(S_ISDIR(mode) && (mode & 07777) == (0777 & ~Umask()),
                  "a folder on an item's way does not have the mode the installer gives a folder "
                  "after a success");
    }
    const std::u16string readOnly = win::FoldCase("ro.txt");
    for (const auto& [name, items] : itemsAt) {
        if (name == readOnly)
            continue;
        bool stands = false;
        for (auto [entry, end] = standing.equal_range(name); entry != end && !stands; ++entry)
            for (const TListedItem* item : items)
                stands = stands || Holds(*entry->second, *item);
        Check(stands, "a listed item does not stand at its name as listed, with the mode the "
                      "installer gives it, after a success");
    }
    for (const auto& [name, facts] : before) {
        if (named.count(win::FoldCase(name)) != 0)
            continue;
        const auto now = after.find(name);
        Check(now != after.end() && now->second == facts,
              "an entry the archive does not name changed in a successful installation");
    }
    for (const auto& [name, facts] : after)
        Check(before.count(name) != 0 || named.count(win::FoldCase(name)) != 0,
              "an entry the archive does not name appeared in a successful installation");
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
    if (!TakesSevenZipInput(data, size))
        return 0;
    const TListing listing = List(data, size);
    if (!listing.taken)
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
    Check(scratch.SetAsideUntouched(), "a folder an earlier start set aside was touched");
    Check(std::is_sorted(mainBar.values.begin(), mainBar.values.end()), "the main bar moved back");
    const Snapshot after = Take(scratch.Database());
    if (!installed) {
        Check(after == before, "a failed installation changed the database folder");
        return 0;
    }
    // The archive may name "link" as a file of its own, which then takes the link's place.
    Check(after.at("ro.txt") == before.at("ro.txt"), "the read-only file changed");
    const std::string setAside = scratch.SetAside().filename().string();
    for (const auto& [name, facts] : after)
        Check(fs::path(name).begin()->string() == setAside ||
                  !TDatabaseStaging::IsWorkingName(fs::path(name).filename().string()),
              "a working folder's name was left in the database folder");
    CheckInstalled(listing, before, after);
    return 0;
}
