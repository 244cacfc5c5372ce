// The target page's rules: listed folders, version flags, manual validation and the chosen
// target, including a path edited after it was validated.
#include "installer/ui/Target_choice.h"

#include "platform/rtl/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Only a last component spelled exactly "V3_I6x86" is replaced by its parent. The trailing
// delimiter on the input is optional, and the result always has one. The lowercase spelling and
// any other folder stay as given.
TEST(TargetChoice, V3FolderIsListedAsItsParent) {
    EXPECT_EQ(ListedProgramFolder(u"/opt/lumora/V3_I6x86/"), UnicodeString(u"/opt/lumora/"));
    EXPECT_EQ(ListedProgramFolder(u"/opt/lumora/V3_I6x86"), UnicodeString(u"/opt/lumora/"));
    EXPECT_EQ(ListedProgramFolder(u"/opt/lumora/v3_i6x86/"),
              UnicodeString(u"/opt/lumora/v3_i6x86/"));
    EXPECT_EQ(ListedProgramFolder(u"/opt/lumora/"), UnicodeString(u"/opt/lumora/"));
}

TEST(TargetChoice, VersionFlagReadsTheFirstCharacterOnlyWhenThereIsOne) {
    const std::pair<const char16_t*, int> cases[] = {
        {u"7.2", 0}, {u"3.0", 0}, {u"8.1", 1}, {u"", 1}, {u"x", 1}};
    for (const auto& [text, flag] : cases)
        EXPECT_EQ(VersionNameFlag(text), flag) << UnicodeString(text).ToUtf8();
}

class ManualFolder : public testing::Test {
protected:
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("w23_manual_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        SetDriveResolver([](const UnicodeString& path) {
            // Pos is 1-based, so a result of 1 means the path starts with "/". Such paths resolve
            // to "C:". Relative paths get no drive and so cannot be found in the drive map.
            return path.Pos(u"/") == 1 ? UnicodeString(u"C:") : UnicodeString();
        });
        drives[u"C"] = TLogicalDriveFound{u"C", 1, 2};
    }
    void TearDown() override {
        SetDriveResolver(nullptr);
        std::filesystem::remove_all(folder);
    }
    UnicodeString Folder() const { return UnicodeString(folder.string()); }

    // Records the lines asked and finds the program for `match` only.
    TProgramFolderCheck Finder(EProductLine match, bool sufficient) {
        // Every line asked is recorded in `asked`. The check always reports success (true),
        // reports `found` only for `match`, and gives the same `enough` for every line.
        return [this, match, sufficient](const UnicodeString&, EProductLine line, bool& found,
                                         bool& enough) {
            asked.push_back(line);
            found = line == match;
            enough = sufficient;
            return true;
        };
    }

    std::filesystem::path folder;
    TDriveMap drives;
    std::vector<EProductLine> asked;
};

TEST_F(ManualFolder, LinesAreTriedInTheirOrderUntilOneIsFound) {
    const TCadAppInstalled found =
        ValidateManualFolder(Folder(), drives, false, Finder(plLumoraDemo, false));
    EXPECT_EQ(found.productLine, plLumoraDemo);
    EXPECT_EQ(found.folder, Folder());
    // The lines are tried in this fixed order, and the search stops at the first one found. A
    // match on plLumoraDemo therefore asks six lines.
    EXPECT_EQ(asked, (std::vector<EProductLine>{plLumoraPro, plFennix, plLumora, plLumoraMarvello,
                                                plLumoraProDemo, plLumoraDemo}));
}

TEST_F(ManualFolder, OlderFormatNeedsSufficientVersions) {
    // With the third argument true, a program that is found but has versions that are not enough
    // is rejected. The search then runs through all seven lines, so `asked` holds 7 entries, and
    // the result is plNone.
    EXPECT_EQ(ValidateManualFolder(Folder(), drives, true, Finder(plLumora, false)).productLine,
              plNone);
    EXPECT_EQ(asked.size(), 7u);
    // `asked` keeps growing across calls, so its size is checked only between the two calls.
    EXPECT_EQ(ValidateManualFolder(Folder(), drives, true, Finder(plLumora, true)).productLine,
              plLumora);
}

TEST_F(ManualFolder, NoValidationOffTheDriveMapForEmptyOrMissingFolders) {
    const UnicodeString cases[] = {u"", u"relative/path", Folder() + u"/missing"};
    // An empty path, a relative path (no drive) and a missing folder are rejected before the
    // finder is ever called, which is why `asked` stays empty.
    for (const UnicodeString& path : cases) {
        EXPECT_EQ(ValidateManualFolder(path, drives, false, Finder(plLumora, true)).productLine,
                  plNone)
            << path.ToUtf8();
    }
    EXPECT_TRUE(asked.empty());
    TDriveMap none;
    // An existing folder is still rejected when its drive is absent from the drive map.
    EXPECT_EQ(ValidateManualFolder(Folder(), none, false, Finder(plLumora, true)).productLine,
              plNone);
    EXPECT_FALSE(IsInstallableFolder(u""));
    EXPECT_FALSE(IsInstallableFolder(Folder() + u"/missing"));
    EXPECT_TRUE(IsInstallableFolder(Folder()));
}

