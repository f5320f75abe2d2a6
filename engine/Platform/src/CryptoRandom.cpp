/*
 * Fills buffers and makes small integers from the kernel's random source. Everything goes through
 * FillBytes, which asks getrandom and turns to /dev/urandom only where that call does not exist; a
 * failure throws std::system_error, so no caller goes on with a partly filled buffer.
 */
#include <Engine/Platform/CryptoRandom.h>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace Engine {

namespace {

// Kernels without getrandom still have /dev/urandom.
void FillFromDevice(uint8_t* data, std::size_t size) {
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "CryptoRandom: /dev/urandom");
    while (size > 0) {
        ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The error is saved before close, which may change errno. A read of 0 bytes sets no
            // errno, so it is reported as EIO.
            int err = n < 0 ? errno : EIO;
            ::close(fd);
            throw std::system_error(err, std::generic_category(), "CryptoRandom: /dev/urandom");
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

void FillBytes(uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::getrandom(data, size, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // data and size have already moved past the bytes received, so the device fills only
            // the rest.
            if (errno == ENOSYS) return FillFromDevice(data, size);
            throw std::system_error(errno, std::generic_category(), "CryptoRandom: getrandom");
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

void CryptoRandom::Fill(std::span<std::byte> out) {
    FillBytes(reinterpret_cast<uint8_t*>(out.data()), out.size());
}

void CryptoRandom::Fill(std::span<uint8_t> out) {
    FillBytes(out.data(), out.size());
}

uint8_t CryptoRandom::NextByte() {
    uint8_t b = 0;
    FillBytes(&b, 1);
    return b;
}

uint32_t CryptoRandom::NextUInt() {
    uint8_t b[4];
    FillBytes(b, sizeof b);
    // Shifts fix the byte order on every machine: bytes 01 02 03 04 give 0x04030201.
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

}  // namespace Engine
