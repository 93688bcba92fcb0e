#!/usr/bin/python3
"""Opens 结构, 分区, 文件 and 查找 from the main window by their shortcuts under a
window manager (openbox), with real keys and clicks, and reads where they lie
over the accessibility bus and their stacking and state over X: each inside
the screen and clear of the main window's drive list and position boxes, clear
of all of it where the screen has the room beside it; 查找 announced as a
window and still above the main window after a click there; a minimised 结构
brought back by Ctrl+T. Then 转到扇区 (Ctrl+G): its box says what it takes,
and a sector in hex and a byte offset typed go where they name.

usage: place_beside_windows.py SECTORVIEW IMAGE
Runs inside a D-Bus session with an X display (dbus-run-session, xvfb-run).
"""
import os
import re
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from read_beside_windows import P_KEY, T_KEY, click, control_key, start, start_sector  # noqa: E402
from read_window_aloud import check, descendants, failures, first, wait_for  # noqa: E402
from find_window_aloud import F_KEY, type_text  # noqa: E402

G_KEY, L_KEY, RETURN_SYM = 42, 46, 0xFF0D
# A window narrowed beside the main one keeps 400 pixels, and its frame.
NARROWEST_BESIDE = 420


def x(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def screen_size():
    root = x("xwininfo", "-root")
    return (int(re.search(r"Width: (\d+)", root).group(1)),
            int(re.search(r"Height: (\d+)", root).group(1)))


def start_window_manager():
    manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    wait_for(lambda: "window id" in subprocess.run(
        ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout,
        "the window manager")
    return manager


def extents(node):
    return tuple(node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def inside(box, width, height):
    return box[0] >= 0 and box[1] >= 0 and box[0] + box[2] <= width and box[1] + box[3] <= height


def x_window(title):
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                         capture_output=True, text=True).stdout.split()
    return int(ids[0]) if ids else None


def stacking():
    """The managed windows, bottom first."""
    line = x("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", line)]


def iconic(window):
    return "Iconic" in x("xprop", "-id", str(window), "WM_STATE")


def window_named(app, name):
    return next((w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
                 if w is not None and w.name == name and w.getState().contains(pyatspi.STATE_SHOWING)),
                None)


def activate(main):
    """Clicks the caption 柱面数 in the main window's right column, which no
    window beside it covers, until the main window is active: a click while
    the window manager still places the window goes nowhere."""
    cell = first(main, "label", "柱面数")

    def clicked():
        if main.getState().contains(pyatspi.STATE_ACTIVE):
            return True
        click(cell)
        return False
    wait_for(clicked, "the main window active after a click")


def from_main(main, keycode):
    activate(main)
    control_key(keycode)


def kept_clear(main):
    """The drive list and the position boxes with 定位扇区."""
    parts = [first(main, "list", "磁盘"), first(main, "push button", "定位扇区(R)")]
    parts += [n for n in descendants(main) if n.getRoleName() == "text" and n.name in ("柱面", "磁头", "扇区")]
    return [extents(p) for p in parts]


def beside_windows(program, image):
    width, height = screen_size()
    process, app, main = start(program, image)
    try:
        opened = {}
        for name, key in (("结构", T_KEY), ("分区", P_KEY), ("文件", L_KEY), ("查找", F_KEY)):
            from_main(main, key)
            opened[name] = wait_for(lambda: window_named(app, name), f"{name} by its shortcut")
        whole = extents(main)
        room = min(whole[0], width - whole[0] - whole[2])
        for name, window in opened.items():
            box = wait_for(lambda: (lambda b: b if b[2] > 0 else None)(extents(window)), f"{name} placed")
            check(inside(box, width, height), f"{width}×{height}: {name} {box} lies inside the screen")
            covered = [part for part in kept_clear(main) if overlap(box, part)]
            check(not covered, f"{width}×{height}: {name} {box} leaves the drive list and position boxes clear")
            if room >= NARROWEST_BESIDE:
                check(not overlap(box, whole), f"{width}×{height}: {name} {box} lies beside the main window {whole}")
        role = opened["查找"].getRoleName()
        check(role in ("frame", "dialog", "window"), f"查找 is announced as a window: {role}")

        # A click on the main window leaves 查找 above it.
        activate(main)
        main_id, find_id = x_window("磁盘扇区数据浏览工具"), x_window("查找")
        order = stacking()
        check(order.index(find_id) > order.index(main_id), "查找 stays above the main window after a click on it")

        # 结构 minimised, and brought back by Ctrl+T in the main window.
        # openbox minimises a transient window with its main window and
        # shows them again together; a manager that minimises it alone
        # leaves Ctrl+T to bring it back.
        structure_id = x_window("结构")
        x("xdotool", "windowminimize", str(structure_id))
        wait_for(lambda: iconic(structure_id), "结构 minimised")
        if iconic(main_id):
            x("xdotool", "windowactivate", str(main_id))
            wait_for(lambda: not iconic(main_id), "the main window shown again")
        from_main(main, T_KEY)
        wait_for(lambda: not iconic(structure_id), "结构 brought back by Ctrl+T")
        check(opened["结构"].getState().contains(pyatspi.STATE_SHOWING), "结构 is shown again")
        go_to_sector(main, app)
    finally:
        process.kill()
        process.wait()


def go_to_sector(main, app):
    """The box's hint, read as a screen reader reads it, and what it says
    typed with real keys."""
    for typed, sector in (("0x1B", "27"), ("@0x1BE", "0")):
        from_main(main, G_KEY)
        dialog = wait_for(lambda: first(app, "dialog", "转到扇区"), "转到扇区 by Ctrl+G")
        box = first(dialog, "text", "扇区号")
        hint = box.description
        check("0x" in hint and "@" in hint and "字节" in hint,
              f"the box says a number is a sector, 0x hex, and a byte offset takes @: {hint}")
        wait_for(lambda: box.getState().contains(pyatspi.STATE_FOCUSED), "the box focused")
        type_text(typed)
        pyatspi.Registry.generateKeyboardEvent(RETURN_SYM, None, pyatspi.KEY_SYM)
        wait_for(lambda: start_sector(main) == sector, f"{typed} shows sector {sector}")
        check(start_sector(main) == sector, f"{typed} goes to sector {sector}")


def main():
    program, image = sys.argv[1], os.path.abspath(sys.argv[2])
    manager = start_window_manager()
    try:
        beside_windows(program, image)
    finally:
        manager.terminate()
        manager.wait()
    if failures:
        raise SystemExit(f"{len(failures)} check(s) failed")


if __name__ == "__main__":
    main()
