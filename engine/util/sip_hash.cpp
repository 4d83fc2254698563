/*
 * Computes SipHash-2-4 with a 128-bit result. The key seeds the four state words. Each whole
 * 8-byte word of the text is read little-endian and absorbed with two rounds. A last word carries
 * the leftover bytes and the length. Two squeezes of four rounds each give the two halves of the
 * result.
 */
#include "engine/util/sip_hash.h"

#include <bit>
#include <cstring>

namespace engine {

namespace {

struct SipStateS {
    uint64_t v0;
    uint64_t v1;
    uint64_t v2;
    uint64_t v3;

    void Round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }
    void Absorb(uint64_t word) {
        v3 ^= word;
        Round();
        Round();
        v0 ^= word;
    }
    uint64_t Squeeze() {
        for (int i = 0; i < 4; ++i) {
            Round();
        }
        return v0 ^ v1 ^ v2 ^ v3;
    }
};

uint64_t ReadLittleEndian(const char* bytes, size_t count) {
    uint64_t word = 0;
    for (size_t i = 0; i < count; ++i) {
        word |= uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    }
    return word;
}

}  // namespace

SipDigestT SipHash128(const SipKeyT& key, std::string_view text) {
    // The 0xee in v1 here and in v2 below, and the 0xdd in v1 before the second squeeze, are the
    // marks that SipHash's 128-bit output uses.
    SipStateS state{key[0] ^ 0x736f6d6570736575ULL, key[1] ^ 0x646f72616e646f6dULL ^ 0xee,
                    key[0] ^ 0x6c7967656e657261ULL, key[1] ^ 0x7465646279746573ULL};
    const size_t whole = text.size() / 8 * 8;
    for (size_t at = 0; at < whole; at += 8) {
        state.Absorb(ReadLittleEndian(text.data() + at, 8));
    }
    // The 0 to 7 leftover bytes fill the low end and the length modulo 256 fills the top byte; for
    // 13 bytes, whole is 8, the loop absorbs bytes 0 to 7, and this word holds bytes 8 to 12 with
    // 13 in bits 56 to 63.
    state.Absorb(ReadLittleEndian(text.data() + whole, text.size() - whole) |
                 (uint64_t{text.size() & 0xff} << 56));
    state.v2 ^= 0xee;
    const uint64_t first = state.Squeeze();
    state.v1 ^= 0xdd;
    return SipDigestT{first, state.Squeeze()};
}

}  // namespace engine
