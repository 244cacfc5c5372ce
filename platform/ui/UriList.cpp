/*
 * Turns text/uri-list data into local file names. Each line has a trailing carriage return cut,
 * and comment lines are skipped. The rest go through FileOfUri, which checks the scheme and host
 * and percent-decodes the path. It keeps the path only if its bytes come back unchanged through
 * UnicodeString.
 */
#include "platform/ui/UriList.h"

#include <cctype>
#include <optional>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::optional<std::string> PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A '%' needs two more characters after it, so "%4" at the end or a non-hex digit rejects
        // the whole URI; "%41" gives 4 * 16 + 1 = 65.
        const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::optional<UnicodeString> FileOfUri(std::string uri) {
    static const std::string scheme = "file:";
    if (uri.size() < scheme.size() || uri.compare(0, scheme.size(), scheme) != 0)
        return std::nullopt;
    uri.erase(0, scheme.size());
    if (uri.compare(0, 2, "//") == 0) {
        const size_t path = uri.find('/', 2);
        if (path == std::string::npos)
            return std::nullopt;
        const std::string host = uri.substr(2, path - 2);
        if (!host.empty() && host != "localhost")
            return std::nullopt;
        uri.erase(0, path);
    }
    if (uri.empty() || uri[0] != '/')
        return std::nullopt;
    std::optional<std::string> path = PercentDecoded(uri);
    // A decoded %00 drops the whole URI.
    if (!path || path->find('\0') != std::string::npos)
        return std::nullopt;
    UnicodeString name = UnicodeString::FromUtf8(*path);
    // A path whose bytes do not come back unchanged through the conversion is left out.
    if (name.ToUtf8() != *path)
        return std::nullopt;
    return name;
}

} // namespace

std::vector<UnicodeString> FilesOfUriList(const std::string& list, size_t maxFiles) {
    std::vector<UnicodeString> files;
    size_t start = 0;
    while (start < list.size() && files.size() < maxFiles) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos)
            end = list.size();
        std::string line = list.substr(start, end - start);
        // start moves past the newline; after a last line with no newline it passes the end of the
        // list and the loop stops.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (std::optional<UnicodeString> file = FileOfUri(line))
            files.push_back(*file);
    }
    return files;
}
