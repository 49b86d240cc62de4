#pragma once

// Writes zip archives byte by byte, so tests can make entries no zip tool would: names
// with "..", backslashes or a NUL, sizes and checksums that lie about the data, sizes in
// ZIP64 extra fields or nowhere, and entries that share their data.

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kirotest {

struct RawZipEntry {
    // Where the headers give the sizes.
    enum class Sizes {
        kPlain,              // the 32-bit fields
        kZip64,              // 0xFFFFFFFF there, both sizes in a ZIP64 extra field
        kZip64UnpackedOnly,  // as `zip -fz` writes the central header: only the
                             // uncompressed size is 0xFFFFFFFF and in the extra field
        kNowhere,            // 0xFFFFFFFF and no extra field
    };

    std::string name;  // may hold any byte, NUL included
    std::string data;
    bool deflate = true;
    // When set, written to the headers instead of the true values.
    bool lieAboutSize = false;
    uint32_t declaredSize = 0;
    bool lieAboutCrc = false;
    uint32_t declaredCrc = 0;
    Sizes sizes = Sizes::kPlain;
    // When set, the entry has no local header and data of its own: its central header
    // points at sharedOffset (another entry's local header, or bytes inside its data).
    bool sharesData = false;
    uint32_t sharedOffset = 0;
};

class RawZip {
  public:
    void add(const RawZipEntry& entry) { entries_.push_back(entry); }
    void add(const std::string& name, const std::string& data) {
        RawZipEntry e;
        e.name = name;
        e.data = data;
        entries_.push_back(e);
    }

    // The local header and data of an entry, as bytes() writes them.
    static std::string localRecord(const RawZipEntry& e) {
        const Fields f = fieldsOf(e);
        std::string out;
        put32(out, 0x04034b50);
        put16(out, f.version);
        put16(out, 0);
        put16(out, f.method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, f.crc);
        const bool zip64 = e.sizes != RawZipEntry::Sizes::kPlain;
        put32(out, zip64 ? 0xffffffffu : static_cast<uint32_t>(f.packed.size()));
        put32(out, zip64 ? 0xffffffffu : f.size);
        put16(out, static_cast<uint16_t>(e.name.size()));
        std::string extra;
        if (e.sizes == RawZipEntry::Sizes::kZip64 ||
            e.sizes == RawZipEntry::Sizes::kZip64UnpackedOnly) {
            put16(extra, 0x0001);
            put16(extra, 16);
            put64(extra, f.size);
            put64(extra, f.packed.size());
        }
        put16(out, static_cast<uint16_t>(extra.size()));
        out += e.name;
        out += extra;
        out += f.packed;
        return out;
    }

    std::string bytes() const {
        std::string out;
        std::string central;
        for (const RawZipEntry& e : entries_) {
            const Fields f = fieldsOf(e);
            const uint32_t offset =
                e.sharesData ? e.sharedOffset : static_cast<uint32_t>(out.size());
            if (!e.sharesData) out += localRecord(e);

            uint32_t packedField = static_cast<uint32_t>(f.packed.size());
            uint32_t sizeField = f.size;
            std::string extra;
            switch (e.sizes) {
                case RawZipEntry::Sizes::kPlain:
                    break;
                case RawZipEntry::Sizes::kZip64:
                    packedField = sizeField = 0xffffffffu;
                    put16(extra, 0x0001);
                    put16(extra, 16);
                    put64(extra, f.size);
                    put64(extra, f.packed.size());
                    break;
                case RawZipEntry::Sizes::kZip64UnpackedOnly:
                    sizeField = 0xffffffffu;
                    // Another tool's field first, as zip writes its time stamp.
                    put16(extra, 0x5455);
                    put16(extra, 5);
                    extra += std::string("\x03\x00\x00\x00\x00", 5);
                    put16(extra, 0x0001);
                    put16(extra, 8);
                    put64(extra, f.size);
                    break;
                case RawZipEntry::Sizes::kNowhere:
                    packedField = sizeField = 0xffffffffu;
                    break;
            }
            put32(central, 0x02014b50);
            put16(central, f.version);
            put16(central, f.version);
            put16(central, 0);
            put16(central, f.method);
            put16(central, 0);
            put16(central, 0x21);
            put32(central, f.crc);
            put32(central, packedField);
            put32(central, sizeField);
            put16(central, static_cast<uint16_t>(e.name.size()));
            put16(central, static_cast<uint16_t>(extra.size()));
            put16(central, 0);
            put16(central, 0);
            put16(central, 0);
            put32(central, 0);
            put32(central, offset);
            central += e.name;
            central += extra;
        }
        const uint32_t centralOffset = static_cast<uint32_t>(out.size());
        out += central;
        put32(out, 0x06054b50);
        put16(out, 0);
        put16(out, 0);
        put16(out, static_cast<uint16_t>(entries_.size()));
        put16(out, static_cast<uint16_t>(entries_.size()));
        put32(out, static_cast<uint32_t>(central.size()));
        put32(out, centralOffset);
        put16(out, 0);
        return out;
    }

    void save(const std::string& path) const { std::ofstream(path, std::ios::binary) << bytes(); }

    static uint32_t trueCrc(const std::string& data) {
        return static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    }

    static std::string deflateRaw(const std::string& data) {
        z_stream s{};
        // Negative window bits make zlib leave out its own header and trailer, as a zip entry
        // needs.
        deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
        // The bound is large enough for the worst case, so one call with Z_FINISH completes the
        // stream.
        std::string out(deflateBound(&s, data.size()), '\0');
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        s.avail_in = static_cast<uInt>(data.size());
        s.next_out = reinterpret_cast<Bytef*>(&out[0]);
        s.avail_out = static_cast<uInt>(out.size());
        deflate(&s, Z_FINISH);
        out.resize(s.total_out);
        deflateEnd(&s);
        return out;
    }

  private:
    // What both headers of an entry say.
    struct Fields {
        std::string packed;
        uint32_t crc;
        uint32_t size;
        uint16_t method;
        uint16_t version;
    };

    static Fields fieldsOf(const RawZipEntry& e) {
        Fields f;
        f.packed = e.deflate ? deflateRaw(e.data) : e.data;
        f.crc = e.lieAboutCrc ? e.declaredCrc : trueCrc(e.data);
        f.size = e.lieAboutSize ? e.declaredSize : static_cast<uint32_t>(e.data.size());
        f.method = e.deflate ? 8 : 0;
        f.version = e.sizes == RawZipEntry::Sizes::kPlain ? 20 : 45;
        return f;
    }

    static void put16(std::string& out, uint16_t v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>(v >> 8);
    }
    static void put32(std::string& out, uint32_t v) {
        put16(out, static_cast<uint16_t>(v & 0xffff));
        put16(out, static_cast<uint16_t>(v >> 16));
    }
    static void put64(std::string& out, uint64_t v) {
        put32(out, static_cast<uint32_t>(v & 0xffffffffu));
        put32(out, static_cast<uint32_t>(v >> 32));
    }

    std::vector<RawZipEntry> entries_;
};

}  // namespace kirotest
