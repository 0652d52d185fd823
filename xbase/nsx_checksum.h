// CRC-32 (the common reflected polynomial 0xEDB88320) for the index file's header
// and pages. Chains: crc32(b, nb, crc32(a, na)) equals the CRC of a followed by b.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

std::uint32_t crc32(const void* data, std::size_t size, std::uint32_t crc = 0);

} // namespace xb
