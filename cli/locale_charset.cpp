#include <langinfo.h>

#include <clocale>
#include <string>

#include "cli/shown_text.h"

void useLocaleCharset() {
    if (!std::setlocale(LC_CTYPE, "")) return;
    const std::string codeset = nl_langinfo(CODESET);
    // The C locale names plain ASCII: text stays as it is written.
    if (!codeset.empty() && codeset != "ANSI_X3.4-1968") useCharset(codeset);
}
