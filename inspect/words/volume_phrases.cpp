/*
 * Supplies one read-only table of English phrases with their Chinese wording, covering exFAT, NTFS
 * and ext volumes and volumes named by their signature. volumePhrases hands the whole table out as
 * a span, and nothing here searches or fills it in. A row works as a pattern: in "partition {}:
 * {}" the first part is a number and the second may itself be a phrase with its own row. The
 * Chinese of every row takes its parts in the English order, so plain "{}" is enough and each row
 * has as many on the right as on the left.
 */
#include "inspect/words/phrase.h"

namespace {

// The words of the exFAT boot region, the NTFS boot sector, the ext
// superblock, and the volumes libblkid names.
constexpr Phrase kPhrases[] = {
    // Boot sector words exFAT and NTFS share with FAT.
    {"{} per FAT", "每个 FAT {}"},
    {"not known", "未知"},
    {"unknown", "未知"},
    {"never", "从未"},
    {"the boot sector says {} bytes per sector, the drive has {}; "
     "decoded in the boot sector's sectors",
     "引导扇区记载每扇区 {} 字节，磁盘为每扇区 {} 字节；按引导扇区的扇区解码"},

    // exFAT boot sector
    {"{} lies outside 9 to 12", "{} 不在 9 到 12 之间"},
    {"clusters larger than 32 MiB (shift {})", "簇大于 32 MiB（移位值 {}）"},
    {"{}: not a valid shift", "{}：不是有效的移位值"},
    {"zero where FAT keeps its BPB", "全零（FAT 在此处存放 BPB）"},
    {"0: not given", "0：未给出"},
    {"the volume starts at sector {} of the drive", "卷起始于磁盘扇区 {}"},
    {"the first FAT at sector {}", "第一个 FAT 位于扇区 {}"},
    {"the cluster heap at sector {}", "簇堆位于扇区 {}"},
    {"{} clusters", "{} 个簇"},
    {"the root directory at cluster {}", "根目录位于簇 {}"},
    {"revision {}", "修订版本 {}"},
    {"{}% in use", "已用 {}%"},
    {"first FAT active, volume clean", "使用第一个 FAT，卷干净"},
    {"first FAT active, volume dirty", "使用第一个 FAT，卷脏"},
    {"second FAT active, volume clean", "使用第二个 FAT，卷干净"},
    {"second FAT active, volume dirty", "使用第二个 FAT，卷脏"},
    {"first FAT active, volume clean, media failure", "使用第一个 FAT，卷干净，介质故障"},
    {"first FAT active, volume dirty, media failure", "使用第一个 FAT，卷脏，介质故障"},
    {"second FAT active, volume clean, media failure", "使用第二个 FAT，卷干净，介质故障"},
    {"second FAT active, volume dirty, media failure", "使用第二个 FAT，卷脏，介质故障"},

    // exFAT extended boot sectors and the boot checksum
    {"00 00 55 AA: extended boot signature", "00 00 55 AA：扩展引导签名"},
    {"stored {} (not repeated throughout), computed {}",
     "存储值 {}（未在整个扇区中重复），计算值 {}"},
    {"checksum {} of sectors 0 to 10, repeated {} times", "扇区 0 到 10 的校验和 {}，重复 {} 次"},

    // NTFS boot sector
    {"0: no cluster size", "0：无簇大小"},
    {"{} reserved sectors", "{} 个保留扇区"},
    {"unused (0 on NTFS)", "未用（NTFS 上为 0）"},
    {"unused (80 00 80 00 as written)", "未用（写入时为 80 00 80 00）"},
    {"{}; the backup boot sector lies in the sector after them", "{}；备份引导扇区位于其后的扇区"},
    {"$MFT at cluster {}", "$MFT 位于簇 {}"},
    {"$MFTMirr at cluster {}", "$MFTMirr 位于簇 {}"},
    {"no record size", "无记录大小"},
    {"{} bytes per MFT record", "每个 MFT 记录 {} 字节"},
    {"no index buffer size", "无索引缓冲区大小"},
    {"{} bytes per index buffer", "每个索引缓冲区 {} 字节"},
    {"unused checksum", "未用的校验和"},
    {"no valid sectors per cluster", "无有效的每簇扇区数"},

    // ext superblock: counts and sizes
    {"{} inodes", "{} 个 inode"},
    {"{} blocks", "{} 块"},
    {"{} blocks, {}", "{} 块，{}"},
    {"{} blocks reserved", "保留 {} 块"},
    {"{} free blocks", "空闲 {} 块"},
    {"{} free inodes", "空闲 inode {} 个"},
    {"block {}", "块 {}"},
    {"{} bytes per block", "每块 {} 字节"},
    {"not a block size", "不是有效的块大小"},
    {"cluster size 2^(10+{})", "簇大小 2^(10+{})"},
    {"{} blocks per group", "每组 {} 块"},
    {"{} clusters per group", "每组 {} 簇"},
    {"{} inodes per group", "每组 {} 个 inode"},
    {"{} bytes per inode", "每个 inode {} 字节"},
    {"{} bytes per group descriptor", "每个组描述符 {} 字节"},
    {"high 32 bits of the block count", "块数的高 32 位"},
    {"first inode {}", "首个 inode {}"},
    {"uid {}", "用户 ID {}"},
    {"gid {}", "组 ID {}"},

    // ext superblock: times and checks
    {"last mounted {}", "上次挂载时间 {}"},
    {"last written {}", "上次写入时间 {}"},
    {"last checked {}", "上次检查时间 {}"},
    {"last mounted never", "从未挂载"},
    {"last written never", "从未写入"},
    {"last checked never", "从未检查"},
    {"{} mounts since the last check", "自上次检查以来挂载 {} 次"},
    {"{} seconds between checks", "检查间隔 {} 秒"},

    // ext superblock: state, behaviour on errors, revision, group
    {"EF53: ext2/3/4", "EF53：ext2/3/4"},
    {"clean", "干净"},
    {"not clean", "不干净"},
    {"clean, with errors", "干净，有错误"},
    {"not clean, with errors", "不干净，有错误"},
    {"Continue", "继续"},
    {"Remount read-only", "以只读方式重新挂载"},
    {"Panic", "内核恐慌"},
    {"1 (dynamic)", "1（动态）"},
    {"0 (original)", "0（原始）"},
    {"block group 0: the primary superblock", "块组 0：主超级块"},
    {"block group {}: a backup", "块组 {}：备份"},
    {"{}, told from the feature flags", "{}，由特性标志判断"},

    // The start of a volume, as libblkid names it (its type names stay)
    {"a volume of type {} starts here", "此处为 {} 类型卷的起始"},
    {"usage: {}", "用途：{}"},
    {"filesystem", "文件系统"},
    {"crypto", "加密"},
    {"raid", "RAID 成员"},
    {"other", "其他"},
    {"UUID {}", "UUID {}"},
    {"version {}", "版本 {}"},
    {"the {} signature", "{} 签名"},
    {"its signature lies at byte {} of the volume, in sector {}",
     "其签名位于卷的第 {} 字节，即扇区 {}"},
    {"partition {}: {}", "分区 {}：{}"},
    {"the whole drive: {}", "整个磁盘：{}"},
    {"more than one signature is there, and none is taken", "此处有多个签名，一个也不采用"},
    {"no memory file to probe in: {}", "无法创建用于探测的内存文件：{}"},
    {"no memory file of the volume's size: {}", "无法创建与卷同样大小的内存文件：{}"},
    {"the memory file takes no bytes: {}", "内存文件无法写入：{}"},
    {"the probe cannot start", "探测无法开始"},
};

}  // namespace

// Some rows spell out a text that a more general row would also fit. "last mounted never" fits
// "last mounted {}" with "never" as its part, but the Chinese would then read as a mount time of
// "never"; the row of its own gives the natural wording instead. Other patterns overlap too: "100
// blocks, 4096 bytes per block" fits "{} blocks, {}" and also "{} bytes per block" with "100
// blocks, 4096" as its part. Compare a new or moved row with the general ones around it.
std::span<const Phrase> volumePhrases() {
    // The span takes its length from the array, so a row added to the table is included without a
    // count to update. The array is a constant with static storage and its views point at string
    // literals, so the span stays valid for the whole run, callers may keep it, and it can be used
    // even while other static objects are being constructed.
    return kPhrases;
}
