// The compatibility pass after an installation: the target library's version decides the
// layout, the drawing-file version and the tiles format; the "Brettholm" sheets are replaced
// whatever the target. Drawing files are made, and their expected rewrites computed, by the
// reference encoder tools/dwx_reference.py.
#include "InstallTestSupport.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace installtest;

namespace {

// Version-201..204 drawing files from the reference encoder, and its conversion of the 204 one
// to 203.
struct DwxFixtures {
    // The encoder writes its files into this folder, and the constructor reads them straight into
    // the strings below, so tests only ever use the strings.
    ScratchFolder folder;
    // v204as203 is the encoder's own conversion of v204 to version 203: the exact bytes the pass
    // must leave in place of a version-204 drawing it rewrites.
    std::string v203, v204, v204as203;
    DwxFixtures() {
        const std::string tool = Quote((SourceDir() / "tools/dwx_reference.py").string());
        // "seeds" must run before "convert", because the conversion reads the v204.dwx that
        // seeding wrote. A nonzero exit status is an EXPECT failure, not an ASSERT, so the
        // constructor goes on to the reads either way.
        EXPECT_EQ(Shell("/usr/bin/python3 " + tool + " seeds " + Quote(folder.Str())), 0);
        EXPECT_EQ(Shell("/usr/bin/python3 " + tool + " convert " + Quote(folder / "v204.dwx") +
                        " " + Quote(folder / "c203.dwx") + " 203"),
                  0);
        v203 = ReadBytes(folder / "v203.dwx");
        v204 = ReadBytes(folder / "v204.dwx");
        v204as203 = ReadBytes(folder / "c203.dwx");
    }
};

// A function-local static runs the encoder once per test process, at the first call, and every
// later test shares the same bytes. The language makes its initialisation thread-safe.
const DwxFixtures& Dwx() {
    static const DwxFixtures fixtures;
    return fixtures;
}

// The target library: none, in the program folder, or in its "V3_I6x86" folder. An empty
// version makes a file without version information.
enum LibraryPlace { kNoLibrary, kProgramFolder, kV3Folder };

// With kNoLibrary neither branch runs, so the target has no kafle.dll at all. This is a different
// case from a library that carries no version.
void PlaceLibrary(const fs::path& program, LibraryPlace place, const std::string& version) {
    if (place == kProgramFolder)
        PlaceFile(VersionedFile(version), program / "kafle.dll");
    else if (place == kV3Folder)
        PlaceFile(VersionedFile(version), program / "V3_I6x86/kafle.dll");
}

// The expected answers of IsTargetVersionNew and IsTargetVersionLegacy for a library of this
// version placed here.
struct VersionCase {
    const char* version;
    LibraryPlace place;
    bool isNew;
    bool isLegacy;
};

class TargetVersionTest : public ::testing::TestWithParam<VersionCase> {};

} // namespace

TEST_P(TargetVersionTest, DecidesTheLayout) {
    const VersionCase& c = GetParam();
    EngineRig rig;
    TDoDbInstallThings& engine = rig.Start();
    const fs::path program = rig.Path("program");
    fs::create_directories(program);
    PlaceLibrary(program, c.place, c.version);
    // The target is passed with a trailing slash, as the catalogue's folders are written.
    const UnicodeString target(program.string() + "/");
    EXPECT_EQ(engine.IsTargetVersionNew(target), c.isNew);
    EXPECT_EQ(engine.IsTargetVersionLegacy(target), c.isLegacy);
}

INSTANTIATE_TEST_SUITE_P(Versions, TargetVersionTest,
                         ::testing::Values(VersionCase{"2.1.0.25", kProgramFolder, false, false},
                                           VersionCase{"2.1.0.26", kProgramFolder, true, false},
                                           VersionCase{"2.2.0.0", kProgramFolder, true, false},
                                           VersionCase{"3.0.0.0", kProgramFolder, true, false},
                                           VersionCase{"2.0.4.5", kProgramFolder, false, true},
                                           VersionCase{"2.0.4.6", kProgramFolder, false, false},
                                           VersionCase{"2.0.1.99", kProgramFolder, false, true},
                                           VersionCase{"2.0.0.1", kProgramFolder, false, false},
                                           VersionCase{"", kProgramFolder, false, false},
                                           VersionCase{"2.0.4.0", kV3Folder, true, true},
                                           VersionCase{"", kNoLibrary, false, false}));

