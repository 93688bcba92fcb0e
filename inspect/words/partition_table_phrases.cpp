/*
 * Gives the Chinese for MBR and EBR fields, the partition map's checks, counts and sizes, and the
 * messages about reading a sector. PhraseBooks takes the rows through partitionTablePhrases and
 * mixes them with the other books, so common words here, such as "first LBA", "type" or "{}
 * sectors", also answer for text about other structures. Where Chinese wants another order, the
 * row numbers its parts from 1 as they stand in the English: "63 on from sector 2048: sector 2111"
 * uses {2}, {1} and {3} and becomes "自扇区 2048 偏移 63：扇区 2111". A plain "{}" takes the next part in
 * turn.
 */
#include "inspect/words/phrase.h"

namespace {

// MBR and EBR fields, the partition map's checks and notes, and reading a sector.
constexpr Phrase kPhrases[] = {
    // The MBR's own fields.
    {"boot code", "引导代码"},
    {"none (all zero)", "无（全为零）"},
    {"440 bytes of boot code", "440 字节引导代码"},
    {"disk signature", "磁盘签名"},
    {"reserved", "保留"},
    {"0x5A5A: copy-protected", "0x5A5A：复制保护"},
    {"partition entry {}", "分区项 {}"},
    {"boot signature", "引导签名"},
    {"55 AA: present", "55 AA：存在"},
    {"a protective MBR: the type 0xEE entry guards a GUID partition table",
     "保护性 MBR：类型为 0xEE 的分区项保护着 GUID 分区表"},
    {"a hybrid MBR: the type 0xEE entry guards a GUID partition table, and the other entries "
     "give some of its partitions to systems that read only an MBR",
     "混合 MBR：类型为 0xEE 的分区项保护着 GUID 分区表，其余分区项把其中部分分区提供给只读 MBR "
     "的系统"},

    // The MBR that guards a GPT, against the drive and the GPT.
    {"protective MBR covers the drive", "保护性 MBR 覆盖整个磁盘"},
    {"its type 0xEE entry covers sectors {} to {}, the whole drive",
     "其类型为 0xEE 的分区项覆盖扇区 {} 到 {}，即整个磁盘"},
    {"its type 0xEE entry covers sectors {} to {}, as far as an MBR entry reaches",
     "其类型为 0xEE 的分区项覆盖扇区 {} 到 {}，已达 MBR 分区项所能表示的上限"},
    {"its type 0xEE entry covers sectors {} to {}; the drive's last sector is {}",
     "其类型为 0xEE 的分区项覆盖扇区 {} 到 {}；磁盘最后一个扇区是 {}"},
    {"hybrid MBR entries match the GPT", "混合 MBR 的分区项与 GPT 相符"},
    {"entry {} gives partition {} of the GPT: sectors {} to {}",
     "分区项 {} 对应 GPT 的分区 {}：扇区 {} 到 {}"},
    {"entry {} gives no partition of the GPT: type {}, sectors {} to {}",
     "分区项 {} 不对应 GPT 的任何分区：类型 {}，扇区 {} 到 {}"},
    {"hybrid MBR entries do not overlap", "混合 MBR 的分区项互不重叠"},
    {"no two entries share a sector", "任意两个分区项都不共用扇区"},
    {"entry {}", "分区项 {}"},

    // The EBR's entries.
    {"logical partition", "逻辑分区"},
    {"next EBR", "下一个 EBR"},
    {"none: the last EBR of the chain", "无：EBR 链中的最后一个 EBR"},
    {"unused entry {}", "未用分区项 {}"},
    {"entry {} of an EBR should be empty, yet it is used", "EBR 的分区项 {} 应为空，却已被使用"},

    // A partition entry's fields and what they say.
    {"status", "状态"},
    {"bootable (active)", "可引导（活动）"},
    {"not bootable", "不可引导"},
    {"invalid: only 0x00 and 0x80 are defined", "无效：只定义了 0x00 和 0x80"},
    {"first CHS", "起始 CHS"},
    {"last CHS", "结束 CHS"},
    {"cylinder {}, head {}, sector {}", "柱面 {}，磁头 {}，扇区 {}"},
    {"cylinder {}, head {}, sector {} (the largest CHS address: LBA holds the place)",
     "柱面 {}，磁头 {}，扇区 {}（最大的 CHS 地址：实际位置由 LBA 给出）"},
    {"cylinder {}, head {}, sector {} (sector 0 is no CHS address)",
     "柱面 {}，磁头 {}，扇区 {}（扇区 0 不是有效的 CHS 地址）"},
    {"type", "类型"},
    {"unknown ({})", "未知（{}）"},
    {"first LBA", "起始 LBA"},
    {"sector {}", "扇区 {}"},
    {"{} on from sector {}: sector {}", "自扇区 {2} 偏移 {1}：扇区 {3}"},
    {"sectors", "扇区数"},
    {"unused", "未用"},
    {"{}, sectors {} to {} ({})", "{}，扇区 {} 到 {}（{}）"},
    {"{}, sectors {} to {} ({}), bootable", "{}，扇区 {} 到 {}（{}），可引导"},
    {"{}, bootable", "{}，可引导"},
    {"not in the bytes given", "不在所给的字节中"},

    // Counts and sizes; the size's unit ("32.0 MiB") stays as it is.
    {"1 sector", "1 扇区"},
    {"{} sectors", "{} 扇区"},
    {"1 sector, {}", "1 扇区，{}"},
    {"{} sectors, {}", "{} 扇区，{}"},
    {"1 byte", "1 字节"},
    {"{} bytes", "{} 字节"},
    {"none", "无"},

    // The EBR chain.
    {"EBR chain", "EBR 链"},
    {"the chain points to sector {}, outside the extended partition (sectors {} to {}); "
     "it is followed no further",
     "该链指向扇区 {}，位于扩展分区（扇区 {} 到 {}）之外；不再继续跟随"},
    {"the chain loops: it comes back to the EBR at sector {}; it is followed no further",
     "该链成环：又回到扇区 {} 处的 EBR；不再继续跟随"},
    {"the chain runs past {} EBRs; it is followed no further", "该链超过 {} 个 EBR；不再继续跟随"},
    {"the EBR at sector {} cannot be read: {}", "扇区 {} 处的 EBR 无法读取：{}"},
    {"sector {}, where the chain points, holds no EBR", "该链指向的扇区 {} 不含 EBR"},
    {"1 EBR from sector {}, ending where it should", "自扇区 {} 起共 1 个 EBR，在应结束处结束"},
    {"{} EBRs from sector {}, ending where it should",
     "自扇区 {2} 起共 {1} 个 EBR，在应结束处结束"},
    {"{} extended partitions: only the first one's EBR chain is followed",
     "{} 个扩展分区：只跟随第一个扩展分区的 EBR 链"},

    // Where the partition table is, and what sector 0 holds.
    {"the drive has no sectors to hold a partition table", "磁盘没有可存放分区表的扇区"},
    {"sector 0 holds no protective MBR, yet a GPT is there", "扇区 0 没有保护性 MBR，但存在 GPT"},
    {"the protective MBR guards a GPT that cannot be found", "保护性 MBR 所保护的 GPT 找不到"},
    {"sector 0 is a volume's boot sector: the drive holds one volume and no partition table",
     "扇区 0 是卷的引导扇区：磁盘只有一个卷，没有分区表"},
    {"sector 0 holds no partition table", "扇区 0 没有分区表"},
    {"a GPT header lies at byte {}, where a drive of {}-byte sectors has it, but this drive's "
     "sectors hold {} bytes: the table is decoded in {}-byte sectors, as it says",
     "GPT 头位于字节 {1}，即 {2} 字节扇区的磁盘上它所在的位置，但本磁盘的扇区为 {3} 字节："
     "按表所示，以 {4} 字节扇区解码该表"},

    // Chinese keeps the English order of its parts, so any split of a list
    // reads the same.
    {"partition {}", "分区 {}"},
    {"{}; {}", "{}；{}"},
    {"partitions lie within the drive", "分区位于磁盘范围内"},
    {"all of them end by the drive's last sector, {}", "全部分区都在磁盘最后一个扇区 {} 以内结束"},
    {"{} ends at sector {}", "{} 结束于扇区 {}"},
    {"{}, past the drive's last sector, {}", "{}，超出磁盘最后一个扇区 {}"},
    {"partitions do not overlap", "分区互不重叠"},
    {"each sector belongs to one partition at most", "每个扇区至多属于一个分区"},
    {"{} and {} share sectors from {}", "{} 与 {} 共用扇区，始于扇区 {}"},
    {"{} reaches outside the extended partition", "{} 超出扩展分区的范围"},
    {"partitions lie in the usable sectors", "分区位于可用扇区内"},
    {"all of them lie in sectors {} to {}", "全部分区都位于扇区 {} 到 {} 之内"},
    {"{} reach outside sectors {} to {}", "{} 超出扇区 {} 到 {} 的范围"},

    // A drive sector against the table's larger or smaller sectors.
    {"this sector is bytes {} to {} of sector {} of the table's {}-byte sectors",
     "本扇区是表的 {4} 字节扇区中扇区 {3} 的第 {1} 到 {2} 字节"},
    {"bytes {} to {} of this sector, decoded as sector {} of the table's {}-byte sectors",
     "本扇区的第 {1} 到 {2} 字节，作为表的 {4} 字节扇区中的扇区 {3} 解码"},
    {"bytes {} to {} of this sector hold {} (primary)", "本扇区的第 {} 到 {} 字节存放 {}（主）"},
    {"bytes {} to {} of this sector hold {} (backup)", "本扇区的第 {} 到 {} 字节存放 {}（备份）"},

    // Reading a sector, and a sector that holds nothing known.
    {"sector {} cannot be read", "扇区 {} 无法读取"},
    {"sector {} cannot be read: {}", "扇区 {} 无法读取：{}"},
    {"sector {} lies past the drive's last sector, {}", "扇区 {} 超出磁盘最后一个扇区 {}"},
    {"too many sectors for one read", "一次读取的扇区过多"},
    {"the read failed", "读取失败"},
    {"past the drive's end", "超出磁盘末尾"},
    {"ends 55 AA, but holds no partition table or boot structure",
     "以 55 AA 结尾，但不含分区表或引导结构"},
};

}  // namespace

// This book is loaded first. An English text without "{}" that appears in two books keeps the
// Chinese given here, and of two patterns with equally much literal text the one here is tried
// first. A longer pattern still wins wherever it stands: a CHS address with a remark in brackets
// matches the row that spells the remark out, while the plain "cylinder {}, head {}, sector {}"
// would take the remark into its last part and leave it in English. Changing or removing a short
// row can therefore alter what windows say about GPT or FAT sectors too.
std::span<const Phrase> partitionTablePhrases() {
    // The numbers in a Chinese text aren't checked on loading. One beyond the parts of the
    // English, or {0}, drops out of the result silently, and braces around anything but a number
    // make std::stoul throw when the phrase is said. Compare the row for larger table sectors:
    // "this sector is bytes 512 to 1023 of sector 1 of the table's 4096-byte sectors" has parts
    // 512, 1023, 1 and 4096, which its {4}, {3}, {1} and {2} put in Chinese order. The views into
    // these rows outlive the call, so the table must stay static.
    return kPhrases;
}
