#pragma once

#include <QStringList>

#include <vector>

#include "files/file_answers.h"

// Whose a sector is, as the structure window says it in Chinese, a line each:
//   "分区 1，ext4，块 1234"
//   "属于文件 /docs/report.txt（文件内偏移 4096）"
//   "未分配"
//   "无法读取的扇区：2100–2107"
[[nodiscard]] QStringList ownerLines(const SectorOwner& owner);

// "无法读取的扇区：2100–2107、2200": what an answer could not read.
[[nodiscard]] QString unreadableLine(const std::vector<SectorRange>& ranges);
