/*
 * Holds the Chinese for GPT headers, entries and the checks that compare one copy with the other,
 * as rows that PhraseBooks loads through gptPhrases. Lists are said by recursion: a row such as
 * "disk GUID, {}" takes the first item and leaves the tail to be looked up again. "they differ in:
 * disk GUID, entry size" goes through three rows, "they differ in: {}", "disk GUID, {}" and "entry
 * size", and comes out as "二者不同之处：磁盘 GUID、分区项大小". An item therefore needs a row of its own for the
 * end of a list and one with ", {}" for any earlier place.
 */
#include "inspect/words/phrase.h"

namespace {

// GPT headers and entry arrays, the GPT map's checks, and boot sectors against their copies.
constexpr Phrase kPhrases[] = {
    // The copies by name.
    {"primary", "主"},
    {"backup", "备份"},

    // GPT header fields.
    {"signature", "签名"},
    {"revision", "修订版本"},
    {"header size", "头大小"},
    {"header CRC32", "头 CRC32"},
    {"my LBA", "本头 LBA"},
    {"primary LBA", "主 LBA"},
    {"backup LBA", "备份 LBA"},
    {"first usable LBA", "首个可用 LBA"},
    {"last usable LBA", "最后可用 LBA"},
    {"disk GUID", "磁盘 GUID"},
    {"partition entries LBA", "分区项数组 LBA"},
    {"number of partition entries", "分区项数"},
    {"size of a partition entry", "分区项大小"},
    {"partition entries CRC32", "分区项数组 CRC32"},

    // GPT header meanings.
    {"sector {}: a backup", "扇区 {}：备份副本"},
    {"sector {}: the primary", "扇区 {}：主副本"},

    // GPT header checks.
    {"stored {}, computed {}", "存储值 {}，计算值 {}"},
    {"a header size of {} bytes leaves nothing to check", "头大小为 {} 字节，无从校验"},
    {"where it lies", "所在位置"},
    {"its own LBA field says sector {}, it lies at sector {}",
     "自身 LBA 字段写的是扇区 {}，实际位于扇区 {}"},
    {"entry array shape", "分区项数组规格"},
    {"{} entries of {} bytes: no table has that shape",
     "{} 个分区项，每项 {} 字节：没有分区表是这种规格"},

    // GPT entry fields.
    {"partition type GUID", "分区类型 GUID"},
    {"unique partition GUID", "分区唯一 GUID"},
    {"last LBA", "结束 LBA"},
    {"attributes", "属性"},
    {"partition name", "分区名称"},

    // GPT entry meanings.
    {"{} (a type no table here knows)", "{}（未收录的类型）"},
    {"{}, sectors {} to {} ({}), \"{}\"", "{}，扇区 {} 到 {}（{}），\"{}\""},
    {"{}, sectors {} to {} ({}): it ends before it starts",
     "{}，扇区 {} 到 {}（{}）：结束早于开始"},
    {"{}, sectors {} to {} ({}), \"{}\": it ends before it starts",
     "{}，扇区 {} 到 {}（{}），\"{}\"：结束早于开始"},

    // GPT entry attributes, alone and listed in this order.
    {"required by the platform", "平台必需"},
    {"required by the platform, {}", "平台必需、{}"},
    {"ignored by EFI", "EFI 忽略"},
    {"ignored by EFI, {}", "EFI 忽略、{}"},
    {"legacy BIOS bootable", "传统 BIOS 可引导"},
    {"legacy BIOS bootable, {}", "传统 BIOS 可引导、{}"},
    {"type-specific bits {}", "类型专用位 {}"},
    {"type-specific bits {}, reserved bits set", "类型专用位 {}、设置了保留位"},
    {"reserved bits set", "设置了保留位"},

    // The GPT map's checks on each copy.
    {"primary header", "主 GPT 头"},
    {"backup header", "备份 GPT 头"},
    {"primary header CRC32", "主 GPT 头 CRC32"},
    {"backup header CRC32", "备份 GPT 头 CRC32"},
    {"primary header's own LBA", "主 GPT 头自身 LBA"},
    {"backup header's own LBA", "备份 GPT 头自身 LBA"},
    {"primary entry array", "主分区项数组"},
    {"backup entry array", "备份分区项数组"},
    {"primary entry array CRC32", "主分区项数组 CRC32"},
    {"backup entry array CRC32", "备份分区项数组 CRC32"},
    {"sectors {} to {} cannot be read: {}", "扇区 {} 到 {} 无法读取：{}"},
    {"sector {} holds no GPT header", "扇区 {} 中没有 GPT 头"},
    {"it says sector {}, it lies at sector {}", "头中写的是扇区 {}，实际位于扇区 {}"},

    // The two GPTs against each other; what differs is listed in this order.
    {"primary and backup GPT agree", "主、备份 GPT 一致"},
    {"the same table twice", "两份分区表完全相同"},
    {"they differ in: {}", "二者不同之处：{}"},
    {"disk GUID, {}", "磁盘 GUID、{}"},
    {"first usable LBA, {}", "首个可用 LBA、{}"},
    {"last usable LBA, {}", "最后可用 LBA、{}"},
    {"number of entries", "分区项数"},
    {"number of entries, {}", "分区项数、{}"},
    {"entry size", "分区项大小"},
    {"entry size, {}", "分区项大小、{}"},
    {"partition entries", "分区项"},
    {"partition entries, {}", "分区项、{}"},
    {"where each says the other lies", "各自所指的对方位置"},

    // The GPT map's partitions and notes.
    {"it ends (sector {}) before it starts (sector {})", "结束处（扇区 {}）早于起始处（扇区 {}）"},

    // What the header says of the drive, against the drive.
    {"backup header at the drive's end", "备份 GPT 头位于磁盘末尾"},
    {"the header puts it at sector {}, the drive's last sector",
     "GPT 头指明它位于扇区 {}，即磁盘最后一个扇区"},
    {"the header puts it at sector {}, past the drive's last sector, {}: the drive is shorter "
     "than its GPT",
     "GPT 头指明它位于扇区 {}，超出磁盘最后一个扇区 {}：磁盘比其 GPT 所记的短"},
    {"the header puts it at sector {}, before the drive's last sector, {}: the drive grew since "
     "its GPT was written",
     "GPT 头指明它位于扇区 {}，早于磁盘最后一个扇区 {}：写入 GPT 之后磁盘扩容过"},
    {"usable sectors within the drive", "可用扇区位于磁盘范围内"},
    {"they end at sector {}, before the backup table at the drive's end",
     "可用扇区结束于扇区 {}，在磁盘末尾的备份分区表之前"},
    {"they end at sector {}, past sector {}, the last before the backup table at the drive's end",
     "可用扇区结束于扇区 {}，超出了磁盘末尾备份分区表之前的最后一个扇区 {}"},
    {"the primary GPT is damaged: the partitions come from the backup at sector {}",
     "主 GPT 已损坏：分区取自扇区 {} 处的备份副本"},
    {"both GPTs are damaged: the partitions are read from the primary as it stands",
     "两份 GPT 均已损坏：分区按主副本现状读取"},
    {"both GPTs are damaged: the partitions are read from the backup as it stands",
     "两份 GPT 均已损坏：分区按备份副本现状读取"},

    // A boot sector against its other copy.
    {"against the backup", "与备份副本比较"},
    {"against the primary", "与主副本比较"},
    {"the same as the backup at sector {}", "与扇区 {} 处的备份副本相同"},
    {"the same as the primary at sector {}", "与扇区 {} 处的主副本相同"},
    {"differs from the backup at sector {} in {}", "与扇区 {} 处的备份副本不同，不同字段：{}"},
    {"differs from the primary at sector {} in {}", "与扇区 {} 处的主副本不同，不同字段：{}"},
    {"the backup at sector {} {}", "扇区 {} 处的备份副本：{}"},
    {"the primary at sector {} {}", "扇区 {} 处的主副本：{}"},
    {"the backup at sector {} lies past the end of the drive", "扇区 {} 处的备份副本超出磁盘末尾"},
    {"the primary at sector {} lies past the end of the drive", "扇区 {} 处的主副本超出磁盘末尾"},
    {"the backup at sector {} cannot be read", "扇区 {} 处的备份副本无法读取"},
    {"the primary at sector {} cannot be read", "扇区 {} 处的主副本无法读取"},
    {"the backup at sector {} holds no {}", "扇区 {} 处应为备份副本，但其中没有 {}"},
    {"the primary at sector {} holds no {}", "扇区 {} 处应为主副本，但其中没有 {}"},
    {"FAT boot sector", "FAT 引导扇区"},
    {"NTFS boot sector", "NTFS 引导扇区"},
    {"exFAT boot sector", "exFAT 引导扇区"},
};

}  // namespace

// Items without a ", {}" row, "reserved bits set" and "where each says the other lies", can only
// end a list; text that put them earlier would stay partly or wholly in English. General and
// special rows live side by side because more literal text wins: "the backup at sector 6 holds no
// FAT boot sector" fits "the backup at sector {} {}" with 22 fixed characters and the "holds no
// {}" row with 31, so the second is used and its last part is found as "FAT 引导扇区". The general row
// serves the reasons that have no row of their own.
std::span<const Phrase> gptPhrases() {
    // The quotes around "{}" in the partition rows carry meaning. PhraseBooks copies a part that
    // stands between quotes as it is, so a partition named "unused" keeps its name although
    // "unused" is also a row in the partition table book. Drop the quotes from the English and the
    // name would be translated. The English must match the decoders' text character for character,
    // including the space that joins two adjacent literals.
    return kPhrases;
}
