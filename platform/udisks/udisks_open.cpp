/*
 * Obtains a read-only descriptor of a block device by asking udisks2 over the system bus, for a
 * caller that may lack the rights to open the node. A Request checks the path, finds the kernel's
 * name for the device, connects, turns that name into a udisks2 object, asks the object to open
 * itself and checks the descriptor that comes back. The steps run in this order on one private bus
 * connection and draw on one deadline, fixed when the Request is made. A step that fails gives a
 * refusal, which ends the run; an empty optional means go on. Where udisks2 lacks a newer method,
 * an older one is tried within the same deadline.
 */
#include "platform/udisks/udisks_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kService = "org.freedesktop.UDisks2";
constexpr const char* kManagerPath = "/org/freedesktop/UDisks2/Manager";
constexpr const char* kManagerInterface = "org.freedesktop.UDisks2.Manager";
constexpr const char* kBlockInterface = "org.freedesktop.UDisks2.Block";

// The only access mode this client ever sends to Block.OpenDevice.
constexpr const char* kReadOnlyMode = "r";

// Closed without a flush: flushing first waits, past any deadline, for a bus
// that never finished greeting us.
struct BusClose {
    void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
// Strings, arrays and descriptors read from a message belong to it, so a reply must stay alive
// until they have been copied.
struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using BusPtr = std::unique_ptr<sd_bus, BusClose>;
using MessagePtr = std::unique_ptr<sd_bus_message, MessageUnref>;

// Owns what sd-bus stores in the error during a call. Copying is off because two copies would free
// the same strings.
class BusError {
public:
    BusError() = default;
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;
    ~BusError() { sd_bus_error_free(&error_); }
    sd_bus_error* get() { return &error_; }
    bool is(const char* name) const { return sd_bus_error_has_name(&error_, name); }
    bool startsWith(std::string_view prefix) const {
        return error_.name != nullptr && std::string_view(error_.name).starts_with(prefix);
    }
    // The remote error's message, or the local error's description.
    std::string text(int r) const {
        // Prefers the remote message, then the remote name. With neither, r is a negative errno
        // from sd-bus, so its sign is turned before the lookup.
        if (error_.message != nullptr && *error_.message != '\0') return error_.message;
        if (error_.name != nullptr) return error_.name;
        return std::generic_category().message(-r);
    }

private:
    sd_bus_error error_ = SD_BUS_ERROR_NULL;
};

// The node udisks2 surely knows a block device by: /dev/ and the kernel's
// name for it (a link or a node made elsewhere resolves through it); "" when
// sysfs does not say.
std::string kernelNodeOf(dev_t device) {
    // For device 8:16 this reads /sys/dev/block/8:16/uevent, where the line DEVNAME=sdb gives
    // /dev/sdb. A file that cannot be opened yields no lines and so the empty answer.
    std::ifstream uevent("/sys/dev/block/" + std::to_string(major(device)) + ":" +
                         std::to_string(minor(device)) + "/uevent");
    std::string line;
    while (std::getline(uevent, line)) {
        if (line.starts_with("DEVNAME=")) return "/dev/" + line.substr(8);
    }
    return {};
}

// Whole seconds are shown as seconds: 25000 ms reads "25 s", while 1500 ms stays "1500 ms".
std::string durationText(std::chrono::milliseconds timeout) {
    if (timeout.count() % 1000 == 0) return std::to_string(timeout.count() / 1000) + " s";
    return std::to_string(timeout.count()) + " ms";
}

using Refusal = Failure<UdisksRefusal>;

// One request for one device, bounded by a single deadline.
class Request {
public:
    // The clock starts here, not in run(). The path is kept by reference, so the string must
    // outlive the Request.
    Request(const std::string& devicePath, bool interactive, std::chrono::milliseconds timeout)
        : devicePath_(devicePath),
          interactive_(interactive),
          timeout_(timeout),
          deadline_(Clock::now() + timeout) {}

