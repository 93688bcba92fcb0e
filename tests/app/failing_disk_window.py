#!/usr/bin/python3
"""The window over a failing disk, read through the accessibility bus and
driven by real mouse and key events: one click of the scroll bar's arrow
onto the bad FAT32 boot sector gives one box naming it, and the structure
window (Ctrl+T) heads that sector as unreadable, with the kernel's reason.
The find window (Ctrl+F) and the search go on past both bad places: each
lists every other hit and ends with one box saying how many sectors could
not be read.

usage: failing_disk_window.py SECTORVIEW DEVICE IMAGE
DEVICE fails sectors 30000-30015 and 116736 of IMAGE, the sample disk.
Runs inside a D-Bus session with an X display (dbus-run-session, xvfb-run).
"""
import os
import subprocess
import sys
import time

import pyatspi

from find_window_aloud import F_KEY, type_text
from read_beside_windows import T_KEY, click, control_key, heading
from read_window_aloud import (BYTES, HEADS, RETURN_SYM, SECTORS,
                               boot_signature_hits, check, descendants, failures, first,
                               hex_rows, press, press_tab, sector_bytes, view_rows, wait_for)

BAD_BOOT = 116736  # cylinder 7, head 67, sector 61
BAD_SECTORS = set(range(30000, 30016)) | {BAD_BOOT}


def alerts(app):
    return [n for n in descendants(app) if n.getRoleName() == "alert"]


def alert_text(box):
    return "\n".join(n.name for n in descendants(box) if n.getRoleName() == "label")


def type_into_fields(first_control, values):
    """Tabs from first_control through the fields that follow it, typing each
    value over the field's text (a field reached by Tab has it selected),
    with real key events as a user would."""
    keys = pyatspi.Registry
    first_control.queryComponent().grabFocus()
    wait_for(lambda: first_control.getState().contains(pyatspi.STATE_FOCUSED),
             first_control.name + " focused")
    for value in values:
        press_tab()
        time.sleep(0.2)
        for digit in value:
            keys.generateKeyboardEvent(0, digit, pyatspi.KEY_STRING)
    press_tab()


def close_box(app):
    box = alerts(app)[0]
    box.queryComponent().grabFocus()
    pyatspi.Registry.generateKeyboardEvent(RETURN_SYM, None, pyatspi.KEY_SYM)
    wait_for(lambda: not alerts(app), "the box closing")


def click_the_arrow_onto_the_bad_sector(app, window, image):
    # The sector before the bad one, in its 4 KiB page, shows its bytes.
    type_into_fields(first(window, "scroll bar", "位置"), ("7", "67", "60"))
    position = {n.name: n.queryText().getText(0, -1) for n in descendants(window)
                if n.getRoleName() == "text"}
    check(position == {"柱面": "7", "磁头": "67", "扇区": "60"}, f"typed {position}")
    pyatspi.Registry.generateKeyboardEvent(RETURN_SYM, None, pyatspi.KEY_SYM)  # on 定位扇区
    table = first(window, "table", "扇区数据")
    lba = BAD_BOOT - 1
    shown = wait_for(
        lambda: (lambda rows: rows if rows and rows[0][0] == f"{lba * BYTES:012X}:" else None)(
            view_rows(table)),
        f"sector {lba} in the hex view")
    check(shown == hex_rows(sector_bytes(image, lba), lba * BYTES),
          f"sector {lba}, beside the bad one, shows byte for byte")

    bar = first(window, "scroll bar", "位置")
    x, y, width, height = bar.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + width // 2, y + height - 4, pyatspi.MOUSE_B1C)
    box = wait_for(lambda: (alerts(app) or [None])[0], "the failed-read box")
    time.sleep(1.5)  # long past the arrow's repeat delay
    boxes = alerts(app)
    check(len(boxes) == 1, f"one click onto the bad sector gives one box ({len(boxes)})")
    text = alert_text(box)
    check("磁盘分区不存在！" in text and f"扇区 {BAD_BOOT}（柱面 7 磁头 67 扇区 61）" in text,
          f"the box names the sector: {text!r}")
    close_box(app)


def structure_of_the_bad_sector(app, window):
    """The main window stands on the bad sector: the structure window says it
    cannot be read, with the reason, and shows no fields."""
    window.queryComponent().grabFocus()
    control_key(T_KEY)
    structure = wait_for(lambda: first(app, "dialog", "结构"), "the structure window by Ctrl+T")
    said = wait_for(lambda: (lambda h: h if h.startswith(f"扇区 {BAD_BOOT}：")
                             and "正在读取" not in h else None)(heading(structure)),
                    f"sector {BAD_BOOT} headed")
    check(said.startswith(f"扇区 {BAD_BOOT}：无法读取：") and "Input/output error" in said,
          f"the bad sector is headed as unreadable: {said!r}")
    check(first(structure, "tree", "字段").queryTable().nRows == 0, "no fields for it")


