/* The bound of a Windows scan: one file read in 1 MiB ReadFile calls, each
 * 512-byte sector tested for 55 AA at its end, nothing else. Prints the
 * sectors that carry the signature.
 *
 *   readfile_scan.exe IMAGE */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

enum { kChunk = 1 << 20, kSector = 512 };

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fputs("usage: readfile_scan IMAGE\n", stderr);
        return 2;
    }
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "readfile_scan: cannot open the image (error %lu)\n", GetLastError());
        return 1;
    }
    unsigned char* buffer = malloc(kChunk);
    unsigned long long signatures = 0;
    DWORD got = 0;
    while (ReadFile(file, buffer, kChunk, &got, NULL) && got > 0) {
        for (DWORD at = 0; at + kSector <= got; at += kSector) {
            if (buffer[at + 510] == 0x55 && buffer[at + 511] == 0xAA) ++signatures;
        }
    }
    printf("%llu sectors end in 55 AA\n", signatures);
    free(buffer);
    CloseHandle(file);
    return 0;
}
