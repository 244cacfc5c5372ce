// Development tool for DWX drawing files, running the installer's own reader and writer.
//
//   dwx_tool info FILE                 version, dimensions, scale and the counts of every list
//   dwx_tool convert FILE OUT VERSION  load FILE and save it as VERSION (202, 203 or 204) to OUT;
//                                      OUT may be FILE itself, which is then replaced safely
//   dwx_tool downgrade FOLDER          every drawing at or below FOLDER through the installer's
//                                      compatibility rewrite, with one model for all of them as
//                                      the installer keeps it; prints how many became version 203
#include "installer/dwx/DwxDowngrade.h"
#include "installer/dwx/Klasadwx.h"
#include "installer/engine/Folder_walk.h"
#include "platform/rtl/Exceptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returns 2 for wrong arguments, which is not the 1 used when a file fails to load or save.
// Convert also returns 2 when it gets a bad version.
int Usage() {
    std::fprintf(stderr, "usage: dwx_tool info FILE\n"
                         "       dwx_tool convert FILE OUT VERSION\n"
                         "       dwx_tool downgrade FOLDER\n");
    return 2;
}

// Sums the sizes of every layer's list. For example, layers holding 3 and 5 entities give 8, and
// an empty list of layers gives 0.
template <class Layers>
size_t EntitiesOf(const Layers& layers) {
    size_t total = 0;
    for (const auto& layer : layers) {
        total += layer.size();
    }
    return total;
}

// LoadFromFile returns the version it read, or 0 with the reason in lastProblem. A file that
// loaded with a version outside 201–204 is still refused, so callers only ever see versions 201 to
// 204.
bool Load(KlasaDwx& dwx, const char* file) {
    const int version = dwx.LoadFromFile(UnicodeString(std::string(file)));
    if (version == 0) {
        std::fprintf(stderr, "%s: not loaded: %s\n", file, dwx.lastProblem.c_str());
        return false;
    }
    if (version < 201 || version > 204) {
        std::fprintf(stderr, "%s: version %d has no reader\n", file, version);
        return false;
    }
    return true;
}

int Info(const char* file) {
    KlasaDwx dwx;
    if (!Load(dwx, file)) {
        return 1;
    }
    const DefinicjaObiektu& d = dwx.definition;
    // Counts the vertices of every polyline on every layer, whereas EntitiesOf counts only the
    // polylines themselves.
    size_t polylineVertices = 0;
    for (const vcPoly& layer : d.polylines) {
        for (const CPoly& polyline : layer) {
            polylineVertices += polyline.vertices.size();
        }
    }
    std::printf("version %d\n", dwx.version);
    std::printf("dimensions %g %g %g (tenths %d %d %d)\n", dwx.dimensions[0], dwx.dimensions[1],
                dwx.dimensions[2], dwx.dimensionTenths[0], dwx.dimensionTenths[1],
                dwx.dimensionTenths[2]);
    std::printf("scale %g\n", dwx.scale);
    std::printf("circle layers %zu, circles %zu\n", d.circleNames.size(), EntitiesOf(d.circles));
    std::printf("line layers %zu, lines %zu\n", d.lineNames.size(), EntitiesOf(d.lines));
    std::printf("polyline layers %zu, polylines %zu, polyline vertices %zu\n",
                d.polylineNames.size(), EntitiesOf(d.polylines), polylineVertices);
    std::printf("arc layers %zu, arcs %zu\n", d.arcNames.size(), EntitiesOf(d.arcs));
    std::printf("meshes %zu, points %zu, faces %zu\n", d.meshNames.size(),
                EntitiesOf(d.meshVertices), EntitiesOf(d.meshFaces));
    return 0;
}

int Convert(const char* file, const char* out, const char* versionText) {
    char* end = nullptr;
    // The end pointer must reach the terminator, so "203x" is refused. An empty string parses as
    // 0, which the range check then refuses.
    const long version = std::strtol(versionText, &end, 10);
    if (*end != '\0' || version < 202 || version > 204) {
        std::fprintf(stderr, "the version to write is 202, 203 or 204\n");
        return 2;
    }
    KlasaDwx dwx;
    if (!Load(dwx, file)) {
        return 1;
    }
    // The range check above keeps the value in 202–204, so the narrowing cast loses nothing.
    if (!dwx.SaveToFile(UnicodeString(std::string(out)), static_cast<uint8_t>(version))) {
        std::fprintf(stderr, "%s: not written: %s\n", out, dwx.lastProblem.c_str());
        return 1;
    }
    return 0;
}

int Downgrade(const char* folder) {
    // One model serves every file the walk finds. The lastProblem read in the Failed branch is
    // therefore the reason for the file just processed.
    KlasaDwx model;
    int drawings = 0;
    int rewritten = 0;
    try {
        // The callback runs once per matching file. An Exception thrown by the walk stops the
        // whole search with exit code 1, and the counts gathered so far are not printed.
        WalkFilesMatching(AnsiString(std::string(folder)), ".(dwx)$", [&](const AnsiString& file) {
            ++drawings;
            switch (DowngradeDwxFile(model, UnicodeString(file))) {
            case DwxDowngradeResult::Rewritten:
                ++rewritten;
                break;
            case DwxDowngradeResult::Failed:
                std::fprintf(stderr, "%s: not written: %s\n", file.c_str(),
                             model.lastProblem.c_str());
                break;
            case DwxDowngradeResult::Kept:
                break;
            }
        });
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s: not searched: %s\n", folder, error.what());
        return 1;
    }
    // The drawings count includes every matched file, whether it was kept, rewritten or failed.
    std::printf("%d drawings, %d rewritten as version 203\n", drawings, rewritten);
    return 0;
}

} // namespace

// Each command needs an exact argument count. A known command with the wrong count falls through
// to Usage and exits with 2.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "info") == 0) {
        return Info(argv[2]);
    }
    if (argc == 5 && std::strcmp(argv[1], "convert") == 0) {
        return Convert(argv[2], argv[3], argv[4]);
    }
    if (argc == 3 && std::strcmp(argv[1], "downgrade") == 0) {
        return Downgrade(argv[2]);
    }
    return Usage();
}
