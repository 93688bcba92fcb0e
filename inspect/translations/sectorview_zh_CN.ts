<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>fat</name>
    <message>
        <source>jump to the boot code</source>
        <translation>跳转到引导代码</translation>
    </message>
    <message>
        <source>1 byte per sector</source>
        <translation>每扇区 1 字节</translation>
    </message>
    <message>
        <source>%1 bytes per sector</source>
        <translation>每扇区 %1 字节</translation>
    </message>
    <message>
        <source>1 sector per cluster, %1</source>
        <translation>每簇 1 扇区，%1</translation>
    </message>
    <message>
        <source>%1 sectors per cluster, %2</source>
        <translation>每簇 %1 扇区，%2</translation>
    </message>
    <message>
        <source>0 sectors per cluster</source>
        <translation>每簇 0 扇区</translation>
    </message>
    <message>
        <source>1 sector, %1 reserved</source>
        <translation>保留 1 扇区，%1</translation>
    </message>
    <message>
        <source>%1 sectors, %2 reserved</source>
        <translation>保留 %1 扇区，%2</translation>
    </message>
    <message>
        <source>1 FAT</source>
        <translation>1 个 FAT</translation>
    </message>
    <message>
        <source>%1 FATs</source>
        <translation>%1 个 FAT</translation>
    </message>
    <message>
        <source>1 root directory entry</source>
        <translation>1 个根目录项</translation>
    </message>
    <message>
        <source>%1 root directory entries</source>
        <translation>%1 个根目录项</translation>
    </message>
    <message>
        <source>0: the count is in BPB_TotSec32</source>
        <translation>0：总扇区数在 BPB_TotSec32 中</translation>
    </message>
    <message>
        <source>0: the count is in BPB_TotSec16</source>
        <translation>0：总扇区数在 BPB_TotSec16 中</translation>
    </message>
    <message>
        <source>1 sector, %1 in the volume</source>
        <translation>卷内共 1 扇区，%1</translation>
    </message>
    <message>
        <source>%1 sectors, %2 in the volume</source>
        <translation>卷内共 %1 扇区，%2</translation>
    </message>
    <message>
        <source>%1: fixed disk</source>
        <translation>%1：固定磁盘</translation>
    </message>
    <message>
        <source>%1: removable medium (3.5&quot; floppy and others)</source>
        <translation>%1：可移动介质（3.5 英寸软盘等）</translation>
    </message>
    <message>
        <source>%1: removable medium</source>
        <translation>%1：可移动介质</translation>
    </message>
    <message>
        <source>%1: not a media byte</source>
        <translation>%1：不是介质描述符</translation>
    </message>
    <message>
        <source>0: the FAT size is in BPB_FATSz32</source>
        <translation>0：FAT 大小在 BPB_FATSz32 中</translation>
    </message>
    <message>
        <source>1 sector, %1 per FAT</source>
        <translation>每个 FAT 1 扇区，%1</translation>
    </message>
    <message>
        <source>%1 sectors, %2 per FAT</source>
        <translation>每个 FAT %1 扇区，%2</translation>
    </message>
    <message>
        <source>1 sector per track</source>
        <translation>每磁道 1 扇区</translation>
    </message>
    <message>
        <source>%1 sectors per track</source>
        <translation>每磁道 %1 扇区</translation>
    </message>
    <message>
        <source>1 head</source>
        <translation>1 个磁头</translation>
    </message>
    <message>
        <source>%1 heads</source>
        <translation>%1 个磁头</translation>
    </message>
    <message>
        <source>1 hidden sector before the volume</source>
        <translation>卷前有 1 个隐藏扇区</translation>
    </message>
    <message>
        <source>%1 hidden sectors before the volume</source>
        <translation>卷前有 %1 个隐藏扇区</translation>
    </message>
    <message>
        <source>%1: BIOS drive number</source>
        <translation>%1：BIOS 驱动器号</translation>
    </message>
    <message>
        <source>0x29: the serial, label and type string follow</source>
        <translation>0x29：其后为序列号、卷标和类型字符串</translation>
    </message>
    <message>
        <source>%1: no serial, label or type string</source>
        <translation>%1：无序列号、卷标和类型字符串</translation>
    </message>
    <message>
        <source>volume serial %1</source>
        <translation>卷序列号 %1</translation>
    </message>
    <message>
        <source>volume label %1</source>
        <translation>卷标 %1</translation>
    </message>
    <message>
        <source>%1 (a label only; the type comes from the cluster count)</source>
        <translation>%1（仅为标签；类型由簇数决定）</translation>
    </message>
    <message>
        <source>only FAT %1 is active</source>
        <translation>仅 FAT %1 处于活动状态</translation>
    </message>
    <message>
        <source>every FAT is mirrored</source>
        <translation>所有 FAT 互为镜像</translation>
    </message>
    <message>
        <source>version %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>root directory at cluster %1</source>
        <translation>根目录位于簇 %1</translation>
    </message>
    <message>
        <source>FSInfo at sector %1 of the volume</source>
        <translation>FSInfo 位于卷内扇区 %1</translation>
    </message>
    <message>
        <source>backup boot sector at sector %1 of the volume</source>
        <translation>备份引导扇区位于卷内扇区 %1</translation>
    </message>
    <message>
        <source>no backup boot sector</source>
        <translation>无备份引导扇区</translation>
    </message>
    <message>
        <source>55 AA: boot signature</source>
        <translation>55 AA：引导签名</translation>
    </message>
    <message>
        <source>no boot signature</source>
        <translation>无引导签名</translation>
    </message>
    <message>
        <source>BPB_FATSz16 is 0, the FAT32 fields follow</source>
        <translation>BPB_FATSz16 为 0，其后为 FAT32 字段</translation>
    </message>
    <message>
        <source>%1: the cluster count and the FAT type cannot be reckoned</source>
        <translation>%1：无法推算簇数和 FAT 类型</translation>
    </message>
    <message>
        <source>the reserved sectors, FATs and root directory exceed the volume</source>
        <translation>保留扇区、FAT 和根目录超出了卷的大小</translation>
    </message>
    <message>
        <source>cluster count</source>
        <translation>簇数</translation>
    </message>
    <message>
        <source>%1 data clusters: %2 (%3)</source>
        <translation>%1 个数据簇：%2（%3）</translation>
    </message>
    <message>
        <source>fewer than 4085</source>
        <translation>少于 4085</translation>
    </message>
    <message>
        <source>4085 to 65524</source>
        <translation>4085 到 65524</translation>
    </message>
    <message>
        <source>65525 or more</source>
        <translation>65525 及以上</translation>
    </message>
    <message>
        <source>%1 data clusters would make it %2; the primary at sector %3 has %4: %5</source>
        <translation>%1 个数据簇会使其成为 %2；扇区 %3 处的主副本有 %4 个：%5</translation>
    </message>
    <message>
        <source>FAT type taken from the BPB&apos;s layout: %1</source>
        <translation>FAT 类型按 BPB 的布局判断：%1</translation>
    </message>
    <message>
        <source>the FAT12/16 fields follow</source>
        <translation>其后为 FAT12/16 字段</translation>
    </message>
    <message>
        <source>the label string says %1, the cluster count makes it %2</source>
        <translation>类型字符串为 %1，按簇数应为 %2</translation>
    </message>
    <message>
        <source>the BPB says %1 bytes per sector, the drive has %2; decoded in the BPB&apos;s sectors</source>
        <translation>BPB 写明每扇区 %1 字节，磁盘为每扇区 %2 字节；按 BPB 的扇区解码</translation>
    </message>
    <message>
        <source>&quot;RRaA&quot;: FSInfo lead signature</source>
        <translation>&quot;RRaA&quot;：FSInfo 前导签名</translation>
    </message>
    <message>
        <source>&quot;rrAa&quot;: FSInfo structure signature</source>
        <translation>&quot;rrAa&quot;：FSInfo 结构签名</translation>
    </message>
    <message>
        <source>00 00 55 AA: FSInfo trail signature</source>
        <translation>00 00 55 AA：FSInfo 尾部签名</translation>
    </message>
    <message>
        <source>unknown (FFFFFFFF)</source>
        <translation>未知（FFFFFFFF）</translation>
    </message>
    <message>
        <source>%1 free clusters</source>
        <translation>%1 个空闲簇</translation>
    </message>
    <message>
        <source>%1: the next free cluster to look at</source>
        <translation>%1：下次从此簇起查找空闲簇</translation>
    </message>
    <message>
        <source>FSInfo of the primary boot sector at sector %1</source>
        <translation>扇区 %1 处主引导扇区的 FSInfo</translation>
    </message>
    <message>
        <source>FSInfo of the backup boot sector at sector %1</source>
        <translation>扇区 %1 处备份引导扇区的 FSInfo</translation>
    </message>
    <message>
        <source>no FAT32 boot sector before it that names it</source>
        <translation>其前没有指向它的 FAT32 引导扇区</translation>
    </message>
    <message>
        <source>boot region checksum</source>
        <translation>引导区域校验和</translation>
    </message>
    <message>
        <source>the boot region cannot be read</source>
        <translation>引导区域无法读取</translation>
    </message>
    <message>
        <source>extended boot sector %1 of the exFAT boot region at sector %2</source>
        <translation>扇区 %2 处 exFAT 引导区域的扩展引导扇区 %1</translation>
    </message>
    <message>
        <source>the last %1 bytes of a %2-byte exFAT sector</source>
        <translation>%2 字节 exFAT 扇区的最后 %1 字节</translation>
    </message>
