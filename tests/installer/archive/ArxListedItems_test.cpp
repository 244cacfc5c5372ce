// The listing's columns: every item reads back as it was appended, whichever properties it had,
// across block boundaries, and an item object is made from them only when asked for.
#include "ArchiveFixtures.h"

#include "installer/archive/ArxCompression.h"
#include "installer/archive/ArxListedItems.h"
#include "platform/rtl/FileStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

sevenzip::FILETIME Time(uint64_t ticks) {
    sevenzip::FILETIME t{};
    t.dwLowDateTime = static_cast<uint32_t>(ticks);
    t.dwHighDateTime = static_cast<uint32_t>(ticks >> 32);
    return t;
}

uint64_t Ticks(const sevenzip::FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

size_t TextSlot(TArxCompressionItemProperty property) {
    for (size_t t = 0; t < kArxItemTextProperties.size(); ++t)
        if (kArxItemTextProperties[t] == property)
            return t;
    ADD_FAILURE() << "no text slot for property " << property;
    return 0;
}

// Item i of a varied listing: the properties it has change from item to item, so that a value
// one item leaves behind would show in the next one that lacks the property.
TArxItemFacts Varied(size_t i) {
    TArxItemFacts f;
    if (i % 7 != 3) {
        f.valid.Include(ipPackedName);
        // Names of every length up to past a block, ß and a pair of surrogates among them.
        f.packedName = UnicodeString(std::u16string(i % 1000, u'a') + u"ß\U0001F600/") +
                       UnicodeString(std::to_string(i));
    }
    if (i % 2) {
        f.valid.Include(ipFileSize);
        f.fileSize = static_cast<int64_t>(i) * 1000003;
    }
    if (i % 3) {
        f.valid.Include(ipPackedSize);
        f.packedSize = -static_cast<int64_t>(i);
    }
    if (i % 4) {
        f.valid.Include(ipAttributes);
        f.attributes = static_cast<uint32_t>(i) | 0x80000000u;
    }
    if (i % 5 == 1) {
        f.valid.Include(ipCRC);
        f.crc = 0xDEAD0000u + static_cast<uint32_t>(i);
    }
    if (i % 6 == 2) {
        f.valid.Include(ipPosixAttrib);
        f.posixAttrib = 0100644 + static_cast<uint32_t>(i);
    }
    if (i % 2 == 0) {
        f.valid.Include(ipEncrypted);
        f.encrypted = i % 4 == 0;
    }
    const TArxCompressionItemProperty times[] = {ipCreationTime, ipLastAccessTime, ipLastWriteTime};
    sevenzip::FILETIME* fields[] = {&f.creationTime, &f.lastAccessTime, &f.lastWriteTime};
    for (int k = 0; k < 3; ++k)
        if ((i + static_cast<size_t>(k)) % 3 == 0) {
            f.valid.Include(times[k]);
            *fields[k] = Time(0x01DB000000000000ull + i * 3 + static_cast<size_t>(k));
        }
    if (i % 11 == 5) {
        f.valid.Include(ipMethod);
        f.texts[TextSlot(ipMethod)] = i % 2 ? u"LZMA2:24" : u"Copy";
    }
    if (i % 13 == 6) {
        f.valid.Include(ipComment);
        f.texts[TextSlot(ipComment)] = UnicodeString(std::to_string(i));
    }
    if (i == 17) {
        // Stated, and empty.
        f.valid.Include(ipLink);
    }
    return f;
}

void ExpectSame(const TArxItemFacts& got, const TArxItemFacts& want, size_t i) {
    ASSERT_EQ(got.valid, want.valid) << i;
    // A value counts only where its property is stated.
    auto same = [&](TArxCompressionItemProperty p, uint64_t a, uint64_t b) {
        if (want.valid.Contains(p)) {
            EXPECT_EQ(a, b) << "item " << i << " property " << p;
        }
    };
    EXPECT_EQ(got.packedName.str(), want.packedName.str()) << i;
    same(ipFileSize, static_cast<uint64_t>(got.fileSize), static_cast<uint64_t>(want.fileSize));
    same(ipPackedSize, static_cast<uint64_t>(got.packedSize),
         static_cast<uint64_t>(want.packedSize));
    same(ipAttributes, got.attributes, want.attributes);
    same(ipCRC, got.crc, want.crc);
    same(ipPosixAttrib, got.posixAttrib, want.posixAttrib);
    EXPECT_EQ(got.encrypted, want.encrypted) << i;
    same(ipCreationTime, Ticks(got.creationTime), Ticks(want.creationTime));
    same(ipLastAccessTime, Ticks(got.lastAccessTime), Ticks(want.lastAccessTime));
    same(ipLastWriteTime, Ticks(got.lastWriteTime), Ticks(want.lastWriteTime));
    for (size_t t = 0; t < kArxItemTextProperties.size(); ++t)
        EXPECT_EQ(got.texts[t].str(), want.texts[t].str()) << i << " text " << t;
}

TEST(ArxListedItems, ItemsReadBackAsAppended) {
    TArxListedItems listed;
    // Enough items and name units for several blocks of every column.
    const size_t count = 3 * TArxChunkedArray<uint32_t>::kBlock + 17;
    for (size_t i = 0; i < count; ++i)
        listed.Append(Varied(i));
    ASSERT_EQ(listed.Count(), count);
    // Read in an order of its own, into one record, as the archive makes its items.
    TArxItemFacts got;
    for (size_t step = 0; step < count; ++step) {
        const size_t i = (step * 7919) % count;
        listed.Read(i, got);
        ExpectSame(got, Varied(i), i);
        ASSERT_FALSE(HasFailure()) << "item " << i;
        EXPECT_EQ(listed.PackedName(i).str(), Varied(i).packedName.str());
        const std::u16string name = Varied(i).packedName.str();
        EXPECT_TRUE(listed.PackedNameIs(i, name)) << i;
        EXPECT_FALSE(listed.PackedNameIs(i, name + u"x")) << i;
        if (!name.empty()) {
            std::u16string other = name;
            other.back() = other.back() == u'0' ? u'1' : u'0';
            EXPECT_FALSE(listed.PackedNameIs(i, other)) << i;
            EXPECT_FALSE(listed.PackedNameIs(i, name.substr(1))) << i;
        }
        EXPECT_EQ(listed.Valid(i), Varied(i).valid);
    }
}

TEST(ArxListedItems, SelectionAndClearing) {
    TArxListedItems listed;
    for (size_t i = 0; i < 10; ++i)
        listed.Append(Varied(i));
    listed.SetAllSelected(true);
    listed.SetSelected(4, false);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(listed.Selected(i), i != 4) << i;
    // Selection is no property of the item.
    TArxItemFacts got;
    listed.Read(5, got);
    EXPECT_EQ(got.valid, Varied(5).valid);
    listed.Clear();
    EXPECT_EQ(listed.Count(), 0u);
    listed.Append(Varied(3));
    listed.Read(0, got);
    ExpectSame(got, Varied(3), 3);
    EXPECT_FALSE(listed.Selected(0));
}

// The archive's side: objects made on demand, once, with the listing's selection.
TEST(ArxListedItems, ArchiveMakesEachItemOnceWhenAskedFor) {
    TFileStream file(arxtest::U(arxtest::Fixture("plain.7z")), fmOpenRead);
    TArx7zDecompressArchive archive(&file, 0, false);
    archive.ListFiles();
    const int count = archive.ItemCount();
    ASSERT_GT(count, 3);
    archive.SelectAll();
    TArxCompressionItem* last = archive.Items(count - 1);
    EXPECT_EQ(archive.Items(count - 1), last) << "an item is made once";
    EXPECT_TRUE(last->Selected());
    last->SetSelected(false);
    archive.UnselectAll();
    archive.Items(1)->SetSelected(true);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(archive.Items(i)->Selected(), i == 1) << i;
        EXPECT_EQ(archive.Items(i)->PackedIndex(), static_cast<uint32_t>(i));
        EXPECT_TRUE(archive.Items(i)->ModifiedProperties().IsEmpty()) << i;
    }
    EXPECT_THROW(archive.Items(count), EListError);
    EXPECT_THROW(archive.Items(-1), EListError);
    // A new listing forgets the objects and the selection.
    archive.ListFiles();
    EXPECT_EQ(archive.ItemCount(), count);
    EXPECT_FALSE(archive.Items(1)->Selected());
}

