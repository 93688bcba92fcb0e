#pragma once

#include <QString>

#include "platform/result/result.h"
#include "structures/model/sector_source.h"
#include "structures/model/structure.h"

// The words the structure window shows for what a sector is.

// "主引导记录 (mbr)": the kind in Chinese, with its name for machines.
[[nodiscard]] QString kindText(StructureKind kind);

// "扇区 2048：FAT32 引导扇区 (fat32)，备份" — the heading of a sector.
[[nodiscard]] QString headingOf(std::uint64_t lba, const Structure& structure);

// "扇区 2048：正在读取…" — the heading while the disk takes its time.
[[nodiscard]] QString readingHeading(std::uint64_t lba);
// "扇区 N：无法读取：REASON": a sector the drive would not give, which is
// no sector of unknown kind. The device's own reason is shown as it said it;
// a failure of the program's own kind, in Chinese.
[[nodiscard]] QString unreadableHeading(std::uint64_t lba, const Failure<ReadFailure>& failure);

// A check as one line: "通过  头 CRC32：存储值 …" or "不符  …".
[[nodiscard]] QString checkLine(const Check& check);

// A note as one line: "说明  …".
[[nodiscard]] QString noteLine(const Words& note);

// A field's name and meaning as the tree shows them, in Chinese (shown());
// the structures' own names for their fields ("BPB_BytsPerSec") stay as they
// are.
[[nodiscard]] QString fieldName(const Field& field);
[[nodiscard]] QString fieldMeaning(const Field& field);

// The stored bytes as the tree shows them: up to 16, then "…".
[[nodiscard]] QString shownRaw(const Field& field);

// A tree row as a screen reader reads it: "name, value, meaning".
[[nodiscard]] QString fieldReading(const Field& field);
