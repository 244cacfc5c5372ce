/*
 * Implements the item object, which either owns its facts from the start (an item the caller
 * makes) or answers every property from the archive's listing until its first change, when Own()
 * copies what the listing knows into facts_ and the item's own values answer from then on. The
 * file name and stream live in a disk side made on first use; for an untouched listed item that a
 * numbered run extracted, the name is not stored but rebuilt from the run's destination plus the
 * packed name, and ForgetPlainTarget returns an item to that form. Getters and setters come from
 * two macros that check access through the virtual CheckReadable and CheckWritable and mark each
 * written property as valid and modified. The decompressing item refuses writes while an
 * extraction runs and lets the decompressing archive choose its target and output stream.
 */
#include "installer/archive/ArxCompressionItem.h"

#include "installer/archive/ArxCompressionArchive.h"
#include "installer/archive/ArxCompressionErrors.h"
#include "installer/archive/ArxFileTimes.h"
#include "installer/archive/ArxFileUtils.h"
#include "installer/archive/ArxStreams.h"
#include "installer/archive/ArxStrings.h"

#include <cerrno>

using namespace sevenzip;

namespace {

// What an item without names on disk answers.
const UnicodeString kNoName;

// The extension of a name: from its last "." to the end; none when a "/" or ";" comes first.
int ExtensionStart(const UnicodeString& name) {
    // Scans backwards over the 1-based text; the first "." met wins, so "a.tar.gz" gives 6
    // (".gz"), while a "/" or ";" met first means the last name part has no dot, so "dir.x/file"
    // gives 0.
    for (int i = name.Length(); i >= 1; --i) {
        char16_t c = name[i];
        if (c == u'.')
            return i;
        if (c == u'/' || c == u';')
            return 0;
    }
    return 0;
}

UnicodeString ExtensionOf(const UnicodeString& name) {
    int start = ExtensionStart(name);
    // The result keeps the dot; 0 means no extension and gives an empty text.
    return start ? name.SubString(start, name.Length()) : UnicodeString();
}

UnicodeString WithoutExtension(const UnicodeString& name) {
    int start = ExtensionStart(name);
    // Everything before the last extension's dot, so "a.tar.gz" gives "a.tar"; a name without an
    // extension comes back whole.
    return start ? name.SubString(1, start - 1) : name;
}

// Pairs "key=value" separated by ";".
UnicodeString LookupPair(const UnicodeString& pairs, const UnicodeString& key) {
    // Walks the ";"-separated segments in order; the first segment whose text before "=" equals
    // key exactly gives what follows, so "k=v;x=y" with key "x" gives "y"; segments without "="
    // are skipped and no match gives an empty text.
    int start = 1;
    while (start <= pairs.Length()) {
        int end = start;
        while (end <= pairs.Length() && pairs[end] != u';')
            ++end;
        UnicodeString pair = pairs.SubString(start, end - start);
        int equals = pair.Pos(u"=");
        if (equals > 0 && pair.SubString(1, equals - 1) == key)
            return pair.SubString(equals + 1, pair.Length());
        start = end + 1;
    }
    return UnicodeString();
}

// The slot of a text property in TArxItemFacts::texts.
size_t TextSlot(TArxCompressionItemProperty property) {
    // Linear search; a property not in the table gives the table's size.
    for (size_t t = 0; t < kArxItemTextProperties.size(); ++t)
        if (kArxItemTextProperties[t] == property)
            return t;
    return kArxItemTextProperties.size();
}

} // namespace

// An item the caller makes owns its facts from the start and has no listed index, so packedIndex_
// keeps its all-ones default.
TArxCompressionItem::TArxCompressionItem(TArxCompressionArchive* AArchive)
    : archive_(AArchive), facts_(std::make_unique<OwnFacts>()) {}

TArxCompressionItem::TArxCompressionItem(TArxCompressionArchive* AArchive, TArxListedIndex Listed)
    : archive_(AArchive), packedIndex_(Listed.value) {
    // Selection is copied from the listing once; later changes go only to selected_.
    selected_ = Listing().Selected(packedIndex_);
}

TArxCompressionItem::~TArxCompressionItem() {
    ReleaseStream();
}

const TArxListedItems& TArxCompressionItem::Listing() const {
    // An item without facts of its own reads through here, so it needs a non-null archive.
    return archive_->listed_;
}

