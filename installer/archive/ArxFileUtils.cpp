/*
 * Path arithmetic over "/"-delimited UnicodeString paths, which index from 1 for both characters
 * and SubString, plus thin wrappers over std::filesystem and the platform layer for file tests,
 * deletion and folder creation. ExtractPathDrive finds a drive or "//server/share" prefix, and
 * IsRootedPath and RelativePathBetween build on it. NormalizeDotSegments splits the text after the
 * prefix into pieces, rewrites them and joins them again. The file tests use the error_code
 * overloads, so a failing query yields false instead of throwing; only CreateFolderChain raises,
 * and only for an empty path.
 */
#include "installer/archive/ArxFileUtils.h"

#include "installer/archive/ArxStrings.h"
#include "platform/rtl/Paths.h"
#include "platform/win/ExclusiveFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The delimiter as a string, for Pos, LastDelimiter, SplitAt, JoinWith and appends.
const UnicodeString kDelimiter(u"/");

fs::path FsPath(const UnicodeString& name) {
    return fs::path(NativePath(name));
}

bool IsDriveLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

bool ArxFileExists(const UnicodeString& name) {
    if (name.IsEmpty())
        return false;
    std::error_code error;
    auto status = fs::status(FsPath(name), error);
    // A status error, such as a denied lookup, reports false, as does a folder.
    return !error && fs::exists(status) && !fs::is_directory(status);
}

bool ArxFolderExists(const UnicodeString& name) {
    if (name.IsEmpty())
        return false;
    std::error_code error;
    return fs::is_directory(FsPath(name), error);
}

bool ArxDeleteFile(const UnicodeString& name) {
    std::error_code error;
    // fs::remove also removes an empty folder; it returns false when nothing stood there.
    return !name.IsEmpty() && fs::remove(FsPath(name), error) && !error;
}

bool ArxEntryExists(const UnicodeString& name) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as existing.
    return !name.IsEmpty() && fs::exists(fs::symlink_status(FsPath(name), error));
}

bool ArxRemoveFile(const UnicodeString& name) {
    return !name.IsEmpty() && win::RemoveFileEntry(NativePath(name));
}

UnicodeString EnsureTrailingBackslash(const UnicodeString& path) {
    // Only the last character is checked. An empty path becomes "/", and "a//" stays as it is.
    if (!path.IsEmpty() && path[path.Length()] == kArxPathDelimiter)
        return path;
    return path + kDelimiter;
}

UnicodeString StripTrailingBackslash(const UnicodeString& path) {
    // Removes a single delimiter: "a//" becomes "a/".
    if (!path.IsEmpty() && path[path.Length()] == kArxPathDelimiter)
        return path.SubString(1, path.Length() - 1);
    return path;
}

UnicodeString ExtractPathDrive(const UnicodeString& path) {
    // "C:foo" gives "C:".
    if (path.Length() >= 2 && path[2] == u':' && IsDriveLetter(path[1]))
        return path.SubString(1, 2);
    if (path.Length() >= 2 && path[1] == kArxPathDelimiter && path[2] == kArxPathDelimiter) {
        // "//server/share": up to, not including, the delimiter after the share.
        int i = 3, delimiters = 0;
        while (i < path.Length() && delimiters < 2) {
            if (path[i] == kArxPathDelimiter)
                ++delimiters;
            if (delimiters < 2)
                ++i;
        }
        // Example: "//srv/share/x" stops at the delimiter at position 12, which this step backs
        // off to 11, giving "//srv/share". "//srv/share" runs off its end at 11 and gives the
        // same. "//srv" gives "//srv".
        if (i <= path.Length() && path[i] == kArxPathDelimiter)
            --i;
        return path.SubString(1, i);
    }
    return UnicodeString();
}

bool IsRootedPath(const UnicodeString& path) {
    // The position after the drive: "C:/x" looks at 3, "/x" at 1 and "//srv/share/x" at 12, all
    // rooted. "C:x" is not rooted.
    int next = ExtractPathDrive(path).Length() + 1;
    return next <= path.Length() && path[next] == kArxPathDelimiter;
}

UnicodeString NormalizeDotSegments(const UnicodeString& path) {
    // Pos gives 0 when the text is absent, so a path with no colon is rooted exactly when it
    // starts with the delimiter.
    int colon = path.Pos(u":");
    int delimiter = path.Pos(kDelimiter);
    bool rooted = delimiter == colon + 1;
    int prefixLength = colon;
    if (rooted)
        prefixLength = path.str().starts_with(u"//") ? 2 : delimiter;
    UnicodeString prefix = path.SubString(1, prefixLength);
    UnicodeString rest = path.SubString(prefixLength + 1, path.Length());

    TArxStringList pieces = SplitAt(rest, kDelimiter, true);
    size_t i = 0;
    while (i < pieces.size()) {
        const UnicodeString& piece = pieces[i];
        // A doubled delimiter names the same folder as a single one; only a trailing one is
        // kept, as the mark of a folder path.
        bool doubled = piece.IsEmpty() && i + 1 < pieces.size();
        // Example: "a/./b/../c" gives pieces a . b .. c. The "." goes, then ".." removes itself
        // and "b", leaving "a/c".
        if (piece == UnicodeString(u".") || doubled) {
            pieces.erase(pieces.begin() + static_cast<ptrdiff_t>(i));
        } else if (piece == UnicodeString(u"..")) {
            // A leading ".." of an unrooted path, or one after another kept "..", cannot be
            // collapsed and stays: "../../x" is unchanged. In a rooted path it is dropped: "/../x"
            // gives "/x".
            if (!rooted && (i == 0 || pieces[i - 1] == UnicodeString(u".."))) {
                ++i;
                continue;
            }
            pieces.erase(pieces.begin() + static_cast<ptrdiff_t>(i));
            if (i > 0) {
                pieces.erase(pieces.begin() + static_cast<ptrdiff_t>(i - 1));
                --i;
            }
        } else {
            ++i;
        }
    }
    UnicodeString result = prefix + JoinWith(pieces, kDelimiter, true);
    // A path that collapses to nothing, such as "a/..", becomes ".".
    if (prefix.IsEmpty() && result.IsEmpty())
        return u".";
    return result;
}

