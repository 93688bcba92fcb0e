// The drive list item's description: each fact on its line, none invented.
#include "browser/drive_description.h"

#include <gtest/gtest.h>

namespace {

TEST(DriveDescription, NamesThePathModelSerialSizeSectorAndFormat) {
    EXPECT_EQ(driveDescription({"/dev/nvme0n1", "Samsung SSD 970 EVO 1TB", "S4EWNX0N123456", "raw"},
                               1000204886016, 512)
                  .toStdString(),
              "路径：/dev/nvme0n1\n型号：Samsung SSD 970 EVO 1TB\n序列号：S4EWNX0N123456\n"
              "容量：1000204886016 字节（931.5 GiB）\n每扇区字节数：512\n格式：raw");
    // An image: no model or serial line; a name that is no UTF-8 keeps its
    // bytes visible.
    EXPECT_EQ(
        driveDescription({"/cases/\xC4\xE3.E01", "", "", "ewf"}, 4294967296, 4096).toStdString(),
        "路径：/cases/\xC3\x84\xC3\xA3.E01\n容量：4294967296 字节（4.0 GiB）\n"
        "每扇区字节数：4096\n格式：ewf");
}

}  // namespace
