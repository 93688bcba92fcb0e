#!/usr/bin/python3
"""The window over a disk whose reads take 1.5 s each from sector 100000 on,
read through the accessibility bus and driven by real key and mouse events.
Going to such a sector, the window answers while the read is held and shows
the sector when it comes; a move made meanwhile wins. The structure window
says it is reading such a sector, with no fields, and describes it when its
reads return; a move made while it reads the partition map for a sector
stops that description at the read in flight, and the disk reads for the
new sector only (counted in the file system's log of reads). While the search
window's scan waits on such a read, 停止 turns the caption back within half
a second, 退出 closes the search window within half a second, and 关闭 ends
the program though the read is still held. The find window (Ctrl+F) reads
on a thread of its own: while its find waits on such a read, its text reads
at once, 停止 says the find stopped within half a second, and so does 退出
hide the window.

usage: slow_disk_window.py SECTORVIEW DEVICE IMAGE READS_LOG
(READS_LOG: every read the disk got, as failing_disk_fs logs them)
Runs inside a D-Bus session with an X display (dbus-run-session, xvfb-run).
"""
import os
import subprocess
import sys
import time

import pyatspi

from failing_disk_window import open_find_with, type_into_fields
from read_beside_windows import T_KEY, control_key, heading
from read_window_aloud import (BYTES, HEADS, RETURN_SYM, SECTORS, check, click, descendants,
                               failures, find_app, first, hex_rows, press, sector_bytes,
                               view_rows, wait_for)

SLOW_FROM_SECTOR = 100000
SLOW_FROM_CYLINDER = SLOW_FROM_SECTOR // (255 * 63)
READ_AHEAD = 256  # sectors: the 128 KiB failing_disk_window_test.sh sets
FIRST_EBR = 198656  # the extended partition's first EBR; the second is at 217088
FAT32_BOOT = 116736  # cylinder 7, head 67, sector 61: told from its own sector, without the map
PROMPT = 0.5  # seconds


def field(dialog, name):
    return first(dialog, "text", name).queryText().getText(0, -1)


def go_to(window, cylinder, head, sector):
    """Types the position into the main window's fields and presses 定位扇区."""
    type_into_fields(first(window, "scroll bar", "位置"), (str(cylinder), str(head), str(sector)))
    pyatspi.Registry.generateKeyboardEvent(RETURN_SYM, None, pyatspi.KEY_SYM)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:  # gone from the bus: closed
        return False


def shows(table, lba):
    rows = view_rows(table)
    return rows if rows and rows[0][0] == f"{lba * BYTES:012X}:" else None


def browse_slow_sectors(window, image):
    table = first(window, "table", "扇区数据")
    slow = 7 * HEADS * SECTORS  # cylinder 7, head 0, sector 1
    go_to(window, 7, 0, 1)
    time.sleep(0.2)
    start = time.monotonic()
    cylinder = first(window, "text", "柱面").queryText().getText(0, -1)
    took = time.monotonic() - start
    check(cylinder == "7" and took <= PROMPT,
          f"the window answers in {took:.2f} s while sector {slow} is read")
    shown = wait_for(lambda: shows(table, slow), f"sector {slow} when its read returns")
    check(shown == hex_rows(sector_bytes(image, slow), slow * BYTES),
          f"sector {slow} shows byte for byte when it comes")

    # A slow sector asked for, then sector 0 before it came: sector 0 stays.
    go_to(window, 7, 1, 1)
    go_to(window, 0, 0, 1)
    wait_for(lambda: shows(table, 0), "sector 0 in the hex view")
    time.sleep(3 * 1.5)  # the slow read has long returned
    check(shows(table, 0) == hex_rows(sector_bytes(image, 0), 0),
          "the move made since wins over the slow read")


