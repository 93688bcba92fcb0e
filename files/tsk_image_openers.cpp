// The Sleuth Kit's own image openers, which SectorView never asks for: the
// library reads only through the drive's sectors (tsk_drive_image.h). Linked
// statically, the library's opener table names these; defining them here
// keeps its image layer (and with it AFFLIB's network stack, dozens of
// libraries loaded at every start) out of the programs, and leaves the
// library no way to open a file by itself.
#include <tsk/libtsk.h>

namespace {

TSK_IMG_INFO* refused() {
    tsk_error_reset();
    tsk_error_set_errno(TSK_ERR_IMG_UNSUPTYPE);
    tsk_error_set_errstr("SectorView reads the drive's sectors itself");
    return nullptr;
}

}  // namespace

extern "C" {

TSK_IMG_INFO* raw_open(int, const TSK_TCHAR* const[], unsigned int) {
    return refused();
}
TSK_IMG_INFO* aff_open(const TSK_TCHAR* const[], unsigned int) {
    return refused();
}
TSK_IMG_INFO* ewf_open(int, const TSK_TCHAR* const[], unsigned int) {
    return refused();
}
TSK_IMG_INFO* vhdi_open(int, const TSK_TCHAR* const[], unsigned int) {
    return refused();
}
TSK_IMG_INFO* vmdk_open(int, const TSK_TCHAR* const[], unsigned int) {
    return refused();
}
}
