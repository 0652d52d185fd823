// The check value of the index file's header and pages: a fast 32-bit hash of the
// bytes (four 64-bit lanes, multiply and rotate), the same on every platform. It is
// there to find torn writes and foreign bytes, not to resist tampering. Chains:
// checksum(b, nb, checksum(a, na)) is the value of a followed by b as two pieces.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

std::uint32_t checksum(const void* data, std::size_t size, std::uint32_t seed = 0);

} // namespace xb
