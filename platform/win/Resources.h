// The program's own resources, found by name and type, case-insensitively.
//
// The resources travel in a bundle (ResourceBundle.h) that tools/respack appends to the built
// program, so replacing what the program carries needs a repack, never a recompile. At run time
// the file is memory-mapped once and stays mapped, and the bytes handed out stay valid for the
// life of the process: a large resource's bytes are the mapping's, a small one's a copy read
// once from the file.
//
// Where the bundle is read from: the file given to SetResourceFile (tests), else
// $DBI_RESOURCE_FILE, else the running program (/proc/self/exe).
#pragma once

#include "platform/win/ResourceBundle.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace win {

inline constexpr const char* RT_RCDATA = "RCDATA";

// The bytes of resource `name` of `type`; nothing when there is none (or no usable bundle).
std::optional<std::span<const uint8_t>> FindResource(const std::string& name,
                                                     const std::string& type = RT_RCDATA);
// Reads `count` bytes of `bytes` (what FindResource gave), from `offset` within it, into
// `buffer` from the file rather than through the mapping, so that nothing of what was read stays
// in the process: for a large resource read once, such as an archive being copied out. False
// with errno set when the file cannot be read or the range lies outside `bytes`. Bytes that are
// a copy (a small resource) are copied from it.
bool ReadResourceBytes(std::span<const uint8_t> bytes, size_t offset, void* buffer, size_t count);
// Every resource of the bundle, in packed order.
std::vector<ResourceEntry> ListResources();
// Why the last lookup found no bundle at all ("" when it found one).
std::string ResourceError();

// Reads resources from `path` from now on; "" goes back to the default.
void SetResourceFile(const std::string& path);

} // namespace win
