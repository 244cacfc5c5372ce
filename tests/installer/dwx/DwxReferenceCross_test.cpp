// The C++ reader and writer against the independent reference encoder and decoder.
#include "DwxFixtures.h"
#include "DwxTestSupport.h"
#include "installer/dwx/Klasadwx.h"

#include <gtest/gtest.h>

using namespace dwxtest;
namespace fs = std::filesystem;

TEST(DwxReferenceCross, SameVersionRoundTripKeepsEveryByte) {
    for (const Fixture& fixture : SmallFixtures()) {
        if (fixture.version == 201) {
            continue; // read only
        }
        SCOPED_TRACE(fixture.name);
        const auto source = Encoded(fixture.json, fixture.name + ".dwx");
        ASSERT_FALSE(source.empty());
        KlasaDwx dwx;
        ASSERT_EQ(dwx.LoadFromFile(PathText(source)), fixture.version) << dwx.lastProblem;
        const auto copy = ScratchFile(fixture.name + "_again.dwx");
        ASSERT_TRUE(dwx.SaveToFile(PathText(copy))) << dwx.lastProblem;
        EXPECT_EQ(ReadBytes(copy), ReadBytes(source));
    }
}

TEST(DwxReferenceCross, EveryConversionMatchesTheReferenceByteForByte) {
    for (const Fixture& fixture : SmallFixtures()) {
        const auto source = Encoded(fixture.json, fixture.name + ".dwx");
        ASSERT_FALSE(source.empty());
        for (int target : {202, 203, 204}) {
            SCOPED_TRACE(fixture.name + " to " + std::to_string(target));
            KlasaDwx dwx;
            ASSERT_EQ(dwx.LoadFromFile(PathText(source)), fixture.version) << dwx.lastProblem;
            const auto ours = ScratchFile(fixture.name + "_to_" + std::to_string(target));
            const auto reference =
                ReferenceConverted(source, target, fixture.name + "_ref_" + std::to_string(target));
            // A model the version cannot hold (the 204 fixture's dimension of 4000 has no
            // 16-bit tenths for version 202) is declined by both sides.
            if (reference.empty()) {
                EXPECT_FALSE(dwx.SaveToFile(PathText(ours), static_cast<uint8_t>(target)));
                EXPECT_FALSE(fs::exists(ours));
                continue;
            }
            ASSERT_TRUE(dwx.SaveToFile(PathText(ours), static_cast<uint8_t>(target)))
                << dwx.lastProblem;
            EXPECT_EQ(ReadBytes(ours), ReadBytes(reference));
            EXPECT_TRUE(RunReference("decode '" + ours.string() + "' > /dev/null"));
        }
    }
}

TEST(DwxReferenceCross, ReferenceRefusesWhatTheWriterRefuses) {
    // A version-204 coordinate of 40000 has no 16-bit form; both sides decline version 203.
    const auto source =
        Encoded(R"({"version":204,"meshes":[{"name":"far","points":[[40000,0,0]],"faces":[]}]})",
                "far.dwx");
    KlasaDwx dwx;
    ASSERT_EQ(dwx.LoadFromFile(PathText(source)), 204);
    EXPECT_FALSE(dwx.SaveToFile(PathText(ScratchFile("far203.dwx")), 203));
    EXPECT_TRUE(ReferenceConverted(source, 203, "far_ref203.dwx").empty());
    EXPECT_TRUE(dwx.SaveToFile(PathText(ScratchFile("far204.dwx")), 204));
}

