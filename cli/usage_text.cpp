/*
 * Holds the help of the program and of its commands as string literals, and picks one by the
 * command given. helpText returns a whole text, and helpHint a one-line pointer to it. Option
 * names, defaults, JSON keys and exit statuses stand here as plain prose that no compiler checks
 * against the commands, so a change to a command's behaviour has to be carried into its text by
 * hand.
 */
#include "cli/usage_text.h"

namespace {

// A raw literal keeps backslashes and line breaks as typed. The text starts right after the
// opening parenthesis, so no blank line precedes "Usage", and a closing parenthesis directly
// followed by a double quote would end it early. A new command needs a line in this list as well
// as its own text and its case in helpText. Of the exit statuses, failure outranks unreadable
// sectors: runScanCommand looks at the unreadable ranges only once nothing else has failed.
constexpr const char* kProgramHelp =
    R"(Usage: sectorview-cli COMMAND [options] [IMAGE_OR_DEVICE ...]

Shows raw sectors of disks and disk images, read-only.

Commands:
  drives    list the drives that answer, with their geometry
  dump      print sectors as a hex dump
  scan      find the sectors that end with the boot signature 55 AA
  explain   say what a sector is and decode each of its fields
  parts     show the partition map, with the file system of each partition
  find      find bytes or text anywhere on the drive
  owner     say whose a sector is: which file, folder or file system structure
  files     list a folder of a partition's file system, deleted entries too
  file      show where a file's bytes lie, as runs of drive sectors

Up to four images or devices given become \\.\PhysicalDrive0 to 3 in order;
without any, the whole disks of this machine are used. An image is read as
the disk it holds: raw, or an EWF (E01), QCOW2, VMDK, VHD or VHDX container,
told apart by its content.

--mapfile FILE before an image names its GNU ddrescue mapfile: only the
areas the map marks read ('+') are the image's data, the others read as
unreadable sectors. A map that does not parse, or does not cover the image,
is refused with its line number.

Options:
  -h, --help     show this help and exit
      --version  show the version and exit

Exit status:
  0  done
  1  failed: a drive did not answer, a read failed as a whole, or the output
     could not be written
  2  the command line cannot be run
  3  finished, but some sectors could not be read (each range is named on
     standard error)

Run 'sectorview-cli COMMAND --help' for the options of a command.
)";

// The tab-separated columns and the JSON keys run in the same order, so a column added to one
// belongs in the other. Two sizes are told apart: "size" covers the whole cylinders and "length"
// the whole drive. With 10 cylinders of 255 heads, 63 sectors and 512 bytes, a drive of 160700
// sectors has size 82252800 and length 82278400. The plain line gives the latter in binary units,
// so exact bytes need --json.
constexpr const char* kDrivesHelp =
    R"(Usage: sectorview-cli drives [--json] [IMAGE_OR_DEVICE ...]

Prints one tab-separated line per answering drive: device path, backing path,
cylinders, heads, sectors per track, bytes per sector, total bytes of the
whole cylinders, the format read (raw, ewf, qcow2, vmdk, vhd or vhdx), the
disk's model ("loop: FILE" for a loop device, - when unknown) and the whole
size in binary units.

  --json         one JSON object per line and drive, the same columns under
                 the keys device, path, cylinders, heads, sectorspertrack,
                 sectorsize, size, format, model (null when unknown) and
                 length (the whole size in bytes)
)";

// For scripts the text sets apart three answers about a file system: an object when something was
// found or could not be read, null when nothing was recognised, and no key at all for an extended
// partition. Check ids are promised to stay while their wording may change, so renaming one breaks
// that promise. The note on sector sizes follows from the GPT header lying in sector 1: laid out
// for 512-byte sectors it starts at byte 512, which on a 4096-byte drive is inside sector 0.
constexpr const char* kPartsHelp =
    R"(Usage: sectorview-cli parts [--json] [--drive N] [IMAGE_OR_DEVICE ...]

