#include "framework/net/VokZipExtractor.h"

#include <minizip/unzip.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "engine/platform/AtomicFileWrite.h"
#include "framework/util/VokCommonUtil.h"

namespace VokLib {

namespace {

const char* const kExtensions[] = {
    "png", "jpg", "jpeg", "bmp",  "gif",  "htm", "html",  "xml", "txt",     "plist",
    "csv", "tsv", "wav",  "wave", "mp3",  "ogg", "caf",   "aac", "m4v",     "mp4",
    "mov", "avi", "ts",   "tmx",  "ccbi", "dat", "pvrtc", "db",  "hogehoge"};

// Entry names are read into a buffer of this size; longer names are refused.
constexpr uLong kNameBufferSize = 2048;
// An entry's extra field is at most this long (its length is 16 bits).
constexpr uLong kExtraBufferSize = 65536;
// Reads of compressed data and writes of inflated data go in pieces of this size.
constexpr size_t kChunk = 64 * 1024;
// A 32-bit size with this value stands for one given in the ZIP64 extra field.
constexpr uint64_t kSizeInZip64 = 0xffffffffu;
constexpr unsigned kZip64ExtraId = 0x0001;
constexpr uint64_t kNoLimit = std::numeric_limits<uint64_t>::max();

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string join(const std::vector<std::string>& parts, size_t count, const char* separator) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

bool pathExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

uint64_t saturatingAdd(uint64_t a, uint64_t b) {
    return a > kNoLimit - b ? kNoLimit : a + b;
}

bool onExtensionList(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = ::VokCommonUtil::str2lower(name.substr(dot + 1));
    for (const char* known : kExtensions)
        if (extension == known) return true;
    return false;
}

// Whether the entry name (with "/" separators), joined to the destination, stays inside
// it: a relative name without ".." or a drive letter.
bool isSafeName(const std::string& name) {
    if (!name.empty() && name[0] == '/') return false;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return false;
    for (const std::string& part : split(name, '/'))
        if (part == "..") return false;
    return true;
}

// Whether a symbolic link lies on the way from the destination to the entry's target:
// the folders of the name (and, for a folder entry, the folder itself). Writing through
// such a link would land wherever it points.
bool linkOnTheWay(const std::string& destination, const std::string& name, bool isFolder) {
    std::vector<std::string> parts = split(name, '/');
    if (!isFolder) parts.pop_back();
    std::string path = destination;
    for (const std::string& part : parts) {
        if (part.empty() || part == ".") continue;
        path += "/" + part;
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0) return false;  // nothing deeper exists yet
        if (S_ISLNK(info.st_mode)) return true;
    }
    return false;
}

uint64_t littleEndian(const unsigned char* bytes, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// An entry's sizes. A 32-bit field of 0xFFFFFFFF says the size is in the ZIP64 extra field
// (which minizip leaves unread); when that field does not give it, the size is unknown.
struct Sizes {
    uint64_t packed = 0;
    uint64_t unpacked = 0;
    bool packedKnown = true;
    bool unpackedKnown = true;
};

Sizes sizesOf(const unz_file_info64& info, const unsigned char* extra, size_t extraLength) {
    Sizes sizes;
    sizes.packed = info.compressed_size;
    sizes.unpacked = info.uncompressed_size;
    sizes.packedKnown = sizes.packed != kSizeInZip64;
    sizes.unpackedKnown = sizes.unpacked != kSizeInZip64;
    for (size_t at = 0; at + 4 <= extraLength;) {
        const uint64_t id = littleEndian(extra + at, 2);
        const size_t size = static_cast<size_t>(littleEndian(extra + at + 2, 2));
        at += 4;
        if (size > extraLength - at) break;
        if (id == kZip64ExtraId) {
            // Its 8-byte fields come in this order, each only when its 32-bit field is
            // 0xFFFFFFFF.
            size_t field = at;
            if (!sizes.unpackedKnown && field + 8 <= at + size) {
                sizes.unpacked = littleEndian(extra + field, 8);
                sizes.unpackedKnown = true;
                field += 8;
            }
            if (!sizes.packedKnown && field + 8 <= at + size) {
                sizes.packed = littleEndian(extra + field, 8);
                sizes.packedKnown = true;
            }
            break;
        }
        at += size;
    }
    if (info.compression_method == 0) {
        // Stored data: the two sizes are one, so either tells the other.
        if (!sizes.packedKnown && sizes.unpackedKnown) sizes.packed = sizes.unpacked;
        if (!sizes.unpackedKnown && sizes.packedKnown) sizes.unpacked = sizes.packed;
        sizes.packedKnown = sizes.unpackedKnown = sizes.packedKnown || sizes.unpackedKnown;
    }
    return sizes;
}

// One entry as the checks before extraction found it.
struct Entry {
    std::string name;  // backslashes turned into "/"
    bool isFolder = false;
    bool isExtracted = false;  // a file on the extension list, not hidden in a folder
    Sizes sizes;
    uLong crc = 0;
    int method = 0;
    uint64_t dataStart = 0;  // where its compressed data begins in the archive
    // Whether minizip has the compressed length (it reads no ZIP64 field itself).
    bool minizipKnowsLength = true;
};

// Reads the current entry's header and checks its name; false for a name that is too long,
// holds a NUL (its declared length is longer than the C string) or leads outside.
bool readEntry(unzFile archive, Entry& entry, std::vector<char>& name,
               std::vector<unsigned char>& extra) {
    unz_file_info64 info;
    std::fill(name.begin(), name.end(), '\0');
    if (unzGetCurrentFileInfo64(archive, &info, name.data(), kNameBufferSize, extra.data(),
                                kExtraBufferSize, nullptr, 0) != UNZ_OK)
        return false;
    // A name that does not fit is not terminated by minizip: refuse it.
    if (info.size_filename >= kNameBufferSize) return false;
    if (std::strlen(name.data()) != info.size_filename) return false;
    entry.name.assign(name.data());
    // Archives made on Windows separate folders with backslashes.
    std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
    if (!isSafeName(entry.name)) return false;

    entry.isFolder = !entry.name.empty() && entry.name.back() == '/';
    const size_t slash = entry.name.rfind('/');
    const bool hidden =
        slash != std::string::npos && slash + 1 < entry.name.size() && entry.name[slash + 1] == '.';
    entry.isExtracted = !entry.isFolder && onExtensionList(entry.name) && !hidden;
    if (!entry.isExtracted) return true;

    if (info.flag & 1) return false;  // encrypted
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) return false;
    entry.sizes = sizesOf(info, extra.data(), std::min<size_t>(info.size_file_extra, extra.size()));
    entry.crc = info.crc;
    entry.method = static_cast<int>(info.compression_method);
    entry.minizipKnowsLength = info.compressed_size != kSizeInZip64;
    // Stored data whose size is given nowhere has no end to find.
    if (info.compression_method == 0 && !entry.sizes.packedKnown) return false;
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK) return false;
    entry.dataStart = unzGetCurrentFileZStreamPos64(archive);
    return unzCloseCurrentFile(archive) == UNZ_OK;
}

