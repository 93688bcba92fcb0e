/*
 * Puts an eight-character verdict before a check's English name and detail.
 */
#include "cli/check_line.h"

std::string checkLine(const Check& check) {
    return (check.passed ? "ok      " : "FAILED  ") + english(check.name) + ": " +
           english(check.detail);
}
