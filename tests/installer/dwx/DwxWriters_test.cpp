// Writing: version choice, scaled points, the index warning, refusals and the safe replacement.
#include "DwxTestSupport.h"
#include "installer/dwx/DwxFileReplacement.h"
#include "installer/dwx/DwxIndexWarning.h"
#include "installer/dwx/Klasadwx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

using namespace dwxtest;
namespace fs = std::filesystem;

namespace {

// One mesh of four points and one face over them.
KlasaDwx Quad(float scale = 10.0f) {
    KlasaDwx dwx;
    // Points are stored as the coordinate times this scale, cut toward zero. With 10, the x of
    // 1.25 becomes 12.5 and is stored as 12, which reads back as 1.2.
    dwx.scale = scale;
    DefinicjaObiektu& d = dwx.definition;
    d.meshNames = {"Quad"};
    // There is one value per mesh name. A model whose mesh values are missing is refused on save,
    // as the mesh_values_missing case checks.
    d.meshValues = {5};
    d.meshVertices = {
        {{0.0f, 0.0f, 0.0f}, {1.25f, 0.0f, 0.0f}, {-1.25f, 1.0f, 0.0f}, {0.0f, 1.0f, 2.0f}}};
    CfaceF face;
    face.flag = 3;
    // There are four indices per face, each below the four points here. Tests that need a stray
    // index overwrite one of them.
    face.indices = {0, 1, 2, 3};
    d.meshFaces = {{face}};
    return dwx;
}

// Collects the index warnings instead of showing them.
class WarningLog {
public:
    WarningLog() {
        // Installs the collector and keeps the handler it replaces, so the destructor can put that
        // handler back. WarningGoesToStandardErrorWithoutAHandler needs no collector to be left in
        // place.
        previous_ = SetDwxIndexWarningHandler(
            [this](const UnicodeString& text) { lines.push_back(text.ToUtf8()); });
    }
    ~WarningLog() { SetDwxIndexWarningHandler(previous_); }
    // Holds each warning's text in UTF-8, in the order the writer gave them.
    std::vector<std::string> lines;

private:
    DwxIndexWarningHandler previous_;
};

// Returns only the file names, in whatever order the directory lists them, so a caller comparing
// several names sorts them first.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path().filename());
    }
    return files;
}

} // namespace

TEST(DwxSave, RequestedVersionChoosesTheWriter) {
    // requested is the version passed to SaveToFile and objectVersion the one set beforehand.
    // fileByte is the fourth byte of the written file, and versionAfter is the object's version
    // after the save.
    struct Case {
        uint8_t requested;
        uint8_t objectVersion;
        uint8_t fileByte;
        uint8_t versionAfter;
    };
    // A request of 0 keeps the object's own version. Any other request becomes the object's
    // version, while the file byte is held to 202 through 204: 201 is written as 202 and 205 as
    // 204.
    const std::vector<Case> cases = {
        {0, 204, 204, 204},   {0, 203, 203, 203},   {201, 204, 202, 201},
        {202, 204, 202, 202}, {203, 204, 203, 203}, {205, 202, 204, 205},
    };
    for (const Case& c : cases) {
        // Folds both inputs into one number, such as 201204 for a request of 201 on a 204 object.
        SCOPED_TRACE(int(c.requested) * 1000 + c.objectVersion);
        KlasaDwx dwx = Quad();
        dwx.version = c.objectVersion;
        const auto file = ScratchFile("choose.dwx");
        ASSERT_TRUE(dwx.SaveToFile(PathText(file), c.requested)) << dwx.lastProblem;
        const Bytes bytes = ReadBytes(file);
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes[3], c.fileByte);
        EXPECT_EQ(dwx.version, c.versionAfter);
        KlasaDwx back;
        // Loading reports the version the file byte names, so it agrees with what was written
        // rather than with dwx.version.
        EXPECT_EQ(back.LoadFromFile(PathText(file)), c.fileByte) << back.lastProblem;
    }
}

