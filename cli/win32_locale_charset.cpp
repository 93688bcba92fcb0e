// The character set of the command line's text on Windows: UTF-8 throughout,
// as the arguments come (wmain's UTF-16 made UTF-8). Each standard stream
// writes it the way its end takes it (win32_text_sink.h), so nothing is
// taken here.
#include "cli/shown_text.h"

void useLocaleCharset() {}
