#!/usr/bin/python3
"""Opens the find window with Ctrl+F, finds "EFI PART" on a GPT disk made by
sgdisk, and clicks the hit, through real key and mouse events, reading the
windows over the accessibility bus; the hits and the sector shown are
compared with the image's own bytes, and a screenshot is taken.

usage: find_window_aloud.py SECTORVIEW WORK_DIR
Runs inside a D-Bus session with an X display (dbus-run-session, xvfb-run).
"""
import os
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from read_window_aloud import (  # noqa: E402
    BYTES, HEADS, SECTORS, check, descendants, failures, first, hex_rows, labelled_by, press,
    sector_bytes, view_rows, wait_for)

CONTROL_L, F_KEY = 37, 41


def make_gpt_disk(work):
    image = os.path.join(work, "gpt.img")
    with open(image, "wb") as f:
        f.truncate(64 << 20)
    subprocess.run(["sgdisk", "-o", "-n", "1:2048:0", "-t", "1:0700", image], check=True,
                   stdout=subprocess.DEVNULL)
    return image


def expected_hits(image, text):
    """Every place of text in the sectors of the image's whole cylinders, as
    the find window words it."""
    cylinders = os.path.getsize(image) // (HEADS * SECTORS * BYTES)
    with open(image, "rb") as f:
        data = f.read()
    hits, at = [], data.find(text)
    while at >= 0:
        lba, offset = divmod(at, BYTES)
        c, rest = divmod(lba, HEADS * SECTORS)
        h, s = divmod(rest, SECTORS)
        # The sectors after the last whole cylinder have no C/H/S.
        hits.append(f"起始扇区 {lba}  偏移 {offset}  柱面 {c} 磁头 {h} 扇区 {s + 1}"
                    if c < cylinders else f"起始扇区 {lba}  偏移 {offset}  柱面外")
        at = data.find(text, at + 1)
    return hits


def type_text(text):
    for character in text:
        pyatspi.Registry.generateKeyboardEvent(0, character, pyatspi.KEY_STRING)


def main():
    program, work = sys.argv[1], sys.argv[2]
    image = make_gpt_disk(work)
    desktop = pyatspi.Registry.getDesktop(0)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    app_process = subprocess.Popen([program, image], env=env)
    try:
        app = wait_for(
            lambda: next((a for a in (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
                          if a is not None and a.name == "SectorView"), None),
            "the application on the accessibility bus")
        main_window = wait_for(lambda: first(app, "frame", "磁盘扇区数据浏览工具"), "the main window")
        wait_for(lambda: main_window.getState().contains(pyatspi.STATE_ACTIVE),
                 "the main window active")

        keys = pyatspi.Registry
        keys.generateKeyboardEvent(CONTROL_L, None, pyatspi.KEY_PRESS)
        keys.generateKeyboardEvent(F_KEY, None, pyatspi.KEY_PRESSRELEASE)
        keys.generateKeyboardEvent(CONTROL_L, None, pyatspi.KEY_RELEASE)
        window = wait_for(
            lambda: next((w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
                          if w is not None and w.name == "查找"
                          and w.getState().contains(pyatspi.STATE_SHOWING)), None),
            "the find window after Ctrl+F")
        check(main_window.getState().contains(pyatspi.STATE_SHOWING),
              "the main window stays shown beside the find window")

        unnamed = [f"{n.getRoleName()} in {n.parent.getRoleName()}" for n in descendants(window)
                   if n.getRoleName() in ("label", "text", "push button", "check box", "combo box",
                                          "list", "progress bar")
                   and not n.name and n.getRoleName() != "label"]
        check(not unnamed, f"every control of the find window has a name {unnamed}")
        names = {n.name for n in descendants(window)}
        for name in ("查找内容", "类    型", "忽略大小写", "在每个扇区的偏移", "进  度", "查找结果",
                     "开始(S)", "退出(X)"):
            check(name in names, f"the find window has {name!r}")

        pattern = wait_for(lambda: (lambda n: n if n and n.getState().contains(
            pyatspi.STATE_FOCUSED) else None)(first(window, "text", "查找内容")),
            "the pattern field focused")
        type_text("EFI PART")
        wait_for(lambda: pattern.queryText().getText(0, -1) == "EFI PART", "the typed pattern")
        press(first(window, "push button", "开始(S)"))

        expected = expected_hits(image, b"EFI PART")
        hit_list = first(window, "list", "查找结果")

        def listed():
            return [n.name for n in descendants(hit_list) if n.getRoleName() == "list item"]

        status = wait_for(lambda: next((n.name for n in descendants(window)
                                        if n.getRoleName() == "label"
                                        and n.name.startswith("查找完成")), None),
                          "the find's end")
        check(listed() == expected, f"the find lists {listed()}, as the image holds {expected}")
        check(status == f"查找完成；找到 {len(expected)} 处。", f"the status reads {status}")

        # A real mouse click on the hit shows LBA 1 in the main window.
        item = [n for n in descendants(hit_list) if n.getRoleName() == "list item"][0]
        x, y, width, height = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(x + width // 4, y + height // 2, pyatspi.MOUSE_B1C)
        table = first(main_window, "table", "扇区数据")
        shown = wait_for(lambda: (lambda rows: rows if rows and rows[0][0] == f"{BYTES:012X}:"
                                  else None)(view_rows(table)), "LBA 1 in the main window")
        check(shown == hex_rows(sector_bytes(image, 1), BYTES),
              "clicking the hit shows sector 1 byte for byte")
        # The eight bytes of "EFI PART" are marked in the hex view.
        marked = wait_for(lambda: table.description or None, "the found bytes marked")
        check(marked == "已标出字节 0x0–0x7", f"the hex view reads {marked!r}")
        start = next(n.name for n in descendants(main_window)
                     if n.getRoleName() == "label" and "起始扇区" in labelled_by(n))
        check(start == "1", f"起始扇区 reads {start}")
        subprocess.run(["import", "-window", "root", os.path.join(work, "find-window.png")],
                       check=False)
    finally:
        if app_process.poll() is None:
            app_process.kill()
    if failures:
        raise SystemExit(f"{len(failures)} check(s) failed")


if __name__ == "__main__":
    main()