Prints the partition map of the drive: the MBR's primary partitions and the
logical ones of its EBR chain, or the entries of the GUID partition table (of
the backup table when the primary is damaged, and then it says so). One row
per partition: slot (* when bootable), start, end, sectors, size, type, name,
and the file system found at its start with its label: FAT, exFAT, NTFS and
ext by their own decoders, any other volume libblkid knows (xfs, btrfs,
crypto_LUKS, LVM2_member, swap, iso9660, linux_raid_member, bcache, ...) by
libblkid's name, read through the drive's own reads (its first 2 MiB and last
1 MiB); '?' where those sectors cannot be read, and a note names them. A drive
with no partition table gets one line, "Whole-drive volume: TYPE, label ...,
UUID ..., version ...", when it is one volume. Then the checks, each
ok or FAILED: the GPT's header and entry-array CRC32s, whether its primary and
backup agree, partitions that overlap or lie past the drive's end, an EBR
chain that loops or leaves its extended partition (it is followed no
further). A table laid out for another sector size than the drive's (a GPT
header at byte 512 of a 4096-byte drive) is decoded as it is laid out, and a
note says so.

  --json         the map as 'sfdisk --json' writes it, under the same keys
                 wherever the two say the same (label, id, device, unit,
                 sectorsize, firstlba, lastlba; each partition's start, size,
                 type, uuid, name, attrs, bootable), and under keys of its own
                 what sfdisk does not say: number, typename, filesystem,
                 checks, notes, entriesfrom. filesystem is {type, label, uuid,
                 version, usage} as libblkid names them, each null when not
                 known, with "problem" when sectors could not be read; null
                 when nothing is recognised there; no key for an extended
                 partition. A drive without a table has no partitions and its
                 whole-drive volume as the table's own filesystem. Each check
                 is {id, name, passed, detail}: id names it for scripts and
                 stays when its words change (ebr-chain,
                 gpt-primary-header-crc32, partitions-overlap-free, ...).
  --drive N      drive 0 to 3 (default 0)
)";

// The parentheses in the usage line mean that one of the two addresses is required, unlike the
// bracketed options. The two count differently: absolute sectors, cylinders and heads start at 0,
// sectors of a track at 1. With 255 heads and 63 sectors per track, --chs 0,0,1 is --lba 0 and
// --chs 0,1,1 is --lba 63. The line put in place of unreadable sectors keeps a gap visible in the
// dump itself, even when standard error goes elsewhere.
constexpr const char* kDumpHelp =
    R"(Usage: sectorview-cli dump (--lba N | --chs C,H,S) [--count K] [--drive N]
                          [IMAGE_OR_DEVICE ...]

Prints K sectors (default 1) from the given one as rows of 16 bytes: the byte
offset on the drive, the bytes in hex, and the bytes as characters. In place
of sectors that cannot be read it prints one line per range, "unreadable
sectors FIRST to LAST (...): REASON", names them on standard error too, goes
on, and exits 3.

  --lba N        start at absolute sector N (from 0)
  --chs C,H,S    start at cylinder C, head H, sector S (sectors count from 1)
  --count K      number of sectors to print
  --drive N      drive 0 to 3 (default 0)

Numbers are decimal or hexadecimal after 0x.
)";

// Several promises here mirror runScanCommand and must move with it. The line for a hit past the
// cylinders repeats what appendTailLine builds, and the JSON keys are those of jsonHitLine and
// jsonTailLine. --from sets a first head for every cylinder: with --from 2,5, heads 0 to 4 are
// skipped in cylinder 3 and later too, and the map shows them as '?'. The sectors after the last
// whole cylinder are read whatever --from says, unless the scan was stopped before.
constexpr const char* kScanHelp =
    R"(Usage: sectorview-cli scan [--from C,H] [--json] [--drive N] [--map FILE]
                           [IMAGE_OR_DEVICE ...]