</context>
<context>
    <name>files</name>
    <message>
        <source>reserved sectors</source>
        <translation>保留扇区</translation>
    </message>
    <message>
        <source>FAT copy %1</source>
        <translation>FAT 副本 %1</translation>
    </message>
    <message>
        <source>root folder</source>
        <translation>根目录</translation>
    </message>
    <message>
        <source>boot block</source>
        <translation>引导块</translation>
    </message>
    <message>
        <source>superblock</source>
        <translation>超级块</translation>
    </message>
    <message>
        <source>superblock (copy in group %1)</source>
        <translation>超级块（第 %1 组中的副本）</translation>
    </message>
    <message>
        <source>group descriptors</source>
        <translation>组描述符</translation>
    </message>
    <message>
        <source>group descriptors (copy in group %1)</source>
        <translation>组描述符（第 %1 组中的副本）</translation>
    </message>
    <message>
        <source>reserved group descriptors</source>
        <translation>保留的组描述符</translation>
    </message>
    <message>
        <source>reserved group descriptors (copy in group %1)</source>
        <translation>保留的组描述符（第 %1 组中的副本）</translation>
    </message>
    <message>
        <source>block bitmap of group %1</source>
        <translation>第 %1 组的块位图</translation>
    </message>
    <message>
        <source>inode bitmap of group %1</source>
        <translation>第 %1 组的 inode 位图</translation>
    </message>
    <message>
        <source>inode table of group %1</source>
        <translation>第 %1 组的 inode 表</translation>
    </message>
    <message>
        <source>journal</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>MFT record %1</source>
        <translation>MFT 记录 %1</translation>
    </message>
    <message>
        <source>directory %1</source>
        <translation>目录 %1</translation>
    </message>
    <message>
        <source>building the files index... (%1 files read)</source>
        <translation>正在建立文件索引…（已读 %1 个文件）</translation>
    </message>