// Why a target cannot take an installation: anything there that is not a folder (a regular
// file, a FIFO, a socket, a device), with or without the trailing delimiter the page adds, is
// not a folder rather than a missing one; a path below a file is missing.
TEST_F(ManualFolder, AnythingNamedAsTheFolderThatIsNoFolderIsNotAMissingFolder) {
    const UnicodeString file = Folder() + u"/afile";
    { std::ofstream(file.ToUtf8()) << "not a folder"; }
    const UnicodeString fifo = Folder() + u"/afifo";
    ASSERT_EQ(::mkfifo(fifo.ToUtf8().c_str(), 0600), 0);
    const UnicodeString socket = Folder() + u"/asocket";
    // Binding creates the socket's entry in the file system. Closing the descriptor leaves that
    // entry in place, and the entry is what the cases need.
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = socket.ToUtf8();
    // The address was zero-filled and copy() adds no terminator, so a strictly shorter path keeps
    // a terminating zero in sun_path.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(listening);
    // A name of whitespace only counts as Unnamed. A trailing delimiter after a file, FIFO, socket
    // or device still gives IsAFile, while a path below a file is Missing.
    const std::pair<UnicodeString, TTargetFault> cases[] = {
        {u"", TTargetFault::Unnamed},
        {u"  ", TTargetFault::Unnamed},
        {Folder(), TTargetFault::Usable},
        {Folder() + u"/", TTargetFault::Usable},
        {file, TTargetFault::IsAFile},
        {file + u"/", TTargetFault::IsAFile},
        {file + u"/below/", TTargetFault::Missing},
        {fifo, TTargetFault::IsAFile},
        {fifo + u"/", TTargetFault::IsAFile},
        {socket + u"/", TTargetFault::IsAFile},
        {u"/dev/null/", TTargetFault::IsAFile},
        {Folder() + u"/missing/", TTargetFault::Missing},
    };
    for (const auto& [path, fault] : cases) {
        EXPECT_EQ(TargetFault(path), fault) << path.ToUtf8();
        // IsInstallableFolder is true exactly for the Usable cases, so it agrees with TargetFault
        // on every path.
        EXPECT_EQ(IsInstallableFolder(path), fault == TTargetFault::Usable) << path.ToUtf8();
    }
}

TEST(TargetChoice, ChosenTargetFollowsThePage) {
    TTargetPageState page;
    page.detectedVisible = true;
    page.detectedChecked = true;
    page.checkedProgram = {plFennix, u"/opt/fennix/"};
    page.manualVisible = true;
    page.pathText = u"/opt/fennix";
    // With the detected radio button checked, the checked program is chosen as it stands.
    EXPECT_EQ(GetChosenTarget(page).productLine, plFennix);

    page.detectedChecked = false;
    EXPECT_EQ(GetChosenTarget(page).productLine, plNone) << "no radio button checked";

    page.manualChecked = true;
    // With the manual button checked, the product line comes from manualChoice. The folder comes
    // from pathText with a delimiter added: "/opt/fennix" becomes "/opt/fennix/".
    page.manualChoice = {plLumora, u"/opt/fennix"};
    TCadAppInstalled chosen = GetChosenTarget(page);
    EXPECT_EQ(chosen.productLine, plLumora);
    EXPECT_EQ(chosen.folder, UnicodeString(u"/opt/fennix/"));

    // While the warning shows, no product line counts, but the folder typed is still returned.
    page.warningVisible = true;
    chosen = GetChosenTarget(page);
    EXPECT_EQ(chosen.productLine, plNone);
    EXPECT_EQ(chosen.folder, UnicodeString(u"/opt/fennix/"));

    // Edited after validation: the validated program no longer counts.
    page.warningVisible = false;
    // The text no longer matches manualChoice's folder, so the line becomes plNone and the folder
    // follows the new text, "/opt/other/".
    page.pathText = u"/opt/other";
    chosen = GetChosenTarget(page);
    EXPECT_EQ(chosen.productLine, plNone);
    EXPECT_EQ(chosen.folder, UnicodeString(u"/opt/other/"));

    // A path of whitespace only gives no folder at all.
    page.pathText = u"  ";
    EXPECT_TRUE(GetChosenTarget(page).folder.IsEmpty());
}

} // namespace

namespace {

TEST(TargetChoice, DetectedProgramsAreListedWithNameVersionAndFolder) {
    const TCadAppInstalledVec candidates = {
        {plLumora, u"/opt/lumora/V3_I6x86/"},
        {plLumoraPro, u"/opt/pro/"},
        {plFennix, u"/opt/fennix/"},
    };
    const std::map<std::u16string, std::u16string> versions = {
        {u"/opt/lumora/V3_I6x86/", u"3.1"}, {u"/opt/pro/", u"8.2"}, {u"/opt/fennix/", u""}};
    // The version callback is given each candidate's own folder. versions.at would throw for
    // "/opt/lumora/", so the version must be looked up before the entry's folder is replaced by
    // its listed parent.
    const TProgramList list = BuildProgramList(
        candidates,
        [&](const TCadAppInstalled& c) { return UnicodeString(versions.at(c.folder.str())); },
        [](EProductLine line) { return UnicodeString("P" + std::to_string(line)); },
        [](int number) { return number == 229 ? UnicodeString(u"%s (%s)") : UnicodeString(); });
    ASSERT_EQ(list.entries.size(), 3u);
    // firstFolder is the first entry's listed folder, not the candidate's own folder.
    EXPECT_EQ(list.firstFolder, UnicodeString(u"/opt/lumora/"));
    // Version 3 shows for every line; a PRO edition of another version shows none; an empty
    // version text is no version.
    EXPECT_EQ(list.entries[0].text, UnicodeString(u"P1 3.1 (/opt/lumora/)"));
    EXPECT_EQ(list.entries[0].program.folder, UnicodeString(u"/opt/lumora/"));
    // The PRO edition's "8.2" does not appear, and Fennix's empty version adds nothing, not even a
    // trailing space.
    EXPECT_EQ(list.entries[1].text, UnicodeString(u"P5 (/opt/pro/)"));
    EXPECT_EQ(list.entries[2].text, UnicodeString(u"P4 (/opt/fennix/)"));
    EXPECT_EQ(list.entries[2].program.productLine, plFennix);
}

} // namespace
