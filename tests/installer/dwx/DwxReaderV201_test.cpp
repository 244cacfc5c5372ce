// The reader of version 201: dropped records, shifted corners, dimensions cleared afterwards.
#include "DwxTestSupport.h"
#include "installer/dwx/Klasadwx.h"

#include <gtest/gtest.h>

using namespace dwxtest;

namespace {

// A version-201 description whose header tenths (100, 200, -50) shift the face corners. Its
// scaleDimensions of 9 are expected to leave no trace, because the load ends with the dimensions
// cleared.
std::string Square201(const std::string& records) {
    return R"({"version":201,"dimensionTenths":[100,200,-50],"records":)" + records +
           R"(,"scale":1.0,"scaleDimensions":[9,9,9],"meshes":[
        {"name":"Quad","value":42,"points":[[10,20,0],[-5,0,7],[0,0,0],[1,1,1]],
         "faces":[[7,0,1,2,3],[8,3,2,1,0]]}]})";
}

} // namespace

TEST(DwxLoadV201, CornersAreVerticesShiftedByTheHeaderDimensions) {
    // This runs once with no records and once with two, to show the records are passed over and
    // the meshes after them read the same either way.
    for (const std::string records : {"[]", R"(["000102030405060708090a0b", 255])"}) {
        SCOPED_TRACE(records);
        const auto file = Encoded(Square201(records), "square201.dwx");
        KlasaDwx dwx;
        ASSERT_EQ(dwx.LoadFromFile(PathText(file)), 201) << dwx.lastProblem;
        const DefinicjaObiektu& d = dwx.definition;
        EXPECT_EQ(d.meshNames, (std::vector<AnsiString>{"Quad"}));
        EXPECT_EQ(d.meshValues, (std::vector<int32_t>{42}));
        const CpunktF& vertex = d.meshVertices[0][0];
        EXPECT_EQ(vertex.x, 10.0f);
        EXPECT_EQ(vertex.y, 20.0f);
        const CfaceF& face = d.meshFaces[0][0];
        EXPECT_EQ(face.flag, 7);
        // Face f takes flag byte f; here it is 7 for face 0 and 8 for face 1.
        EXPECT_EQ(d.meshFaces[0][1].flag, 8); // flag byte f goes to face f
        // Each corner is its vertex minus tenths/10. Vertex (10, 20, 0) minus (10, 20, -5) gives
        // (0, 0, 5), and vertex (-5, 0, 7) gives x = -5 - 10 = -15.
        EXPECT_EQ(face.corners[0].x, 0.0f);
        EXPECT_EQ(face.corners[0].y, 0.0f);
        EXPECT_EQ(face.corners[0].z, 5.0f);
        EXPECT_EQ(face.corners[1].x, -15.0f);
        EXPECT_EQ(dwx.scale, 1.0f);
        // Both dimension arrays and the tenths end at zero, even though the header held 100, 200,
        // -50.
        EXPECT_EQ(dwx.dimensions, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(d.dimensions, dwx.dimensions);
        EXPECT_EQ(dwx.dimensionTenths, (std::array<int16_t, 3>{0, 0, 0}));
        // No layer sections in version 201.
        EXPECT_TRUE(d.circleNames.empty() && d.lineNames.empty() && d.polylineNames.empty() &&
                    d.arcNames.empty() && d.circles.empty() && d.polylines.empty());
    }
}

TEST(DwxLoadV201, NoMeshKeepsFaceFlagsAndStillClearsTheDimensions) {
    const auto file =
        Encoded(R"({"version":201,"dimensionTenths":[100,200,-50],"scale":1.0,"meshes":[]})",
                "nomesh201.dwx");
    KlasaDwx dwx;
    // The preset flags survive because, with no mesh, there is no last flag block to replace them.
    dwx.faceFlags = {3, 4};
    ASSERT_EQ(dwx.LoadFromFile(PathText(file)), 201) << dwx.lastProblem;
    EXPECT_EQ(dwx.faceFlags, (std::vector<uint8_t>{3, 4}));
    EXPECT_EQ(dwx.dimensions, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(dwx.definition.meshNames.empty());
}

TEST(DwxLoadV201, ReadsAllOfAFullByteMeshCount) {
    std::string meshes;
    // This writes 255 meshes, the most a one-byte count holds. With scale 10, each point's z of 3
    // reads as 0.3.
    for (int i = 0; i < 255; ++i) {
        meshes += std::string(i ? "," : "") + R"({"name":"m)" + std::to_string(i) +
                  R"(","value":)" + std::to_string(i) + R"(,"points":[[1,2,3]],"faces":[]})";
    }
    const auto file =
        Encoded(R"({"version":201,"scale":10.0,"meshes":[)" + meshes + "]}", "many201.dwx");
    KlasaDwx dwx;
    ASSERT_EQ(dwx.LoadFromFile(PathText(file)), 201) << dwx.lastProblem;
    ASSERT_EQ(dwx.definition.meshNames.size(), 255u);
    EXPECT_EQ(dwx.definition.meshNames[254], AnsiString("m254"));
    EXPECT_EQ(dwx.definition.meshValues[254], 254);
    EXPECT_EQ(dwx.definition.meshVertices[254][0].z, 0.3f);
}

TEST(DwxLoadV201, NegativeRecordCountReadsNoRecord) {
    // Header, record count -1, then the scale block and no mesh.
    Bytes bytes = BytesOf("DWX\xc9");
    // After the four magic bytes, zeros fill up to offset 10, where the four-byte record count
    // begins.
    bytes.resize(10, 0);
    // Four 0xFF bytes give a record count of -1. It must read no record, so the scale block
    // follows directly.
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(0xFF);
    }
    const Bytes scaleBlock = {0, 0, 0x80, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), scaleBlock.begin(), scaleBlock.end());
    bytes.push_back(0); // mesh count
    const auto file = ScratchFile("negative201.dwx");
    WriteBytes(file, bytes);
    KlasaDwx dwx;
    EXPECT_EQ(dwx.LoadFromFile(PathText(file)), 201) << dwx.lastProblem;
    // Getting the scale right shows the block was read at the offset just after the negative
    // count.
    EXPECT_EQ(dwx.scale, 1.0f);
}
