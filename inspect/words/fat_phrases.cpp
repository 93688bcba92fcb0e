/*
 * Pairs the English wording for FAT boot sectors, FSInfo and part of the exFAT boot region with
 * its Chinese. The rows are plain data: PhraseBooks reads them once through fatPhrases, puts those
 * without "{}" in a map looked up whole, and turns the others into patterns. What a "{}" covers is
 * looked up again in all the books together, so a row may lean on another one. "2847 data
 * clusters: FAT12 (fewer than 4085)" matches the row with three open parts, and "fewer than 4085"
 * is then found as a row of its own, giving "2847 个数据簇：FAT12（少于 4085）".
 */
#include "inspect/words/phrase.h"

namespace {

// FAT boot sectors, FSInfo, and the file-system sectors' notes and missing copies.
constexpr Phrase kPhrases[] = {
    // The BPB's fields.
    {"jump to the boot code", "跳转到引导代码"},
    {"1 byte per sector", "每扇区 1 字节"},
    {"{} bytes per sector", "每扇区 {} 字节"},
    {"1 sector per cluster, {}", "每簇 1 扇区，{}"},
    {"{} sectors per cluster, {}", "每簇 {} 扇区，{}"},
    {"0 sectors per cluster", "每簇 0 扇区"},
    {"1 sector, {} reserved", "保留 1 扇区，{}"},
    {"{} sectors, {} reserved", "保留 {} 扇区，{}"},
    {"1 FAT", "1 个 FAT"},
    {"{} FATs", "{} 个 FAT"},
    {"1 root directory entry", "1 个根目录项"},
    {"{} root directory entries", "{} 个根目录项"},
    {"0: the count is in BPB_TotSec32", "0：总扇区数在 BPB_TotSec32 中"},
    {"0: the count is in BPB_TotSec16", "0：总扇区数在 BPB_TotSec16 中"},
    {"1 sector, {} in the volume", "卷内共 1 扇区，{}"},
    {"{} sectors, {} in the volume", "卷内共 {} 扇区，{}"},
    {"{}: fixed disk", "{}：固定磁盘"},
    {"{}: removable medium (3.5\" floppy and others)", "{}：可移动介质（3.5 英寸软盘等）"},
    {"{}: removable medium", "{}：可移动介质"},
    {"{}: not a media byte", "{}：不是介质描述符"},
    {"0: the FAT size is in BPB_FATSz32", "0：FAT 大小在 BPB_FATSz32 中"},
    {"1 sector, {} per FAT", "每个 FAT 1 扇区，{}"},
    {"{} sectors, {} per FAT", "每个 FAT {} 扇区，{}"},
    {"1 sector per track", "每磁道 1 扇区"},
    {"{} sectors per track", "每磁道 {} 扇区"},
    {"1 head", "1 个磁头"},
    {"{} heads", "{} 个磁头"},
    {"1 hidden sector before the volume", "卷前有 1 个隐藏扇区"},
    {"{} hidden sectors before the volume", "卷前有 {} 个隐藏扇区"},

    // The extended BPB: drive number, serial, label, type string.
    {"{}: BIOS drive number", "{}：BIOS 驱动器号"},
    {"0x29: the serial, label and type string follow", "0x29：其后为序列号、卷标和类型字符串"},
    {"{}: no serial, label or type string", "{}：无序列号、卷标和类型字符串"},
    {"volume serial {}", "卷序列号 {}"},
    {"volume label {}", "卷标 {}"},
    {"{} (a label only; the type comes from the cluster count)", "{}（仅为标签；类型由簇数决定）"},

    // The FAT32 fields.
    {"only FAT {} is active", "仅 FAT {} 处于活动状态"},
    {"every FAT is mirrored", "所有 FAT 互为镜像"},
    {"version {}", "版本 {}"},
    {"root directory at cluster {}", "根目录位于簇 {}"},
    {"FSInfo at sector {} of the volume", "FSInfo 位于卷内扇区 {}"},
    {"backup boot sector at sector {} of the volume", "备份引导扇区位于卷内扇区 {}"},
    {"no backup boot sector", "无备份引导扇区"},
    {"55 AA: boot signature", "55 AA：引导签名"},
    {"no boot signature", "无引导签名"},

    // The layout's checks and notes.
    {"BPB_FATSz16 is 0, the FAT32 fields follow", "BPB_FATSz16 为 0，其后为 FAT32 字段"},
    {"{}: the cluster count and the FAT type cannot be reckoned", "{}：无法推算簇数和 FAT 类型"},
    {"the reserved sectors, FATs and root directory exceed the volume",
     "保留扇区、FAT 和根目录超出了卷的大小"},
    {"cluster count", "簇数"},
    {"{} data clusters: {} ({})", "{} 个数据簇：{}（{}）"},
    {"fewer than 4085", "少于 4085"},
    {"4085 to 65524", "4085 到 65524"},
    {"65525 or more", "65525 及以上"},
    {"{} data clusters would make it {}; the primary at sector {} has {}: {}",
     "{} 个数据簇会使其成为 {}；扇区 {} 处的主副本有 {} 个：{}"},
    {"FAT type taken from the BPB's layout: {}", "FAT 类型按 BPB 的布局判断：{}"},
    {"the FAT12/16 fields follow", "其后为 FAT12/16 字段"},
    {"the label string says {}, the cluster count makes it {}", "类型字符串为 {}，按簇数应为 {}"},
    {"the BPB says {} bytes per sector, the drive has {}; decoded in the BPB's sectors",
     "BPB 写明每扇区 {} 字节，磁盘为每扇区 {} 字节；按 BPB 的扇区解码"},

    // FSInfo.
    {"\"RRaA\": FSInfo lead signature", "\"RRaA\"：FSInfo 前导签名"},
    {"\"rrAa\": FSInfo structure signature", "\"rrAa\"：FSInfo 结构签名"},
    {"00 00 55 AA: FSInfo trail signature", "00 00 55 AA：FSInfo 尾部签名"},
    {"unknown (FFFFFFFF)", "未知（FFFFFFFF）"},
    {"{} free clusters", "{} 个空闲簇"},
    {"{}: the next free cluster to look at", "{}：下次从此簇起查找空闲簇"},
    {"FSInfo of the primary boot sector at sector {}", "扇区 {} 处主引导扇区的 FSInfo"},
    {"FSInfo of the backup boot sector at sector {}", "扇区 {} 处备份引导扇区的 FSInfo"},
    {"no FAT32 boot sector before it that names it", "其前没有指向它的 FAT32 引导扇区"},

    // Why the other copy of a boot sector is missing.
    {"lies past the end of the drive", "超出磁盘末尾"},
    {"cannot be read", "无法读取"},
    {"holds no {}", "不含 {}"},

    // The exFAT boot region as the dispatcher finds it.
    {"boot region checksum", "引导区域校验和"},
    {"the boot region cannot be read", "引导区域无法读取"},
    {"extended boot sector {} of the exFAT boot region at sector {}",
     "扇区 {2} 处 exFAT 引导区域的扩展引导扇区 {1}"},
    {"the last {} bytes of a {}-byte exFAT sector", "{2} 字节 exFAT 扇区的最后 {1} 字节"},
};

}  // namespace

// The order of rows seldom matters, since the pattern with the most literal text is tried first.
// "32 sectors, 16.0 KiB per FAT" fits both "{} sectors, {} per FAT" (18 fixed characters) and the
// partition table book's "{} sectors, {}" (10); the longer wins, and "per FAT" isn't left in
// English. The last piece must end the text, so "{}: removable medium" doesn't take the line about
// floppies. An open part covers at least one character.
std::span<const Phrase> fatPhrases() {
    // PhraseBooks keeps string views into these rows for as long as the program runs, so the span
    // must refer to static storage, never to a table built inside the function.
    return kPhrases;
}
