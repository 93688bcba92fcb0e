// udisks_open_probe [--interactive | --desktop] [--timeout-ms N] DEVICE...
//
// Opens each DEVICE through udisks2 and prints "DEVICE HEX", HEX being the
// first 512 bytes read from the descriptor it was handed; or the reason on
// standard error. Exit 0 when every device was read, 1 otherwise, 2 on bad use.
//
//   --interactive  as the command line will: polkit's text agent for this
//                  process when standard input is a terminal, and requests
//                  that may ask; without a terminal, requests that may not.
//   --desktop      as the window will: requests that may ask, through
//                  whatever agent the session has.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/udisks/polkit_text_agent.h"
#include "platform/udisks/udisks_open.h"

namespace {

int usage() {
    std::fputs("usage: udisks_open_probe [--interactive | --desktop] [--timeout-ms N] DEVICE...\n",
               stderr);
    return 2;
}

std::string hexOf(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < size; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0xF];
    }
    return hex;
}

}  // namespace

int main(int argc, char** argv) {
    bool textAgent = false;
    bool desktop = false;
    long timeoutMs = -1;
    std::vector<std::string> devices;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--interactive") {
            textAgent = true;
        } else if (arg == "--desktop") {
            desktop = true;
        } else if (arg == "--timeout-ms" && i + 1 < argc) {
            char* end = nullptr;
            timeoutMs = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || timeoutMs <= 0) return usage();
        } else if (arg.starts_with("-")) {
            return usage();
        } else {
            devices.push_back(arg);
        }
    }
    if (devices.empty() || (textAgent && desktop)) return usage();

    PolkitTextAgent agent;
    bool interactive = desktop;
    if (textAgent) {
        Result<PolkitTextAgent> started =
            PolkitTextAgent::startForThisProcess(std::chrono::seconds(5));
        if (started) {
            agent = std::move(started).value();
        } else {
            std::fprintf(stderr, "udisks_open_probe: no password prompt: %s\n",
                         started.reason().c_str());
        }
        interactive = agent.running();
    }
    const std::chrono::milliseconds timeout =
        timeoutMs > 0 ? std::chrono::milliseconds(timeoutMs)
                      : (interactive ? kUdisksInteractiveTimeout : kUdisksTimeout);

    int status = 0;
    for (const std::string& device : devices) {
        const Result<UniqueFd, UdisksRefusal> opened =
            openReadOnlyThroughUdisks(device, interactive, timeout);
        if (!opened) {
            std::fprintf(stderr, "udisks_open_probe: %s\n", opened.reason().c_str());
            status = 1;
            continue;
        }
        std::array<unsigned char, 512> sector{};
        ssize_t got = 0;
        do {
            got = ::pread(opened->get(), sector.data(), sector.size(), 0);
        } while (got < 0 && errno == EINTR);
        if (got != static_cast<ssize_t>(sector.size())) {
            std::fprintf(stderr, "udisks_open_probe: %s: read %zd bytes: %s\n", device.c_str(), got,
                         got < 0 ? std::strerror(errno) : "short read");
            status = 1;
            continue;
        }
        std::printf("%s %s\n", device.c_str(), hexOf(sector.data(), sector.size()).c_str());
    }
    std::fflush(stdout);
    return status;
}
