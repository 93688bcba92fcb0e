/*
 * Gives structure kinds and copies their names for machines. The two kindName overloads differ
 * only for a Volume structure whose volume is filled in: that one is named from the volume's own
 * kind through volumeKindName, the others by the switch.
 */
#include "structures/model/structure.h"

std::string_view kindName(StructureKind kind) {
    switch (kind) {
        case StructureKind::Unknown:
            return "unknown";
        case StructureKind::Mbr:
            return "mbr";
        case StructureKind::ProtectiveMbr:
            return "protective-mbr";
        case StructureKind::HybridMbr:
            return "hybrid-mbr";
        case StructureKind::Ebr:
            return "ebr";
        case StructureKind::GptHeader:
            return "gpt-header";
        case StructureKind::GptEntries:
            return "gpt-entries";
        case StructureKind::Fat12Boot:
            return "fat12";
        case StructureKind::Fat16Boot:
            return "fat16";
        case StructureKind::Fat32Boot:
            return "fat32";
        case StructureKind::Fat32FsInfo:
            return "fat32-fsinfo";
        case StructureKind::ExfatBoot:
            return "exfat";
        case StructureKind::ExfatExtendedBoot:
            return "exfat-extended-boot";
        case StructureKind::ExfatChecksum:
            return "exfat-checksum";
        case StructureKind::NtfsBoot:
            return "ntfs";
        case StructureKind::ExtSuperblock:
            return "ext-superblock";
        case StructureKind::Volume:
            return "volume";
    }
    // Reached only by a value that is none of the enumerators, as each of them returns from the
    // switch.
    return "unknown";
}

std::string kindName(const Structure& structure) {
    // A Volume structure without its volume filled in goes on to the plain "volume" below.
    if (structure.kind == StructureKind::Volume && structure.volume)
        return volumeKindName(structure.volume->kind);
    return std::string(kindName(structure.kind));
}

std::string volumeKindName(std::string_view type) {
    // These three must be matched before the general rewriting, which would turn them into
    // "crypto-luks", "lvm2-member" and "linux-raid-member".
    if (type == "crypto_LUKS") return "luks";
    if (type == "LVM2_member") return "lvm2-pv";
    if (type == "linux_raid_member") return "linux-raid";
    std::string name(type);
    for (char& c : name) {
        // Plain ASCII arithmetic keeps the name the same in every locale.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '_') c = '-';
    }
    // An empty type falls back to the name the switch gives a Volume.
    return name.empty() ? "volume" : name;
}

std::string_view copyName(Copy copy) {
    return copy == Copy::Backup ? "backup" : "primary";
}
