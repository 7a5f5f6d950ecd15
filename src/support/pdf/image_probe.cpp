/*
 * Reads the size, sample layout and colour facts of a PNG or JPEG by walking its chunks or
 * segments, without decoding pixels. probe_image tells the formats apart by their first bytes and
 * passes the open stream on; each parser then seeks to just behind the signature itself. The PNG
 * walk stops at the first image data, the JPEG walk at the frame header. Every refusal goes
 * through bad(), which throws an error that names the file.
 */
#include "support/pdf/image_probe.hpp"

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"

namespace tkv::pdf {
namespace fs = std::filesystem;

namespace {
// Headers larger than this are not images we wrote or want to read.
constexpr std::size_t kMaxJpegHeaderScan = 4 * 1024 * 1024;
constexpr int kMaxDimension = 1 << 20;

// PNG stores numbers with the highest byte first: 00 00 05 00 gives 1280. The bytes are widened to
// unsigned before the shift, so a top byte of 0x80 or more does not overflow an int.
std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

[[noreturn]] void bad(const fs::path& path, const std::string& why) {
    throw FileError("The screenshot " + path_to_utf8(path) + " cannot be used: " + why + ".");
}

ImageProbe probe_png(std::ifstream& in, const fs::path& path) {
    ImageProbe probe;
    probe.kind = ImageKind::png;
    in.seekg(8);
    bool seen_header = false;
    int colour_type = 0;
    while (true) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8)) bad(path, "the PNG ends early");
        const std::uint32_t length = be32(head);
        const std::string type(reinterpret_cast<char*>(head + 4), 4);
        if (length > 0x7fffffffU) bad(path, "a PNG chunk is too long");
        if (type == "IHDR") {
            unsigned char ihdr[13];
            if (length != 13 || !in.read(reinterpret_cast<char*>(ihdr), 13))
                bad(path, "its PNG header is damaged");
            // A stored side of 2^31 or more comes out negative here and is refused by the size
            // test after the loop.
            probe.width = static_cast<int>(be32(ihdr));
            probe.height = static_cast<int>(be32(ihdr + 4));
            probe.bits_per_component = ihdr[8];
            colour_type = ihdr[9];
            const bool interlaced = ihdr[12] != 0;
            probe.palette = colour_type == 3;
            // Types 0 and 4 are grey; the others count as 3. A palette image also gets 3 although
            // it stores one index per pixel, so users of the result must look at palette first.
            probe.components = colour_type == 0 || colour_type == 4 ? 1 : 3;
            // Types 4 and 6 carry an alpha channel, so they are left out.
            probe.passthrough = !interlaced && (colour_type == 0 || colour_type == 2 || colour_type == 3);
            seen_header = true;
            in.seekg(4, std::ios::cur);  // CRC
            continue;
        }
        if (!seen_header) bad(path, "its PNG header is missing");
        if (type == "PLTE") {
            probe.palette_rgb.resize(length);
            if (!in.read(probe.palette_rgb.data(), static_cast<std::streamsize>(length)))
                bad(path, "the PNG ends early");
            in.seekg(4, std::ios::cur);
            continue;
        }
        // Transparency needs compositing; a PDF image has no such colour key here.
        if (type == "tRNS") probe.passthrough = false;
        // PNG requires PLTE and tRNS to come before the first IDAT, so nothing needed here can
        // follow.
        if (type == "IDAT" || type == "IEND") break;
        // A chunk's length leaves out its 4-byte CRC, which has to be skipped as well.
        in.seekg(static_cast<std::streamoff>(length) + 4, std::ios::cur);
    }
    if (probe.width <= 0 || probe.height <= 0 || probe.width > kMaxDimension || probe.height > kMaxDimension)
        bad(path, "its size is not usable");
    if (probe.palette && probe.palette_rgb.empty()) bad(path, "its palette is missing");
    return probe;
}

ImageProbe probe_jpeg(std::ifstream& in, const fs::path& path) {
    ImageProbe probe;
    probe.kind = ImageKind::jpeg;
    in.seekg(2);
    bool adobe = false;
    std::size_t scanned = 2;
    while (scanned < kMaxJpegHeaderScan) {
        unsigned char marker[2];
        if (!in.read(reinterpret_cast<char*>(marker), 2)) break;
        scanned += 2;
        if (marker[0] != 0xFF) bad(path, "its JPEG markers are damaged");
        const unsigned char m = marker[1];
        // Extra 0xFF bytes may pad the space before a marker. Stepping back one byte lets the
        // second 0xFF count as the start of the next pair.
        if (m == 0xFF) {
            in.seekg(-1, std::ios::cur);
            continue;
        }
        // These markers stand alone, with no length field behind them.
        if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) continue;
        unsigned char len_bytes[2];
        if (!in.read(reinterpret_cast<char*>(len_bytes), 2)) break;
        // The length counts its own two bytes: 00 10 means 16, so 14 bytes of content follow.
        const int length = (len_bytes[0] << 8) | len_bytes[1];
        if (length < 2) bad(path, "a JPEG segment is damaged");
        std::vector<unsigned char> segment(static_cast<std::size_t>(length - 2));
        if (!in.read(reinterpret_cast<char*>(segment.data()), static_cast<std::streamsize>(segment.size())))
            break;
        scanned += static_cast<std::size_t>(length);
        if (m == 0xEE && segment.size() >= 5 && std::string(segment.begin(), segment.begin() + 5) == "Adobe")
            adobe = true;
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding tables).
        const bool start_of_frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (start_of_frame) {
            if (segment.size() < 6) bad(path, "its JPEG frame header is damaged");
            probe.bits_per_component = segment[0];
            probe.height = (segment[1] << 8) | segment[2];
            probe.width = (segment[3] << 8) | segment[4];
            probe.components = segment[5];
            if (probe.components != 1 && probe.components != 3 && probe.components != 4)
                bad(path, "its JPEG colour layout is not supported");
            probe.adobe_inverted = adobe && probe.components == 4;
            if (probe.width <= 0 || probe.height <= 0) bad(path, "its size is not usable");
            return probe;
        }
        // Compressed picture data starts after this marker, so the walk by segments cannot go on.
        if (m == 0xDA) break;
    }
    bad(path, "its JPEG frame header was not found");
}
}  // namespace

ImageProbe probe_image(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("The screenshot " + path_to_utf8(path) + " cannot be read.");
    std::array<unsigned char, 8> magic{};
    in.read(reinterpret_cast<char*>(magic.data()), 8);
    if (in.gcount() >= 8 &&
        magic == std::array<unsigned char, 8>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})
        return probe_png(in, path);
    if (in.gcount() >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) {
        // A file of 3 to 7 bytes has set the end-of-file state, which would make every later read
        // fail.
        in.clear();
        return probe_jpeg(in, path);
    }
    bad(path, "it is neither PNG nor JPEG");
}

}  // namespace tkv::pdf