// Quad's x values of 1.25 and -1.25 times 10 give 12.5 and -12.5. Truncation stores 12 and -12,
// which read back as 1.2 and -1.2; rounding down would have given -13 for the second.
TEST(DwxSave, ScaledPointsAreTruncatedTowardZero) {
    for (uint8_t version : {202, 203}) {
        SCOPED_TRACE(int(version));
        KlasaDwx dwx = Quad(10.0f);
        const auto file = ScratchFile("truncated.dwx");
        ASSERT_TRUE(dwx.SaveToFile(PathText(file), version)) << dwx.lastProblem;
        KlasaDwx back;
        ASSERT_EQ(back.LoadFromFile(PathText(file)), version);
        EXPECT_EQ(back.definition.meshVertices[0][1].x, 1.2f);  // 12 / 10
        EXPECT_EQ(back.definition.meshVertices[0][2].x, -1.2f); // -12 / 10
    }
    // A version-204 object has the scale 1.0: whole numbers, cut toward zero.
    const auto source = Encoded(
        R"({"version":204,"meshes":[{"name":"m","points":[[1.9,-1.9,0.999],[-0.5,2,3]],
            "faces":[[0,0,1,0,1]]}]})",
        "to_whole.dwx");
    KlasaDwx dwx;
    ASSERT_EQ(dwx.LoadFromFile(PathText(source)), 204);
    const auto file = ScratchFile("whole203.dwx");
    ASSERT_TRUE(dwx.SaveToFile(PathText(file), 203)) << dwx.lastProblem;
    KlasaDwx back;
    ASSERT_EQ(back.LoadFromFile(PathText(file)), 203);
    // 1.9, -1.9 and 0.999 are cut to 1, -1 and 0, and the second point's -0.5 becomes 0 as well.
    const CpunktF& p = back.definition.meshVertices[0][0];
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, -1.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(back.definition.meshVertices[0][1].x, 0.0f);
}

// Stored values from -32768 in steps of 3 fill x, y and z of 21846 vertices; the last start,
// 32767, has its y and z held at 32767. Dividing by the scale gives the float a read would give. A
// 203 save must turn each float back into exactly that integer despite float rounding, for scales
// below, at and above 1.
TEST(DwxSave, EveryStoredPointSurvivesAScaledRewrite) {
    // Each 16-bit value read with these scales and written again must come back unchanged.
    for (float scale : {10.0f, 3.0f, 0.1f, 7.3f, 1.0f, 1000.0f}) {
        SCOPED_TRACE(scale);
        KlasaDwx dwx = Quad(scale);
        vcV& vertices = dwx.definition.meshVertices[0];
        vertices.clear();
        for (int stored = -32768; stored <= 32767; stored += 3) {
            const float a = static_cast<float>(stored) / scale;
            const float b = static_cast<float>(std::min(stored + 1, 32767)) / scale;
            const float c = static_cast<float>(std::min(stored + 2, 32767)) / scale;
            vertices.push_back({a, b, c});
        }
        const auto file = ScratchFile("rewrite.dwx");
        ASSERT_TRUE(dwx.SaveToFile(PathText(file), 203)) << dwx.lastProblem;
        KlasaDwx back;
        ASSERT_EQ(back.LoadFromFile(PathText(file)), 203);
        const vcV& read = back.definition.meshVertices[0];
        ASSERT_EQ(read.size(), vertices.size());
        // Counts the vertices with any coordinate changed, so a failure reports one number instead
        // of thousands of lines.
        size_t moved = 0;
        for (size_t i = 0; i < read.size(); ++i) {
            moved += read[i].x != vertices[i].x || read[i].y != vertices[i].y ||
                     read[i].z != vertices[i].z;
        }
        EXPECT_EQ(moved, 0u);
    }
}

// indexBlockBytes is the size of the one face's index block: 12, 4 and 8 bytes, so 3, 1 and 2
// bytes per index. Only 203 and 204 report the stray index.
TEST(DwxSave, IndexBeyondThePointsIsWarnedAboutAndWritten) {
    struct Case {
        uint8_t version;
        size_t indexBlockBytes;
        bool warns;
    };
    for (const Case c : {Case{203, 12, true}, Case{204, 4, true}, Case{202, 8, false}}) {
        SCOPED_TRACE(int(c.version));
        KlasaDwx dwx = Quad();
        // An index of 4 equals Quad's point count, one past the last valid index, so the warning
        // reads 4 >= 4.
        dwx.definition.meshFaces[0][0].indices = {0, 4, 2, 3};
        WarningLog log;
        const auto file = ScratchFile("stray_index.dwx");
        ASSERT_TRUE(dwx.SaveToFile(PathText(file), c.version)) << dwx.lastProblem;
        EXPECT_EQ(log.lines,
                  c.warns ? std::vector<std::string>{"4 >= 4"} : std::vector<std::string>{});
        const Bytes bytes = ReadBytes(file);
        const size_t width = c.indexBlockBytes / 4;
        // The index block is taken to end the file, so the second index's field starts width bytes
        // into it, and its first byte must still be 4.
        EXPECT_EQ(bytes[bytes.size() - c.indexBlockBytes + width], 4); // the index as it is
        // Such a file names a vertex that does not exist, so it does not load.
        KlasaDwx back;
        // A load result of 0 marks a file that did not load.
        EXPECT_EQ(back.LoadFromFile(PathText(file)), 0);
    }
}