// An item's object answers as the listing it stands for, property by property, and keeps values
// of its own from its first change on: the other items and its other properties stay as listed.
TEST(ArxListedItems, ObjectsAnswerAsTheListingUntilChanged) {
    TFileStream file(arxtest::U(arxtest::Fixture("plain.7z")), fmOpenRead);
    TArx7zDecompressArchive archive(&file, 0, false);
    archive.ListFiles();
    const int count = archive.ItemCount();
    ASSERT_GT(count, 3);
    auto factsOf = [](TArxCompressionItem& item) {
        TArxItemFacts f;
        f.valid = item.ValidProperties();
        f.packedName = item.PackedName();
        f.packedSize = item.PackedSize();
        f.fileSize = item.FileSize();
        f.attributes = item.Attributes();
        f.crc = item.CRC();
        f.posixAttrib = item.PosixAttrib();
        f.encrypted = item.Encrypted();
        f.creationTime = item.CreationTime();
        f.lastAccessTime = item.LastAccessTime();
        f.lastWriteTime = item.LastWriteTime();
        f.texts = {item.PackedExtension(), item.Comment(), item.HostOS(),
                   item.HostFS(),          item.User(),    item.Group(),
                   item.Method(),          item.Link()};
        return f;
    };
    std::vector<TArxItemFacts> before;
    std::vector<TArxCompressionItem*> objects;
    for (int i = 0; i < count; ++i) {
        objects.push_back(archive.Items(i));
        before.push_back(factsOf(*objects.back()));
        EXPECT_FALSE(before.back().packedName.IsEmpty()) << i;
    }
    // Extensions are derived from the name, not kept: only what the decoder states is compared.
    for (auto& f : before)
        f.texts[TextSlot(ipPackedExtension)] = UnicodeString();

    TArxCompressionItem* changed = archive.Items(2);
    changed->SetComment(u"uwaga");
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(archive.Items(i), objects[static_cast<size_t>(i)]) << "item " << i << " moved";
        TArxItemFacts now = factsOf(*archive.Items(i));
        now.texts[TextSlot(ipPackedExtension)] = UnicodeString();
        TArxItemFacts want = before[static_cast<size_t>(i)];
        if (i == 2) {
            want.valid.Include(ipComment);
            want.texts[TextSlot(ipComment)] = u"uwaga";
        }
        ExpectSame(now, want, static_cast<size_t>(i));
        EXPECT_EQ(archive.Items(i)->ModifiedProperties(),
                  i == 2 ? TArxCompressionItemProperties{ipComment}
                         : TArxCompressionItemProperties{})
            << i;
    }
    changed->SetPackedName(u"inna/nazwa.txt");
    EXPECT_EQ(changed->PackedName().str(), u"inna/nazwa.txt");
    EXPECT_EQ(changed->PackedExtension().str(), u".txt");
    EXPECT_EQ(archive.Items(3)->PackedName().str(), before[3].packedName.str());
}

