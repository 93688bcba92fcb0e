#!/usr/bin/python3
"""Opens the windows beside the main one (what a sector is, the partition map)
with real key and mouse events, reads them over the accessibility bus, and
compares what they say with sfdisk and sgdisk on the same image.

usage: read_beside_windows.py SECTORVIEW IMAGE WORK_DIR
(WORK_DIR takes the GPT image and a screenshot of the marked entry)
Runs inside a D-Bus session with an X display (dbus-run-session, xvfb-run).
"""
import json
import os
import re
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from read_window_aloud import (ALT_L, R_KEY, check, descendants, failures, first,  # noqa: E402
                               labelled_by, press, wait_for)

HEADS, SECTORS = 255, 63
CONTROL_L, T_KEY, P_KEY = 37, 28, 33
HIGHLIGHT = (255, 214, 64)
MENU_SYM, RIGHT_SYM = 0xFF67, 0xFF53
SAMPLE_SECTORS = 257040


def start(program, image):
    desktop = pyatspi.Registry.getDesktop(0)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen([program, image], env=env)
    app = wait_for(
        lambda: next((a for a in (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
                      if a is not None and a.name == "SectorView" and a.get_process_id() == process.pid),
                     None),
        "the application on the accessibility bus")
    window = wait_for(lambda: first(app, "frame", "磁盘扇区数据浏览工具"), "the main window")
    return process, app, window


def click(node, button=pyatspi.MOUSE_B1C, where=(0.5, 0.5)):
    x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(int(x + width * where[0]), int(y + height * where[1]),
                                        button)


def control_key(keycode):
    keys = pyatspi.Registry
    keys.generateKeyboardEvent(CONTROL_L, None, pyatspi.KEY_PRESS)
    keys.generateKeyboardEvent(keycode, None, pyatspi.KEY_PRESSRELEASE)
    keys.generateKeyboardEvent(CONTROL_L, None, pyatspi.KEY_RELEASE)


def start_sector(window):
    return next(n.name for n in descendants(window)
                if n.getRoleName() == "label" and "起始扇区" in labelled_by(n))


def tree_rows(tree):
    """Each row of the field tree as (reading, name, offset, length, value,
    meaning): the first cell reads "name, value, meaning", the others their own."""
    cells = tree.queryTable()
    rows = []
    for r in range(cells.nRows):
        reading, offset, length, value, meaning = (cells.getAccessibleAt(r, c).name for c in range(5))
        tail = f", {value}, {meaning}"
        name = reading[: -len(tail)] if reading.endswith(tail) else None
        rows.append((reading, name, offset, length, value, meaning))
    return rows


def row_named(tree, name, after=0):
    cells = tree.queryTable()
    return next(r for r in range(after, cells.nRows) if cells.getAccessibleAt(r, 0).name.startswith(name + ", "))


def heading(structure):
    return next((n.name for n in descendants(structure)
                 if n.getRoleName() == "label" and n.name.startswith("扇区")), "")


def screen_pixels(x, y, width, height):
    raw = subprocess.run(["import", "-silent", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                          "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def highlighted(cell):
    x, y, width, height = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return HIGHLIGHT in screen_pixels(x, y, width, height)


def open_structure_by_menu(app, window):
    # Qt keeps popup menus off the accessibility tree; its letter picks the
    # entry, as a keyboard user would.
    table = first(window, "table", "扇区数据")
    click(table, pyatspi.MOUSE_B3C, (0.5, 0.3))
    pyatspi.Registry.generateKeyboardEvent(T_KEY, None, pyatspi.KEY_PRESSRELEASE)
    return wait_for(lambda: first(app, "dialog", "结构"), "the structure window from the menu")


def mbr_entries(rows):
    """Start, size and type of each partition entry, as the tree's children say."""
    entries, current = [], None
    for reading, name, offset, length, value, meaning in rows:
        if name.startswith("分区项"):
            current = {}
            entries.append(current)
        elif current is not None and name == "起始 LBA":
            current["start"] = int(re.search(r"\d+", meaning).group())
        elif current is not None and name == "扇区数":
            current["size"] = int(re.search(r"\d+", meaning).group())
        elif current is not None and name == "类型":
            current["type"] = value.strip().lower().lstrip("0") or "0"
    return entries


def structure_on_the_sample_disk(program, image, shots):
    process, app, window = start(program, image)
    try:
        structure = open_structure_by_menu(app, window)
        tree = first(structure, "tree", "字段")
        wait_for(lambda: tree.queryTable().nRows > 4, "the fields of sector 0")
        check(heading(structure) == "扇区 0：主引导记录 (mbr)，主", f"sector 0 reads {heading(structure)}")
        hex_view = first(window, "table", "扇区数据")
        check(hex_view.description == "", "opened, it marks nothing in the hex view")
        rows = tree_rows(tree)
        check(all(name for _, name, _, _, _, _ in rows), "each row reads name, value, meaning")
        table = sfdisk_table = json.loads(subprocess.run(["sfdisk", "--json", image], check=True,
                                          capture_output=True, text=True).stdout)["partitiontable"]
        expected = [{k: p[k] for k in ("start", "size", "type")} for p in table["partitions"][:4]]
        check(mbr_entries(rows) == expected, f"the four MBR entries agree with sfdisk {mbr_entries(rows)}")

        # The second entry selected by a real click: bytes 0x1CE to 0x1DD marked.
        cells = tree.queryTable()
        second = row_named(tree, "分区项 2")
        click(cells.getAccessibleAt(second, 1))
        hex_view = first(window, "table", "扇区数据")
        wait_for(lambda: hex_view.description == "已标出字节 0x1CE–0x1DD", "the entry's bytes marked")
        view = hex_view.queryTable()
        marked = [row for row in range(view.nRows) if highlighted(view.getAccessibleAt(row, 1))]
        check(marked == [0x1C, 0x1D], f"the marked bytes lie in rows 1C0 and 1D0, and only there {marked}")
        subprocess.run(["import", "-silent", "-window", "root", os.path.join(shots, "entry-2-marked.png")],
                       check=True)

        # A byte clicked in the hex view selects its field: 0x1BE is the status of entry 1.
        row_1b0 = view.getAccessibleAt(0x1B, 1)
        click(row_1b0, where=((3 * 14 + 2 + 1) / 50, 0.5))
        wait_for(lambda: any(cell.getState().contains(pyatspi.STATE_SELECTED)
                             and cell.name.startswith("状态, 00")
                             for cell in (cells.getAccessibleAt(r, 0) for r in range(cells.nRows))),
                 "the status field of entry 1 selected by its byte")

        # Following entry 2's start moves the main window there.
        click(cells.getAccessibleAt(row_named(tree, "起始 LBA", second), 1))
        press(first(structure, "push button", "转到(G)"))
        wait_for(lambda: start_sector(window) == str(expected[1]["start"]), "the main window at entry 2's start")
        check(heading(structure).startswith(f"扇区 {expected[1]['start']}："),
              f"the structure window follows: {heading(structure)}")
        check(hex_view.description == "", "the mark goes with the sector it was on")
        partitions_on_the_sample_disk(app, window, sfdisk_table)
        press(first(window, "push button", "关闭(X)"))
        check(process.wait(timeout=10) == 0, "关闭(X) ends the program with both windows open")
    finally:
        if process.poll() is None:
            process.kill()


def named(node, name):
    return next((n for n in descendants(node) if n.name == name and n.getRoleName() != "label"), None)


def partitions_on_the_sample_disk(app, window, sfdisk_table):
    # The Menu key on the hex view, then the entry's letter; a click on an
    # offset gives the main window the keyboard back.
    click(first(window, "table", "扇区数据").queryTable().getAccessibleAt(3, 0))
    wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE), "the main window active")
    pyatspi.Registry.generateKeyboardEvent(MENU_SYM, None, pyatspi.KEY_SYM)
    pyatspi.Registry.generateKeyboardEvent(P_KEY, None, pyatspi.KEY_PRESSRELEASE)
    partitions = wait_for(lambda: first(app, "dialog", "分区"), "the partition window from the Menu key")
    listed = wait_for(lambda: (lambda t: t if t and t.queryTable().nRows > 0 else None)(
        first(partitions, "tree", "分区")), "the partition list")
    cells = listed.queryTable()
    lines = [{"start": int(cells.getAccessibleAt(r, 1).name), "size": int(cells.getAccessibleAt(r, 3).name),
              "type": cells.getAccessibleAt(r, 5).name.split()[0]} for r in range(cells.nRows)]
    expected = [{k: p[k] for k in ("start", "size", "type")} for p in sfdisk_table["partitions"]]
    check(lines == expected, f"the partition list reads as sfdisk's {lines}")

    band = named(partitions, "分区图")
    check(band is not None and band.description.startswith(f"磁盘 {SAMPLE_SECTORS} 扇区"),
          f"the picture describes itself: {band and band.description}")
    # Its segments are reached with the keyboard, one after another.
    band.queryComponent().grabFocus()
    wait_for(lambda: band.getState().contains(pyatspi.STATE_FOCUSED), "the picture focused")
    before = band.description
    pyatspi.Registry.generateKeyboardEvent(RIGHT_SYM, None, pyatspi.KEY_SYM)
    wait_for(lambda: band.description != before and "当前段 分区 1：扇区 2048 到 67583" in band.description,
             "the next segment, partition 1, reached by the Right key")

    # A real click in the third partition's segment shows its first sector.
    third = expected[2]
    x, y, width, height = band.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    middle = third["start"] + third["size"] // 2
    pyatspi.Registry.generateMouseEvent(x + middle * width // SAMPLE_SECTORS, y + 8 + (height - 18) // 2,
                                        pyatspi.MOUSE_B1C)
    wait_for(lambda: start_sector(window) == str(third["start"]), "the main window at partition 3's start")
    check(start_sector(window) == str(third["start"]), f"a click on the third segment shows sector {third['start']}")


def sgdisk_main_header_sound(image):
    result = subprocess.run(["sgdisk", "-v", image], capture_output=True, text=True)
    return "Main header: ERROR" not in result.stdout + result.stderr


def make_gpt_image(path):
    """Eight whole cylinders, three partitions, as sgdisk lays them out."""
    with open(path, "wb") as f:
        f.truncate(8 * HEADS * SECTORS * 512)
    subprocess.run(["sgdisk", "-o", "-n", "1:2048:+8M", "-t", "1:ef00", "-n", "2:0:+16M",
                    "-t", "2:8300", "-n", "3:0:+8M", "-t", "3:0700", path],
                   check=True, capture_output=True)


def gpt_header_verdict(program, image):
    process, app, window = start(program, image)
    try:
        window.queryComponent().grabFocus()
        control_key(T_KEY)
        structure = wait_for(lambda: first(app, "dialog", "结构"), "the structure window by Ctrl+T")
        tree = first(structure, "tree", "字段")
        cells = tree.queryTable()
        wait_for(lambda: cells.nRows > 4, "the protective MBR's fields")
        click(cells.getAccessibleAt(row_named(tree, "起始 LBA"), 1))
        press(first(structure, "push button", "转到(G)"))
        wait_for(lambda: heading(structure).startswith("扇区 1："), "the GPT header")
        checks = [n.name for n in descendants(first(structure, "list", "检查")) if n.getRoleName() == "list item"]
        crc = [line for line in checks if "头 CRC32" in line]
        ours = bool(crc) and all(line.startswith("通过") for line in crc)
        sound = sgdisk_main_header_sound(image)
        check(ours == sound, f"the header's CRC verdict agrees with sgdisk -v: {crc}")

        # The partition window shows the damage on its band as well.
        click(first(window, "table", "扇区数据").queryTable().getAccessibleAt(3, 0))
        wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE), "the main window active")
        control_key(P_KEY)
        partitions = wait_for(lambda: first(app, "dialog", "分区"), "the partition window by Ctrl+P")
        band = wait_for(lambda: named(partitions, "分区图"), "the partition picture")
        wait_for(lambda: band.description.startswith("磁盘"), "the picture described")
        check(("分区表有损坏" in band.description) == (not sound),
              f"the picture tells the damage as sgdisk does: {band.description}")
    finally:
        process.kill()
        process.wait()


def main():
    program, image, work = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    os.makedirs(work, exist_ok=True)
    structure_on_the_sample_disk(program, image, work)
    gpt = os.path.join(work, "gpt.img")
    make_gpt_image(gpt)
    gpt_header_verdict(program, gpt)
    # The same header with one byte of its stored CRC changed: both say it is damaged.
    with open(gpt, "r+b") as f:
        f.seek(512 + 16)
        f.write(bytes([f.read(1)[0] ^ 0xFF]))
    gpt_header_verdict(program, gpt)
    if failures:
        raise SystemExit(f"{len(failures)} check(s) failed")


if __name__ == "__main__":
    main()