// With no collector installed, the text goes to standard error followed by a newline. Five points
// and an index of 7 give 7 >= 5, and the save still succeeds.
TEST(DwxSave, WarningGoesToStandardErrorWithoutAHandler) {
    KlasaDwx dwx = Quad();
    dwx.definition.meshFaces[0][0].indices = {7, 0, 1, 2};
    dwx.definition.meshVertices[0].resize(5);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(dwx.SaveToFile(PathText(ScratchFile("stderr.dwx")), 204));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "7 >= 5\n");
}

// An empty arc layer costs 40 bytes: a 32-byte name field, the 4-byte value and a 4-byte count of
// zero.
TEST(DwxSave, LayerWithoutEntitiesIsNameValueAndZeroCount) {
    KlasaDwx dwx = Quad();
    dwx.definition.arcNames = {"Arcs"};
    dwx.definition.arcValues = {-3};
    dwx.definition.arcs = {{}};
    const auto file = ScratchFile("empty_layer.dwx");
    ASSERT_TRUE(dwx.SaveToFile(PathText(file), 204));
    KlasaDwx plain = Quad();
    const auto plainFile = ScratchFile("plain.dwx");
    ASSERT_TRUE(plain.SaveToFile(PathText(plainFile), 204));
    EXPECT_EQ(ReadBytes(file).size(), ReadBytes(plainFile).size() + 32 + 4 + 4);
    KlasaDwx back;
    ASSERT_EQ(back.LoadFromFile(PathText(file)), 204);
    EXPECT_EQ(back.definition.arcNames, (std::vector<AnsiString>{"Arcs"}));
    EXPECT_EQ(back.definition.arcValues, (std::vector<int32_t>{-3}));
    EXPECT_TRUE(back.definition.arcs.at(0).empty());
}