    // The device number from this first stat is what the descriptor is compared with at the end,
    // so a path that comes to mean another device in between does not change which device is
    // accepted. A path that is missing or no block device is refused before the bus is contacted.
    Result<UniqueFd, UdisksRefusal> run() {
        struct stat node {};
        if (::stat(devicePath_.c_str(), &node) != 0) {
            return refuse(UdisksRefusal::UnknownDevice, std::generic_category().message(errno));
        }
        if (!S_ISBLK(node.st_mode)) {
            return refuse(UdisksRefusal::UnknownDevice, "it is not a block device");
        }
        node_ = kernelNodeOf(node.st_rdev);
        // Without a name from sysfs, udisks2 is asked about the path as the caller gave it.
        if (node_.empty()) node_ = devicePath_;
        if (auto refusal = connect()) return std::move(*refusal);

        std::string objectPath;
        if (auto refusal = resolve(objectPath)) return std::move(*refusal);

        UniqueFd fd;
        if (auto refusal = requestDescriptor(objectPath, fd)) return std::move(*refusal);
        return verified(std::move(fd), node.st_rdev);
    }

private:
    Refusal refuse(UdisksRefusal refusal, const std::string& why) const {
        return {"cannot open " + devicePath_ + " through udisks2: " + why, refusal};
    }

    Refusal timedOut() const {
        return refuse(UdisksRefusal::TimedOut, "no answer within " + durationText(timeout_));
    }

    // What is left of the time given, in microseconds; 0 once it is spent.
    std::uint64_t remainingUsec() const {
        // The difference turns negative once the deadline has passed; cast to unsigned as it is,
        // it would become an enormous wait.
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline_ - Clock::now());
        return left.count() > 0 ? static_cast<std::uint64_t>(left.count()) : 0;
    }

    // Connects and waits, within the deadline, until the bus has accepted us.
    std::optional<Refusal> connect() {
        sd_bus* raw = nullptr;
        int r = sd_bus_open_system(&raw);
        bus_.reset(raw);
        if (r < 0) {
            return refuse(UdisksRefusal::NoSystemBus,
                          "no system bus (" + std::generic_category().message(-r) + ")");
        }
        // Opening the bus only begins the handshake. Each round lets sd-bus do one piece of work
        // and looks again at once if there was any; with nothing to do, it sleeps until the socket
        // stirs or the time left runs out. An interrupted wait just goes round again, since the
        // loop condition overwrites r.
        while ((r = sd_bus_is_ready(bus_.get())) == 0) {
            r = sd_bus_process(bus_.get(), nullptr);
            if (r < 0) break;
            if (r > 0) continue;
            const std::uint64_t left = remainingUsec();
            if (left == 0) return timedOut();
            r = sd_bus_wait(bus_.get(), left);
            if (r < 0 && r != -EINTR) break;
        }
        if (r < 0) {
            return refuse(UdisksRefusal::NoSystemBus,
                          "no system bus (" + std::generic_category().message(-r) + ")");
        }
        return std::nullopt;
    }

    // Sends a method call and waits for its reply until the deadline.
    int call(sd_bus_message* message, BusError& error, MessagePtr& reply) {
        // Worked out afresh for each call, so the steps share one allowance: of 25 s, a lookup
        // that took 4 leaves 21 for the open. Time a person spends on a password prompt counts
        // too, as the reply comes after it.
        const std::uint64_t left = remainingUsec();
        if (left == 0) return -ETIMEDOUT;  // 0 would mean sd-bus's own 25 s default
        sd_bus_message* raw = nullptr;
        const int r = sd_bus_call(bus_.get(), message, left, error.get(), &raw);
        // Drops the reply of an earlier call as well; after a failure raw is still null and reply
        // ends up empty.
        reply.reset(raw);
        return r;
    }

    // Null when the message cannot be made, so callers test for it before appending arguments.
    MessagePtr newCall(const char* path, const char* interface, const char* member) {
        sd_bus_message* raw = nullptr;
        if (sd_bus_message_new_method_call(bus_.get(), &raw, kService, path, interface, member) <
            0) {
            return nullptr;
        }
        return MessagePtr(raw);
    }