namespace {

// rewritesDwx says whether a version-204 drawing must become the encoder's version-203 conversion.
struct PassCase {
    const char* name;
    const char* version;
    LibraryPlace place;
    bool rewritesDwx;
    const char* removed; // the tiles format deleted: ".fdb", ".mdb" or ""
};

class CompatibilityPassTest : public ::testing::TestWithParam<PassCase> {};

} // namespace

TEST_P(CompatibilityPassTest, RewritesDrawingsAndKeepsOneTilesFormatByVersion) {
    const PassCase& c = GetParam();
    EngineRig rig;
    TDoDbInstallThings& engine = rig.Start();
    const fs::path program = rig.Path("program");
    PlaceLibrary(program, c.place, c.version);
    // UPPER.DWX stays version 204 in every case, so only a lowercase extension is taken as a
    // drawing. broken.dwx is v204 short its last 7 bytes, and plain.dwx is not a drawing at all;
    // both must come back byte for byte. c.dwx is already at 203 and is left as it is.
    const Tree tiles = {{"Kafle.fdb", "fdb"},
                        {"Kafle.mdb", "mdb"},
                        {"a.dwx", Dwx().v204},
                        {"deep/er/b.dwx", Dwx().v204},
                        {"c.dwx", Dwx().v203},
                        {"UPPER.DWX", Dwx().v204},
                        {"broken.dwx", Dwx().v204.substr(0, Dwx().v204.size() - 7)},
                        {"plain.dwx", "not a drawing"}};
    WriteTree(program / "Plytki", tiles);
    // A drawing outside the database, reachable only through a link, is never touched.
    WriteTree(rig.Path("outside"), {{"o.dwx", Dwx().v204}});
    // Both links lead outside the database. The walk must not descend through the directory link,
    // and the file link must still be a link afterwards with its target unchanged.
    fs::create_directory_symlink(rig.Path("outside"), program / "Plytki/linked");
    fs::create_symlink(rig.Path("outside/o.dwx"), program / "Plytki/l.dwx");

    TDatabaseEmbedded entry;
    entry.type = dtTiles;
    entry.targetName = u"Kafle.fdb";
    entry.installedFolder = UnicodeString(program.string() + "/Plytki/");
    entry.archivePath = UnicodeString(rig.machine.ExtractionFolder() + "/Kafle.7z");
    // The catalogue is replaced with this one entry, so the pass visits only this tiles folder.
    engine.catalogue = {{dtTiles, {entry}}};
    engine.RunCompatibilityPass(UnicodeString(program.string() + "/"));

    const Tree after = ReadTree(program / "Plytki");
    // A version-204 drawing either becomes the encoder's conversion or stays exactly as written,
    // depending on the case.
    const std::string& rewritten = c.rewritesDwx ? Dwx().v204as203 : Dwx().v204;
    EXPECT_EQ(after.at("a.dwx"), rewritten);
    EXPECT_EQ(after.at("deep/er/b.dwx"), rewritten);
    EXPECT_EQ(after.at("c.dwx"), Dwx().v203);
    EXPECT_EQ(after.at("UPPER.DWX"), Dwx().v204);
    // This is compared with the truncated input, not with v204, because a damaged drawing must be
    // left untouched.
    EXPECT_EQ(after.at("broken.dwx"), tiles.at("broken.dwx"));
    EXPECT_EQ(after.at("plain.dwx"), "not a drawing");
    EXPECT_EQ(ReadBytes(rig.Path("outside/o.dwx")), Dwx().v204);
    EXPECT_TRUE(fs::is_symlink(program / "Plytki/l.dwx"));
    // The format named in removed is gone and the other stays. With "" both files stay.
    EXPECT_EQ(after.count("Kafle.fdb"), std::string(c.removed) == ".fdb" ? 0u : 1u);
    EXPECT_EQ(after.count("Kafle.mdb"), std::string(c.removed) == ".mdb" ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, CompatibilityPassTest,
    ::testing::Values(PassCase{"Old2059", "2.0.5.9", kProgramFolder, true, ".mdb"},
                      PassCase{"New2060", "2.0.6.0", kProgramFolder, false, ".mdb"},
                      PassCase{"Older1900", "1.9.0.0", kProgramFolder, true, ".fdb"},
                      PassCase{"V3At2040", "2.0.4.0", kV3Folder, true, ".mdb"},
                      PassCase{"NoVersionText", "", kProgramFolder, false, ".mdb"},
                      PassCase{"NoLibrary", "", kNoLibrary, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Watches a named pipe while a pass runs: a reader that opened it would block for ever, so the
// watcher lets it go (opening the write end and closing it gives the reader an end of file)
// and remembers that it had to.
class PipeWatcher {
public:
    // The thread starts in the initialiser list. Members are built in declaration order and
    // thread_ is declared last, so pipe_, stop_ and opened_ are ready before Watch runs.
    explicit PipeWatcher(const fs::path& pipe) : pipe_(pipe), thread_([this] { Watch(); }) {}
    // Joining here covers a test that leaves early through an ASSERT. Destroying a std::thread
    // that is still joinable would call std::terminate.
    ~PipeWatcher() { Stop(); }
    // Whether anything opened the pipe for reading.
    bool Stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        // When the destructor calls Stop after the test already has, the thread is no longer
        // joinable, so the call only returns opened_.
        return opened_;
    }

private:
    void Watch() {
        while (!stop_) {
            // On a FIFO, a non-blocking open for writing fails with ENXIO while no reader has it
            // open. Success therefore means something is reading, and the close hands that reader
            // an end of file.
            const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                // Once set, opened_ is never cleared, so a single open during the whole pass is
                // enough to be reported.
                opened_ = true;
                ::close(fd);
            }
            ::usleep(2000);
        }
    }
    fs::path pipe_;
    // Both flags are atomic because the test thread and the watching thread each read and write
    // them.
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};

} // namespace

TEST(CompatibilityPassFiles, OnlyRegularFilesAreOpenedAndStaleRewritesAreRemoved) {
    EngineRig rig;
    TDoDbInstallThings& engine = rig.Start();
    const fs::path program = rig.Path("program");
    PlaceLibrary(program, kProgramFolder, "2.0.5.9");
    const fs::path walls = program / "WALLS";
    // Temporary files of a rewrite killed before its rename, beside their drawing; names that
    // only look alike, or whose drawing is gone, are someone else's and stay.
    WriteTree(walls, {{"a.dwx", Dwx().v204},
                      {".a.dwx.tmp123456", "half a rewrite"},
                      {"sub/.b.dwx.tmp7", "half"},
                      {"sub/b.dwx", Dwx().v204},
                      {".gone.dwx.tmp42", "no drawing"},
                      {".a.dwx.tmpx1", "not ours"},
                      {"a.dwx.tmp1", "not ours"}});
    // The pipe carries the .dwx extension, so only its file type can keep the pass from opening
    // it.
    ASSERT_EQ(::mkfifo((walls / "pipe.dwx").c_str(), 0600), 0);
    TDatabaseEmbedded entry;
    entry.type = dtWalls;
    entry.installedFolder = UnicodeString(walls.string() + "/");
    engine.catalogue = {{dtWalls, {entry}}};

    // The watcher is started before the pass, so any open of the pipe during the pass is seen.
    PipeWatcher watcher(walls / "pipe.dwx");
    engine.RunCompatibilityPass(UnicodeString(program.string() + "/"));
    EXPECT_FALSE(watcher.Stop()) << "the pass opened a named pipe";
    // Both stale temporaries are gone: a dot, the drawing's name, ".tmp" and digits, beside a
    // drawing that still exists. ".gone.dwx.tmp42" has no gone.dwx beside it, ".a.dwx.tmpx1" has a
    // non-digit after ".tmp", and "a.dwx.tmp1" lacks the leading dot, so all three stay.
    EXPECT_EQ(ReadTree(walls), (Tree{{"a.dwx", Dwx().v204as203},
                                     {"sub/b.dwx", Dwx().v204as203},
                                     {".gone.dwx.tmp42", "no drawing"},
                                     {".a.dwx.tmpx1", "not ours"},
                                     {"a.dwx.tmp1", "not ours"}}));
    // The pipe must still be a FIFO: the pass neither replaced it with a rewritten file nor
    // removed it.
    EXPECT_TRUE(fs::is_fifo(walls / "pipe.dwx"));
}

// A program folder named in an older encoding (a Latin-2 "\xC5\x82", the byte B3, which is no
// UTF-8): the pass rewrites the drawings in the very folders the installation wrote them to.
TEST(CompatibilityPassFolders, AProgramFolderNamedInAnOlderEncodingHasItsDrawingsRewritten) {
    EngineRig rig;
    const Tree files = {{"Kafle.mdb", "mdb"}, {"a.dwx", Dwx().v204}, {"deep/b.dwx", Dwx().v204}};
    rig.bundle.AddPair(1,
                       SizedIni("BAZA=Kafle\r\n", "TYPE=TILES\r\nTARGETNAME=Kafle.mdb\r\n", files),
                       Pack7z(files));
    TDoDbInstallThings& engine = rig.Start();
    // The literal is split so that the escape ends at \xB3. Written as one literal, "\xB3ad" would
    // read as a single longer hex escape.
    const fs::path program = rig.Path("Zak\xB3"
                                      "ad");
    PlaceLibrary(program, kProgramFolder, "2.0.5.9");
    const UnicodeString target(program.string());
    // The test sets no catalogue of its own, so the pass works from what InstallDatabases
    // recorded. That is why extraction and installation must succeed first, in this order.
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    ASSERT_TRUE(engine.InstallDatabases(target, nullptr, nullptr, nullptr, false));
    EXPECT_TRUE(engine.RunCompatibilityPass(target));
    const Tree after = ReadTree(program / "Plytki");
    EXPECT_EQ(after.at("Kafle.mdb"), "mdb");
    for (const char* drawing : {"a.dwx", "deep/b.dwx"})
        EXPECT_TRUE(after.at(drawing) == Dwx().v204as203) << drawing << " was not rewritten";
    // LastFailure tests false when no failure was recorded.
    EXPECT_FALSE(engine.LastFailure());
}

// A folder of an installed database that the pass cannot read fails it, with the folder and
// the system's reason recorded: its drawings may be left in a version the target cannot read.
TEST(CompatibilityPassFolders, AFolderThePassCannotReadFailsIt) {
    EngineRig rig;
    TDoDbInstallThings& engine = rig.Start();
    const fs::path program = rig.Path("program");
    PlaceLibrary(program, kProgramFolder, "2.0.5.9");
    TDatabaseEmbedded entry;
    entry.type = dtInterior;
    // The failure reports this name as its database.
    entry.databaseName = u"Meble";
    // Recorded by the installation, gone since.
    entry.installedFolder = UnicodeString(program.string() + "/dodatki/Meble/");
    engine.catalogue = {{dtInterior, {entry}}};
    EXPECT_FALSE(engine.RunCompatibilityPass(UnicodeString(program.string())));
    const TInstallFailure& failure = engine.LastFailure();
    // The kind is FolderNotWritable even though the folder is missing rather than read-only.
    EXPECT_EQ(failure.kind, TInstallFailureKind::FolderNotWritable);
    EXPECT_EQ(failure.database.ToUtf8(), "Meble");
    // The recorded path drops the trailing slash that installedFolder carries.
    EXPECT_EQ(failure.path.ToUtf8(), program.string() + "/dodatki/Meble");
    EXPECT_EQ(failure.systemError.ToUtf8(), std::strerror(ENOENT));
}

TEST(CompatibilityPassTiles, OneFormatAloneIsNeverDeleted) {
    EngineRig rig;
    TDoDbInstallThings& engine = rig.Start();
    const fs::path program = rig.Path("program");
    PlaceLibrary(program, kProgramFolder, "1.9.0.0");
    WriteTree(program / "Plytki", {{"Kafle.mdb", "mdb"}});
    TDatabaseEmbedded entry;
    entry.type = dtTiles;
    entry.installedFolder = UnicodeString(program.string() + "/Plytki/");
    entry.archivePath = u"/tmp/x/Kafle.7z";
    // Both removal methods are called directly. Neither may take the only tiles file left.
    engine.RemoveMdbCopy(entry);
    engine.RemoveFdbCopy(entry);
    EXPECT_TRUE(fs::exists(program / "Plytki/Kafle.mdb"));
}

namespace {

class BrettholmTest : public ::testing::Test {
protected:
    EngineRig rig;
    // The folders are not created here; each test writes the ones it needs.
    fs::path base; // the folder holding the 2014 and 2015 folders
    TDatabaseEmbedded entry;

    void SetUp() override {
        rig.Start();
        const fs::path materials = rig.Path("program/DB_MATERIALS");
        entry.type = dtMaterials;
        entry.targetName = u"Brettholm";
        entry.installedFolder = UnicodeString(materials.string() + "/Brettholm/");
        // For a dtMaterials entry, the brand folder sits once more inside the installed Brettholm
        // folder. A dtDbMaterials entry has it directly below DB_MATERIALS instead.
        base = materials / "Brettholm/Brettholm";
    }
};

const Tree kOlder = {{"x.pdf", "old x"},
                     {"sub/a.pdf", "old a"},
                     {"sub/only2014.pdf", "old only"},
                     {"keep.txt", "text"}};
// sub/a.pdf is in both trees. x.pdf and sub/only2014.pdf are only in the older one, keep.txt is
// not a sheet, and upper.PDF has an uppercase extension.
const Tree kNewer = {{"sub/a.pdf", "new a"}, {"fresh/n.pdf", "new n"}, {"upper.PDF", "upper"}};

} // namespace

TEST_F(BrettholmTest, NewerSheetsReplaceTheOlderOnesWhateverTheTarget) {
    WriteTree(base / "Brettholm_2014", kOlder);
    WriteTree(base / "Brettholm_2015", kNewer);
    rig.Engine().catalogue = {{dtMaterials, {entry}}};
    // No library is placed, so the replacement runs whatever the target's version.
    rig.Engine().RunCompatibilityPass(UnicodeString(rig.Path("program/")));
    // The older sheets are deleted and the newer ones copied in. keep.txt stays because it is not
    // a PDF, and upper.PDF is not copied, so only a lowercase ".pdf" counts as a sheet.
    EXPECT_EQ(ReadTree(base / "Brettholm_2014"),
              (Tree{{"sub/a.pdf", "new a"}, {"fresh/n.pdf", "new n"}, {"keep.txt", "text"}}));
    EXPECT_EQ(ReadTree(base / "Brettholm_2015"), kNewer);
}

TEST_F(BrettholmTest, OlderSheetsStayWhenANewerOneCouldNotBeCopied) {
    WriteTree(base / "Brettholm_2014", kOlder);
    // This adds a file named fresh to the same folder, so the copy of fresh/n.pdf cannot make its
    // folder.
    WriteTree(base / "Brettholm_2014", {{"fresh", "a file where the folder should be"}});
    WriteTree(base / "Brettholm_2015", kNewer);
    // sub/a.pdf was already replaced when the copy failed, but x.pdf and only2014.pdf survive.
    // Copying comes first, and deleting is skipped once any copy fails.
    EXPECT_FALSE(rig.Engine().ReplaceOlderFolderPdfs(entry));
    const Tree after = ReadTree(base / "Brettholm_2014");
    EXPECT_EQ(after.at("sub/a.pdf"), "new a");
    EXPECT_EQ(after.at("x.pdf"), "old x");
    EXPECT_EQ(after.at("sub/only2014.pdf"), "old only");
    EXPECT_EQ(after.at("fresh"), "a file where the folder should be");
}

TEST_F(BrettholmTest, LinksPlantedWhereTheSheetsAreWrittenAreNeverWrittenThrough) {
    Tree older = kOlder;
    // sub/a.pdf is removed so that a link can take its final name.
    older.erase("sub/a.pdf");
    WriteTree(base / "Brettholm_2014", older);
    WriteTree(base / "Brettholm_2015", kNewer);
    const Tree victims = {{"victim1", "victim one"}, {"victim2", "victim two"}};
    WriteTree(rig.Path("elsewhere"), victims);
    // One link where the copy used to grow, one at the final name.
    fs::create_directories(base / "Brettholm_2014/fresh");
    // This is the name a partial copy of fresh/n.pdf takes while it grows.
    fs::create_symlink(rig.Path("elsewhere/victim1"), base / "Brettholm_2014/fresh/~n.pdf.part");
    fs::create_symlink(rig.Path("elsewhere/victim2"), base / "Brettholm_2014/sub/a.pdf");
    EXPECT_TRUE(rig.Engine().ReplaceOlderFolderPdfs(entry));
    EXPECT_EQ(ReadTree(rig.Path("elsewhere")), victims);
    const fs::path older2014 = base / "Brettholm_2014";
    // The link at the final name has been replaced by a regular file holding the newer sheet.
    EXPECT_FALSE(fs::is_symlink(older2014 / "sub/a.pdf"));
    EXPECT_EQ(ReadBytes(older2014 / "sub/a.pdf"), "new a");
    EXPECT_EQ(ReadBytes(older2014 / "fresh/n.pdf"), "new n");
    // The planted link stays: the engine removes only what it made.
    EXPECT_TRUE(fs::is_symlink(older2014 / "fresh/~n.pdf.part"));
    // The planted link is removed so that NoPartialFiles judges only what the engine left.
    fs::remove(older2014 / "fresh/~n.pdf.part");
    EXPECT_TRUE(NoPartialFiles(older2014));
}

TEST_F(BrettholmTest, NothingHappensWithoutBothFoldersOrForOtherNames) {
    WriteTree(base / "Brettholm_2015", kNewer);
    // With only the 2015 folder present, the call succeeds and creates no 2014 folder.
    EXPECT_TRUE(rig.Engine().ReplaceOlderFolderPdfs(entry));
    EXPECT_FALSE(fs::exists(base / "Brettholm_2014"));

    WriteTree(base / "Brettholm_2014", kOlder);
    TDatabaseEmbedded other = entry;
    // Only the entry's name changes, in case, so the name match is case-sensitive.
    other.targetName = u"brettholm";
    EXPECT_TRUE(rig.Engine().ReplaceOlderFolderPdfs(other));
    EXPECT_EQ(ReadTree(base / "Brettholm_2014"), kOlder);
}

TEST_F(BrettholmTest, DatabaseMaterialsFolderHoldsTheBrandOnce) {
    TDatabaseEmbedded dbMaterials = entry;
    dbMaterials.type = dtDbMaterials;
    dbMaterials.installedFolder = UnicodeString(rig.Path("program/DB_MATERIALS/"));
    const fs::path once = rig.Path("program/DB_MATERIALS/Brettholm");
    WriteTree(once / "Brettholm_2014", kOlder);
    WriteTree(once / "Brettholm_2015", kNewer);
    // The 2014 folder is found directly below the installed DB_MATERIALS folder, and x.pdf is gone
    // once replacement runs.
    EXPECT_TRUE(rig.Engine().ReplaceOlderFolderPdfs(dbMaterials));
    EXPECT_EQ(ReadTree(once / "Brettholm_2014").at("sub/a.pdf"), "new a");
    EXPECT_EQ(ReadTree(once / "Brettholm_2014").count("x.pdf"), 0u);
}