Reads the drive track by track and prints cylinder, head and sector of every
sector whose last two bytes are 55 AA. The sectors after the last whole
cylinder, which have no cylinder, head and sector, are read too, and a hit
there is printed by its number: 绝对扇区:N  （柱面外） (null cylinder, head and
sector in --json). It goes on past sectors that cannot be read: each range of
them is named on standard error as it is found, with its first and last
sector (absolute and as cylinder, head and sector) and the reason, and the
scan exits 3.

  --from C,H     start at cylinder C, head H; every cylinder is then read from
                 head H up (default 0,0)
  --json         one JSON object per line for each sector found: cylinder,
                 head, sector, lba, kind (what the sector is, as explain names
                 it) and copy (primary or backup; null for unknown); each
                 range of unreadable sectors is one object too, among them:
                 {"unreadable":{"first":N,"last":M,"reason":"..."}}
  --drive N      drive 0 to 3 (default 0)
  --map FILE     write a GNU ddrescue mapfile of the drive: '+' for the
                 sectors read, '-' for those that could not be, '?' for those
                 the scan did not reach

Numbers are decimal or hexadecimal after 0x.
)";

// "Every raw field in full" marks a real difference between the two outputs: writeStructureText
// cuts a run of more than 8 bytes, and structureJson keeps it. Nested fields, too, appear only in
// the JSON. The kinds are the words a script compares with, so a kind added to the decoders should
// be named here; the volume kinds end in an ellipsis because that list is open. For an unknown
// sector "copy" is null.
constexpr const char* kExplainHelp =
    R"(Usage: sectorview-cli explain (--lba N | --chs C,H,S) [--json] [--drive N]
                             [IMAGE_OR_DEVICE ...]

Says what the sector is and decodes each of its fields: name, byte offset,
length, the bytes as stored and what they mean. Kinds: mbr, protective-mbr,
hybrid-mbr, ebr, gpt-header, gpt-entries, fat12, fat16, fat32, fat32-fsinfo,
exfat, exfat-extended-boot, exfat-checksum, ntfs, ext-superblock; at the
first sector of a partition (or of a drive without a table) that none of these
holds, the volume starting there by its kind: xfs, btrfs, luks, lvm2-pv, swap,
iso9660, linux-raid, bcache, ext4, ... with its label, UUID and version as
libblkid says them (in --json under "volume"); and unknown for anything else
(data that only happens to end 55 AA). A boot sector is told from its backup
by where it lies and checked against it.

  --lba N        the sector at absolute sector N (from 0)
  --chs C,H,S    the sector at cylinder C, head H, sector S (sectors from 1)
  --json         one JSON object with the same, every raw field in full;
                 each check {id, name, passed, detail}, as parts --json has
                 them (boot-sector-against-backup, gpt-header-crc32, ...)
  --drive N      drive 0 to 3 (default 0)

Numbers are decimal or hexadecimal after 0x.
)";

// --from and --to are absolute sectors here, while scan's --from is a cylinder and a head. Both
// ends are included: --from 10 --to 10 reads one sector, and a place running on into sector 11 is
// not reported. Overlapping places count one by one, so 55 55 occurs twice in 55 55 55. The byte
// offset joins the two numbers before it: offset 3 of sector 2048, at 512 bytes each, is 1048579.
// Status 130 is the shell's usual 128 plus 2, the number of the interrupt signal.
constexpr const char* kFindHelp =
    R"(Usage: sectorview-cli find (--hex BYTES | --text STRING [--encoding E] [--ignore-case])
                          [--at OFFSET] [--from LBA] [--to LBA] [--max-hits N]
                          [--json] [--map FILE] [--drive N] [IMAGE_OR_DEVICE ...]