TEST(DwxReferenceCross, VersionTwoHundredTwoRefusesDimensionsItsTenthsCannotHold) {
    // 4000 is 40000 tenths, beyond 16 bits: version 202 would read back -2553.6.
    const auto source = Encoded(R"({"version":204,"dimensions":[4000,0,0],"meshes":[{"name":"d",
        "points":[[0,0,0]],"faces":[]}]})",
                                "wide.dwx");
    KlasaDwx dwx;
    ASSERT_EQ(dwx.LoadFromFile(PathText(source)), 204);
    EXPECT_FALSE(dwx.SaveToFile(PathText(ScratchFile("wide202.dwx")), 202));
    EXPECT_NE(dwx.lastProblem.find("tenths"), std::string::npos) << dwx.lastProblem;
    EXPECT_TRUE(ReferenceConverted(source, 202, "wide_ref202.dwx").empty());
    // Version 203 keeps the dimension itself beside the tenths.
    EXPECT_TRUE(dwx.SaveToFile(PathText(ScratchFile("wide203.dwx")), 203));
    KlasaDwx back;
    ASSERT_EQ(back.LoadFromFile(PathText(ScratchFile("wide203.dwx"))), 203);
    EXPECT_EQ(back.dimensions[0], 4000.0f);
}

TEST(DwxReferenceCross, AMeshLongerThanTheWriteBufferMatchesTheReference) {
    // The writer sends a block in runs of its buffer (256 KiB): 30000 faces make index blocks of
    // 240 and 360 KiB, cut between runs in the middle of a face in the wider one. A mesh of more
    // than 65536 faces has its flag block written after its index block, into the room left for
    // it; a short mesh follows it, so the file goes on after that room.
    for (const size_t points : {size_t{30000}, size_t{80000}}) {
        SCOPED_TRACE(std::to_string(points) + " faces");
        KlasaDwx dwx;
        DefinicjaObiektu& d = dwx.definition;
        d.meshNames = {"long", "short"};
        d.meshValues = {9, 4};
        d.meshVertices.resize(2);
        d.meshFaces.resize(2);
        for (size_t i = 0; i < points; ++i) {
            d.meshVertices[0].push_back(
                {static_cast<float>(i % 300) * 0.5f, static_cast<float>(i / 300) * 0.25f, -1.5f});
            CfaceF face;
            face.flag = static_cast<uint8_t>(i * 7);
            face.indices = {static_cast<int32_t>(i), static_cast<int32_t>((i + 1) % points),
                            static_cast<int32_t>((i * 13) % points),
                            static_cast<int32_t>((i * 29 + 5) % points)};
            d.meshFaces[0].push_back(face);
        }
        d.meshVertices[1] = {{1, 2, 3}, {4, 5, 6}};
        CfaceF last;
        last.flag = 3;
        last.indices = {1, 0, 1, 0};
        d.meshFaces[1] = {last};
        const std::string name = "long" + std::to_string(points);
        const auto source = ScratchFile(name + "_204.dwx");
        ASSERT_TRUE(dwx.SaveToFile(PathText(source), 204)) << dwx.lastProblem;
        KlasaDwx loaded;
        ASSERT_EQ(loaded.LoadFromFile(PathText(source)), 204) << loaded.lastProblem;
        // The flags the saved file carries, loaded back.
        ASSERT_EQ(loaded.definition.meshFaces.size(), 2u);
        size_t wrongFlags = 0;
        for (size_t i = 0; i < points; ++i)
            wrongFlags += loaded.definition.meshFaces[0][i].flag != static_cast<uint8_t>(i * 7);
        EXPECT_EQ(wrongFlags, 0u);
        EXPECT_EQ(loaded.definition.meshFaces[1][0].flag, 3);
        const auto ours = ScratchFile(name + "_203.dwx");
        ASSERT_TRUE(loaded.SaveToFile(PathText(ours), 203)) << loaded.lastProblem;
        const auto reference = ReferenceConverted(source, 203, name + "_ref203.dwx");
        ASSERT_FALSE(reference.empty());
        EXPECT_TRUE(ReadBytes(ours) == ReadBytes(reference));
        const auto again = ScratchFile(name + "_204_again.dwx");
        ASSERT_TRUE(loaded.SaveToFile(PathText(again), 204)) << loaded.lastProblem;
        EXPECT_TRUE(ReadBytes(again) == ReadBytes(source));
    }
}