def structure_of_a_slow_sector(app, window):
    """The structure window over a sector whose reads the disk holds: it says
    so within a second, shows no fields meanwhile, and the main window
    answers; the sector is described once the reads return."""
    window.queryComponent().grabFocus()
    control_key(T_KEY)
    structure = wait_for(lambda: first(app, "dialog", "结构"), "the structure window by Ctrl+T")
    wait_for(lambda: heading(structure).startswith("扇区 0："), "sector 0 described")
    # Back to the main window, as a user clicks into it: into the position
    # boxes, which a window beside it never covers.
    click(first(window, "text", "柱面"))
    wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE), "the main window active")
    slow = 7 * HEADS * SECTORS + 2 * SECTORS  # cylinder 7, head 2, sector 1
    go_to(window, 7, 2, 1)
    start = time.monotonic()
    reading = f"扇区 {slow}：正在读取…"
    wait_for(lambda: heading(structure) == reading, f"the structure window reading sector {slow}")
    took = time.monotonic() - start
    check(took <= 1.0, f"the structure window says it reads sector {slow} in {took:.2f} s")
    check(first(structure, "tree", "字段").queryTable().nRows == 0, "no fields while it reads")
    check(first(window, "text", "柱面").queryText().getText(0, -1) == "7",
          "the main window answers meanwhile")
    described = wait_for(lambda: heading(structure) if heading(structure).startswith(f"扇区 {slow}：")
                         and heading(structure) != reading else None,
                         f"sector {slow} described when its reads return", seconds=30)
    check(described.endswith("，不是分区表，也不是引导结构"), f"sector {slow} reads: {described}")
    return structure


def slow_reads_since(log, mark):
    """The slow reads the disk got after the first mark lines of its log."""
    with open(log) as lines:
        return [line.split() for line in lines.readlines()[mark:] if line.endswith(" slow\n")]


def log_length(log):
    with open(log) as lines:
        return len(lines.readlines())


def near(read, lba):
    """Whether a logged read reaches within the 128 KiB read-ahead of sector lba."""
    offset, length = int(read[0]), int(read[1])
    return offset < (lba + READ_AHEAD + 1) * BYTES and (lba - READ_AHEAD) * BYTES < offset + length


def structure_moves_on_from_a_slow_sector(window, structure, device, log):
    """A move made while the structure window reads the partition map for the
    sector before: that description stops once the read the disk holds
    returns, and the FAT32 boot sector moved to, described from its own
    sector alone, waits for no read but that one and its own."""
    # Nothing cached: every read the descriptions make reaches the slow disk.
    subprocess.run(["blockdev", "--flushbufs", device], check=True)
    left = 7 * HEADS * SECTORS + 30 * SECTORS
    mark = log_length(log)
    go_to(window, 7, 30, 1)
    wait_for(lambda: any(near(read, FIRST_EBR) for read in slow_reads_since(log, mark)),
             f"the description of sector {left} reading the first EBR")
    mark = log_length(log)
    start = time.monotonic()
    go_to(window, 7, 67, 61)
    reading = f"扇区 {FAT32_BOOT}：正在读取…"
    described = wait_for(lambda: heading(structure) if heading(structure).startswith(f"扇区 {FAT32_BOOT}：")
                         and heading(structure) != reading else None,
                         f"sector {FAT32_BOOT} described", seconds=60)
    took = time.monotonic() - start
    reads = slow_reads_since(log, mark)
    own = [read for read in reads if near(read, FAT32_BOOT)]
    in_flight = [read for read in reads if near(read, FIRST_EBR)]
    print(f"      sector {FAT32_BOOT} described {took:.2f} s after the move from {left}: "
          f"{len(reads)} slow read(s) since, {len(own)} of its own, "
          f"{len(in_flight)} of the first EBR in flight")
    check("FAT" in described, f"sector {FAT32_BOOT} reads: {described}")
    check(len(own) + len(in_flight) == len(reads),
          f"after the move the disk reads for sector {FAT32_BOOT} and the read in flight only, "
          f"never the second EBR the description left wanted ({len(reads)} read(s))")


