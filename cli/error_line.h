#pragma once

#include <ostream>

// Begins a message on standard error as every message of the program begins,
// with its name ("sectorview-cli: "), and gives back err for the rest of the
// line, so the name is written in one place.
std::ostream& errorLine(std::ostream& err);
