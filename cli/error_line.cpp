/*
 * Writes the program's prefix; callers add the text and newline.
 */
#include "cli/error_line.h"

std::ostream& errorLine(std::ostream& err) {
    return err << "sectorview-cli: ";
}
