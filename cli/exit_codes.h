#pragma once

// What the command line tool reports to its caller.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;     // a drive that does not answer or a failed read
inline constexpr int kExitUsage = 2;       // the command line itself is wrong
inline constexpr int kExitUnreadable = 3;  // finished, but some sectors could not be read