def stop_and_close_during_a_slow_read(app, window):
    press(first(window, "push button", "搜索系统标志扇区(R)"))
    dialog = wait_for(lambda: first(app, "dialog", "系统标志扇区搜索"), "the search window")
    click(first(dialog, "push button", "开始(S)"))
    wait_for(lambda: field(dialog, "当前柱面号").strip().isdigit()
             and int(field(dialog, "当前柱面号")) >= SLOW_FROM_CYLINDER - 1,
             "the scan reaching the slow sectors")
    time.sleep(2 * 1.5)  # well inside a held read
    stop = first(dialog, "push button", "停止(S)")
    check(stop is not None, "the scan is still running, and the window answers")
    start = time.monotonic()
    click(stop)
    wait_for(lambda: first(dialog, "push button", "开始(S)"), "the caption back", seconds=30)
    took = time.monotonic() - start
    check(took <= PROMPT, f"停止 turns the caption back in {took:.2f} s during a held read")
    exit_button = first(dialog, "push button", "退出(X)")
    start = time.monotonic()
    click(exit_button)
    wait_for(lambda: not showing(dialog), "the search window closing")
    took = time.monotonic() - start
    check(took <= PROMPT, f"退出 closes the search window in {took:.2f} s")


def find_status(finder):
    """The find window's status line: finding, or how the find ended."""
    return next((n.name for n in descendants(finder) if n.getRoleName() == "label"
                 and n.name.startswith(("正在查找", "查找已停止", "查找完成", "列表已满"))), "")


def start_find_into_a_slow_read(finder, image):
    """Starts the find and waits until it is well inside a read of the slow
    sectors: the progress bar has passed every fast run before them."""
    press(first(finder, "push button", "开始(S)"))
    total = os.path.getsize(image) // BYTES
    fast_runs = SLOW_FROM_SECTOR // 2048 * 2048  # the find reads 1 MiB runs
    bar = first(finder, "progress bar", "进  度")
    wait_for(lambda: bar.queryValue().currentValue >= fast_runs * 1000 // total,
             "the find reaching the slow sectors")
    time.sleep(2 * 1.5)  # well inside a held read


def find_during_a_slow_read(app, window, image):
    """The find window while its find waits on a read the disk holds: it
    answers and says it is finding; 停止 ends the find and 退出 hides the
    window, each within half a second."""
    finder = open_find_with(app, window, "FAT")

    start_find_into_a_slow_read(finder, image)
    start = time.monotonic()
    status = find_status(finder)
    took = time.monotonic() - start
    check(status == "正在查找…" and took <= PROMPT,
          f"the find window reads {status!r} in {took:.2f} s while a read is held")
    stop = first(finder, "push button", "停止(S)")
    check(stop is not None, "the find is still running, and the window answers")
    start = time.monotonic()
    click(stop)
    wait_for(lambda: first(finder, "push button", "开始(S)")
             and find_status(finder).startswith("查找已停止"), "the find stopped", seconds=30)
    took = time.monotonic() - start
    check(took <= PROMPT, f"停止 ends the find in {took:.2f} s during a held read "
          f"({find_status(finder)!r})")

    start_find_into_a_slow_read(finder, image)
    check(first(finder, "push button", "停止(S)") is not None, "the second find is running")
    start = time.monotonic()
    click(first(finder, "push button", "退出(X)"))
    wait_for(lambda: not showing(finder), "the find window hidden", seconds=30)
    took = time.monotonic() - start
    check(took <= PROMPT, f"退出 hides the find window in {took:.2f} s during a held read")


def main():
    program, device, image, log = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3]), sys.argv[4]
    app_process = subprocess.Popen([program, device], env=dict(os.environ, QT_QPA_PLATFORM="xcb"))
    try:
        app = find_app(pyatspi.Registry.getDesktop(0))
        window = wait_for(lambda: first(app, "frame", "磁盘扇区数据浏览工具"), "the main window")
        browse_slow_sectors(window, image)
        go_to(window, 0, 0, 1)
        stop_and_close_during_a_slow_read(app, window)
        structure = structure_of_a_slow_sector(app, window)
        structure_moves_on_from_a_slow_sector(window, structure, device, log)
        find_during_a_slow_read(app, window, image)
        press(first(window, "push button", "关闭(X)"))
        ended = app_process.wait(timeout=5)
        check(ended == 0, f"关闭(X) ends the program while a read is held ({ended})")
    finally:
        app_process.kill()
    sys.exit(f"{len(failures)} check(s) failed" if failures else 0)


if __name__ == "__main__":
    main()
