/*
 * Gives Linux folders Windows drive letters and answers drive type and disk space questions with
 * them. A DriveMap comes from the drive list in the variable env::kDrives names, when that is set.
 * Otherwise it comes from /proc/self/mountinfo, where the root is C: and usable mounts take D:
 * onward in mount order. CurrentDriveMap caches both under one mutex and returns a copy.
 * GetDriveType and GetDiskSpace find a drive by letter, or by the longest folder holding the
 * current directory, and report on its folder.
 */
#include "platform/win/DriveMap.h"

#include "platform/win/Environment.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace win {
namespace {

const std::set<std::string> kDiskFileSystems = {"ext2",    "ext3",  "ext4",     "xfs",      "btrfs",
                                                "vfat",    "msdos", "exfat",    "ntfs",     "ntfs3",
                                                "fuseblk", "f2fs",  "jfs",      "reiserfs", "zfs",
                                                "hfsplus", "apfs",  "bcachefs", "nilfs2"};
const std::set<std::string> kNetworkFileSystems = {
    "nfs",  "nfs4",      "cifs",           "smb3", "smbfs", "fuse.sshfs",  "sshfs",      "afs",
    "ceph", "glusterfs", "fuse.glusterfs", "9p",   "davfs", "fuse.davfs2", "fuse.rclone"};
const std::set<std::string> kOpticalFileSystems = {"iso9660", "udf"};
const std::set<std::string> kMemoryFileSystems = {"tmpfs", "ramfs"};

// Mount points below these hold the system's own machinery, never a user's disk.
bool IsSystemMountPoint(const std::string& point) {
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/lib"}) {
        std::string p = prefix;
        if (point == p || point.rfind(p + "/", 0) == 0)
            return !(point.rfind("/run/media/", 0) == 0);
    }
    return false;
}

// mountinfo escapes blanks and a few other bytes as \ooo.
std::string Unescape(const std::string& field) {
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Exactly three octal digits are needed: "a\040b" becomes "a b", while a lone or short
        // backslash is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) &&
            octal(field[i + 2]) && octal(field[i + 3])) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

DriveType TypeOfFileSystem(const std::string& fsType, const std::string& device,
                           const std::string& point, bool (*isRemovable)(const std::string&)) {
    if (kNetworkFileSystems.count(fsType))
        return kDriveRemote;
    if (kOpticalFileSystems.count(fsType))
        return kDriveCdRom;
    if (kMemoryFileSystems.count(fsType))
        return kDriveRamDisk;
    // Only /dev sources are asked about; a source such as "tmpfs" or a network share is not.
    if (isRemovable != nullptr && device.rfind("/dev/", 0) == 0 && isRemovable(device))
        return kDriveRemovable;
    if (point.rfind("/media/", 0) == 0 || point.rfind("/run/media/", 0) == 0)
        return kDriveRemovable;
    return kDriveFixed;
}

bool DeviceIsRemovable(const std::string& device) {
    // "/dev/sdb1" gives "sdb1"; the second path, the folder above it in sysfs, is tried when the
    // first gives no readable flag.
    std::string name = device.substr(device.rfind('/') + 1);
    for (const std::string& file : {"/sys/class/block/" + name + "/removable",
                                    "/sys/class/block/" + name + "/../removable"}) {
        std::ifstream in(file);
        int flag = 0;
        // A flag that reads as a number decides; if neither file gives one, the device counts as
        // not removable.
        if (in >> flag)
            return flag == 1;
    }
    return false;
}

std::optional<DriveType> KindFromWord(const std::string& word) {
    if (word == "fixed")
        return kDriveFixed;
    if (word == "removable")
        return kDriveRemovable;
    if (word == "network")
        return kDriveRemote;
    if (word == "optical")
        return kDriveCdRom;
    if (word == "ram")
        return kDriveRamDisk;
    return std::nullopt;
}

