/*
 * Gives names to partition types from two constant tables, one keyed by the MBR type byte and one
 * by the GPT type GUID as text. Both lookups scan their table from the front and return a new
 * string, but they report a miss differently: "unknown" for a byte, an empty string for a GUID.
 * The test for extended types does not consult the table, so a type added there as a container
 * must be added to the test as well.
 */
#include "structures/partitions/partition_types.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

// The count in the type must follow the rows: one row too many does not compile, while one too few
// leaves a blank pair at the end. Names need not be unique (0x86 and 0x87 share one), so a name
// cannot be turned back into its byte.
constexpr std::array<std::pair<std::uint8_t, std::string_view>, 44> kMbrTypes{{
    {0x00, "Empty"},
    {0x01, "FAT12"},
    {0x04, "FAT16 <32M"},
    {0x05, "Extended"},
    {0x06, "FAT16"},
    {0x07, "HPFS/NTFS/exFAT"},
    {0x0B, "W95 FAT32"},
    {0x0C, "W95 FAT32 (LBA)"},
    {0x0E, "W95 FAT16 (LBA)"},
    {0x0F, "W95 Extended (LBA)"},
    {0x11, "Hidden FAT12"},
    {0x12, "Compaq diagnostics"},
    {0x14, "Hidden FAT16 <32M"},
    {0x16, "Hidden FAT16"},
    {0x17, "Hidden HPFS/NTFS"},
    {0x1B, "Hidden W95 FAT32"},
    {0x1C, "Hidden W95 FAT32 (LBA)"},
    {0x1E, "Hidden W95 FAT16 (LBA)"},
    {0x27, "Hidden NTFS WinRE"},
    {0x39, "Plan 9"},
    {0x42, "SFS"},
    {0x82, "Linux swap / Solaris"},
    {0x83, "Linux"},
    {0x84, "OS/2 hidden or Intel hibernation"},
    {0x85, "Linux extended"},
    {0x86, "NTFS volume set"},
    {0x87, "NTFS volume set"},
    {0x8E, "Linux LVM"},
    {0x93, "Amoeba"},
    {0xA5, "FreeBSD"},
    {0xA6, "OpenBSD"},
    {0xA8, "Darwin UFS"},
    {0xA9, "NetBSD"},
    {0xAB, "Darwin boot"},
    {0xAF, "HFS / HFS+"},
    {0xBE, "Solaris boot"},
    {0xBF, "Solaris"},
    {0xDE, "Dell Utility"},
    {0xEB, "BeOS fs"},
    {0xEE, "GPT protective"},
    {0xEF, "EFI (FAT-12/16/32)"},
    {0xFB, "VMware VMFS"},
    {0xFC, "VMware VMKCORE"},
    {0xFD, "Linux raid autodetect"},
}};

// Keys are compared as plain text, so a new row needs the same upper-case, dashed form without
// braces. The count must be raised with it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 32> kGptTypes{{
    {"C12A7328-F81F-11D2-BA4B-00A0C93EC93B", "EFI System"},
    {"024DEE41-33E7-11D3-9D69-0008C781F39F", "MBR partition scheme"},
    {"21686148-6449-6E6F-744E-656564454649", "BIOS boot"},
    {"E3C9E316-0B5C-4DB8-817D-F92DF00215AE", "Microsoft reserved"},
    {"EBD0A0A2-B9E5-4433-87C0-68B6B72699C7", "Microsoft basic data"},
    {"5808C8AA-7E8F-42E0-85D2-E1E90434CFB3", "Microsoft LDM metadata"},
    {"AF9B60A0-1431-4F62-BC68-3311714A69AD", "Microsoft LDM data"},
    {"DE94BBA4-06D1-4D40-A16A-BFD50179D6AC", "Windows recovery environment"},
    {"E75CAF8F-F680-4CEE-AFA3-B001E56EFC2D", "Microsoft Storage Spaces"},
    {"0FC63DAF-8483-4772-8E79-3D69D8477DE4", "Linux filesystem"},
    {"0657FD6D-A4AB-43C4-84E5-0933C84B4F4F", "Linux swap"},
    {"E6D6D379-F507-44C2-A23C-238F2A3DF928", "Linux LVM"},
    {"A19D880F-05FC-4D3B-A006-743F0F84911E", "Linux RAID"},
    {"933AC7E1-2EB4-4F13-B844-0E14E2AEF915", "Linux home"},
    {"3B8F8425-20E0-4F3B-907F-1A25A76F98E8", "Linux server data"},
    {"BC13C2FF-59E6-4262-A352-B275FD6F7172", "Linux extended boot"},
    {"4F68BCE3-E8CD-4DB1-96E7-FBCAF984B709", "Linux root (x86-64)"},
    {"44479540-F297-41B2-9AF7-D131D5F0458A", "Linux root (x86)"},
    {"B921B045-1DF0-41C3-AF44-4C6F280D3FAE", "Linux root (ARM-64)"},
    {"CA7D7CCB-63ED-4C53-861C-1742536059CC", "Linux LUKS"},
    {"8DA63339-0007-60C0-C436-083AC8230908", "Linux reserved"},
    {"48465300-0000-11AA-AA11-00306543ECAC", "Apple HFS/HFS+"},
    {"7C3457EF-0000-11AA-AA11-00306543ECAC", "Apple APFS"},
    {"426F6F74-0000-11AA-AA11-00306543ECAC", "Apple boot"},
    {"516E7CB4-6ECF-11D6-8FF8-00022D09712B", "FreeBSD data"},
    {"83BD6B9D-7F41-11DC-BE0B-001560B84F0F", "FreeBSD boot"},
    {"516E7CB6-6ECF-11D6-8FF8-00022D09712B", "FreeBSD UFS"},
    {"516E7CBA-6ECF-11D6-8FF8-00022D09712B", "FreeBSD ZFS"},
    {"6A898CC3-1DD2-11B2-99A6-080020736631", "Solaris /usr & Apple ZFS"},
    {"AA31E02A-400F-11DB-9590-000C2911D1B8", "VMware VMFS"},
    {"9D275380-40AD-11DB-BF97-000C2911D1B8", "VMware kcore crash protection"},
    {"3CB8E202-3B7E-47DD-8A3C-7FF2A13CFCEC", "ChromeOS root fs"},
}};

}  // namespace

std::string mbrTypeName(std::uint8_t type) {
    // The first match wins, so a second row for the same byte would never be reached.
    const auto* found = std::find_if(kMbrTypes.begin(), kMbrTypes.end(),
                                     [type](const auto& entry) { return entry.first == type; });
    // The table holds string views, which do not turn into std::string by themselves, hence the
    // explicit copy.
    return found == kMbrTypes.end() ? "unknown" : std::string(found->second);
}

bool isExtendedType(std::uint8_t type) {
    // Decided by value, not by name or range: 0x0E, right beside 0x0F, is a FAT16 partition and
    // gives false.
    return type == 0x05 || type == 0x0F || type == 0x85;
}

std::string gptTypeName(const std::string& guid) {
    // The comparison is exact: the same GUID in lower case is not found.
    const auto* found = std::find_if(kGptTypes.begin(), kGptTypes.end(),
                                     [&guid](const auto& entry) { return entry.first == guid; });
    // Empty rather than "unknown", so a caller can tell a missing name with empty() and show the
    // GUID itself.
    return found == kGptTypes.end() ? std::string() : std::string(found->second);
}