// Each case spoils one thing in Quad. The save must then fail with a problem text and leave the
// version at 204, though a successful save sets it to the request. The target's bytes must stay as
// they were, with no other file left in the folder.
TEST(DwxSave, ModelTheVersionCannotHoldIsRefusedAndTheTargetKept) {
    struct Case {
        const char* name;
        uint8_t version;
        void (*spoil)(KlasaDwx&);
    };
    const std::vector<Case> cases = {
        {"256_meshes_in_202", 202,
         [](KlasaDwx& k) {
             auto& d = k.definition;
             // 256 meshes and 65536 points are each one past the largest unsigned 8-bit and 16-bit
             // value.
             d.meshNames.resize(256, "m");
             d.meshValues.resize(256);
             d.meshVertices.resize(256);
             d.meshFaces.resize(256);
         }},
        {"65536_points_in_202", 202,
         [](KlasaDwx& k) { k.definition.meshVertices[0].resize(65536); }},
        {"coordinate_beyond_16_bits", 203,
         [](KlasaDwx& k) { k.definition.meshVertices[0][1].x = 3276.8f; }},
        {"negative_coordinate_beyond_16_bits", 202,
         [](KlasaDwx& k) { k.definition.meshVertices[0][1].y = -3277.0f; }},
        {"not_a_number", 203,
         [](KlasaDwx& k) {
             // NaN and infinity have no integer form. The coordinates 3276.8 and -3277.0 above,
             // times 10, give 32768 and -32770, just outside -32768..32767.
             k.definition.meshVertices[0][2].z = std::numeric_limits<float>::quiet_NaN();
         }},
        {"infinite", 202,
         [](KlasaDwx& k) {
             k.definition.meshVertices[0][0].x = std::numeric_limits<float>::infinity();
         }},
        {"index_wider_than_its_field", 204,
         [](KlasaDwx& k) { k.definition.meshFaces[0][0].indices[2] = 300; }},
        {"negative_index_in_203", 203,
         [](KlasaDwx& k) { k.definition.meshFaces[0][0].indices[0] = -1; }},
        {"name_of_32_bytes", 204,
         [](KlasaDwx& k) { k.definition.meshNames[0] = AnsiString(std::string(32, 'n')); }},
        {"name_with_a_zero", 203,
         [](KlasaDwx& k) { k.definition.meshNames[0] = AnsiString(std::string("a\0b", 3)); }},
        {"layer_name_of_32_bytes", 203,
         [](KlasaDwx& k) {
             // A 32-byte name fills the whole name field and is refused for layers as for meshes.
             k.definition.lineNames = {AnsiString(std::string(32, 'l'))};
             k.definition.lineValues = {1};
             k.definition.lines = {{}};
         }},
        // A version-204 dimension of 4000 has tenths that wrap in 16 bits; only version 202
        // keeps nothing else of it.
        {"dimension_beyond_16_bit_tenths", 202,
         [](KlasaDwx& k) {
             k.dimensions = {1.0f, 4000.0f, 0.0f};
             // 4000 is 40000 tenths, which as a 16-bit value wraps to 40000 - 65536 = -25536.
             k.dimensionTenths = {10, -25536, 0};
         }},
        {"dimension_not_a_number_in_202", 202,
         [](KlasaDwx& k) { k.dimensions[2] = std::numeric_limits<float>::quiet_NaN(); }},
        {"mesh_values_missing", 204, [](KlasaDwx& k) { k.definition.meshValues.clear(); }},
        {"face_list_missing", 203, [](KlasaDwx& k) { k.definition.meshFaces.push_back({}); }},
        {"circle_values_missing", 204,
         [](KlasaDwx& k) {
             // A circle layer that has a name and a list but no value.
             k.definition.circleNames = {"c"};
             k.definition.circles = {{}};
         }},
    };
    const fs::path folder = ScratchFile("refusals");
    fs::create_directories(folder);
    const fs::path target = folder / "drawing.dwx";
    // The target is rewritten with these bytes before each case, so each refusal is checked
    // against untouched content.
    const Bytes original = BytesOf("DWX\xcc the user's drawing");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(target, original);
        KlasaDwx dwx = Quad();
        dwx.version = 204;
        c.spoil(dwx);
        // Collects the warnings that some spoiled models raise, such as the index 300 on four
        // points.
        WarningLog quiet;
        EXPECT_FALSE(dwx.SaveToFile(PathText(target), c.version));
        EXPECT_FALSE(dwx.lastProblem.empty());
        EXPECT_EQ(dwx.version, 204);
        EXPECT_EQ(ReadBytes(target), original);
        // No temporary file may stay behind after a refused save.
        EXPECT_EQ(FilesIn(folder), std::vector<fs::path>{"drawing.dwx"});
    }
}

// Quad never sets the version, so it keeps the 202 a new object starts with. A failed open must
// leave it there, though 203 was asked for.
TEST(DwxSave, FolderThatCannotTakeTheFileGivesFalse) {
    KlasaDwx dwx = Quad();
    EXPECT_FALSE(dwx.SaveToFile(PathText(ScratchFile("no_such_folder") / "a.dwx"), 203));
    EXPECT_FALSE(dwx.lastProblem.empty());
    EXPECT_EQ(dwx.version, 202);
}

// Saving through a symbolic link must rewrite the file it points to, keep the link a link, and
// keep the file's owner read/write and group read permissions.
TEST(DwxSave, ReplacementKeepsPermissionsLinksAndLeavesNoTemporaryFile) {
    const fs::path folder = ScratchFile("replace");
    fs::create_directories(folder);
    const fs::path real = folder / "real.dwx";
    const fs::path link = folder / "link.dwx";
    WriteBytes(real, BytesOf("old content"));
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.dwx", link);

    KlasaDwx dwx = Quad();
    ASSERT_TRUE(dwx.SaveToFile(PathText(link), 203)) << dwx.lastProblem;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    KlasaDwx back;
    EXPECT_EQ(back.LoadFromFile(PathText(real)), 203);
    auto files = FilesIn(folder);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<fs::path>{"link.dwx", "real.dwx"}));
}

// A name of ours is a dot, the owner's name, .tmp and one to six digits. Seven digits, no digits,
// a non-digit, no leading dot or an empty owner all give an empty string.
TEST(DwxSave, TemporaryFilesOfOursAreToldApartByName) {
    EXPECT_EQ(TemporaryFileOwner(".a.dwx.tmp123456"), "a.dwx");
    EXPECT_EQ(TemporaryFileOwner(".my.drawing.dwx.tmp7"), "my.drawing.dwx");
    EXPECT_EQ(TemporaryFileOwner(".a.dwx.tmp1234567"), "");
    EXPECT_EQ(TemporaryFileOwner(".a.dwx.tmp"), "");
    EXPECT_EQ(TemporaryFileOwner(".a.dwx.tmp12x"), "");
    EXPECT_EQ(TemporaryFileOwner("a.dwx.tmp12"), "");
    EXPECT_EQ(TemporaryFileOwner("..tmp12"), "");
    EXPECT_EQ(TemporaryFileOwner("a.dwx"), "");
}