std::string WithoutTrailingSlash(std::string folder) {
    // "/" stays as it is; "/mnt//" becomes "/mnt".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

DriveMap DriveMap::FromMountInfo(const std::string& mountinfo,
                                 bool (*isRemovable)(const std::string& device)) {
    struct Mount {
        std::string point, fsType, device;
    };
    std::vector<Mount> mounts;
    std::istringstream lines(mountinfo);
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options [optional...] - fstype source options
        std::istringstream fields(line);
        std::string id, parent, numbers, root, point, field;
        if (!(fields >> id >> parent >> numbers >> root >> point))
            continue;
        // Skips the optional fields up to the "-" separator; a line without it has no file-system
        // type and is dropped.
        while (fields >> field && field != "-") {
        }
        Mount mount{Unescape(point), "", ""};
        if (!(fields >> mount.fsType))
            continue;
        fields >> mount.device;
        // A later mount on the same point hides the earlier one.
        std::erase_if(mounts, [&](const Mount& m) { return m.point == mount.point; });
        // Bind mounts of a sub-folder (a container's single files) are not disks.
        if (root != "/" && mount.point != "/")
            continue;
        // The erase comes before the bind-mount check, so a skipped bind mount still hides what
        // was mounted on its point before.
        mounts.push_back(mount);
    }

    DriveMap map;
    // C: is the root even when no mount of / is listed; a tmpfs or ramfs root makes it a RAM disk.
    Drive system{'C', "/", kDriveFixed};
    for (const Mount& m : mounts)
        if (m.point == "/")
            system.type = kMemoryFileSystems.count(m.fsType) ? kDriveRamDisk : kDriveFixed;
    map.drives_.push_back(system);
    char next = 'D';
    for (const Mount& m : mounts) {
        // Letters stop at Z: at most 23 mounts get D: to Z:, and later ones get none.
        if (next > 'Z')
            break;
        if (m.point == "/" || IsSystemMountPoint(m.point))
            continue;
        if (!kDiskFileSystems.count(m.fsType) && !kNetworkFileSystems.count(m.fsType) &&
            !kOpticalFileSystems.count(m.fsType))
            continue;
        // With /home on ext4 and a stick on vfat at /media/u/stick, listed in that order, /home
        // becomes D: (fixed unless its device reports removable) and the stick becomes E:,
        // removable.
        map.drives_.push_back(
            {next++, m.point, TypeOfFileSystem(m.fsType, m.device, m.point, isRemovable)});
    }
    return map;
}

std::optional<DriveMap> DriveMap::FromDriveList(const std::string& text, std::string& error) {
    DriveMap map;
    std::istringstream entries(text);
    std::string entry;
    // Entries are split on ';' and empty ones are skipped: "d=removable:/mnt/usb/;E=/srv" gives D:
    // removable at /mnt/usb and E: fixed at /srv.
    while (std::getline(entries, entry, ';')) {
        if (entry.empty())
            continue;
        if (entry.size() < 3 || !std::isalpha(static_cast<unsigned char>(entry[0])) ||
            entry[1] != '=') {
            error = "entry \"" + entry + "\" is not LETTER=folder";
            return std::nullopt;
        }
        Drive drive{static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0]))), "",
                    kDriveFixed};
        std::string rest = entry.substr(2);
        // A folder not starting with '/' must be preceded by a kind word and a colon; the size
        // check above keeps rest from being empty here.
        if (rest.front() != '/') {
            size_t colon = rest.find(':');
            std::optional<DriveType> kind =
                colon == std::string::npos ? std::nullopt : KindFromWord(rest.substr(0, colon));
            if (!kind) {
                error = "entry \"" + entry + "\" has an unknown drive kind";
                return std::nullopt;
            }
            drive.type = *kind;
            rest = rest.substr(colon + 1);
        }
        if (rest.empty() || rest.front() != '/') {
            error = "entry \"" + entry + "\" does not name an absolute folder";
            return std::nullopt;
        }
        // Letters are compared in upper case, so "d=" and "D=" clash.
        if (map.Find(drive.letter)) {
            error = std::string("drive ") + drive.letter + ": is given twice";
            return std::nullopt;
        }
        drive.folder = WithoutTrailingSlash(rest);
        map.drives_.push_back(drive);
    }
    // Drives are sorted by letter whatever order they were given in; an empty list gives a map
    // with no drives, not even C:.
    std::sort(map.drives_.begin(), map.drives_.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return map;
}

