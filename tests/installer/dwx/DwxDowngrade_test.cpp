// The compatibility rewrite of one drawing: only a complete version-204 drawing is written back,
// as the reference's version 203; anything else keeps every byte.
#include "DwxTestSupport.h"
#include "installer/dwx/DwxDowngrade.h"
#include "installer/dwx/Klasadwx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace dwxtest;
namespace fs = std::filesystem;

namespace {

// The default mesh of Drawing. Every case but the last uses it, and the version-204 case expects
// it to be rewritten, so its coordinates and indices must fit the version-203 form.
constexpr const char* kMesh = R"("meshes":[{"name":"m","value":2,"points":[[1,-2,0],[3,4,5],
    [-6,7,8]],"faces":[[1,0,1,2,2]]}])";

// When points are given, it builds one mesh named m with those points and no faces in place of
// kMesh. The Failed case uses this to place a coordinate that version 203 cannot hold.
std::string Drawing(int version, const std::string& points = "") {
    if (!points.empty()) {
        return R"({"version":)" + std::to_string(version) + R"(,"meshes":[{"name":"m",
            "points":)" +
               points + R"(,"faces":[]}]})";
    }
    return R"({"version":)" + std::to_string(version) + "," + kMesh + "}";
}

} // namespace

TEST(DwxDowngrade, OnlyACompleteVersion204DrawingIsRewritten) {
    // A whole version-204 file with its final byte dropped. The downgrade must notice the missing
    // end rather than rewrite a partial drawing.
    const Bytes truncated = [] {
        Bytes bytes = ReadBytes(Encoded(Drawing(204), "whole.dwx"));
        bytes.pop_back();
        return bytes;
    }();
    struct Case {
        const char* name;
        Bytes content;
        DwxDowngradeResult expected;
    };
    const Case cases[] = {
        {"version 204", ReadBytes(Encoded(Drawing(204), "v204.dwx")),
         DwxDowngradeResult::Rewritten},
        {"version 203", ReadBytes(Encoded(Drawing(203), "v203.dwx")), DwxDowngradeResult::Kept},
        {"version 202", ReadBytes(Encoded(Drawing(202), "v202.dwx")), DwxDowngradeResult::Kept},
        {"truncated version 204", truncated, DwxDowngradeResult::Kept},
        {"no drawing", BytesOf("DWY\xcc and more"), DwxDowngradeResult::Kept},
        // A coordinate of 40000 has no 16-bit form in version 203.
        {"version 204 that 203 cannot hold",
         ReadBytes(Encoded(Drawing(204, "[[40000,0,0]]"), "far.dwx")), DwxDowngradeResult::Failed},
    };
    // One model for every file, as the pass keeps it.
    KlasaDwx model;
    // The cases run in order against the one model, so each call has to replace whatever the
    // previous file left in it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.content.empty());
        const fs::path file = ScratchFile(std::string("downgrade_") + c.name + ".dwx");
        WriteBytes(file, c.content);
        EXPECT_EQ(DowngradeDwxFile(model, PathText(file)), c.expected);
        if (c.expected == DwxDowngradeResult::Rewritten) {
            // The scratch file has already been overwritten by the rewrite, so the original bytes
            // are written again to a separate file for the reference conversion to read.
            const fs::path original = ScratchFile(std::string("original_") + c.name + ".dwx");
            WriteBytes(original, c.content);
            const fs::path reference =
                ReferenceConverted(original, 203, std::string("reference_") + c.name + ".dwx");
            ASSERT_FALSE(reference.empty());
            EXPECT_EQ(ReadBytes(file), ReadBytes(reference));
            // After a rewrite, the shared model holds the version it was written as.
            EXPECT_EQ(model.version, 203);
        } else {
            // Kept and Failed both leave the file byte for byte as it was.
            EXPECT_EQ(ReadBytes(file), c.content);
        }
        // Only the Failed case is required to leave a reason; the Kept cases set no expectation on
        // lastProblem.
        if (c.expected == DwxDowngradeResult::Failed) {
            EXPECT_FALSE(model.lastProblem.empty());
        }
    }
}