TArxCompressionItem::OwnFacts& TArxCompressionItem::Own() {
    // On the first change, every fact the listing holds for the item is read into a fresh OwnFacts
    // before the change is applied.
    if (!facts_) {
        auto own = std::make_unique<OwnFacts>();
        Listing().Read(packedIndex_, *own);
        // A file name made again from the run's destination is the item's own from now on.
        if (!disk_ && HasFileName())
            FileNameField();
        // Assigned only after the name is pinned: once facts_ is set, FileNameText and HasFileName
        // stop rebuilding the name from the run, so doing this first would lose it.
        facts_ = std::move(own);
    }
    return *facts_;
}

TArxCompressionItemProperties TArxCompressionItem::ValidProperties() const {
    return facts_ ? facts_->valid : Listing().Valid(packedIndex_);
}

TArxCompressionItemProperties TArxCompressionItem::ModifiedProperties() const {
    return facts_ ? facts_->modified : TArxCompressionItemProperties();
}

void TArxCompressionItem::SetModifiedProperties(TArxCompressionItemProperties value) {
    // An empty set on an untouched listed item changes nothing, so it does not copy the listing's
    // facts for nothing.
    if (facts_ || !value.IsEmpty())
        Own().modified = value;
}

UnicodeString TArxCompressionItem::FileNameText() const {
    // A stored name wins; otherwise an untouched listed item written in a numbered run gets the
    // run's destination followed by its packed name, e.g. "D:\out\" and "a\b.txt" give
    // "D:\out\a\b.txt".
    if (disk_)
        return disk_->fileName;
    if (!facts_ && archive_) {
        const uint32_t run = Listing().TargetRun(packedIndex_);
        if (run != 0)
            return archive_->TargetRunDestination(run) + Listing().PackedName(packedIndex_);
    }
    return kNoName;
}

bool TArxCompressionItem::HasFileName() const {
    if (disk_)
        return !disk_->fileName.IsEmpty();
    // Mirrors the cases of FileNameText, so the two agree on whether a name exists.
    return !facts_ && archive_ && Listing().TargetRun(packedIndex_) != 0;
}

UnicodeString& TArxCompressionItem::FileNameField() {
    // HasFileName is read before disk_ exists, while it still reports the rebuilt name; the run
    // number is then cleared in the listing so the name has one source only, disk_->fileName.
    if (!disk_) {
        auto disk = std::make_unique<DiskSide>();
        if (HasFileName())
            disk->fileName = FileNameText();
        if (!facts_ && archive_)
            archive_->listed_.SetTargetRun(packedIndex_, 0);
        disk_ = std::move(disk);
    }
    return disk_->fileName;
}

TStream*& TArxCompressionItem::StreamField() {
    // Making the disk side first keeps the stream beside the file name it may have been opened
    // from.
    FileNameField();
    return disk_->stream;
}

void TArxCompressionItem::ForgetPlainTarget(const UnicodeString& destination, uint32_t run) {
    // Nothing to forget without a run, once the item has its own facts (its name can no longer be
    // rebuilt), without a disk side, while a stream is still held, or without an archive or
    // destination.
    if (run == 0 || facts_ || !disk_ || disk_->stream || !archive_ || destination.IsEmpty())
        return;
    const std::u16string& name = disk_->fileName.str();
    // The name must start with the destination exactly and be longer, so what remains is the part
    // below it.
    if (name.size() <= static_cast<size_t>(destination.Length()) ||
        !name.starts_with(destination.str()))
        return;
    // Only a remainder equal to the listed packed name is dropped; a name OnExtract changed keeps
    // its disk side.
    if (!Listing().PackedNameIs(packedIndex_, std::u16string_view(name).substr(
                                                  static_cast<size_t>(destination.Length()))))
        return;
    // Recording the run lets FileNameText rebuild the same text the dropped disk side held.
    archive_->listed_.SetTargetRun(packedIndex_, run);
    disk_.reset();
}

void TArxCompressionItem::ReleaseStream() {
    if (!disk_ || !disk_->stream)
        return;
    // A stream with a file name was opened by Stream() from that name, so it is freed even when
    // not owned; only the stream is cleared, the name stays.
    if (ownsStream_ || !disk_->fileName.IsEmpty()) {
        delete disk_->stream;
        disk_->stream = nullptr;
    }
}