// Whether two extracted entries share compressed data (an entry of unknown compressed
// size counts as one byte long: enough to catch entries that point at the same data).
bool dataOverlaps(const std::vector<Entry>& entries) {
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    for (const Entry& e : entries) {
        if (!e.isExtracted) continue;
        const uint64_t length = e.sizes.packedKnown ? std::max<uint64_t>(e.sizes.packed, 1) : 1;
        ranges.emplace_back(e.dataStart, saturatingAdd(e.dataStart, length));
    }
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second) return true;
    return false;
}

// Copies the current entry to target, through a temporary that replaces target only when
// the entry turned out whole and right. The data is read raw and inflated here, so that an
// entry that inflates beyond its declared size (or the bytes left to the archive) is cut
// off there and fails, instead of being silently truncated.
bool extractEntry(unzFile archive, const std::string& zipPath, const Entry& entry,
                  const std::string& target, uint64_t& bytesLeft) {
    // Compressed data whose length minizip does not have is read from the archive file
    // itself, up to its length from the ZIP64 field or else the end of its deflate stream:
    // minizip would read on past the end of the archive and fail there.
    std::FILE* rawFile = nullptr;
    if (entry.minizipKnowsLength) {
        int method = 0;
        int level = 0;
        if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK) return false;
    } else {
        rawFile = std::fopen(zipPath.c_str(), "rb");
        if (!rawFile) return false;
        if (::fseeko(rawFile, static_cast<off_t>(entry.dataStart), SEEK_SET) != 0) {
            std::fclose(rawFile);
            return false;
        }
    }
    auto readPacked = [&](unsigned char* buffer, unsigned size) -> int {
        if (!rawFile) return unzReadCurrentFile(archive, buffer, size);
        const size_t n = std::fread(buffer, 1, size, rawFile);
        return std::ferror(rawFile) ? -1 : static_cast<int>(n);
    };
    auto closePacked = [&] {
        if (!rawFile) return unzCloseCurrentFile(archive) == UNZ_OK;
        std::fclose(rawFile);
        return true;
    };

    stage::AtomicFileWriter::Options options;
    options.followLinks = false;  // a link at the target is refused, never written through
    options.syncNewFiles = false;
    stage::AtomicFileWriter file;
    if (!file.open(target, options)) {
        closePacked();
        return false;
    }

    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    const bool deflated = entry.method == Z_DEFLATED;
    bool ok = !deflated || inflateInit2(&stream, -MAX_WBITS) == Z_OK;
    const bool inflating = deflated && ok;
    bool streamEnded = false;
    uint64_t packedLeft = entry.sizes.packedKnown ? entry.sizes.packed : kNoLimit;
    uLong crc = crc32(0, nullptr, 0);
    uint64_t total = 0;
    std::vector<unsigned char> in(kChunk);
    std::vector<unsigned char> out(kChunk);

    // Takes produced bytes: counted against the declared size and the archive's bound,
    // checksummed, written.
    auto take = [&](const unsigned char* data, size_t size) {
        total += size;
        if (entry.sizes.unpackedKnown && total > entry.sizes.unpacked) return false;
        if (size > bytesLeft) return false;
        bytesLeft -= size;
        crc = crc32(crc, data, static_cast<uInt>(size));
        return file.write(data, size);
    };

    while (ok && packedLeft > 0 && !streamEnded) {
        const unsigned want = static_cast<unsigned>(std::min<uint64_t>(in.size(), packedLeft));
        int n = readPacked(in.data(), want);
        if (n < 0) ok = false;
        if (n <= 0) break;
        packedLeft -= static_cast<uint64_t>(n);
        if (!deflated) {
            ok = take(in.data(), static_cast<size_t>(n));
            continue;
        }
        // Reading stops at the end of the deflate stream; bytes after it are ignored.
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(n);
        while (ok && stream.avail_in > 0 && !streamEnded) {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            int status = inflate(&stream, Z_NO_FLUSH);
            if (status == Z_STREAM_END)
                streamEnded = true;
            else if (status != Z_OK && status != Z_BUF_ERROR)
                ok = false;
            const size_t produced = out.size() - stream.avail_out;
            if (ok && produced > 0) ok = take(out.data(), produced);
            if (status == Z_BUF_ERROR && stream.avail_in > 0 && produced == 0) ok = false;
        }
    }
    if (inflating) inflateEnd(&stream);
    const bool complete = deflated ? streamEnded : packedLeft == 0;
    ok = ok && complete && (!entry.sizes.unpackedKnown || total == entry.sizes.unpacked) &&
         crc == entry.crc;
    ok = closePacked() && ok;
    // Only a whole, checked file takes the target's place; otherwise the old one stays.
    return ok && file.commit();
}

}  // namespace

