#pragma once
// Reading a file's bytes at a position, as the frame readers do: whole requests, retried when
// a signal interrupts them.
#include <cstddef>
#include <cstdint>

// Reads up to `size` bytes at `offset` of the open file `fd`; returns how many arrived (fewer
// at the end of the file), or -1 on a read error (errno tells why).
std::int64_t ReadAt(int fd, std::uint8_t* data, std::size_t size, std::int64_t offset);