    // The refusal for a failed call, from the error udisks2, polkit or the bus
    // daemon answered with.
    Refusal refusalFor(int r, const BusError& error) const {
        // A deadline spent before sending gives -ETIMEDOUT with no error name, while a late answer
        // may show up as one of several names; all of them become the same refusal.
        if (r == -ETIMEDOUT || error.is(SD_BUS_ERROR_NO_REPLY) || error.is(SD_BUS_ERROR_TIMEOUT) ||
            error.is("org.freedesktop.DBus.Error.TimedOut")) {
            return timedOut();
        }
        // This comes from the bus's own policy, before polkit has a say, so authenticating would
        // not help.
        if (error.is(SD_BUS_ERROR_ACCESS_DENIED)) {
            return refuse(
                UdisksRefusal::Denied,
                "the system bus does not let this user ask udisks2 (" + error.text(r) + ")");
        }
        // Names are compared whole, so this does not also catch the two longer names below that
        // begin the same way.
        if (error.is("org.freedesktop.UDisks2.Error.NotAuthorized")) {
            // udisks2 answers the same to a wrong password.
            return refuse(UdisksRefusal::Denied,
                          interactive_ ? "not authorized (polkit refused, or the authentication "
                                         "failed)"
                                       : "polkit does not allow this user to read it");
        }
        if (error.is("org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain")) {
            return refuse(UdisksRefusal::AuthenticationNeeded,
                          interactive_
                              ? "it needs an administrator's authentication, and no "
                                "authentication agent could ask for it"
                              : "it needs an administrator's authentication, which was not asked "
                                "for (not interactive)");
        }
        if (error.is("org.freedesktop.UDisks2.Error.NotAuthorizedDismissed")) {
            return refuse(UdisksRefusal::AuthenticationDismissed,
                          "the authentication was dismissed");
        }
        // The Spawn names are a family, one for each way in which the bus can fail to start the
        // service, hence the prefix test.
        if (error.is(SD_BUS_ERROR_SERVICE_UNKNOWN) || error.is(SD_BUS_ERROR_NAME_HAS_NO_OWNER) ||
            error.startsWith("org.freedesktop.DBus.Error.Spawn.")) {
            return refuse(UdisksRefusal::NoService,
                          "udisks2 is not available on the system bus (" + error.text(r) + ")");
        }
        if (error.is(SD_BUS_ERROR_UNKNOWN_OBJECT)) {
            return refuse(UdisksRefusal::UnknownDevice, "udisks2 does not know this device");
        }
        if (r == -ENOTCONN || r == -ECONNRESET) {
            return refuse(UdisksRefusal::NoSystemBus,
                          "the system bus went away (" + error.text(r) + ")");
        }
        return refuse(UdisksRefusal::Failed, error.text(r));
    }

    // Appends the options of an open: whether polkit may ask.
    int appendOptions(sd_bus_message* message) const {
        // The number after the signature is the count of dictionary entries. With 0 nothing
        // follows; with 1 come the key, the type inside the variant and the value.
        if (interactive_) return sd_bus_message_append(message, "a{sv}", 0);
        return sd_bus_message_append(message, "a{sv}", 1, "auth.no_user_interaction", "b", 1);
    }

    // Two dictionaries are sent: the first holds one entry, path, and the closing 0 makes the
    // second, the options, empty. Only an unknown method leads to the listing; another failure is
    // final, because asking differently would not cure it.
    std::optional<Refusal> resolve(std::string& objectPath) {
        MessagePtr message = newCall(kManagerPath, kManagerInterface, "ResolveDevice");
        if (!message || sd_bus_message_append(message.get(), "a{sv}a{sv}", 1, "path", "s",
                                              node_.c_str(), 0) < 0) {
            return refuse(UdisksRefusal::Failed, "cannot build the request");
        }
        BusError error;
        MessagePtr reply;
        const int r = call(message.get(), error, reply);
        if (r < 0 && error.is(SD_BUS_ERROR_UNKNOWN_METHOD)) return resolveByListing(objectPath);
        if (r < 0) return refusalFor(r, error);

        std::vector<std::string> paths;
        if (readObjectPaths(reply.get(), paths) < 0) {
            return refuse(UdisksRefusal::Failed, "udisks2 sent an unreadable answer");
        }
        if (paths.empty()) {
            return refuse(UdisksRefusal::UnknownDevice, "udisks2 does not know this device");
        }
        objectPath = paths.front();
        return std::nullopt;
    }