// Every extracted item keeps the path it was written to, whether the path is the destination
// followed by its name or one the caller chose; a second run without a new listing writes each
// item where the first one did.
TEST(ArxListedItems, ExtractedItemsKeepTheirTargets) {
    namespace fs = std::filesystem;
    arxtest::ScratchDir first, second, chosen;
    TFileStream file(arxtest::U(arxtest::Fixture("plain.7z")), fmOpenRead);
    TArx7zDecompressArchive archive(&file, 0, false);
    archive.ListFiles();
    const int count = archive.ItemCount();
    ASSERT_GT(count, 3);
    // One file item goes where the caller says.
    int moved = -1;
    for (int i = 0; i < count && moved < 0; ++i)
        if (!archive.Items(i)->Directory())
            moved = i;
    ASSERT_GE(moved, 0);
    const std::string chosenName = (chosen.path() / "tutaj.txt").string();
    archive.OnExtract = [&](TArxCompressionArchive*, int index, UnicodeString& fileName, TStream*&,
                            bool&) {
        if (index == moved)
            fileName = UnicodeString(chosenName);
        return true;
    };
    archive.ExtractAll(arxtest::U(first.path()), true);
    auto expectTargets = [&] {
        for (int i = 0; i < count; ++i) {
            TArxCompressionItem* item = archive.Items(i);
            const std::string want =
                i == moved ? chosenName : (first.path() / item->PackedName().ToUtf8()).string();
            EXPECT_EQ(item->FileName().ToUtf8(), want) << i;
            EXPECT_TRUE(fs::exists(want)) << want;
        }
    };
    expectTargets();
    // A change to an item keeps the path it was written to.
    const int other = moved == 0 ? 1 : 0;
    archive.Items(other)->SetComment(u"x");
    EXPECT_EQ(archive.Items(other)->FileName().ToUtf8(),
              (first.path() / archive.Items(other)->PackedName().ToUtf8()).string());

    archive.OnExtract = nullptr;
    fs::remove_all(first.path());
    fs::create_directories(first.path());
    fs::remove(chosenName);
    archive.ExtractAll(arxtest::U(second.path()), true);
    expectTargets();
    EXPECT_TRUE(fs::is_empty(second.path()));

    // A new listing forgets the targets.
    archive.ListFiles();
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(archive.Items(i)->FileName().IsEmpty()) << i;
}

} // namespace
