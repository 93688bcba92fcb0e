#pragma once

#include <cstdlib>

// Setting and clearing an environment variable for a test, on POSIX and on
// Windows (whose C library has _putenv_s instead of setenv and unsetenv).
namespace test_environment {

inline void setVariable(const char* name, const char* value) {
#if defined(_WIN32)
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

inline void clearVariable(const char* name) {
#if defined(_WIN32)
    _putenv_s(name, "");  // an empty value removes it there
#else
    unsetenv(name);
#endif
}

}  // namespace test_environment
