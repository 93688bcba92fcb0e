#pragma once

#include <chrono>
#include <string>

#include "platform/udisks/privileged_open.h"

// A read-only descriptor for one block device, handed over by the system's
// disk service, udisks2, for a user who may not open the node itself. polkit
// decides (udisks2's actions org.freedesktop.udisks2.open-device and
// open-device-system); on a desktop its agent may ask for an administrator's
// password.
//
// Only read access is ever asked for: Block.OpenDevice with mode "r" (which,
// unlike OpenForBackup, does not claim the device exclusively, so a disk whose
// file systems are mounted can be read), or OpenForBackup on a udisks2 too old
// to have OpenDevice. The descriptor is checked to be read-only and to be the
// device asked for before it is handed out.

// Why udisks2 gave no descriptor: the kind of a refused request, beside its
// one line that names the device ("cannot open /dev/sdb through udisks2: ...").
enum class UdisksRefusal {
    None,                     // a descriptor was given
    Denied,                   // polkit says no: no rule or policy lets this user read it
    AuthenticationNeeded,     // a password would allow it, but nobody could be asked
    AuthenticationDismissed,  // the person asked dismissed the request
    NoSystemBus,              // no system bus to ask
    NoService,                // udisks2 is neither running nor startable on the bus
    UnknownDevice,            // udisks2 has no block device at that path
    TimedOut,                 // no answer within the time given
    Failed,                   // udisks2 answered with another error (e.g. the open failed)
};

// How long to wait for udisks2: a few seconds when nobody is asked (that
// includes starting udisks2 and polkit on demand), longer when a person may be
// typing a password.
inline constexpr std::chrono::milliseconds kUdisksTimeout{5000};
inline constexpr std::chrono::milliseconds kUdisksInteractiveTimeout{120000};

// Asks udisks2 on the system bus for a read-only descriptor of devicePath (a
// block device node such as /dev/sdb, or a link to one). interactive lets
// polkit ask for authentication through an agent (the call carries
// allow-interactive-authorization); otherwise udisks2 is told not to ask
// (auth.no_user_interaction) and answers at once. The whole request,
// connecting included, returns within timeout; blocks the calling thread.
// The descriptor (O_RDONLY, close-on-exec) is the caller's; a refusal says
// its kind and, in one line, why, naming the device.
[[nodiscard]] Result<UniqueFd, UdisksRefusal> openReadOnlyThroughUdisks(
    const std::string& devicePath, bool interactive, std::chrono::milliseconds timeout);

// openReadOnlyThroughUdisks as the Linux backend asks when a disk's node may
// not be opened; interactive requests wait kUdisksInteractiveTimeout, others
// kUdisksTimeout.
[[nodiscard]] PrivilegedOpen privilegedOpenThroughUdisks(bool interactive);
