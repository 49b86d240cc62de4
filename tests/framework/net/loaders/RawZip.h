/*
 * Queues entries and turns them into a complete archive in memory. For each entry a local header
 * and its data go to the output while a matching directory record is gathered aside; the directory
 * and the end record follow once the offsets are known. A false size or checksum goes into both
 * headers alike, so the two agree with each other but not with the data. Building does not change
 * the entries, so more can be added and the archive built again.
 */
#pragma once

// Writes zip archives byte by byte, so tests can make entries no zip tool would: names
// with "..", backslashes or a NUL, sizes and checksums that lie about the data.

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kirotest {

struct RawZipEntry {
    std::string name;  // may hold any byte, NUL included
    std::string data;
    bool deflate = true;
    // When set, written to the headers instead of the true values.
    bool lieAboutSize = false;
    // Replaces the uncompressed size; the compressed size written is the true one.
    uint32_t declaredSize = 0;
    bool lieAboutCrc = false;
    uint32_t declaredCrc = 0;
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

    std::string bytes() const {
        std::string out;
        std::string central;
        for (const RawZipEntry& e : entries_) {
            const std::string packed = e.deflate ? deflateRaw(e.data) : e.data;
            const uint32_t crc = e.lieAboutCrc ? e.declaredCrc : trueCrc(e.data);
            const uint32_t size =
                e.lieAboutSize ? e.declaredSize : static_cast<uint32_t>(e.data.size());
            // Taken before the header is appended, because the directory must point at its first
            // byte. The header has 30 bytes, so after a first entry named "a" with 5 stored bytes
            // the second one starts at 36.
            const uint32_t offset = static_cast<uint32_t>(out.size());
            const uint16_t method = e.deflate ? 8 : 0;
            put32(out, 0x04034b50);
            put16(out, 20);
            put16(out, 0);
            put16(out, method);
            put16(out, 0);
            put16(out, 0x21);
            put32(out, crc);
            put32(out, static_cast<uint32_t>(packed.size()));
            put32(out, size);
            // The length is given explicitly, which is what lets a name contain a NUL.
            put16(out, static_cast<uint16_t>(e.name.size()));
            put16(out, 0);
            out += e.name;
            out += packed;

            put32(central, 0x02014b50);
            put16(central, 20);
            put16(central, 20);
            put16(central, 0);
            put16(central, method);
            put16(central, 0);
            put16(central, 0x21);
            put32(central, crc);
            put32(central, static_cast<uint32_t>(packed.size()));
            put32(central, size);
            put16(central, static_cast<uint16_t>(e.name.size()));
            put16(central, 0);
            put16(central, 0);
            put16(central, 0);
            put16(central, 0);
            put32(central, 0);
            put32(central, offset);
            central += e.name;
        }
        const uint32_t centralOffset = static_cast<uint32_t>(out.size());
        out += central;
        put32(out, 0x06054b50);
        put16(out, 0);
        put16(out, 0);
        // The format wants the count for this disk and for the whole archive; with a single disk
        // they are equal.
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
    static void put16(std::string& out, uint16_t v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>(v >> 8);
    }
    static void put32(std::string& out, uint32_t v) {
        // Low half first, and put16 writes the low byte first: 0x04034b50 becomes 50 4b 03 04.
        put16(out, static_cast<uint16_t>(v & 0xffff));
        put16(out, static_cast<uint16_t>(v >> 16));
    }

    std::vector<RawZipEntry> entries_;
};

}  // namespace kirotest
