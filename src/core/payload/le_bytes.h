#pragma once
// Little-endian access to fixed binary layouts. Records are read and written
// field by field at explicit offsets, never by casting structs over bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace kestrel::le {

inline int32_t ReadI32(std::span<const uint8_t> bytes, size_t offset) {
    const uint8_t* p = bytes.data() + offset;
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(v);
}

inline uint16_t ReadU16(std::span<const uint8_t> bytes, size_t offset) {
    const uint8_t* p = bytes.data() + offset;
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline bool ReadFlag(std::span<const uint8_t> bytes, size_t offset) { return bytes[offset] != 0; }

inline void WriteI32(std::span<uint8_t> bytes, size_t offset, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    uint8_t* p = bytes.data() + offset;
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline void WriteU16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline void WriteFlag(std::span<uint8_t> bytes, size_t offset, bool value) { bytes[offset] = value ? 1 : 0; }

// A zero-padded character field: the text runs to the first zero byte or
// fills the whole field.
inline std::string ReadPaddedText(std::span<const uint8_t> bytes, size_t offset, size_t width) {
    const char* p = reinterpret_cast<const char*>(bytes.data() + offset);
    const void* zero = std::memchr(p, 0, width);
    return std::string(p, zero ? static_cast<const char*>(zero) - p : width);
}

// The caller has checked that `text` fits in `width` bytes.
inline void WritePaddedText(std::span<uint8_t> bytes, size_t offset, size_t width, std::string_view text) {
    std::memset(bytes.data() + offset, 0, width);
    std::memcpy(bytes.data() + offset, text.data(), text.size());
}

// A length-prefixed character field: one length byte, then up to
// `capacity` characters. A length byte beyond the capacity is cut to it.
inline std::string ReadShortText(std::span<const uint8_t> bytes, size_t offset, size_t capacity) {
    size_t length = bytes[offset];
    if (length > capacity) length = capacity;
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset + 1), length);
}

// The caller has checked that `text` holds at most `capacity` characters.
inline void WriteShortText(std::span<uint8_t> bytes, size_t offset, size_t capacity, std::string_view text) {
    std::memset(bytes.data() + offset, 0, capacity + 1);
    bytes[offset] = static_cast<uint8_t>(text.size());
    std::memcpy(bytes.data() + offset + 1, text.data(), text.size());
}

}  // namespace kestrel::le
