#pragma once

#include <memory>
#include <string>

#include "platform/media/container_openers.h"
#include "platform/media/image_format.h"
#include "platform/media/medium.h"

// The disk inside the image container at path, opened read-only (the
// library's read access flags only) through the format's own library:
//
//   Ewf          libewf: given any segment (.E01, .s01, ...) it finds the
//                others of the set beside it (libewf_glob); a set that does
//                not end (a missing segment, a truncated one) is refused
//   Qcow2        libqcow: plain and zlib-compressed clusters; an overlay reads
//                through its QCOW2 backing files, looked up as QEMU does
//                (relative to the overlay's folder); a missing or non-QCOW2
//                backing file, encryption and zstd compression are refused
//   Vmdk         libvmdk: sparse, streamOptimized, and descriptor files with
//                their flat or sparse extents beside them; a child disk reads
//                through its parent (parentFileNameHint)
//   Vhd, Vhdx    libvhdi: fixed and dynamic; differencing disks are refused
//
// Refused when the library cannot read it, with one line saying why (the
// caller adds the file name); Raw is not a container and is always
// refused. Each Medium reads in aligned chunks (see ChunkedMedium).
[[nodiscard]] OpenedMedium openContainer(ImageFormat format, const std::string& path);
