/*
 * Reads up to `size` bytes at `offset` from a descriptor, retrying interrupted reads, returning
 * the count read or -1.
 */
#include "sources/FileRead.h"

#include <cerrno>

#include <unistd.h>

std::int64_t ReadAt(int fd, std::uint8_t* data, std::size_t size, std::int64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        // Zero means end of file: the shorter count read so far is returned.
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}
