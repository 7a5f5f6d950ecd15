/*
 * Hashes and encodes through OpenSSL, and decodes base64 with its own table, which accepts the
 * standard and the URL-safe alphabet, even mixed, and does not insist on padding.
 */
#include "support/base/hash.hpp"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>

namespace tkv {

std::string sha256_hex(std::string_view bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * SHA256_DIGEST_LENGTH);
    for (unsigned char c : digest) {
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
    return out;
}

std::string base64_encode(std::string_view bytes) {
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock appends: 4 bytes need 4 * 2 + 1 = 9, and the resize leaves 8.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Each character adds 6 bits, and a byte leaves once 8 are there: "TWE=" gives "Ma" and drops 2
// spare bits. Use `out` only when the result is true.
bool base64_decode(std::string_view text, std::string& out) {
    static const auto table = [] {
        std::array<int, 256> t{};
        t.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
        t[static_cast<unsigned char>('-')] = 62;  // URL-safe alphabet too
        t[static_cast<unsigned char>('_')] = 63;
        return t;
    }();
    out.clear();
    unsigned buffer = 0;
    int bits = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Padding ends the data; what follows it is not looked at.
        if (c == '=') break;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        const int v = table[c];
        if (v < 0) return false;
        // Old bits shifted out at the top do no harm, since only the lowest `bits` bits are still
        // needed.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return true;
}

}  // namespace tkv
