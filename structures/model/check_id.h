#pragma once

#include <string_view>

// Which check a Check is, one value per check a decoder or the partition map
// makes, so that code picks checks by what they are and never by their words.
// A check made of a copy (primary or backup) has a value for each.
enum class CheckId {
    // Partition tables: sector 0, the EBR chain, where the partitions lie.
    MbrReadable,
    EbrChain,
    ProtectiveMbrCoversDrive,
    HybridMbrEntriesMatchGpt,
    HybridMbrEntriesOverlapFree,
    PartitionsWithinDrive,
    PartitionsOverlapFree,
    PartitionsInUsableSectors,
    // The GPT as the map reads it.
    GptPartitionOrder,  // an entry that ends before it starts
    GptPrimaryHeader,   // the header cannot be read or is not there
    GptBackupHeader,
    GptPrimaryHeaderCrc32,
    GptBackupHeaderCrc32,
    GptPrimaryHeaderLba,
    GptBackupHeaderLba,
    GptPrimaryEntryArray,  // its shape, or its sectors cannot be read
    GptBackupEntryArray,
    GptPrimaryEntryArrayCrc32,
    GptBackupEntryArrayCrc32,
    GptCopiesAgree,
    GptBackupHeaderAtDriveEnd,
    GptUsableSectorsWithinDrive,
    // One GPT header sector as decoded.
    GptHeaderCrc32,
    GptHeaderLba,
    GptEntryArrayShape,
    // Boot sectors.
    FatBpb,
    FatClusterCount,
    ExfatBytesPerSectorShift,
    ExfatSectorsPerClusterShift,
    ExfatBootChecksum,
    NtfsBpb,
    BootSectorAgainstBackup,
    BootSectorAgainstPrimary,  // the last: tests walk the ids up to it
};

// The check's name for machines, stable across wording: "gpt-header-crc32".
[[nodiscard]] std::string_view checkIdName(CheckId id);