</context>
<context>
    <name>gpt</name>
    <message>
        <source>signature</source>
        <translation>签名</translation>
    </message>
    <message>
        <source>revision</source>
        <translation>修订版本</translation>
    </message>
    <message>
        <source>header size</source>
        <translation>头大小</translation>
    </message>
    <message>
        <source>header CRC32</source>
        <translation>头 CRC32</translation>
    </message>
    <message>
        <source>my LBA</source>
        <translation>本头 LBA</translation>
    </message>
    <message>
        <source>primary LBA</source>
        <translation>主 LBA</translation>
    </message>
    <message>
        <source>backup LBA</source>
        <translation>备份 LBA</translation>
    </message>
    <message>
        <source>first usable LBA</source>
        <translation>首个可用 LBA</translation>
    </message>
    <message>
        <source>last usable LBA</source>
        <translation>最后可用 LBA</translation>
    </message>
    <message>
        <source>disk GUID</source>
        <translation>磁盘 GUID</translation>
    </message>
    <message>
        <source>partition entries LBA</source>
        <translation>分区项数组 LBA</translation>
    </message>
    <message>
        <source>number of partition entries</source>
        <translation>分区项数</translation>
    </message>
    <message>
        <source>size of a partition entry</source>
        <translation>分区项大小</translation>
    </message>
    <message>
        <source>partition entries CRC32</source>
        <translation>分区项数组 CRC32</translation>
    </message>
    <message>
        <source>sector %1: a backup</source>
        <translation>扇区 %1：备份副本</translation>
    </message>
    <message>
        <source>sector %1: the primary</source>
        <translation>扇区 %1：主副本</translation>
    </message>
    <message>
        <source>stored %1, computed %2</source>
        <translation>存储值 %1，计算值 %2</translation>
    </message>
    <message>
        <source>a header size of %1 bytes leaves nothing to check</source>
        <translation>头大小为 %1 字节，无从校验</translation>
    </message>
    <message>
        <source>where it lies</source>
        <translation>所在位置</translation>
    </message>
    <message>
        <source>its own LBA field says sector %1, it lies at sector %2</source>
        <translation>自身 LBA 字段写的是扇区 %1，实际位于扇区 %2</translation>
    </message>
    <message>
        <source>entry array shape</source>
        <translation>分区项数组规格</translation>
    </message>
    <message>
        <source>%1 entries of %2 bytes: no table has that shape</source>
        <translation>%1 个分区项，每项 %2 字节：没有分区表是这种规格</translation>
    </message>
    <message>
        <source>partition type GUID</source>
        <translation>分区类型 GUID</translation>
    </message>
    <message>
        <source>unique partition GUID</source>
        <translation>分区唯一 GUID</translation>
    </message>
    <message>
        <source>last LBA</source>
        <translation>结束 LBA</translation>
    </message>
    <message>
        <source>attributes</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>partition name</source>
        <translation>分区名称</translation>
    </message>
    <message>
        <source>%1 (a type no table here knows)</source>
        <translation>%1（未收录的类型）</translation>
    </message>
    <message>
        <source>%1, sectors %2 to %3 (%4), &quot;%5&quot;</source>
        <translation>%1，扇区 %2 到 %3（%4），&quot;%5&quot;</translation>
    </message>
    <message>
        <source>%1, sectors %2 to %3 (%4): it ends before it starts</source>
        <translation>%1，扇区 %2 到 %3（%4）：结束早于开始</translation>
    </message>
    <message>
        <source>%1, sectors %2 to %3 (%4), &quot;%5&quot;: it ends before it starts</source>
        <translation>%1，扇区 %2 到 %3（%4），&quot;%5&quot;：结束早于开始</translation>
    </message>
    <message>
        <source>required by the platform</source>
        <translation>平台必需</translation>
    </message>
    <message>
        <source>required by the platform, %1</source>
        <translation>平台必需、%1</translation>
    </message>
    <message>
        <source>ignored by EFI</source>
        <translation>EFI 忽略</translation>
    </message>
    <message>
        <source>ignored by EFI, %1</source>
        <translation>EFI 忽略、%1</translation>
    </message>
    <message>
        <source>legacy BIOS bootable</source>
        <translation>传统 BIOS 可引导</translation>
    </message>
    <message>
        <source>legacy BIOS bootable, %1</source>
        <translation>传统 BIOS 可引导、%1</translation>
    </message>
    <message>
        <source>type-specific bits %1</source>
        <translation>类型专用位 %1</translation>
    </message>
    <message>
        <source>type-specific bits %1, reserved bits set</source>
        <translation>类型专用位 %1、设置了保留位</translation>
    </message>
    <message>
        <source>reserved bits set</source>
        <translation>设置了保留位</translation>
    </message>
    <message>
        <source>primary header</source>
        <translation>主 GPT 头</translation>
    </message>
    <message>
        <source>backup header</source>
        <translation>备份 GPT 头</translation>
    </message>
    <message>
        <source>primary header CRC32</source>
        <translation>主 GPT 头 CRC32</translation>
    </message>
    <message>
        <source>backup header CRC32</source>
        <translation>备份 GPT 头 CRC32</translation>
    </message>
    <message>
        <source>primary header&apos;s own LBA</source>
        <translation>主 GPT 头自身 LBA</translation>
    </message>
    <message>
        <source>backup header&apos;s own LBA</source>
        <translation>备份 GPT 头自身 LBA</translation>
    </message>
    <message>
        <source>primary entry array</source>
        <translation>主分区项数组</translation>
    </message>
    <message>
        <source>backup entry array</source>
        <translation>备份分区项数组</translation>
    </message>
    <message>
        <source>primary entry array CRC32</source>
        <translation>主分区项数组 CRC32</translation>
    </message>
    <message>
        <source>backup entry array CRC32</source>
        <translation>备份分区项数组 CRC32</translation>
    </message>
    <message>
        <source>sectors %1 to %2 cannot be read: %3</source>
        <translation>扇区 %1 到 %2 无法读取：%3</translation>
    </message>
    <message>
        <source>sector %1 holds no GPT header</source>
        <translation>扇区 %1 中没有 GPT 头</translation>
    </message>
    <message>
        <source>it says sector %1, it lies at sector %2</source>
        <translation>头中写的是扇区 %1，实际位于扇区 %2</translation>
    </message>
    <message>
        <source>primary and backup GPT agree</source>
        <translation>主、备份 GPT 一致</translation>
    </message>
    <message>
        <source>the same table twice</source>
        <translation>两份分区表完全相同</translation>
    </message>
    <message>
        <source>they differ in: %1</source>
        <translation>二者不同之处：%1</translation>
    </message>
    <message>
        <source>disk GUID, %1</source>
        <translation>磁盘 GUID、%1</translation>
    </message>
    <message>
        <source>first usable LBA, %1</source>
        <translation>首个可用 LBA、%1</translation>
    </message>
    <message>
        <source>last usable LBA, %1</source>
        <translation>最后可用 LBA、%1</translation>
    </message>
    <message>
        <source>number of entries</source>
        <translation>分区项数</translation>
    </message>
    <message>
        <source>number of entries, %1</source>
        <translation>分区项数、%1</translation>
    </message>
    <message>
        <source>entry size</source>
        <translation>分区项大小</translation>
    </message>
    <message>
        <source>entry size, %1</source>
        <translation>分区项大小、%1</translation>
    </message>
    <message>
        <source>partition entries</source>
        <translation>分区项</translation>
    </message>
    <message>
        <source>partition entries, %1</source>
        <translation>分区项、%1</translation>
    </message>
    <message>
        <source>where each says the other lies</source>
        <translation>各自所指的对方位置</translation>
    </message>
    <message>
        <source>it ends (sector %1) before it starts (sector %2)</source>
        <translation>结束处（扇区 %1）早于起始处（扇区 %2）</translation>
    </message>
    <message>
        <source>backup header at the drive&apos;s end</source>
        <translation>备份 GPT 头位于磁盘末尾</translation>
    </message>
    <message>
        <source>the header puts it at sector %1, the drive&apos;s last sector</source>
        <translation>GPT 头指明它位于扇区 %1，即磁盘最后一个扇区</translation>
    </message>
    <message>
        <source>the header puts it at sector %1, past the drive&apos;s last sector, %2: the drive is shorter than its GPT</source>
        <translation>GPT 头指明它位于扇区 %1，超出磁盘最后一个扇区 %2：磁盘比其 GPT 所记的短</translation>
    </message>
    <message>
        <source>the header puts it at sector %1, before the drive&apos;s last sector, %2: the drive grew since its GPT was written</source>
        <translation>GPT 头指明它位于扇区 %1，早于磁盘最后一个扇区 %2：写入 GPT 之后磁盘扩容过</translation>
    </message>
    <message>
        <source>usable sectors within the drive</source>
        <translation>可用扇区位于磁盘范围内</translation>
    </message>
    <message>
        <source>they end at sector %1, before the backup table at the drive&apos;s end</source>
        <translation>可用扇区结束于扇区 %1，在磁盘末尾的备份分区表之前</translation>
    </message>
    <message>
        <source>they end at sector %1, past sector %2, the last before the backup table at the drive&apos;s end</source>
        <translation>可用扇区结束于扇区 %1，超出了磁盘末尾备份分区表之前的最后一个扇区 %2</translation>
    </message>
    <message>
        <source>the primary GPT is damaged: the partitions come from the backup at sector %1</source>
        <translation>主 GPT 已损坏：分区取自扇区 %1 处的备份副本</translation>
    </message>
    <message>
        <source>both GPTs are damaged: the partitions are read from the primary as it stands</source>
        <translation>两份 GPT 均已损坏：分区按主副本现状读取</translation>
    </message>
    <message>
        <source>both GPTs are damaged: the partitions are read from the backup as it stands</source>
        <translation>两份 GPT 均已损坏：分区按备份副本现状读取</translation>
    </message>
    <message>
        <source>against the backup</source>
        <translation>与备份副本比较</translation>
    </message>
    <message>
        <source>against the primary</source>
        <translation>与主副本比较</translation>
    </message>
    <message>
        <source>the same as the backup at sector %1</source>
        <translation>与扇区 %1 处的备份副本相同</translation>
    </message>
    <message>
        <source>the same as the primary at sector %1</source>
        <translation>与扇区 %1 处的主副本相同</translation>
    </message>
    <message>
        <source>differs from the backup at sector %1 in %2</source>
        <translation>与扇区 %1 处的备份副本不同，不同字段：%2</translation>
    </message>
    <message>
        <source>differs from the primary at sector %1 in %2</source>
        <translation>与扇区 %1 处的主副本不同，不同字段：%2</translation>
    </message>
    <message>
        <source>the backup at sector %1 lies past the end of the drive</source>
        <translation>扇区 %1 处的备份副本超出磁盘末尾</translation>
    </message>
    <message>
        <source>the primary at sector %1 lies past the end of the drive</source>
        <translation>扇区 %1 处的主副本超出磁盘末尾</translation>
    </message>
    <message>
        <source>the backup at sector %1 cannot be read</source>
        <translation>扇区 %1 处的备份副本无法读取</translation>
    </message>
    <message>
        <source>the primary at sector %1 cannot be read</source>
        <translation>扇区 %1 处的主副本无法读取</translation>
    </message>
    <message>
        <source>the backup at sector %1 holds no %2</source>
        <translation>扇区 %1 处应为备份副本，但其中没有 %2</translation>
    </message>
    <message>
        <source>the primary at sector %1 holds no %2</source>
        <translation>扇区 %1 处应为主副本，但其中没有 %2</translation>
    </message>
    <message>
        <source>FAT boot sector</source>
        <translation>FAT 引导扇区</translation>
    </message>
    <message>
        <source>NTFS boot sector</source>
        <translation>NTFS 引导扇区</translation>
    </message>
    <message>
        <source>exFAT boot sector</source>
        <translation>exFAT 引导扇区</translation>
    </message>
