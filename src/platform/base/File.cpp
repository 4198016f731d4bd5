/*
 * Reads a whole file into a string or a byte vector through one shared template. The path is
 * opened, its size asked, and a buffer one byte larger filled; a buffer that comes back full may
 * have more behind it, so it grows and filling resumes. The caller's buffer is emptied first and
 * receives the bytes only on success.
 */
#include "platform/base/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace Platform {
namespace {

constexpr size_t kBlock = 64 * 1024;

class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) {
            // close may change errno, which has to reach the caller as the failed read left it.
            int saved = errno;
            ::close(_fd);
            errno = saved;
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return _fd; }

private:
    int _fd;
};

// Fills buffer[filled..] until it is full or the file ends; false on a read error.
template <class Buffer>
bool ReadInto(int fd, Buffer& buffer, size_t& filled) {
    while (filled < buffer.size()) {
        ssize_t n = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Stopping here leaves the buffer partly filled, which is how ReadAll knows that the file
        // has ended.
        if (n == 0) break;
        filled += static_cast<size_t>(n);
    }
    return true;
}

template <class Buffer>
FileReadStatus ReadAll(const std::filesystem::path& path, Buffer& out) {
    out.clear();
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) return FileReadStatus::CannotOpen;
    struct stat info {};
    size_t expected = 0;
    if (::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode)) expected = static_cast<size_t>(info.st_size);
    // One byte past the reported size shows the end in the same call, unless the file grew.
    Buffer buffer;
    buffer.resize(expected + 1);
    size_t filled = 0;
    for (;;) {
        if (!ReadInto(fd.Get(), buffer, filled)) {
            int saved = errno;
            out.clear();
            errno = saved;
            return FileReadStatus::CannotRead;
        }
        if (filled < buffer.size()) break;
        // With no reported size the buffer goes from 1 byte to 65537, 131073 and 196609, then
        // grows by half, so large inputs need few copies.
        buffer.resize(buffer.size() + std::max(kBlock, buffer.size() / 2));
    }
    buffer.resize(filled);
    out = std::move(buffer);
    return FileReadStatus::Ok;
}

}  // namespace

FileReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& out) { return ReadAll(path, out); }

FileReadStatus ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out) {
    return ReadAll(path, out);
}

}  // namespace Platform