    // For a udisks2 without ResolveDevice: the block device whose Device
    // property is the node.
    std::optional<Refusal> resolveByListing(std::string& objectPath) {
        // Costs one more call for each block object until one matches. The comparison is of plain
        // text, which is why node_ holds the kernel's name: a link such as one under /dev/disk
        // would not equal /dev/sdb.
        MessagePtr message = newCall(kManagerPath, kManagerInterface, "GetBlockDevices");
        if (!message || sd_bus_message_append(message.get(), "a{sv}", 0) < 0) {
            return refuse(UdisksRefusal::Failed, "cannot build the request");
        }
        BusError error;
        MessagePtr reply;
        const int r = call(message.get(), error, reply);
        if (r < 0) return refusalFor(r, error);
        std::vector<std::string> paths;
        if (readObjectPaths(reply.get(), paths) < 0) {
            return refuse(UdisksRefusal::Failed, "udisks2 sent an unreadable answer");
        }
        for (const std::string& path : paths) {
            if (deviceOf(path) == node_) {
                objectPath = path;
                return std::nullopt;
            }
            // deviceOf gives the same empty string for a timeout as for an unreadable property.
            // Without this test, running out of time would be reported as an unknown device.
            if (remainingUsec() == 0) return timedOut();
        }
        return refuse(UdisksRefusal::UnknownDevice, "udisks2 does not know this device");
    }

    // The Block.Device property of a block object ("" when unreadable).
    std::string deviceOf(const std::string& objectPath) {
        MessagePtr message = newCall(objectPath.c_str(), "org.freedesktop.DBus.Properties", "Get");
        if (!message || sd_bus_message_append(message.get(), "ss", kBlockInterface, "Device") < 0) {
            return {};
        }
        BusError error;
        MessagePtr reply;
        if (call(message.get(), error, reply) < 0) return {};
        const void* bytes = nullptr;
        std::size_t size = 0;
        // The property arrives as a byte array inside a variant, not as a string, since a device
        // path need not be valid UTF-8.
        if (sd_bus_message_enter_container(reply.get(), 'v', "ay") < 0 ||
            sd_bus_message_read_array(reply.get(), 'y', &bytes, &size) < 0) {
            return {};
        }
        // The bytes lie inside the reply, so they are copied before it is released. The trailing
        // zero goes too, or the nine bytes of "/dev/sdb" with its terminator would not equal
        // node_.
        std::string device(static_cast<const char*>(bytes), size);
        while (!device.empty() && device.back() == '\0') device.pop_back();
        return device;
    }

    // Reading gives a positive number for each path, 0 at the end of the array and a negative one
    // on failure. After a failure paths may be partly filled, so callers look at the result first.
    static int readObjectPaths(sd_bus_message* reply, std::vector<std::string>& paths) {
        int r = sd_bus_message_enter_container(reply, 'a', "o");
        if (r < 0) return r;
        const char* path = nullptr;
        while ((r = sd_bus_message_read(reply, "o", &path)) > 0) paths.emplace_back(path);
        if (r < 0) return r;
        return sd_bus_message_exit_container(reply);
    }

