#include "platform/inet/url_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

// FNV-1a, 64 bits: spreads addresses over file names; the record decides equality.
uint64_t HashUrl(std::string_view url) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : url) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

bool MakeFolderPath(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

bool WriteWholeFile(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

UrlCacheC::UrlCacheC(std::string folder) : folder_(std::move(folder)) {}

std::string UrlCacheC::GetDefaultFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::string base;
    if (cache != nullptr && *cache == '/') {
        base = cache;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.cache";
    }
    return base + "/fetchmere/urlcache";
}

bool UrlCacheC::MakeFolder() const {
    return MakeFolderPath(folder_);
}

std::string UrlCacheC::GetEntryBase(std::string_view url) const {
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(HashUrl(url)));
    return folder_ + "/" + name;
}

bool UrlCacheC::Lookup(std::string_view url, UrlCacheEntryC* entry) const {
    const std::string base = GetEntryBase(url);
    std::ifstream record(base + ".rec", std::ios::binary);
    if (!record) {
        return false;
    }
    std::string recordedUrl;
    std::getline(record, recordedUrl);
    if (recordedUrl != url) {
        return false;
    }
    std::string headers((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
    struct stat info;
    if (stat((base + ".body").c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    entry->filePath = base + ".body";
    entry->headers = std::move(headers);
    return true;
}

bool UrlCacheC::AddEntry(std::string_view url, std::string_view body,
                         std::string_view headers) const {
    const std::string file = CreateEntryFile();
    if (file.empty()) {
        return false;
    }
    const int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && WriteWholeFile(fd, body);
    if (fd >= 0 && close(fd) != 0) {
        unlink(file.c_str());
        return false;
    }
    if (!written) {
        unlink(file.c_str());
        return false;
    }
    return CommitEntry(url, file, headers);
}

std::string UrlCacheC::CreateEntryFile() const {
    if (!MakeFolder()) {
        return {};
    }
    std::string path = folder_ + "/new-XXXXXX";
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    close(fd);
    return path;
}

bool UrlCacheC::CommitEntry(std::string_view url, const std::string& bodyFile,
                            std::string_view headers) const {
    const std::string base = GetEntryBase(url);
    const std::string recordFile = CreateEntryFile();
    bool committed = url.find_first_of("\r\n") == std::string_view::npos && !recordFile.empty();
    if (committed) {
        const int fd = open(recordFile.c_str(), O_WRONLY | O_CLOEXEC);
        committed =
            fd >= 0 && WriteWholeFile(fd, std::string(url) + "\n") && WriteWholeFile(fd, headers);
        committed = (fd >= 0 && close(fd) == 0) && committed;
    }
    // The old record goes first and the new one comes last, so that a record never stands beside
    // a body that is not its own.
    committed = committed && (unlink((base + ".rec").c_str()) == 0 || errno == ENOENT) &&
                rename(bodyFile.c_str(), (base + ".body").c_str()) == 0 &&
                rename(recordFile.c_str(), (base + ".rec").c_str()) == 0;
    if (!committed) {
        unlink(bodyFile.c_str());
        if (!recordFile.empty()) {
            unlink(recordFile.c_str());
        }
    }
    return committed;
}

}  // namespace platform