Reads the drive from --from to --to (default: the whole drive, to its last
sector, past the last whole cylinder too) and prints every place the bytes
occur, overlapping ones and ones that cross sectors included, as they are
found: the sector (LBA), the offset in it, the byte offset on the drive and
cylinder/head/sector ('-' past the last whole cylinder). A progress bar on a
terminal shows the bytes read, the rate and the time left. Ctrl-C stops at
once, keeping the hits printed so far (exit status 130).

  --hex BYTES      hex digit pairs, apart or separated by spaces, commas or
                   colons; ?? for any byte: --hex "45 46 49 20 50 41 52 54",
                   --hex 55:AA, --hex "FF D8 FF ?? ?? ?? 4A"
  --text STRING    the text, typed in the locale's character set, as bytes in
                   --encoding: utf-8 (default), utf-16le, gbk or latin-1
  --ignore-case    ASCII letters of the text match either case
  --at OFFSET      only places that start at this byte of a sector:
                   --text NTFS --at 3 finds NTFS boot sectors
  --from LBA       first sector read (default 0)
  --to LBA         last sector read (default the drive's last); a place must
                   lie wholly from --from to --to
  --max-hits N     stop after N hits
  --json           one JSON object per line and hit: lba, offset, byte,
                   cylinder, head, sector (null past the last whole cylinder);
                   a range of unreadable sectors is one too: {"unreadable":
                   {"first":N,"last":M,"reason":"..."}}
  --map FILE       write a GNU ddrescue mapfile of what was read ('+'), found
                   unreadable ('-') and not reached ('?')
  --drive N        drive 0 to 3 (default 0)

Numbers are decimal or hexadecimal after 0x. A pattern that cannot be one
(odd hex digits, an empty pattern, text the encoding lacks, an offset past
the sector's end) exits 2 with the reason. Sectors that cannot be read are
passed over as scan passes them: each range is named on standard error with
its reason, no place is made of bytes on both sides of it, the find goes on,
and it ends with a summary line and exit status 3. A drive that goes ends
the find, naming where, with the hits before it printed (exit 1).
)";

}  // namespace

// Though declared after the unnamed namespace, this constant and the next two stay private to this
// source, since a constexpr variable at namespace scope has internal linkage. Volume slack is what
// whole units leave over: a partition of 1001 sectors with 8-sector blocks holds 125 blocks, and
// its last sector belongs to none. "allocated" speaks of the unit and "deleted" of a file or name,
// so the two are separate answers. Ranges under "unreadable" carry no reason here, unlike the
// lines of scan and find.
constexpr const char* kOwnerHelp =
    R"(Usage: sectorview-cli owner (--lba N | --chs C,H,S) [--json] [--drive N]
                           [IMAGE_OR_DEVICE ...]

Says whose the sector is: the partition it lies in (or that it lies outside
every partition, in free space), the file system there (ext2/3/4, FAT12/16/32,
exFAT, NTFS and the others The Sleuth Kit reads), the block or cluster that
holds it and whether the file system has it in use; then every file whose data
lies there with all the paths naming it (hard links), its inode or MFT entry,
the NTFS stream, and the byte of the file the sector begins; a deleted file
whose entry still points there too, marked deleted. Where it can be told, what
the file system keeps there: an MFT record, an ext superblock or its group
descriptors, a group's bitmaps or inode table, the journal, FAT's reserved
sectors, a FAT copy, the FAT12/16 root folder, a folder's entries. A sector in
the partition after the file system's last unit is volume slack. The file
system is walked once, deleted names included; sectors that cannot be read
meanwhile are named on standard error, left out of the answer, and the exit
status is 3.

  --lba N        the sector at absolute sector N (from 0)
  --chs C,H,S    the sector at cylinder C, head H, sector S (sectors from 1)
  --json         one JSON object: lba, place (file-system, volume-slack,
                 outside-partitions, no-file-system), partition {number,
                 start, sectors}, filesystem, unit {kind, number}, allocated,
                 role, files [{entry, names [{path, deleted}], stream,
                 attributetype, attributeid, offset, deleted, directory}],
                 problem and unreadable [{first, last}]; null where not known
  --drive N      drive 0 to 3 (default 0)

Numbers are decimal or hexadecimal after 0x.
)";

