/*
 * Loads and saves the DWX drawing held in a KlasaDwx. LoadFromFile first probes the file with
 * ReadFileVersion, which also sets `version`, and then hands the file to the reader for that
 * version. When a reader raises DwxError or runs out of memory, the object is emptied through
 * ForgetFileContent and the reason goes into `lastProblem`. SaveToFile maps the request to version
 * 202, 203 or 204 and checks the model against it. It then writes through a DwxByteWriter into a
 * DwxFileReplacement and changes `version` only once the commit has succeeded. Both LoadFromFile
 * and SaveToFile clear `lastProblem` first.
 */
#include "installer/dwx/Klasadwx.h"

#include "installer/dwx/DwxByteReader.h"
#include "installer/dwx/DwxByteWriter.h"
#include "installer/dwx/DwxError.h"
#include "installer/dwx/DwxFileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path PathOf(const UnicodeString& path) {
    return fs::path(path.ToUtf8());
}

} // namespace

int KlasaDwx::ReadFileVersion(const UnicodeString& path) {
    return ReadFileVersion(PathOf(path));
}

int KlasaDwx::ReadFileVersion(const fs::path& file) {
    std::error_code error;
    // The error_code overload reports failure instead of throwing, so a path that cannot be
    // examined counts as missing and gives -1.
    if (!fs::exists(file, error)) {
        return -1;
    }
    std::FILE* stream = OpenRegularFileForReading(file);
    if (!stream) {
        // EINVAL is read as the path not being a regular file; any other open failure leaves
        // `lastProblem` as it was.
        if (errno == EINVAL) {
            lastProblem = "not a regular file";
        }
        return -1;
    }
    unsigned char magic[3] = {};
    int answer = -1;
    if (std::fread(magic, 1, 3, stream) == 3 && magic[0] == 'D' && magic[1] == 'W' &&
        magic[2] == 'X') {
        // A file of the bare magic keeps the object's version; its reader then finds it
        // truncated.
        unsigned char versionByte = version;
        if (std::fread(&versionByte, 1, 1, stream) == 1) {
            version = versionByte;
        }
        answer = version;
    }
    std::fclose(stream);
    return answer;
}

int KlasaDwx::LoadFromFile(const UnicodeString& path) {
    return LoadFromFile(PathOf(path));
}

int KlasaDwx::LoadFromFile(const fs::path& file) {
    lastProblem.clear();
    // Besides telling a DWX file apart, this sets `version`, which the switch below reads.
    if (ReadFileVersion(file) < 0) {
        if (lastProblem.empty()) {
            lastProblem = "not a DWX file";
        }
        return 0;
    }
    try {
        switch (version) {
        case 201:
            LoadV201(file);
            break;
        case 202:
            LoadV202(file);
            break;
        case 203:
            LoadV203(file);
            break;
        case 204:
            LoadV204(file);
            break;
        case 0:
            // Its answer could not be told from a refusal, so it is one, with its reason.
            lastProblem = "the version byte 0 names no DWX version";
            break;
        // Any other version byte loads nothing and is returned as it is: 205 answers 205.
        default:
            break;
        }
    } catch (const DwxError& refused) {
        ForgetFileContent();
        lastProblem = refused.what();
        return 0;
    } catch (const std::bad_alloc&) {
        // Every count was checked against the file, so this is a file too large for the
        // memory there is, and refused like any file that cannot be read whole.
        ForgetFileContent();
        // ForgetFileContent has just moved every list into the spare lists, so only this call
        // actually frees their memory.
        ReleaseSpareLists();
        lastProblem = "the drawing needs more memory than the process can have";
        return 0;
    }
    return version;
}

bool KlasaDwx::OpenForReading(DwxByteReader& in, const fs::path& file) {
    if (in.Open(file)) {
        return true;
    }
    lastProblem = "the file could not be opened for reading";
    return false;
}

void KlasaDwx::EmptyListsBeforeLoad() {
    // The face and vertex lists keep their memory for the next load: most of a load's time is
    // the kernel handing out fresh pages, which a list that was filled before does not need.
    for (vcF& faces : definition.meshFaces) {
        faces.clear();
        // Each mesh adds one entry to the spare list, and the loop leaves a moved-from list behind
        // in `definition`, which the clear() calls below then drop.
        spareFaceLists_.push_back(std::move(faces));
    }
    for (vcV& vertices : definition.meshVertices) {
        vertices.clear();
        spareVertexLists_.push_back(std::move(vertices));
    }
    definition.meshFaces.clear();
    definition.meshVertices.clear();
    definition.meshNames.clear();
    definition.circleNames.clear();
    definition.lineNames.clear();
    definition.polylineNames.clear();
    definition.meshValues.clear();
}

void KlasaDwx::ReleaseSpareLists() {
    // Assigning an empty vector frees the capacity, where clear() would keep it.
    spareFaceLists_ = {};
    spareVertexLists_ = {};
}

void KlasaDwx::ForgetFileContent() {
    EmptyListsBeforeLoad();
    DefinicjaObiektu& d = definition;
    d.arcNames.clear();
    d.polylines.clear();
    d.circles.clear();
    d.lines.clear();
    d.arcs.clear();
    d.lineValues.clear();
    d.circleValues.clear();
    d.polylineValues.clear();
    d.arcValues.clear();
    d.dimensions = {};
    faceFlags.clear();
    // A `version` of 0 marks an object with no content, and LoadFromFile then returns it as 0.
    version = 0;
    dimensionTenths = {};
    dimensions = {};
    scale = 1.0f;
}

bool KlasaDwx::SaveToFile(const UnicodeString& path, uint8_t requestedVersion) {
    return SaveToFile(PathOf(path), requestedVersion);
}

bool KlasaDwx::SaveToFile(const fs::path& file, uint8_t requestedVersion) {
    lastProblem.clear();
    if (definition.meshFaces.empty()) {
        lastProblem = "the object has no mesh; nothing was written";
        return false;
    }
    const uint8_t chosen = requestedVersion != 0 ? requestedVersion : version;
    // For example, request 0 with `version` 201 gives chosen 201 and writes 202, and a request of
    // 250 writes 204.
    const int fileVersion = chosen <= 202 ? 202 : chosen == 203 ? 203 : 204;
    try {
        // This check runs before the replacement is created, so a model that is refused leaves no
        // temporary file.
        CheckWritable(fileVersion);
        DwxFileReplacement replacement(file);
        DwxByteWriter out(replacement.Stream());
        switch (fileVersion) {
        case 202:
            SaveV202(out);
            break;
        case 203:
            SaveV203(out);
            break;
        default:
            SaveV204(out);
            break;
        }
        // The buffered bytes have to reach the temporary file before Commit closes and renames it.
        out.Flush();
        replacement.Commit();
    } catch (const DwxError& refused) {
        lastProblem = refused.what();
        return false;
    } catch (const std::bad_alloc&) {
        lastProblem = "the file needs more memory than the process can have; nothing was written";
        return false;
    }
    // This is reached only after Commit succeeded; every failure returns earlier with `version`
    // unchanged.
    version = chosen;
    return true;
}