def open_find_with(app, window, text):
    """Opens the find window from the main one, as a user does (a click into
    the main window, then Ctrl+F), and types text into its pattern."""
    click(first(window, "text", "柱面"))
    wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE), "the main window active")
    control_key(F_KEY)
    finder = wait_for(
        lambda: next((w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
                      if w is not None and w.name == "查找"
                      and w.getState().contains(pyatspi.STATE_SHOWING)), None),
        "the find window after Ctrl+F")
    pattern = first(finder, "text", "查找内容")
    pattern.queryComponent().grabFocus()
    wait_for(lambda: pattern.getState().contains(pyatspi.STATE_FOCUSED), "the pattern focused")
    type_text(text)
    wait_for(lambda: pattern.queryText().getText(0, -1) == text, "the typed pattern")
    return finder


def find_past_the_bad_sectors(app, window, image):
    """"FAT" is found wherever the disk gives it: grep's places in the image,
    less those in the bad sectors, and the end says what was passed over."""
    finder = open_find_with(app, window, "FAT")
    press(first(finder, "push button", "开始(S)"))
    box = wait_for(lambda: (alerts(app) or [None])[0], "the box at the end of the find",
                   seconds=60)
    text = alert_text(box)
    check(text.startswith("17 个扇区无法读取") and "扇区 30000 至 30015" in text
          and f"扇区 {BAD_BOOT}（" in text, f"the box says what could not be read: {text!r}")
    with open(image, "rb") as disk:
        data = disk.read()
    expected, at = [], data.find(b"FAT")
    while at >= 0:
        if not {at // BYTES, (at + 2) // BYTES} & BAD_SECTORS:
            expected.append((at // BYTES, at % BYTES))
        at = data.find(b"FAT", at + 1)
    listed = [tuple(int(word) for word in n.name.split()[1:4:2])
              for n in descendants(first(finder, "list", "查找结果"))
              if n.getRoleName() == "list item"]
    check(listed == expected, f"the find lists {listed}, where the disk gives {expected}")
    status = next((n.name for n in descendants(finder)
                   if n.getRoleName() == "label" and n.name.startswith("查找完成")), "")
    check(status == f"查找完成；找到 {len(expected)} 处。17 个扇区无法读取，已跳过。",
          f"the status reads {status!r}")
    close_box(app)
    press(first(finder, "push button", "退出(X)"))
    click(first(window, "text", "柱面"))
    wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE), "the main window active")


def search_past_the_bad_sectors(app, window, image, cylinders):
    # The search starts where the main window stands: at sector 0.
    type_into_fields(first(window, "scroll bar", "位置"), ("0", "0", "1"))
    pyatspi.Registry.generateKeyboardEvent(RETURN_SYM, None, pyatspi.KEY_SYM)  # on 定位扇区
    table = first(window, "table", "扇区数据")
    wait_for(lambda: view_rows(table)[0][0] == "000000000000:", "sector 0 in the hex view")
    press(first(window, "push button", "搜索系统标志扇区(R)"))
    dialog = wait_for(lambda: first(app, "dialog", "系统标志扇区搜索"), "the search window")
    start = {n.name: n.queryText().getText(0, -1) for n in descendants(dialog)
             if n.getRoleName() == "text" and n.name.startswith("起始")}
    check(start == {"起始柱面号": "0", "起始磁头号": "0"}, f"the search starts at {start}")
    press(first(dialog, "push button", "开始(S)"))
    box = wait_for(lambda: (alerts(app) or [None])[0], "the box at the end of the search")
    text = alert_text(box)
    check(text.startswith("17 个扇区无法读取") and "扇区 30000 至 30015" in text
          and f"扇区 {BAD_BOOT}（" in text, f"the box says what could not be read: {text!r}")
    listed = [n.name for n in descendants(first(dialog, "list")) if n.getRoleName() == "list item"]
    expected = [hit for hit in boot_signature_hits(image, cylinders, 0)
                if hit != "柱面号:       7  磁道号:   67  扇区号:   61"]
    check(listed == expected, f"the search lists the {len(expected)} readable hits {listed}")
    close_box(app)
    press(first(dialog, "push button", "退出(X)"))


def main():
    program, device, image = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    cylinders = os.path.getsize(image) // (HEADS * SECTORS * BYTES)
    desktop = pyatspi.Registry.getDesktop(0)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    app_process = subprocess.Popen([program, device], env=env)
    try:
        app = wait_for(
            lambda: next((a for a in (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
                          if a is not None and a.name == "SectorView"), None),
            "the application on the accessibility bus")
        window = wait_for(lambda: first(app, "frame", "磁盘扇区数据浏览工具"), "the main window")
        click_the_arrow_onto_the_bad_sector(app, window, image)
        structure_of_the_bad_sector(app, window)
        find_past_the_bad_sectors(app, window, image)
        search_past_the_bad_sectors(app, window, image, cylinders)
        press(first(window, "push button", "关闭(X)"))
        check(app_process.wait(timeout=10) == 0, "关闭(X) ends the program")
    finally:
        if app_process.poll() is None:
            app_process.kill()
    if failures:
        raise SystemExit(f"{len(failures)} check(s) failed")


if __name__ == "__main__":
    main()