UnicodeString NormalizeFolderPath(const UnicodeString& path) {
    std::u16string text = path.str();
    // Backslashes are turned into "/" only after a drive letter: "D:\x\.\y" becomes "D:/x/y",
    // while "a\b" keeps its backslash.
    if (text.size() >= 2 && text[1] == u':' && IsDriveLetter(text[0]))
        std::replace(text.begin(), text.end(), u'\\', kArxPathDelimiter);
    return NormalizeDotSegments(UnicodeString(std::move(text)));
}

UnicodeString RelativePathBetween(const UnicodeString& origin, const UnicodeString& target) {
    UnicodeString from = NormalizeDotSegments(origin);
    UnicodeString to = NormalizeDotSegments(target);
    UnicodeString fromDrive = ExtractPathDrive(from);
    UnicodeString toDrive = ExtractPathDrive(to);

    if (target.IsEmpty() || ArxSameText(from, to))
        return u".";
    if (origin.IsEmpty())
        return to;
    // The normalized target is returned whole when it names a drive that origin lacks or differs
    // from.
    if (!toDrive.IsEmpty() && (fromDrive.IsEmpty() || !ArxSameText(fromDrive, toDrive)))
        return to;
    bool toStartsWithSingleDelimiter = to.Length() >= 1 && to[1] == kArxPathDelimiter &&
                                       !(to.Length() >= 2 && to[2] == kArxPathDelimiter);
    // Example: from "C:/a" to "/x" gives "C:/x".
    if (!fromDrive.IsEmpty() && toStartsWithSingleDelimiter)
        return fromDrive + to;
    if (IsRootedPath(from) && !IsRootedPath(to)) {
        UnicodeString tail = to;
        if (!tail.IsEmpty() && tail[1] == kArxPathDelimiter)
            tail = tail.SubString(2, tail.Length());
        // Example: from "/a" to "b" gives "/a/b".
        return EnsureTrailingBackslash(from) + tail;
    }

    TArxStringList fromPieces = SplitAt(from, kDelimiter, false);
    TArxStringList toPieces = SplitAt(to, kDelimiter, false);
    // Example: from "a/b/c" to "a/d" one piece is shared. The two "../" left over are stripped to
    // "../..", then "/d" is added, giving "../../d". From "a" to "a/b" the result is just "b".
    size_t common = 0;
    while (common < fromPieces.size() && common < toPieces.size() &&
           ArxSameText(fromPieces[common], toPieces[common]))
        ++common;
    UnicodeString result =
        StripTrailingBackslash(RepeatString(u"../", static_cast<int>(fromPieces.size() - common)));
    for (size_t i = common; i < toPieces.size(); ++i) {
        if (!result.IsEmpty())
            result += kDelimiter;
        result += toPieces[i];
    }
    return result;
}

UnicodeString ExtractFolderPart(const UnicodeString& path) {
    // LastDelimiter gives 0 when there is no delimiter, which makes the result empty. "a/b" gives
    // "a/".
    int last = path.LastDelimiter(kDelimiter);
    return path.SubString(1, last);
}

UnicodeString ExtractNamePart(const UnicodeString& path) {
    // With no delimiter this is the whole path.
    return path.SubString(path.LastDelimiter(kDelimiter) + 1, path.Length());
}

bool CreateFolderChain(const UnicodeString& path) {
    if (path.IsEmpty())
        throw EArxFileUtilsError("Unable to create directory");
    UnicodeString folder = StripTrailingBackslash(path);
    UnicodeString parent = ExtractFolderPart(folder);
    bool bareDrive = folder.Length() == 2 && folder[2] == u':';
    // A bare drive counts as present. "/" strips to empty, whose folder part is also empty, so it
    // stops here too.
    if (bareDrive || ArxFolderExists(folder) || parent == folder)
        return true;
    // Parents are created first, by recursion. The parent "a/" of "a/b" loses its delimiter on the
    // next call, and recursion ends at a name with no delimiter, whose parent is empty.
    if (!parent.IsEmpty() && !CreateFolderChain(parent))
        return false;
    std::error_code error;
    fs::create_directory(FsPath(folder), error);
    // An entry of that name already standing there counts as done, as the platform's own
    // folder creation reports it.
    return !error || error == std::errc::file_exists;
}
