// The run's extraction folder in a temporary folder other users write to as well: whatever they
// put at the names a run would take first, the run's copies land only in a folder it made itself,
// and what it unpacks is the copy it wrote.
#include "InstallTestSupport.h"

#include "installer/engine/Own_folders.h"
#include "platform/rtl/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace installtest;

namespace {

const Tree kPlantedTestFiles = {{"Kafle.mdb", std::string(300, 'k')}, {"Kafle/k1.txt", "tile"}};

std::string TilesIni(const Tree& files) {
    return SizedIni("BAZA=Kafle\r\nDATA=2024-05-06\r\n",
                    "TYPE=TILES\r\nTARGETNAME=Kafle.mdb\r\nFORMATFDB=0\r\n", files);
}

// A machine whose temporary folder is shared, open to all with the sticky bit as /tmp is, and
// which carries one database.
struct SharedTemporaryMachine {
    EngineRig rig;
    std::string archive = Pack7z(kPlantedTestFiles);

    SharedTemporaryMachine() {
        EXPECT_EQ(::chmod(rig.machine.TempFolder().c_str(), 01777), 0);
        rig.bundle.AddPair(1, TilesIni(kPlantedTestFiles), archive);
    }
    std::string Program() const { return rig.Path("program"); }
    // The name this run's extraction folder would take first.
    std::string FirstName() const { return rig.machine.ExtractionFolder(); }
};

} // namespace

// Another user's folder open to all, a link to a folder elsewhere, a file: each stays as it was,
// untouched and unused, while the run makes a folder of its own beside it, private, holding its
// INI and archive copies, and removes it when the installation is complete.
TEST(PlantedExtractionFolderTest, NothingOfTheRunLandsInAFolderItDidNotMake) {
    for (const std::string planted : {"another user's folder", "a link", "a file"}) {
        if (planted == "another user's folder" && ::getuid() != 0)
            continue; // only root can give a folder to someone else
        SCOPED_TRACE(planted);
        SharedTemporaryMachine machine;
        EngineRig& rig = machine.rig;
        const std::string first = machine.FirstName();
        const std::string program = machine.Program();
        const fs::path elsewhere = rig.Path("elsewhere");
        fs::create_directories(elsewhere);
        if (planted == "a link") {
            fs::create_directory_symlink(elsewhere, first);
        } else if (planted == "a file") {
            WriteTree(rig.machine.TempFolder(), {{fs::path(first).filename().string(), "planted"}});
        } else {
            ASSERT_EQ(::mkdir(first.c_str(), 0777), 0);
            ASSERT_EQ(::chmod(first.c_str(), 0777), 0);
            ASSERT_EQ(::chown(first.c_str(), 4242, 4242), 0);
        }

        TDoDbInstallThings& engine = rig.Start();
        ASSERT_EQ(engine.GetDatabaseCount(), 1);
        const std::string made =
            ExcludeTrailingPathDelimiter(engine.FileOps().GetExtractionFolder()).ToUtf8();
        EXPECT_NE(made, first);
        EXPECT_EQ(made.rfind(first + "-", 0), 0u) << made;
        EXPECT_TRUE(fs::exists(made + "/DbIni01.ini"));
        ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
        const std::string copies =
            ExcludeTrailingPathDelimiter(engine.FileOps().GetExtractionFolder()).ToUtf8();
        struct stat info {};
        ASSERT_EQ(::lstat(copies.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_uid, ::geteuid());
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(ReadBytes(copies + "/Kafle.7z"), machine.archive);

        ASSERT_TRUE(
            engine.InstallDatabases(UnicodeString(program), nullptr, nullptr, nullptr, false))
            << ::testing::PrintToString(rig.InstallLog());
        EXPECT_EQ(ReadTree(program + "/Plytki"), kPlantedTestFiles);
        EXPECT_FALSE(fs::exists(copies)) << "removed after a complete installation";
        EXPECT_TRUE(fs::is_empty(elsewhere));
        if (planted == "a link") {
            EXPECT_TRUE(fs::is_symlink(first));
        } else if (planted == "a file") {
            EXPECT_EQ(ReadBytes(first), "planted");
        } else {
            ASSERT_EQ(::lstat(first.c_str(), &info), 0);
            EXPECT_EQ(info.st_uid, 4242u);
            EXPECT_TRUE(fs::is_empty(first));
        }
        ownfolders::RemoveAll();
    }
}

// Between the copy and the unpacking the folder's name is made to lead to another folder whose
// archive of the same name carries a file of someone else's (as where the temporary folder lets
// anyone move entries): the run still unpacks the copy it wrote, through its folder's handle.
TEST(PlantedExtractionFolderTest, WhatIsUnpackedIsTheCopyTheRunWrote) {
    SharedTemporaryMachine machine;
    EngineRig& rig = machine.rig;
    const std::string program = machine.Program();
    TDoDbInstallThings& engine = rig.Start();
    ASSERT_EQ(engine.GetDatabaseCount(), 1);
    ASSERT_TRUE(engine.ExtractArchives(nullptr, nullptr, nullptr));
    const std::string copies =
        ExcludeTrailingPathDelimiter(engine.FileOps().GetExtractionFolder()).ToUtf8();
    fs::rename(copies, rig.Path("moved-away"));
    Tree foreign = kPlantedTestFiles;
    foreign["EVIL.txt"] = "planted";
    WriteTree(copies, {{"Kafle.7z", Pack7z(foreign)}});

    ASSERT_TRUE(engine.InstallDatabases(UnicodeString(program), nullptr, nullptr, nullptr, false));
    EXPECT_EQ(ReadTree(program + "/Plytki"), kPlantedTestFiles);
    EXPECT_EQ(ReadTree(copies).count("Kafle.7z"), 1u) << "what stands at the name is not the run's";
    ownfolders::RemoveAll();
}
