/*
 * Turns title paths, which may use backslashes and the wrong letter case, into paths of existing
 * files. It walks the components one folder at a time and takes each name exactly or, failing
 * that, through a case-insensitive directory scan. resolve_under also refuses absolute names,
 * drive letters and ".." components. It then compares the real paths of the root and the result.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/title_file.h"

namespace platform {

namespace {
// Empty components are dropped, so "a//b\c" gives {"a","b","c"}; a leading slash is lost, so
// callers track whether the path was absolute.
std::vector<std::string> split(const std::string& p) {
    std::vector<std::string> parts;
    std::string cur;
    for (char ch : p) {
        if (ch == '/' || ch == '\\') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

bool exists(const std::string& p) {
    struct stat st;
    // lstat counts a dangling symbolic link as an exact match.
    return ::lstat(p.c_str(), &st) == 0;
}

// Finds `name` in folder `dir`, exactly or ignoring case.
std::string match_in(const std::string& dir, const std::string& name) {
    std::string exact = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
    if (name == "." || name == ".." || exists(exact)) return exact;
    // An empty dir means the current folder, so it is listed as ".".
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return exact;
    std::string found;
    // The first case-insensitive match in readdir order wins, and that order is not fixed when
    // several names differ only in case.
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    // With no match the exact path is still returned, so later components keep extending it.
    if (found.empty()) return exact;
    return dir.empty() ? found : (dir == "/" ? "/" + found : dir + "/" + found);
}
}  // namespace

std::string resolve_path(const std::string& path) {
    bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
    std::string cur = absolute ? "/" : "";
    // For example "\Sfondi\X.BMP" starts at "/", becomes "/sfondi" if that folder exists, then
    // "/sfondi/x.bmp".
    for (const std::string& part : split(path)) cur = match_in(cur, part);
    return cur;
}

std::string absolute_path(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec || here.empty()) return {};
    return path.empty() ? here.string() : (here / path).string();
}

bool file_readable(const std::string& path) { return title_file_readable(path); }

std::optional<std::string> resolve_under(const std::string& root, const std::string& name) {
    // Name must be relative and must not climb out.
    if (name.empty() || name[0] == '/' || name[0] == '\\') return std::nullopt;
    if (name.size() >= 2 && name[1] == ':') return std::nullopt;  // a drive letter
    // An empty root resolves relative to ".", so results look like "./name".
    std::string cur = root.empty() ? "." : root;
    for (const std::string& part : split(name)) {
        if (part == "..") return std::nullopt;
        if (part == ".") continue;
        cur = match_in(cur, part);
    }
    // Symbolic links must not lead outside either.
    char root_real[PATH_MAX], file_real[PATH_MAX];
    // When either realpath fails, for instance because the file does not exist, no containment
    // check is made and cur is returned.
    if (::realpath((root.empty() ? "." : root).c_str(), root_real) && ::realpath(cur.c_str(), file_real)) {
        std::string r(root_real), f(file_real);
        // The prefix must end at a component boundary: root "/a/b" refuses "/a/bc" but accepts
        // "/a/b/c", and root "/" accepts every path.
        if (f.compare(0, r.size(), r) != 0 || (f.size() > r.size() && f[r.size()] != '/' && r != "/"))
            return std::nullopt;
    }
    return cur;
}

}  // namespace platform