bool TArxCompressionItem::PrepareExtraction(int) {
    // A plain item refuses extraction.
    return false;
}

UnicodeString TArxCompressionItem::NestedArchiveName() const {
    // Without a packed name, the name comes from the first volume's file: "dir/data.tar.gz.001"
    // loses ".001", gives outer ".gz", inner ".tar" and base "data", and the result is "data.tar".
    const TArxCompressionItemProperties valid = ValidProperties();
    if (valid.Contains(ipPackedName))
        return facts_ ? facts_->packedName : Listing().PackedName(packedIndex_);
    UnicodeString name;
    if (archive_ && archive_->VolumeCount() > 0) {
        UnicodeString volumeName = archive_->Volumes(0)->FileName();
        // With neither delimiter present cut is 0, so the SubString from 1 keeps the whole name.
        int cut = volumeName.LastDelimiter(u"/;");
        name = volumeName.SubString(cut + 1, volumeName.Length());
    }
    if (ArxSameText(ExtensionOf(name), u".001"))
        name = WithoutExtension(name);
    UnicodeString outer = ExtensionOf(name);
    name = WithoutExtension(name);
    UnicodeString inner = ExtensionOf(name);
    if (!inner.IsEmpty()) {
        name = WithoutExtension(name);
    } else if (valid.Contains(ipPackedExtension)) {
        inner = Text(ipPackedExtension);
    } else if (!name.IsEmpty() && archive_) {
        inner = LookupPair(archive_->ArchiveSubExtensions(), outer);
    }
    // Neither a base name nor an inner extension leaves nothing to name the nested archive by.
    if (name.IsEmpty() && inner.IsEmpty())
        throw EArxCompressionError("Property is not available");
    return name + inner;
}

TStream* TArxCompressionItem::NestedArchiveStream() {
    throw EArxCompressionError("Nested archive is not supported");
}

void TArxCompressionItem::Mark(TArxCompressionItemProperty property) {
    // Own() comes first so a listed item holds the listing's facts before the property is marked
    // both valid and modified.
    OwnFacts& own = Own();
    own.valid.Include(property);
    own.modified.Include(property);
}

void TArxCompressionItem::Unmark(TArxCompressionItemProperty property) {
    OwnFacts& own = Own();
    own.valid.Exclude(property);
    own.modified.Exclude(property);
}

TStream* TArxCompressionItem::OpenItemFile() {
    // Without an archive the file is opened read-only.
    return OpenStreamForAccess(FileNameText(), archive_ ? archive_->ItemAccess() : saReadOnly);
}

// Getter: checks readability, then reads the own field or the listing. Setter: checks writability,
// copies the facts into the item through Own(), stores the value and marks it valid and modified.
#define ARX_ITEM_PROPERTY(Type, Name, field, listed, property)                                     \
    Type TArxCompressionItem::Name() const {                                                       \
        CheckReadable(property);                                                                   \
        return facts_ ? facts_->field : Listing().listed(packedIndex_);                            \
    }                                                                                              \
    void TArxCompressionItem::Set##Name(Type value) {                                              \
        CheckWritable(property);                                                                   \
        Own().field = value;                                                                       \
        Mark(property);                                                                            \
    }

#define ARX_ITEM_TEXT_PROPERTY(Name, property)                                                     \
    UnicodeString TArxCompressionItem::Name() const {                                              \
        CheckReadable(property);                                                                   \
        return Text(property);                                                                     \
    }                                                                                              \
    void TArxCompressionItem::Set##Name(const UnicodeString& value) {                              \
        CheckWritable(property);                                                                   \
        SetText(property, value);                                                                  \
        Mark(property);                                                                            \
    }

UnicodeString TArxCompressionItem::Text(TArxCompressionItemProperty property) const {
    const size_t slot = TextSlot(property);
    // The same slot indexes the item's own texts and the listing's texts.
    return facts_ ? facts_->texts[slot] : Listing().Text(packedIndex_, slot);
}

void TArxCompressionItem::SetText(TArxCompressionItemProperty property,
                                  const UnicodeString& value) {
    Own().texts[TextSlot(property)] = value;
}

