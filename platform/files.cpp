// Files as the game names them: backslash paths resolved component by
// component without regard to case, drive letters that name nothing,
// wildcard listings, folders, read-only mappings and the atomic replace.
#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

// Lets code written for Windows paths work on a case-sensitive Linux file system. The functions
// that take a path pass it through ResolvePath first, which walks it from the left and asks
// FindEntry for the real spelling of each component. An empty result means that the path names
// nothing, and callers turn it into their own failure value before any system call. FindFiles
// lists a folder resolved this way and filters the names with Match. A mapping from
// MapFileReadOnly belongs to the caller until UnmapFile.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of `folder` named `name` in any case: the exact name when it
// exists, else the first case-insensitive match in name order; empty when none.
std::string FindEntry(const std::string& folder, const std::string& name) {
    // ResolvePath passes a folder that is empty or ends in a slash, so folder + name is a whole
    // path. Only opendir needs "." for the empty one.
    const std::string dir = folder.empty() ? "." : folder;
    if (Exists(folder + name)) return name;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        // readdir gives no fixed order, so the smallest name by byte value wins: with "SAVE" and
        // "Save" on disk, "save" finds "SAVE".
        if (::strcasecmp(e->d_name, name.c_str()) == 0 &&
            (found.empty() || std::strcmp(e->d_name, found.c_str()) < 0)) {
            found = e->d_name;
        }
    }
    ::closedir(d);
    return found;
}

bool HasDrive(const char* path) { return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':'; }

// `*` any run, `?` one character, without regard to case.
bool Match(const char* pattern, const char* name) {
    // The last `*` seen and the place in the name where its run currently ends. On a mismatch the
    // run grows by one character and matching restarts after the star. For "*.arm" on "a.b.arm",
    // the first dot fits but "b" does not, so the run grows to "a.b" and the rest matches.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '?' ||
            (*pattern && *pattern != '*' &&
             std::tolower(static_cast<unsigned char>(*pattern)) == std::tolower(static_cast<unsigned char>(*name)))) {
            ++pattern;
            ++name;
        } else if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // Pattern left over after the name has ended is a mismatch: "a?" does not match "a", while
    // "a*" does.
    return *pattern == '\0';
}

}  // namespace

std::string ResolvePath(const char* path) {
    if (!path || !*path) return {};
    // There are no drives: a drive path resolves to nothing that exists.
    if (HasDrive(path)) return {};
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    std::string out;
    size_t i = 0;
    if (p[0] == '/') {
        out = "/";
        i = 1;
    }
    bool resolving = true;  // once a component is missing, the rest stays as written
    while (i < p.size()) {
        size_t end = p.find('/', i);
        std::string comp = p.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (!comp.empty()) {
            // "." and ".." are copied as they are, without a folder search.
            if (resolving && comp != "." && comp != "..") {
                std::string found = FindEntry(out, comp);
                // A missing component ends the lookups, so a new file in an existing folder gets
                // that folder's real spelling and its own name as given.
                if (found.empty()) {
                    resolving = false;
                } else {
                    comp = found;
                }
            }
            out += comp;
        }
        if (end == std::string::npos) break;
        // Adds a single slash even where the path has several in a row; a trailing one is kept, so
        // "save\" becomes "save/".
        if (!out.empty() && out.back() != '/') out += '/';
        i = end + 1;
    }
    return out;
}

FILE* OpenFile(const char* path, const char* mode) {
    if (!mode) return nullptr;
    std::string real = ResolvePath(path);
    // Covers a null or empty path and one with a drive letter.
    if (real.empty()) return nullptr;
    return std::fopen(real.c_str(), mode);
}

bool FileExists(const char* path) {
    std::string real = ResolvePath(path);
    struct stat st {};
    // Anything that is not a folder counts, not just regular files.
    return !real.empty() && ::stat(real.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsDirectory(const char* path) {
    std::string real = ResolvePath(path);
    struct stat st {};
    return !real.empty() && ::stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectory(const char* path) {
    std::string real = ResolvePath(path);
    // The parent must exist already. If "Save" exists, asking for "SAVE" resolves to it and mkdir
    // fails.
    return !real.empty() && ::mkdir(real.c_str(), 0755) == 0;
}

bool DeleteFile(const char* path) {
    std::string real = ResolvePath(path);
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link is removed as a link and its target
    // stays.
    if (real.empty() || ::lstat(real.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(real.c_str()) == 0;
}

bool MoveFileReplace(const char* from, const char* to) {
    std::string a = ResolvePath(from);
    std::string b = ResolvePath(to);
    // A target that exists in another case is replaced under its existing spelling. rename does
    // not work across file systems, so both paths must be on the same one.
    return !a.empty() && !b.empty() && std::rename(a.c_str(), b.c_str()) == 0;
}

int64_t FileSize(FILE* file) {
    if (!file) return -1;
    struct stat st {};
    // Leaves the stream position alone. Bytes still in the stdio buffer are not counted until they
    // are flushed.
    if (::fstat(::fileno(file), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool FindFiles(const char* folder, const char* pattern, std::vector<FindData>* out) {
    if (!folder || !pattern || !out) return false;
    // Past this point a failure leaves the list empty; a null argument returns before it is
    // touched.
    out->clear();
    // An empty folder is the current one.
    std::string real = *folder ? ResolvePath(folder) : std::string("./");
    if (real.empty()) return false;
    if (real.back() != '/') real.push_back('/');
    DIR* d = ::opendir(real.c_str());
    if (!d) return false;
    // "*.*" names every entry, also those without a dot, as on Windows.
    const bool all = std::strcmp(pattern, "*.*") == 0;
    while (dirent* e = ::readdir(d)) {
        if (!all && !Match(pattern, e->d_name)) continue;
        struct stat st {};
        // Follows links; an entry that has vanished since readdir or a link without a target is
        // skipped, not an error.
        if (::stat((real + e->d_name).c_str(), &st) != 0) continue;
        FindData fd;
        fd.name = e->d_name;
        fd.attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        fd.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
        fd.writeTime = static_cast<int64_t>(st.st_mtime);
        out->push_back(std::move(fd));
    }
    ::closedir(d);
    std::sort(out->begin(), out->end(), [](const FindData& a, const FindData& b) {
        int c = ::strcasecmp(a.name.c_str(), b.name.c_str());
        // Names that differ only in case are ordered by their bytes, so the result does not depend
        // on readdir's order.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return true;
}

UINT GetDriveType(char) { return DRIVE_NO_ROOT_DIR; }

bool MapFileReadOnly(const char* path, MappedFile* out) {
    if (!out) return false;
    *out = MappedFile{};
    std::string real = ResolvePath(path);
    if (real.empty()) return false;
    int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // open also succeeds on a folder when only reading, so the type is checked here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (st.st_size == 0) {
        // Nothing to map: an empty file is a mapping of no bytes.
        static const uint8_t kNothing = 0;
        ::close(fd);
        // mmap refuses a length of 0. The non-null pointer tells an empty file from a failure, and
        // size 0 keeps UnmapFile from unmapping it.
        out->data = &kNothing;
        return true;
    }
    // The mapping stays valid after the descriptor is closed.
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) return false;
    out->data = static_cast<const uint8_t*>(p);
    out->size = static_cast<size_t>(st.st_size);
    return true;
}

void UnmapFile(MappedFile* file) {
    if (!file) return;
    if (file->data && file->size > 0) ::munmap(const_cast<uint8_t*>(file->data), file->size);
    *file = MappedFile{};
}

}  // namespace plat