bool VokZipExtractor::extract(const std::string& zipPath, const std::string& destination) const {
    unzFile archive = unzOpen64(zipPath.c_str());
    if (!archive) return false;
    auto fail = [&] {
        unzClose(archive);
        return false;
    };
    unz_global_info64 global;
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK) return fail();
    std::string folder = destination;
    if (folder.empty()) {
        std::vector<std::string> parts = split(zipPath, '/');
        // A bare file name lies in the current folder, not in "/".
        folder = parts.size() > 1 ? join(parts, parts.size() - 1, "/") : ".";
    }

    // Every entry is checked before anything is written: an archive with one entry that
    // points outside the destination, or whose entries share data or declare too much,
    // fails as a whole.
    std::vector<Entry> entries;
    std::vector<char> name(kNameBufferSize + 1);
    std::vector<unsigned char> extra(kExtraBufferSize);
    uint64_t declared = 0;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        entries.emplace_back();
        if (!readEntry(archive, entries.back(), name, extra)) return fail();
        const Entry& entry = entries.back();
        if (entry.isExtracted && entry.sizes.unpackedKnown)
            declared = saturatingAdd(declared, entry.sizes.unpacked);
        if (i + 1 < global.number_entry && unzGoToNextFile(archive) != UNZ_OK) return fail();
    }
    if (declared > maxTotalBytes_ || dataOverlaps(entries)) return fail();
    if (!entries.empty() && unzGoToFirstFile(archive) != UNZ_OK) return fail();

    uint64_t bytesLeft = maxTotalBytes_;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const std::string target = folder + "/" + entry.name;
        if (entry.isFolder) {
            if (linkOnTheWay(folder, entry.name, true) || !makeFolders(target)) return fail();
        } else if (entry.isExtracted) {
            // Archives often list "a/b.png" without an "a/" entry: its folders are made
            // here, once no link is found on the way.
            if (linkOnTheWay(folder, entry.name, false) || !makeFolders(target)) return fail();
            if (!extractEntry(archive, zipPath, entry, target, bytesLeft)) return fail();
        }
        if (i + 1 < entries.size() && unzGoToNextFile(archive) != UNZ_OK) return fail();
    }
    unzClose(archive);
    return true;
}

bool VokZipExtractor::makeFolders(const std::string& path) {
    std::vector<std::string> parts = split(path, '/');
    std::vector<std::string> missing;
    for (size_t count = parts.size(); count-- > 0;) {
        std::string candidate = join(parts, count, "/");
        if (candidate.empty() || pathExists(candidate)) break;
        missing.push_back(candidate);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0775) != 0) {
            struct stat info;
            // Made meanwhile by someone else is as good.
            if (!(errno == EEXIST && ::stat(it->c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
                return false;
        }
    }
    return true;
}

}  // namespace VokLib