// Each line expands to one getter and setter pair; the arguments are the type, the accessor name,
// the own field, the listing's reader and the property flag.
ARX_ITEM_PROPERTY(int64_t, PackedSize, packedSize, PackedSize, ipPackedSize)
ARX_ITEM_PROPERTY(int64_t, FileSize, fileSize, FileSize, ipFileSize)
ARX_ITEM_PROPERTY(uint32_t, Attributes, attributes, Attributes, ipAttributes)
ARX_ITEM_PROPERTY(FILETIME, CreationTime, creationTime, CreationTime, ipCreationTime)
ARX_ITEM_PROPERTY(FILETIME, LastAccessTime, lastAccessTime, LastAccessTime, ipLastAccessTime)
ARX_ITEM_PROPERTY(FILETIME, LastWriteTime, lastWriteTime, LastWriteTime, ipLastWriteTime)
ARX_ITEM_PROPERTY(uint32_t, CRC, crc, Crc, ipCRC)
ARX_ITEM_PROPERTY(bool, Encrypted, encrypted, Encrypted, ipEncrypted)
ARX_ITEM_PROPERTY(uint32_t, PosixAttrib, posixAttrib, PosixAttrib, ipPosixAttrib)
ARX_ITEM_TEXT_PROPERTY(Comment, ipComment)
ARX_ITEM_TEXT_PROPERTY(HostOS, ipHostOS)
ARX_ITEM_TEXT_PROPERTY(HostFS, ipHostFS)
ARX_ITEM_TEXT_PROPERTY(User, ipUser)
ARX_ITEM_TEXT_PROPERTY(Group, ipGroup)
ARX_ITEM_TEXT_PROPERTY(Method, ipMethod)
ARX_ITEM_TEXT_PROPERTY(Link, ipLink)

UnicodeString TArxCompressionItem::PackedName() const {
    CheckReadable(ipPackedName);
    return facts_ ? facts_->packedName : Listing().PackedName(packedIndex_);
}

void TArxCompressionItem::SetPackedName(const UnicodeString& value) {
    CheckWritable(ipPackedName);
    // Setting the known name again is a no-op: RenamePackedName is not called and nothing is
    // marked modified.
    if (ValidProperties().Contains(ipPackedName) && value == PackedName())
        return;
    // The archive is told before the name is stored, so a refusal it raises leaves the old name in
    // place.
    if (archive_)
        archive_->RenamePackedName(*this, value);
    Own().packedName = value;
    Mark(ipPackedName);
}

UnicodeString TArxCompressionItem::PackedExtension() const {
    CheckReadable(ipPackedExtension);
    const UnicodeString name = facts_ ? facts_->packedName : Listing().PackedName(packedIndex_);
    // With a packed name the extension is derived from it and the stored text is not read.
    return name.IsEmpty() ? Text(ipPackedExtension) : ExtensionOf(name);
}

void TArxCompressionItem::SetPackedExtension(const UnicodeString& value) {
    CheckWritable(ipPackedExtension);
    // A leading dot is added when missing: "gz" becomes ".gz"; an empty value stays empty.
    SetText(ipPackedExtension,
            (!value.IsEmpty() && value[1] != u'.') ? UnicodeString(u".") + value : value);
    Mark(ipPackedExtension);
}

UnicodeString TArxCompressionItem::FileName() const {
    CheckReadable(ipFileName);
    return FileNameText();
}

void TArxCompressionItem::SetFileName(const UnicodeString& value) {
    CheckWritable(ipFileName);
    // Clearing the name of an item that has none makes no disk side.
    if (!value.IsEmpty() || HasFileName())
        FileNameField() = value;
    if (value.IsEmpty()) {
        Unmark(ipFileName);
        return;
    }
    Mark(ipFileName);
    TArxFileFacts facts;
    // Facts are taken only with an archive and when ReadFileFacts succeeds; each setter below goes
    // through CheckWritable and marks its property.
    if (archive_ && ReadFileFacts(value, facts)) {
        SetFileSize(facts.size);
        SetAttributes(facts.attributes);
        SetCreationTime(facts.creationTime);
        SetLastAccessTime(facts.lastAccessTime);
        SetLastWriteTime(facts.lastWriteTime);
        SetHostOS(u"Windows");
    }
}

