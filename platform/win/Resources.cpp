#include "platform/win/Resources.h"

#include "platform/win/CaseFold.h"
#include "platform/win/Environment.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {
namespace {

// One mapped file with its directory. Mappings are never released: the spans handed out
// point into them. The file stays open, so that a resource can also be read from it without
// the mapping (ReadResourceBytes), and is closed only with the process.
struct MappedBundle {
    const uint8_t* data = nullptr;
    size_t size = 0;
    int handle = -1;
    std::vector<ResourceEntry> entries;
    std::string error;
    // The small resources asked for, read from the file once, by their index in `entries`.
    std::mutex copiesMutex;
    std::map<size_t, std::unique_ptr<uint8_t[]>> copies;
};

// A resource up to this size is handed out as a copy read from the file. The system maps a
// file's pages into the process in large runs (2 MB at a time on some file systems), so reading
// a few bytes through the mapping makes the process megabytes larger, for as long as it runs.
constexpr uint64_t kCopiedResourceLimit = 1 << 20;

bool ReadAt(int handle, uint8_t* into, size_t count, off_t at) {
    while (count > 0) {
        const ssize_t got = ::pread(handle, into, count, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // The file was cut short under the mapping.
            if (got == 0)
                errno = EIO;
            return false;
        }
        into += got;
        at += got;
        count -= static_cast<size_t>(got);
    }
    return true;
}

struct ResourceState {
    std::mutex mutex;
    std::string chosenFile;
    std::map<std::string, std::shared_ptr<MappedBundle>> mapped; // by path, inode and time
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

std::string CurrentFile(const ResourceState& state) {
    if (!state.chosenFile.empty())
        return state.chosenFile;
    if (auto file = env::Get(env::kResourceFile))
        return *file;
    return "/proc/self/exe";
}

std::shared_ptr<MappedBundle> Map(const std::string& path) {
    auto bundle = std::make_shared<MappedBundle>();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        bundle->error = "cannot open " + path + ": " + std::strerror(errno);
        return bundle;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
        bundle->error = path + " is empty or cannot be examined";
        ::close(fd);
        return bundle;
    }
    void* view = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (view == MAP_FAILED) {
        bundle->error = "cannot map " + path + ": " + std::strerror(errno);
        ::close(fd);
        return bundle;
    }
    bundle->handle = fd;
    bundle->data = static_cast<const uint8_t*>(view);
    bundle->size = static_cast<size_t>(st.st_size);
    std::string error;
    if (auto entries = ParseResourceBundle({bundle->data, bundle->size}, error))
        bundle->entries = std::move(*entries);
    else
        bundle->error = path + ": " + error;
    // The directory was read through the mapping; what that brought into the process goes.
    ::madvise(view, bundle->size, MADV_DONTNEED);
    return bundle;
}

std::shared_ptr<MappedBundle> CurrentBundle() {
    ResourceState& state = State();
    std::lock_guard lock(state.mutex);
    std::string path = CurrentFile(state);
    struct stat st {};
    std::string key = path;
    if (::stat(path.c_str(), &st) == 0)
        key += "|" + std::to_string(st.st_ino) + "|" + std::to_string(st.st_size) + "|" +
               std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    auto& bundle = state.mapped[key];
    if (!bundle)
        bundle = Map(path);
    return bundle;
}

} // namespace

std::optional<std::span<const uint8_t>> FindResource(const std::string& name,
                                                     const std::string& type) {
    std::shared_ptr<MappedBundle> bundle = CurrentBundle();
    std::u16string wantedName = FoldCase(name), wantedType = FoldCase(type);
    for (size_t i = 0; i < bundle->entries.size(); ++i) {
        const ResourceEntry& entry = bundle->entries[i];
        if (FoldCase(entry.name) != wantedName || FoldCase(entry.type) != wantedType)
            continue;
        const std::span<const uint8_t> mapped(bundle->data + entry.offset, entry.size);
        if (entry.size == 0 || entry.size > kCopiedResourceLimit)
            return mapped;
        std::lock_guard lock(bundle->copiesMutex);
        auto& copy = bundle->copies[i];
        if (!copy) {
            auto bytes = std::make_unique<uint8_t[]>(entry.size);
            // Should the file not read, the mapping still gives the bytes.
            if (!ReadAt(bundle->handle, bytes.get(), entry.size, static_cast<off_t>(entry.offset)))
                return mapped;
            copy = std::move(bytes);
        }
        return std::span<const uint8_t>(copy.get(), entry.size);
    }
    return std::nullopt;
}

bool ReadResourceBytes(std::span<const uint8_t> bytes, size_t offset, void* buffer, size_t count) {
    if (offset > bytes.size() || count > bytes.size() - offset) {
        errno = EINVAL;
        return false;
    }
    // The bundle whose mapping holds the bytes: any mapped so far, as a resource file may have
    // been chosen since the bytes were found. Bytes in none of them are a copy already read.
    std::shared_ptr<MappedBundle> holder;
    {
        ResourceState& state = State();
        std::lock_guard lock(state.mutex);
        for (const auto& [key, bundle] : state.mapped)
            if (bundle && bundle->data && bytes.data() >= bundle->data &&
                bytes.data() + bytes.size() <= bundle->data + bundle->size) {
                holder = bundle;
                break;
            }
    }
    if (!holder) {
        std::memcpy(buffer, bytes.data() + offset, count);
        return true;
    }
    return ReadAt(holder->handle, static_cast<uint8_t*>(buffer), count,
                  static_cast<off_t>(bytes.data() - holder->data) + static_cast<off_t>(offset));
}

std::vector<ResourceEntry> ListResources() {
    return CurrentBundle()->entries;
}

std::string ResourceError() {
    return CurrentBundle()->error;
}

void SetResourceFile(const std::string& path) {
    ResourceState& state = State();
    std::lock_guard lock(state.mutex);
    state.chosenFile = path;
}

} // namespace win
