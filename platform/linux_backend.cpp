/*
 * Joins the Linux device layer to udisks2 and puts the fault wrapper in front of it.
 */
#include "platform/linux_backend.h"

#include <chrono>
#include <utility>

#include "platform/faulty_device_api.h"

// linux_ is declared before device_, so it exists when the wrapper takes a reference to it and is
// destroyed after it. The stream behind options.messages must outlive this object, because linux_
// keeps its address.
LinuxBackend::LinuxBackend(std::vector<std::string> driveMap, const Options& options)
    : asker_(options.asker),
      linux_(std::move(driveMap),
             {options.tellUnreadable ? &options.messages : nullptr, options.program,
              [this](const std::string& path) { return openThroughUdisks(path); },
              std::chrono::milliseconds(100), options.mapFiles}),
      device_(wrapWithFaultsFromEnvironment(linux_, options.messages, options.program)) {}

Result<UniqueFd, UdisksRefusal> LinuxBackend::openThroughUdisks(const std::string& path) {
    if (asker_ == PasswordAsker::Desktop) return privilegedOpenThroughUdisks(true)(path);
    // The flag is set before the start is tried, so a failed start is not repeated.
    if (!std::exchange(agentTried_, true)) {
        // Without an agent the request asks nobody, and says so when refused.
        Result<PolkitTextAgent> started =
            PolkitTextAgent::startForThisProcess(std::chrono::seconds(5));
        if (started) agent_ = std::move(started).value();
    }
    return privilegedOpenThroughUdisks(agent_.running())(path);
}