TStream* TArxCompressionItem::Stream() {
    CheckReadable(ipStream);
    // Opened once from the file name; later calls return the held stream until it is released, and
    // an item with neither gives null.
    if (!HeldStream() && HasFileName())
        StreamField() = OpenItemFile();
    return HeldStream();
}

void TArxCompressionItem::SetStream(TStream* value) {
    CheckWritable(ipStream);
    // The previous stream is freed under ReleaseStream's rule before it is replaced.
    ReleaseStream();
    // A null stream on an item without a disk side makes none.
    if (value || HeldStream())
        StreamField() = value;
    if (value)
        Mark(ipStream);
    else
        Unmark(ipStream);
}

bool TArxCompressionItem::Directory() const {
    // Reads Attributes, so CheckReadable of ipAttributes applies.
    return (Attributes() & kArxFolderAttribute) != 0;
}

void TArxCompressionItem::SetDirectory(bool value) {
    CheckWritable(ipAttributes);
    uint32_t& attributes = Own().attributes;
    attributes = value ? (attributes | kArxFolderAttribute) : (attributes & ~kArxFolderAttribute);
    Mark(ipAttributes);
}

TArxCompressionItemKind TArxCompressionItem::Kind() const {
    return Directory() ? ikDirectory : ikFile;
}

std::optional<FILETIME> TArxCompressionItem::KnownTime(TArxCompressionItemProperty property) const {
    // An unknown time gives nothing; the default branch answers for ipLastWriteTime and any other
    // property.
    if (!ValidProperties().Contains(property))
        return std::nullopt;
    switch (property) {
    case ipCreationTime:
        return facts_ ? facts_->creationTime : Listing().CreationTime(packedIndex_);
    case ipLastAccessTime:
        return facts_ ? facts_->lastAccessTime : Listing().LastAccessTime(packedIndex_);
    default:
        return facts_ ? facts_->lastWriteTime : Listing().LastWriteTime(packedIndex_);
    }
}

void TArxCompressionItem::ApplyTimesTo(const UnicodeString& fileName) const {
    auto creation = KnownTime(ipCreationTime);
    auto access = KnownTime(ipLastAccessTime);
    auto write = KnownTime(ipLastWriteTime);
    // Creation falls back to write and then access, so an item knowing only its write time gets it
    // as both.
    SetFileTimes(fileName, creation ? creation : (write ? write : access), access,
                 WriteTimeToApply());
}

std::optional<FILETIME> TArxCompressionItem::WriteTimeToApply() const {
    // Write, then creation, then access: the first known time wins.
    for (auto property : {ipLastWriteTime, ipCreationTime, ipLastAccessTime})
        if (auto time = KnownTime(property))
            return time;
    return std::nullopt;
}

// --- decompressing items ---

TArxDecompressItem::~TArxDecompressItem() {
    ReleaseStream();
}

void TArxDecompressItem::CheckReadable(TArxCompressionItemProperty) const {}

void TArxDecompressItem::CheckWritable(TArxCompressionItemProperty) const {
    // Writes are refused here only on a decompressing archive, and only while it extracts.
    if (auto* archive = archive_ ? archive_->AsDecompressArchive() : nullptr)
        archive->CheckNotDecompressing();
}

bool TArxDecompressItem::PrepareExtraction(int Index) {
    auto* archive = archive_ ? archive_->AsDecompressArchive() : nullptr;
    if (!archive)
        return false;
    // DecideItemTarget gets references into the disk side, so it sets the item's file name, stream
    // and ownership directly.
    UnicodeString& fileName = FileNameField();
    return archive->DecideItemTarget(Index, fileName, StreamField(), ownsStream_);
}

TStream* TArxDecompressItem::OpenItemFile() {
    auto* archive = archive_ ? archive_->AsDecompressArchive() : nullptr;
    // The base open, with the archive's ItemAccess, serves any archive that is not decompressing,
    // outside an extraction, or for an item not accepted in this run.
    if (!archive || !archive->Decompressing() || extraction_ != TArxItemExtraction::Accepted)
        return TArxCompressionItem::OpenItemFile();
    // The data goes to a file of its own in the item's folder, which takes the item's name only
    // once the decoder has reported the item complete and correct.
    return archive->itemWriter_.CreateItemFile();
}