</context>
<context>
    <name>partition-table</name>
    <message>
        <source>boot code</source>
        <translation>引导代码</translation>
    </message>
    <message>
        <source>none (all zero)</source>
        <translation>无（全为零）</translation>
    </message>
    <message>
        <source>440 bytes of boot code</source>
        <translation>440 字节引导代码</translation>
    </message>
    <message>
        <source>disk signature</source>
        <translation>磁盘签名</translation>
    </message>
    <message>
        <source>reserved</source>
        <translation>保留</translation>
    </message>
    <message>
        <source>0x5A5A: copy-protected</source>
        <translation>0x5A5A：复制保护</translation>
    </message>
    <message>
        <source>partition entry %1</source>
        <translation>分区项 %1</translation>
    </message>
    <message>
        <source>boot signature</source>
        <translation>引导签名</translation>
    </message>
    <message>
        <source>55 AA: present</source>
        <translation>55 AA：存在</translation>
    </message>
    <message>
        <source>a protective MBR: the type 0xEE entry guards a GUID partition table</source>
        <translation>保护性 MBR：类型为 0xEE 的分区项保护着 GUID 分区表</translation>
    </message>
    <message>
        <source>a hybrid MBR: the type 0xEE entry guards a GUID partition table, and the other entries give some of its partitions to systems that read only an MBR</source>
        <translation>混合 MBR：类型为 0xEE 的分区项保护着 GUID 分区表，其余分区项把其中部分分区提供给只读 MBR 的系统</translation>
    </message>
    <message>
        <source>protective MBR covers the drive</source>
        <translation>保护性 MBR 覆盖整个磁盘</translation>
    </message>
    <message>
        <source>its type 0xEE entry covers sectors %1 to %2, the whole drive</source>
        <translation>其类型为 0xEE 的分区项覆盖扇区 %1 到 %2，即整个磁盘</translation>
    </message>
    <message>
        <source>its type 0xEE entry covers sectors %1 to %2, as far as an MBR entry reaches</source>
        <translation>其类型为 0xEE 的分区项覆盖扇区 %1 到 %2，已达 MBR 分区项所能表示的上限</translation>
    </message>
    <message>
        <source>its type 0xEE entry covers sectors %1 to %2; the drive&apos;s last sector is %3</source>
        <translation>其类型为 0xEE 的分区项覆盖扇区 %1 到 %2；磁盘最后一个扇区是 %3</translation>
    </message>
    <message>
        <source>hybrid MBR entries match the GPT</source>
        <translation>混合 MBR 的分区项与 GPT 相符</translation>
    </message>
    <message>
        <source>entry %1 gives partition %2 of the GPT: sectors %3 to %4</source>
        <translation>分区项 %1 对应 GPT 的分区 %2：扇区 %3 到 %4</translation>
    </message>
    <message>
        <source>entry %1 gives no partition of the GPT: type %2, sectors %3 to %4</source>
        <translation>分区项 %1 不对应 GPT 的任何分区：类型 %2，扇区 %3 到 %4</translation>
    </message>
    <message>
        <source>hybrid MBR entries do not overlap</source>
        <translation>混合 MBR 的分区项互不重叠</translation>
    </message>
    <message>
        <source>no two entries share a sector</source>
        <translation>任意两个分区项都不共用扇区</translation>
    </message>
    <message>
        <source>entry %1</source>
        <translation>分区项 %1</translation>
    </message>
    <message>
        <source>logical partition</source>
        <translation>逻辑分区</translation>
    </message>
    <message>
        <source>next EBR</source>
        <translation>下一个 EBR</translation>
    </message>
    <message>
        <source>none: the last EBR of the chain</source>
        <translation>无：EBR 链中的最后一个 EBR</translation>
    </message>
    <message>
        <source>unused entry %1</source>
        <translation>未用分区项 %1</translation>
    </message>
    <message>
        <source>entry %1 of an EBR should be empty, yet it is used</source>
        <translation>EBR 的分区项 %1 应为空，却已被使用</translation>
    </message>
    <message>
        <source>status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>bootable (active)</source>
        <translation>可引导（活动）</translation>
    </message>
    <message>
        <source>not bootable</source>
        <translation>不可引导</translation>
    </message>
    <message>
        <source>invalid: only 0x00 and 0x80 are defined</source>
        <translation>无效：只定义了 0x00 和 0x80</translation>
    </message>
    <message>
        <source>first CHS</source>
        <translation>起始 CHS</translation>
    </message>
    <message>
        <source>last CHS</source>
        <translation>结束 CHS</translation>
    </message>
    <message>
        <source>cylinder %1, head %2, sector %3</source>
        <translation>柱面 %1，磁头 %2，扇区 %3</translation>
    </message>
    <message>
        <source>cylinder %1, head %2, sector %3 (the largest CHS address: LBA holds the place)</source>
        <translation>柱面 %1，磁头 %2，扇区 %3（最大的 CHS 地址：实际位置由 LBA 给出）</translation>
    </message>
    <message>
        <source>cylinder %1, head %2, sector %3 (sector 0 is no CHS address)</source>
        <translation>柱面 %1，磁头 %2，扇区 %3（扇区 0 不是有效的 CHS 地址）</translation>
    </message>
    <message>
        <source>type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>unknown (%1)</source>
        <translation>未知（%1）</translation>
    </message>
    <message>
        <source>first LBA</source>
        <translation>起始 LBA</translation>
    </message>
    <message>
        <source>sector %1</source>
        <translation>扇区 %1</translation>
    </message>
    <message>
        <source>%1 on from sector %2: sector %3</source>
        <translation>自扇区 %2 偏移 %1：扇区 %3</translation>
    </message>
    <message>
        <source>sectors</source>
        <translation>扇区数</translation>
    </message>
    <message>
        <source>unused</source>
        <translation>未用</translation>
    </message>
    <message>
        <source>%1, sectors %2 to %3 (%4)</source>
        <translation>%1，扇区 %2 到 %3（%4）</translation>
    </message>
    <message>
        <source>%1, sectors %2 to %3 (%4), bootable</source>
        <translation>%1，扇区 %2 到 %3（%4），可引导</translation>
    </message>
    <message>
        <source>not in the bytes given</source>
        <translation>不在所给的字节中</translation>
    </message>
    <message>
        <source>1 sector</source>
        <translation>1 扇区</translation>
    </message>
    <message>
        <source>%1 sectors</source>
        <translation>%1 扇区</translation>
    </message>
    <message>
        <source>1 sector, %1</source>
        <translation>1 扇区，%1</translation>
    </message>
    <message>
        <source>%1 sectors, %2</source>
        <translation>%1 扇区，%2</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 字节</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 字节</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>EBR chain</source>
        <translation>EBR 链</translation>
    </message>
    <message>
        <source>the chain points to sector %1, outside the extended partition (sectors %2 to %3); it is followed no further</source>
        <translation>该链指向扇区 %1，位于扩展分区（扇区 %2 到 %3）之外；不再继续跟随</translation>
    </message>
    <message>
        <source>the chain loops: it comes back to the EBR at sector %1; it is followed no further</source>
        <translation>该链成环：又回到扇区 %1 处的 EBR；不再继续跟随</translation>
    </message>
    <message>
        <source>the chain runs past %1 EBRs; it is followed no further</source>
        <translation>该链超过 %1 个 EBR；不再继续跟随</translation>
    </message>
    <message>
        <source>the EBR at sector %1 cannot be read: %2</source>
        <translation>扇区 %1 处的 EBR 无法读取：%2</translation>
    </message>
    <message>
        <source>sector %1, where the chain points, holds no EBR</source>
        <translation>该链指向的扇区 %1 不含 EBR</translation>
    </message>
    <message>
        <source>1 EBR from sector %1, ending where it should</source>
        <translation>自扇区 %1 起共 1 个 EBR，在应结束处结束</translation>
    </message>
    <message>
        <source>%1 EBRs from sector %2, ending where it should</source>
        <translation>自扇区 %2 起共 %1 个 EBR，在应结束处结束</translation>
    </message>
    <message>
        <source>%1 extended partitions: only the first one&apos;s EBR chain is followed</source>
        <translation>%1 个扩展分区：只跟随第一个扩展分区的 EBR 链</translation>
    </message>
    <message>
        <source>the drive has no sectors to hold a partition table</source>
        <translation>磁盘没有可存放分区表的扇区</translation>
    </message>
    <message>
        <source>sector 0 holds no protective MBR, yet a GPT is there</source>
        <translation>扇区 0 没有保护性 MBR，但存在 GPT</translation>
    </message>
    <message>
        <source>the protective MBR guards a GPT that cannot be found</source>
        <translation>保护性 MBR 所保护的 GPT 找不到</translation>
    </message>
    <message>
        <source>sector 0 is a volume&apos;s boot sector: the drive holds one volume and no partition table</source>
        <translation>扇区 0 是卷的引导扇区：磁盘只有一个卷，没有分区表</translation>
    </message>
    <message>
        <source>sector 0 holds no partition table</source>
        <translation>扇区 0 没有分区表</translation>
    </message>
    <message>
        <source>a GPT header lies at byte %1, where a drive of %2-byte sectors has it, but this drive&apos;s sectors hold %3 bytes: the table is decoded in %4-byte sectors, as it says</source>
        <translation>GPT 头位于字节 %1，即 %2 字节扇区的磁盘上它所在的位置，但本磁盘的扇区为 %3 字节：按表所示，以 %4 字节扇区解码该表</translation>
    </message>
    <message>
        <source>partition %1</source>
        <translation>分区 %1</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1；%2</translation>
    </message>
    <message>
        <source>partitions lie within the drive</source>
        <translation>分区位于磁盘范围内</translation>
    </message>
    <message>
        <source>all of them end by the drive&apos;s last sector, %1</source>
        <translation>全部分区都在磁盘最后一个扇区 %1 以内结束</translation>
    </message>
    <message>
        <source>%1 ends at sector %2</source>
        <translation>%1 结束于扇区 %2</translation>
    </message>
    <message>
        <source>%1, past the drive&apos;s last sector, %2</source>
        <translation>%1，超出磁盘最后一个扇区 %2</translation>
    </message>
    <message>
        <source>partitions do not overlap</source>
        <translation>分区互不重叠</translation>
    </message>
    <message>
        <source>each sector belongs to one partition at most</source>
        <translation>每个扇区至多属于一个分区</translation>
    </message>
    <message>
        <source>%1 and %2 share sectors from %3</source>
        <translation>%1 与 %2 共用扇区，始于扇区 %3</translation>
    </message>
    <message>
        <source>%1 reaches outside the extended partition</source>
        <translation>%1 超出扩展分区的范围</translation>
    </message>
    <message>
        <source>partitions lie in the usable sectors</source>
        <translation>分区位于可用扇区内</translation>
    </message>
    <message>
        <source>all of them lie in sectors %1 to %2</source>
        <translation>全部分区都位于扇区 %1 到 %2 之内</translation>
    </message>
    <message>
        <source>%1 reach outside sectors %2 to %3</source>
        <translation>%1 超出扇区 %2 到 %3 的范围</translation>
    </message>
    <message>
        <source>this sector is bytes %1 to %2 of sector %3 of the table&apos;s %4-byte sectors</source>
        <translation>本扇区是表的 %4 字节扇区中扇区 %3 的第 %1 到 %2 字节</translation>
    </message>
    <message>
        <source>bytes %1 to %2 of this sector, decoded as sector %3 of the table&apos;s %4-byte sectors</source>
        <translation>本扇区的第 %1 到 %2 字节，作为表的 %4 字节扇区中的扇区 %3 解码</translation>
    </message>
    <message>
        <source>bytes %1 to %2 of this sector hold %3 (primary)</source>
        <translation>本扇区的第 %1 到 %2 字节存放 %3（主）</translation>
    </message>
    <message>
        <source>bytes %1 to %2 of this sector hold %3 (backup)</source>
        <translation>本扇区的第 %1 到 %2 字节存放 %3（备份）</translation>
    </message>
    <message>
        <source>sector %1 cannot be read</source>
        <translation>扇区 %1 无法读取</translation>
    </message>
    <message>
        <source>sector %1 cannot be read: %2</source>
        <translation>扇区 %1 无法读取：%2</translation>
    </message>
    <message>
        <source>ends 55 AA, but holds no partition table or boot structure</source>
        <translation>以 55 AA 结尾，但不含分区表或引导结构</translation>
    </message>
    <message>
        <source>the read failed</source>
        <translation>读取失败</translation>
    </message>
    <message>
        <source>past the drive&apos;s end</source>
        <translation>超出磁盘末尾</translation>
    </message>
    <message>
        <source>too many sectors for one read</source>
        <translation>一次读取的扇区过多</translation>
    </message>
