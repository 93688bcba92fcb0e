#pragma once

// The Sleuth Kit's header, the one way this layer includes it. On Windows
// the library includes <windows.h>, whose macros would rename names of
// ours in every file that sees it (CreateFile, FindWindow).
#include <tsk/libtsk.h>

#ifdef _WIN32
#undef CreateFile
#undef FindWindow
#endif
