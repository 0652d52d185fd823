/*
 * Computes a 32-bit hash of a byte range. Input of 32 bytes or more is folded through four 64-bit
 * lanes, 32 bytes per round. The remaining 8-byte words and then single bytes are mixed into one
 * accumulator, and a final shift-and-multiply pass spreads every bit. Bytes are read as
 * little-endian words on every host.
 */
#include "xbase/nsx_checksum.h"

#include <initializer_list>

namespace xb {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;

// Used only with shifts between 1 and 31.
std::uint64_t rotl(std::uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }

// Little-endian whatever the host, so files check alike everywhere.
std::uint64_t load64(const unsigned char* p)
{
    // The loop starts at p[7], so p[0] ends up in the lowest byte.
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

std::uint64_t mixIn(std::uint64_t lane, std::uint64_t word) { return rotl(lane + word * kPrime2, 31) * kPrime1; }

} // namespace

std::uint32_t checksum(const void* data, std::size_t size, std::uint32_t seed)
{
    const auto* p = static_cast<const unsigned char*>(data);
    // The length enters the start value, so inputs that differ only in trailing zero bytes still
    // hash apart.
    std::uint64_t h = seed + kPrime3 + size;
    // Inputs under 32 bytes skip the lanes. A 45-byte input runs one lane round, one 8-byte step
    // for bytes 32 to 39, then five single-byte steps.
    if (size >= 32) {
        std::uint64_t a = seed + kPrime1 + kPrime2, b = seed + kPrime2, c = seed, d = seed - kPrime1;
        for (; size >= 32; size -= 32, p += 32) {
            a = mixIn(a, load64(p));
            b = mixIn(b, load64(p + 8));
            c = mixIn(c, load64(p + 16));
            d = mixIn(d, load64(p + 24));
        }
        // The lanes are rotated by different amounts so that equal lanes do not cancel, and then
        // each is mixed into h once more.
        h += rotl(a, 1) + rotl(b, 7) + rotl(c, 12) + rotl(d, 18);
        for (std::uint64_t lane : {a, b, c, d})
            h = (h ^ mixIn(0, lane)) * kPrime1 + kPrime3;
    }
    for (; size >= 8; size -= 8, p += 8)
        h = rotl(h ^ mixIn(0, load64(p)), 27) * kPrime1 + kPrime3;
    for (; size > 0; --size, ++p)
        h = rotl(h ^ (*p * kPrime3), 11) * kPrime1;
    // The final shifts and multiplies make every input bit reach the low 32 bits that are kept.
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return static_cast<std::uint32_t>(h);
}

} // namespace xb