    // Block.OpenDevice("r"), or OpenForBackup where OpenDevice is missing;
    // fd gets a duplicate the caller owns.
    std::optional<Refusal> requestDescriptor(const std::string& objectPath, UniqueFd& fd) {
        BusError error;
        MessagePtr reply;
        int r = openCall(objectPath, "OpenDevice", error, reply);
        // Only a missing method is tried again another way. A refusal ends here, so a person who
        // dismissed the prompt is not asked a second time.
        if (r < 0 && error.is(SD_BUS_ERROR_UNKNOWN_METHOD)) {
            // A fresh error, because the first one still holds the unknown-method answer and would
            // hide the reason of this call.
            BusError backupError;
            r = openCall(objectPath, "OpenForBackup", backupError, reply);
            if (r < 0) return refusalFor(r, backupError);
        } else if (r < 0) {
            return refusalFor(r, error);
        }

        // Borrowed from the reply, so it must not be closed here. The duplicate gets number 3 or
        // higher, clear of the standard streams, and is closed on exec.
        int received = -1;
        if (sd_bus_message_read(reply.get(), "h", &received) < 0 || received < 0) {
            return refuse(UdisksRefusal::Failed, "udisks2 sent no file descriptor");
        }
        // The reply owns the received descriptor and closes it with the message.
        fd.reset(::fcntl(received, F_DUPFD_CLOEXEC, 3));
        if (!fd) {
            return refuse(UdisksRefusal::Failed, std::generic_category().message(errno));
        }
        return std::nullopt;
    }

    // Both methods take the options last, but only OpenDevice has a mode before them; arguments go
    // out in the order they are appended. A failure to build the message returns a negative errno,
    // as a failed call does, and error stays unset.
    int openCall(const std::string& objectPath, const char* member, BusError& error,
                 MessagePtr& reply) {
        MessagePtr message = newCall(objectPath.c_str(), kBlockInterface, member);
        if (!message) return -ENOMEM;
        int r = 0;
        if (std::strcmp(member, "OpenDevice") == 0) {
            r = sd_bus_message_append(message.get(), "s", kReadOnlyMode);
        }
        if (r < 0 || (r = appendOptions(message.get())) < 0) return r;
        // The header flag and the option from appendOptions both state whether a prompt is
        // allowed, so they are set from the same field and must agree.
        r = sd_bus_message_set_allow_interactive_authorization(message.get(), interactive_);
        if (r < 0) return r;
        return call(message.get(), error, reply);
    }

    // Hands fd out only when it reads, and only reads, the device asked for.
    Result<UniqueFd, UdisksRefusal> verified(UniqueFd fd, dev_t device) const {
        // The answer is checked rather than believed. The mask isolates the access mode from the
        // other status flags, and the device number is compared instead of a path, because several
        // nodes can name one device.
        struct stat st {};
        const int flags = ::fcntl(fd.get(), F_GETFL);
        std::string why;
        if (flags < 0 || (flags & O_ACCMODE) != O_RDONLY) {
            why = "udisks2 handed over a descriptor that is not read-only";
        } else if (::fstat(fd.get(), &st) != 0 || !S_ISBLK(st.st_mode) || st.st_rdev != device) {
            why = "udisks2 handed over a descriptor of another device";
        }
        if (!why.empty()) return refuse(UdisksRefusal::Failed, why);
        return fd;
    }

    const std::string& devicePath_;
    const bool interactive_;
    const std::chrono::milliseconds timeout_;
    // On the steady clock, so setting the system time neither shortens nor stretches the wait.
    const Clock::time_point deadline_;
    std::string node_;  // the name udisks2 is asked about
    BusPtr bus_;
};

}  // namespace

// Blocks until the descriptor or a refusal is there. Each call opens a bus connection of its own
// and closes it on return.
Result<UniqueFd, UdisksRefusal> openReadOnlyThroughUdisks(const std::string& devicePath,
                                                          bool interactive,
                                                          std::chrono::milliseconds timeout) {
    return Request(devicePath, interactive, timeout).run();
}

// The flag is captured by value, so the function may outlive this call. Each use starts a deadline
// of its own, with a separate limit for the interactive case, where a person may have to answer.
PrivilegedOpen privilegedOpenThroughUdisks(bool interactive) {
    return [interactive](const std::string& path) {
        return openReadOnlyThroughUdisks(path, interactive,
                                         interactive ? kUdisksInteractiveTimeout : kUdisksTimeout);
    };
}