const Drive* DriveMap::Find(char letter) const {
    // Lookups ignore case: 'c' finds C:.
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (const Drive& drive : drives_)
        if (drive.letter == upper)
            return &drive;
    return nullptr;
}

const Drive* DriveMap::DriveOfPath(const std::string& path) const {
    if (path.empty() || path.front() != '/')
        return nullptr;
    const Drive* best = nullptr;
    for (const Drive& drive : drives_) {
        const std::string& folder = drive.folder;
        // A folder holds the path when it is "/" or a whole leading part of it. With C:/ and
        // D:/home, "/home/u" goes to D: and "/homely" to C:, and the longest holder wins.
        bool holds = folder == "/" || path == folder ||
                     (path.rfind(folder, 0) == 0 && path.size() > folder.size() &&
                      path[folder.size()] == '/');
        if (holds && (best == nullptr || folder.size() > best->folder.size()))
            best = &drive;
    }
    return best;
}

DriveMap CurrentDriveMap() {
    static std::mutex mutex;
    static std::optional<DriveMap> fromMounts;
    static std::string lastDriveList;
    static DriveMap fromDriveList;
    // Both caches are read and filled under the lock, and a copy is returned so callers need no
    // lock.
    std::lock_guard lock(mutex);
    if (auto driveList = env::Get(env::kDrives)) {
        // The list is parsed again only when the variable's text changes, so a bad list is
        // reported once per value and stands as an empty map.
        if (*driveList != lastDriveList) {
            lastDriveList = *driveList;
            std::string error;
            std::optional<DriveMap> parsed = DriveMap::FromDriveList(*driveList, error);
            if (!parsed)
                std::fprintf(stderr, "%s: %s; no drives are known\n", env::kDrives, error.c_str());
            fromDriveList = parsed ? *parsed : DriveMap();
        }
        return fromDriveList;
    }
    // Mounts are read once per process; mounts and unmounts after that are not seen.
    if (!fromMounts) {
        std::ifstream in("/proc/self/mountinfo");
        std::stringstream text;
        text << in.rdbuf();
        fromMounts = DriveMap::FromMountInfo(text.str(), &DeviceIsRemovable);
    }
    return *fromMounts;
}

DriveType GetDriveType(const std::string& root) {
    if (root.empty() || !std::isalpha(static_cast<unsigned char>(root[0])))
        return kDriveNoRootDir;
    // "C", "C:" and "C:\" are all accepted; a second character must be a colon.
    if (root.size() > 1 && root[1] != ':')
        return kDriveNoRootDir;
    DriveMap map = CurrentDriveMap();
    const Drive* drive = map.Find(root[0]);
    // A drive whose folder is not a directory right now counts as having no root.
    if (drive == nullptr || !IsDirectory(drive->folder))
        return kDriveNoRootDir;
    return drive->type;
}

std::optional<DiskSpace> GetDiskSpace(int driveNumber) {
    DriveMap map = CurrentDriveMap();
    const Drive* drive = nullptr;
    // 0 stands for the drive of the current directory, and 1 to 26 for A: to Z:, so 3 is C:.
    if (driveNumber == 0) {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd) != nullptr)
            drive = map.DriveOfPath(cwd);
    } else if (driveNumber >= 1 && driveNumber <= 26) {
        drive = map.Find(static_cast<char>('A' + driveNumber - 1));
    }
    if (drive == nullptr)
        return std::nullopt;
    return GetDiskSpaceAt(drive->folder);
}

std::optional<DiskSpace> GetDiskSpaceAt(const std::string& path) {
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) != 0)
        return std::nullopt;
    auto bytes = [&](fsblkcnt_t blocks) {
        // f_frsize is the unit of the block counts: 1000 blocks of 4096 bytes give 4096000.
        return static_cast<int64_t>(blocks) * static_cast<int64_t>(st.f_frsize);
    };
    // Built from f_bavail (free to unprivileged users), f_blocks (size) and f_bfree (all free), in
    // that order.
    return DiskSpace{bytes(st.f_bavail), bytes(st.f_blocks), bytes(st.f_bfree)};
}

} // namespace win