</context>
<context>
    <name>volume</name>
    <message>
        <source>%1 per FAT</source>
        <translation>每个 FAT %1</translation>
    </message>
    <message>
        <source>not known</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>the boot sector says %1 bytes per sector, the drive has %2; decoded in the boot sector&apos;s sectors</source>
        <translation>引导扇区记载每扇区 %1 字节，磁盘为每扇区 %2 字节；按引导扇区的扇区解码</translation>
    </message>
    <message>
        <source>%1 lies outside 9 to 12</source>
        <translation>%1 不在 9 到 12 之间</translation>
    </message>
    <message>
        <source>clusters larger than 32 MiB (shift %1)</source>
        <translation>簇大于 32 MiB（移位值 %1）</translation>
    </message>
    <message>
        <source>%1: not a valid shift</source>
        <translation>%1：不是有效的移位值</translation>
    </message>
    <message>
        <source>zero where FAT keeps its BPB</source>
        <translation>全零（FAT 在此处存放 BPB）</translation>
    </message>
    <message>
        <source>0: not given</source>
        <translation>0：未给出</translation>
    </message>
    <message>
        <source>the volume starts at sector %1 of the drive</source>
        <translation>卷起始于磁盘扇区 %1</translation>
    </message>
    <message>
        <source>the first FAT at sector %1</source>
        <translation>第一个 FAT 位于扇区 %1</translation>
    </message>
    <message>
        <source>the cluster heap at sector %1</source>
        <translation>簇堆位于扇区 %1</translation>
    </message>
    <message>
        <source>%1 clusters</source>
        <translation>%1 个簇</translation>
    </message>
    <message>
        <source>the root directory at cluster %1</source>
        <translation>根目录位于簇 %1</translation>
    </message>
    <message>
        <source>revision %1</source>
        <translation>修订版本 %1</translation>
    </message>
    <message>
        <source>%1% in use</source>
        <translation>已用 %1%</translation>
    </message>
    <message>
        <source>first FAT active, volume clean</source>
        <translation>使用第一个 FAT，卷干净</translation>
    </message>
    <message>
        <source>first FAT active, volume dirty</source>
        <translation>使用第一个 FAT，卷脏</translation>
    </message>
    <message>
        <source>second FAT active, volume clean</source>
        <translation>使用第二个 FAT，卷干净</translation>
    </message>
    <message>
        <source>second FAT active, volume dirty</source>
        <translation>使用第二个 FAT，卷脏</translation>
    </message>
    <message>
        <source>first FAT active, volume clean, media failure</source>
        <translation>使用第一个 FAT，卷干净，介质故障</translation>
    </message>
    <message>
        <source>first FAT active, volume dirty, media failure</source>
        <translation>使用第一个 FAT，卷脏，介质故障</translation>
    </message>
    <message>
        <source>second FAT active, volume clean, media failure</source>
        <translation>使用第二个 FAT，卷干净，介质故障</translation>
    </message>
    <message>
        <source>second FAT active, volume dirty, media failure</source>
        <translation>使用第二个 FAT，卷脏，介质故障</translation>
    </message>
    <message>
        <source>00 00 55 AA: extended boot signature</source>
        <translation>00 00 55 AA：扩展引导签名</translation>
    </message>
    <message>
        <source>stored %1 (not repeated throughout), computed %2</source>
        <translation>存储值 %1（未在整个扇区中重复），计算值 %2</translation>
    </message>
    <message>
        <source>checksum %1 of sectors 0 to 10, repeated %2 times</source>
        <translation>扇区 0 到 10 的校验和 %1，重复 %2 次</translation>
    </message>
    <message>
        <source>0: no cluster size</source>
        <translation>0：无簇大小</translation>
    </message>
    <message>
        <source>%1 reserved sectors</source>
        <translation>%1 个保留扇区</translation>
    </message>
    <message>
        <source>unused (0 on NTFS)</source>
        <translation>未用（NTFS 上为 0）</translation>
    </message>
    <message>
        <source>unused (80 00 80 00 as written)</source>
        <translation>未用（写入时为 80 00 80 00）</translation>
    </message>
    <message>
        <source>%1; the backup boot sector lies in the sector after them</source>
        <translation>%1；备份引导扇区位于其后的扇区</translation>
    </message>
    <message>
        <source>$MFT at cluster %1</source>
        <translation>$MFT 位于簇 %1</translation>
    </message>
    <message>
        <source>$MFTMirr at cluster %1</source>
        <translation>$MFTMirr 位于簇 %1</translation>
    </message>
    <message>
        <source>no record size</source>
        <translation>无记录大小</translation>
    </message>
    <message>
        <source>%1 bytes per MFT record</source>
        <translation>每个 MFT 记录 %1 字节</translation>
    </message>
    <message>
        <source>no index buffer size</source>
        <translation>无索引缓冲区大小</translation>
    </message>
    <message>
        <source>%1 bytes per index buffer</source>
        <translation>每个索引缓冲区 %1 字节</translation>
    </message>
    <message>
        <source>unused checksum</source>
        <translation>未用的校验和</translation>
    </message>
    <message>
        <source>no valid sectors per cluster</source>
        <translation>无有效的每簇扇区数</translation>
    </message>
    <message>
        <source>%1 inodes</source>
        <translation>%1 个 inode</translation>
    </message>
    <message>
        <source>%1 blocks</source>
        <translation>%1 块</translation>
    </message>
    <message>
        <source>%1 blocks, %2</source>
        <translation>%1 块，%2</translation>
    </message>
    <message>
        <source>%1 blocks reserved</source>
        <translation>保留 %1 块</translation>
    </message>
    <message>
        <source>%1 free blocks</source>
        <translation>空闲 %1 块</translation>
    </message>
    <message>
        <source>%1 free inodes</source>
        <translation>空闲 inode %1 个</translation>
    </message>
    <message>
        <source>block %1</source>
        <translation>块 %1</translation>
    </message>
    <message>
        <source>%1 bytes per block</source>
        <translation>每块 %1 字节</translation>
    </message>
    <message>
        <source>not a block size</source>
        <translation>不是有效的块大小</translation>
    </message>
    <message>
        <source>cluster size 2^(10+%1)</source>
        <translation>簇大小 2^(10+%1)</translation>
    </message>
    <message>
        <source>%1 blocks per group</source>
        <translation>每组 %1 块</translation>
    </message>
    <message>
        <source>%1 clusters per group</source>
        <translation>每组 %1 簇</translation>
    </message>
    <message>
        <source>%1 inodes per group</source>
        <translation>每组 %1 个 inode</translation>
    </message>
    <message>
        <source>%1 bytes per inode</source>
        <translation>每个 inode %1 字节</translation>
    </message>
    <message>
        <source>%1 bytes per group descriptor</source>
        <translation>每个组描述符 %1 字节</translation>
    </message>
    <message>
        <source>high 32 bits of the block count</source>
        <translation>块数的高 32 位</translation>
    </message>
    <message>
        <source>first inode %1</source>
        <translation>首个 inode %1</translation>
    </message>
    <message>
        <source>uid %1</source>
        <translation>用户 ID %1</translation>
    </message>
    <message>
        <source>gid %1</source>
        <translation>组 ID %1</translation>
    </message>
    <message>
        <source>last mounted %1</source>
        <translation>上次挂载时间 %1</translation>
    </message>
    <message>
        <source>last written %1</source>
        <translation>上次写入时间 %1</translation>
    </message>
    <message>
        <source>last checked %1</source>
        <translation>上次检查时间 %1</translation>
    </message>
    <message>
        <source>last mounted never</source>
        <translation>从未挂载</translation>
    </message>
    <message>
        <source>last written never</source>
        <translation>从未写入</translation>
    </message>
    <message>
        <source>last checked never</source>
        <translation>从未检查</translation>
    </message>
    <message>
        <source>%1 mounts since the last check</source>
        <translation>自上次检查以来挂载 %1 次</translation>
    </message>
    <message>
        <source>%1 seconds between checks</source>
        <translation>检查间隔 %1 秒</translation>
    </message>
    <message>
        <source>EF53: ext2/3/4</source>
        <translation>EF53：ext2/3/4</translation>
    </message>
    <message>
        <source>clean</source>
        <translation>干净</translation>
    </message>
    <message>
        <source>not clean</source>
        <translation>不干净</translation>
    </message>
    <message>
        <source>clean, with errors</source>
        <translation>干净，有错误</translation>
    </message>
    <message>
        <source>not clean, with errors</source>
        <translation>不干净，有错误</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Remount read-only</source>
        <translation>以只读方式重新挂载</translation>
    </message>
    <message>
        <source>Panic</source>
        <translation>内核恐慌</translation>
    </message>
    <message>
        <source>1 (dynamic)</source>
        <translation>1（动态）</translation>
    </message>
    <message>
        <source>0 (original)</source>
        <translation>0（原始）</translation>
    </message>
    <message>
        <source>block group 0: the primary superblock</source>
        <translation>块组 0：主超级块</translation>
    </message>
    <message>
        <source>block group %1: a backup</source>
        <translation>块组 %1：备份</translation>
    </message>
    <message>
        <source>%1, told from the feature flags</source>
        <translation>%1，由特性标志判断</translation>
    </message>
    <message>
        <source>a volume of type %1 starts here</source>
        <translation>此处为 %1 类型卷的起始</translation>
    </message>
    <message>
        <source>usage: %1</source>
        <translation>用途：%1</translation>
    </message>
    <message>
        <source>filesystem</source>
        <translation>文件系统</translation>
    </message>
    <message>
        <source>crypto</source>
        <translation>加密</translation>
    </message>
    <message>
        <source>raid</source>
        <translation>RAID 成员</translation>
    </message>
    <message>
        <source>other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>UUID %1</source>
        <translation>UUID %1</translation>
    </message>
    <message>
        <source>version %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>the %1 signature</source>
        <translation>%1 签名</translation>
    </message>
    <message>
        <source>its signature lies at byte %1 of the volume, in sector %2</source>
        <translation>其签名位于卷的第 %1 字节，即扇区 %2</translation>
    </message>
    <message>
        <source>partition %1: %2</source>
        <translation>分区 %1：%2</translation>
    </message>
    <message>
        <source>the whole drive: %1</source>
        <translation>整个磁盘：%1</translation>
    </message>
    <message>
        <source>sectors %1 to %2 cannot be read: %3</source>
        <translation>扇区 %1 到 %2 无法读取：%3</translation>
    </message>
    <message>
        <source>the memory file takes no bytes: %1</source>
        <translation>内存文件无法写入：%1</translation>
    </message>
    <message>
        <source>no memory file to probe in: %1</source>
        <translation>无法创建用于探测的内存文件：%1</translation>
    </message>
    <message>
        <source>no memory file of the volume&apos;s size: %1</source>
        <translation>无法创建与卷同样大小的内存文件：%1</translation>
    </message>
    <message>
        <source>the probe cannot start</source>
        <translation>探测无法开始</translation>
    </message>
    <message>
        <source>more than one signature is there, and none is taken</source>
        <translation>此处有多个签名，一个也不采用</translation>
    </message>
</context>
</TS>