// How the plain arguments are read depends on their number. "files --partition 1 /etc disk.img"
// lists /etc, but "files --partition 1 disk.img" lists the root, and a lone /etc would be taken
// for the image. So listing a folder other than the root needs the image or device named as well.
// Partition 0 stands for a volume without a table, which leaves the partition map's own numbers
// untouched.
constexpr const char* kFilesHelp =
    R"(Usage: sectorview-cli files --partition K [PATH IMAGE_OR_DEVICE ...]
                           [--deleted] [--json] [--drive N] [IMAGE_OR_DEVICE ...]

Lists the folder PATH (default /) of the file system in partition K, as ls -l
does: one line per entry with its type (- file, d folder, l link), its inode
or entry number, size in bytes, the time it was modified (UTC) and its name.
PATH is taken as the folder when an image or device follows it; alone, it is
the image or device. Partition K is the partition map's number (parts shows
them); 0 is a drive that holds one volume and no table.

  --partition K  the partition whose file system to read
  --deleted      list deleted entries too, each marked (deleted)
  --json         {drive, partition, path, entries [{name, entry, type, size,
                 modified, deleted}], unreadable [{first, last}]}
  --drive N      drive 0 to 3 (default 0)
)";

// PATH is required and comes first, so unlike files there is no doubt about a single argument.
// Runs are counted in whole units, so their bytes can add up to more than the size: 5000 bytes in
// 4096-byte units take 8192, and the last run passes the file's end by 3192. A deleted file
// without runs and one whose metadata was reused are different answers; "reused" tells them apart.
// A time of 0 means not kept, so it should not be shown as a date in 1970.
constexpr const char* kFileHelp =
    R"(Usage: sectorview-cli file --partition K PATH [--json] [--drive N]
                          [IMAGE_OR_DEVICE ...]

Shows where the file PATH of partition K lies: its inode or entry, size,
times (UTC) and whether it is in use, then each stream of its data (an NTFS
file's named streams too) as runs: the bytes of the file each run holds and
the drive sectors they lie in. A sparse run is said as such and has no
sectors; NTFS data held inside its MFT record is said resident. The last run
may reach past the file's size: the rest of its last unit. A PATH no live
file has, but a deleted entry of its folder does (files --deleted lists it),
is answered by that entry's own inode or entry: the runs it left, none where
the file system cleared them, or that its metadata has been reused since by
another file.

  --partition K  the partition whose file system to read
  --json         {drive, partition, path, entry, type, size, times {modified,
                 accessed, changed, created} (seconds since 1970, 0 when not
                 kept), allocated, reused (a deleted file only: its metadata
                 is another file's now), streams [{name, size, resident, runs
                 [{offset, bytes, sparse, first, sectors}]}], unreadable}
  --drive N      drive 0 to 3 (default 0)
)";

// No command means the program's own help. The literal is copied into the returned string, with
// its final newline, so a caller need not add one.
std::string helpText(std::optional<Command> command) {
    if (!command) return kProgramHelp;
    // There is no default case, so compilers that check switches over an enum can warn when a new
    // command has no text.
    switch (*command) {
        case Command::Drives:
            return kDrivesHelp;
        case Command::Dump:
            return kDumpHelp;
        case Command::Scan:
            return kScanHelp;
        case Command::Explain:
            return kExplainHelp;
        case Command::Parts:
            return kPartsHelp;
        case Command::Find:
            return kFindHelp;
        case Command::Owner:
            return kOwnerHelp;
        case Command::Files:
            return kFilesHelp;
        case Command::File:
            return kFileHelp;
    }
    // Reached just for a value that none of the cases names; without it the function would run off
    // its end, which is undefined.
    return kProgramHelp;
}

// The hint ends its own line, as the help texts do, and follows the same rule for a missing
// command.
std::string helpHint(std::optional<Command> command) {
    if (!command) return "Try 'sectorview-cli --help'.\n";
    // The first piece is made a std::string because + cannot join two C strings. For a command
    // named scan the result is "Try 'sectorview-cli scan --help'."
    return std::string("Try 'sectorview-cli ") + commandName(*command) + " --help'.\n";
}
