// The limit of the scan's work, written plainly: pread the file BLOCK bytes
// at a time into one aligned buffer and count the 512-byte sectors whose
// bytes 510 and 511 are 55 AA. Prints the count.
//
// usage: pread_scanner FILE BLOCK_BYTES

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pread_scanner FILE BLOCK_BYTES\n");
        return 2;
    }
    const long block = std::strtol(argv[2], nullptr, 10);
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0 || block < 512 || block % 512 != 0) {
        std::perror(argv[1]);
        return 1;
    }
    auto* buffer = static_cast<unsigned char*>(
        ::operator new (static_cast<std::size_t>(block), std::align_val_t{4096}));
    unsigned long long hits = 0;
    off_t offset = 0;
    for (ssize_t got; (got = pread(fd, buffer, static_cast<std::size_t>(block), offset)) > 0;
         offset += got) {
        for (ssize_t at = 510; at + 1 < got; at += 512) {
            hits += buffer[at] == 0x55 && buffer[at + 1] == 0xAA;
        }
    }
    std::printf("%llu\n", hits);
    ::operator delete (buffer, std::align_val_t{4096});
    close(fd);
    return 0;
}