namespace {

// The tool that rewrites drawings, run under strace to see and to disturb what it asks of the
// system; empty when either is missing.
fs::path TracedTool() {
    // DBI_BINARY_DIR comes from the build, and the shell's command -v checks that strace can be
    // found on the path.
    const fs::path tool = fs::path(DBI_BINARY_DIR) / "tools/dwx_tool";
    if (std::system("command -v strace >/dev/null 2>&1") != 0 || !fs::exists(tool)) {
        return fs::path();
    }
    return tool;
}

// A version-204 drawing in a folder of its own.
fs::path DrawingIn(const std::string& folderName) {
    const fs::path folder = ScratchFile(folderName);
    fs::create_directories(folder);
    KlasaDwx dwx = Quad();
    EXPECT_TRUE(dwx.SaveToFile(PathText(folder / "d.dwx"), 204)) << dwx.lastProblem;
    return folder / "d.dwx";
}

} // namespace

TEST(DwxSave, FileAndFolderReachTheDiskAroundTheRename) {
    const fs::path tool = TracedTool();
    if (tool.empty()) {
        GTEST_SKIP() << "strace or dwx_tool is missing";
    }
    const fs::path drawing = DrawingIn("synced");
    const fs::path folder = drawing.parent_path();
    // The system calls of a rewrite by the tool, in order. The leak checker cannot run under a
    // tracer, so a sanitizer build of the tool is traced without it.
    const fs::path trace = folder / "trace.txt";
    // The tool converts the 204 drawing onto itself as 203. -f follows child processes, and the
    // trace keeps only flushes and renames.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e "
                                "trace=fsync,fdatasync,rename,renameat,renameat2 -o '" +
                                trace.string() + "' '" + tool.string() + "' convert '" +
                                drawing.string() + "' '" + drawing.string() +
                                "' 203 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Bytes bytes = ReadBytes(trace);
    const std::string text(bytes.begin(), bytes.end());
    // The first fsync must come before the first rename, and another fsync, the folder's, must
    // follow it. Finding rename also matches renameat and renameat2.
    const size_t fileSync = text.find("fsync(");
    const size_t rename = text.find("rename");
    const size_t folderSync = text.find("fsync(", rename);
    EXPECT_NE(fileSync, std::string::npos) << text;
    EXPECT_NE(rename, std::string::npos) << text;
    EXPECT_LT(fileSync, rename) << text;
    EXPECT_NE(folderSync, std::string::npos) << text;
    KlasaDwx back;
    EXPECT_EQ(back.LoadFromFile(PathText(drawing)), 203);
}

// A folder that cannot be flushed after the rename is reported: the new drawing is in place,
// but a power loss could still bring back the old one.
TEST(DwxSave, AFolderThatCannotBeFlushedAfterTheRenameIsReported) {
    const fs::path tool = TracedTool();
    if (tool.empty()) {
        GTEST_SKIP() << "strace or dwx_tool is missing";
    }
    const fs::path drawing = DrawingIn("unflushed");
    const fs::path folder = drawing.parent_path();
    // The second flush of the rewrite, the folder's, fails as a failing disk would make it.
    const fs::path errors = folder / "errors.txt";
    // when=2 makes only the second fsync fail with EIO. The file's flush succeeds, the rename
    // happens, and then the folder's flush fails.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null "
                                "-e trace=fsync -e inject=fsync:error=EIO:when=2 '" +
                                tool.string() + "' convert '" + drawing.string() + "' '" +
                                drawing.string() + "' 203 >/dev/null 2>'" + errors.string() + "'";
    // The tool must exit nonzero and report the failure on standard error with the system's text
    // for EIO, while the drawing already loads as 203.
    EXPECT_NE(std::system(command.c_str()), 0);
    const Bytes said = ReadBytes(errors);
    const std::string text(said.begin(), said.end());
    EXPECT_NE(text.find("could not be flushed"), std::string::npos) << text;
    EXPECT_NE(text.find("Input/output error"), std::string::npos) << text;
    KlasaDwx back;
    EXPECT_EQ(back.LoadFromFile(PathText(drawing)), 203);
}
