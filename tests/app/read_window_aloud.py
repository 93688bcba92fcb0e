#!/usr/bin/python3
"""Reads SectorView's windows through the accessibility bus, as a screen reader
would, and compares what it hears with an independent reading of the image.

usage: read_window_aloud.py SECTORVIEW IMAGE [SECTORVIEW_CLI]
With the command line given, its scan under a GBK locale must give the very
bytes of the search window's result lines. Runs inside a D-Bus session with an X display (dbus-run-session, xvfb-run).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

SECTORS, HEADS, BYTES = 63, 255, 512
failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)


def wait_for(find, what, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = find()
        except GLib.GError:
            # A reply that did not come in time (a loaded machine, a sanitized
            # build): ask again until the deadline.
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise SystemExit("FAIL  never appeared: " + what)


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def first(node, role, name=None):
    for child in descendants(node):
        if child.getRoleName() == role and (name is None or child.name == name):
            return child
    return None


def press(node):
    node.queryAction().doAction(0)


def labelled_by(node):
    return [
        r.getTarget(0).name
        for r in node.getRelationSet()
        if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
    ]


# What the image holds, read without SectorView.
def sector_bytes(image, lba):
    with open(image, "rb") as f:
        f.seek(lba * BYTES)
        return f.read(BYTES)


def hex_rows(data, first_offset):
    rows = []
    for at in range(0, len(data), 16):
        chunk = data[at : at + 16]
        hexes = [f"{b:02X} " for b in chunk]
        rows.append(
            (
                f"{(first_offset + at) & 0xFFFFFFFFFFFF:012X}:",
                "".join(hexes[:8]) + "- " + "".join(hexes[8:]),
                "".join(chr(b) if 0x20 <= b <= 0x7F else "." for b in chunk),
            )
        )
    return rows


def boot_signature_hits(image, cylinders, first_track):
    hits = []
    track_bytes = SECTORS * BYTES
    with open(image, "rb") as f:
        f.seek(first_track * track_bytes)
        for track in range(first_track, cylinders * HEADS):
            data = f.read(track_bytes)
            for s in range(SECTORS):
                if data[s * BYTES + BYTES - 2 : s * BYTES + BYTES] == b"\x55\xaa":
                    hits.append(
                        f"柱面号:{track // HEADS:8d}  磁道号:{track % HEADS:5d}  扇区号:{s + 1:5d}"
                    )
    return hits


def view_rows(table):
    cells = table.queryTable()
    return [
        tuple(cells.getAccessibleAt(r, c).name for c in range(cells.nColumns))
        for r in range(cells.nRows)
    ]


def list_items(window):
    drive_list = first(window, "list", "磁盘")
    return [(n.name, n.description) for n in descendants(drive_list)
            if n.getRoleName() == "list item"]


def follow_a_hot_plugged_loop(program, image):
    """The window opened on the machine's disks: a loop device attached over
    image takes the next drive number and is listed without anything before
    it moving; detached, it is marked gone. udevd must run; only the loop
    attached here is detached."""
    desktop = pyatspi.Registry.getDesktop(0)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    app_process = subprocess.Popen([program], env=env)
    loop = None
    try:
        app = find_app(desktop)
        window = wait_for(lambda: first(app, "frame", "磁盘扇区数据浏览工具"), "the main window")
        before = list_items(window)
        if len(before) >= 4:
            print("skip  the machine's disks take all four drives")
            return
        loop = subprocess.run(["losetup", "-r", "-f", "--show", image], check=True,
                              capture_output=True, text=True).stdout.strip()
        attached = time.monotonic()
        # Where the kernel's events do not reach udevd (a container), the
        # change the kernel announces is announced to udevd alone.
        subprocess.run(["udevadm", "trigger", "--action=change", "/sys/class/block/"
                        + os.path.basename(loop)], check=True)
        items = wait_for(lambda: (lambda now: now if len(now) > len(before) else None)(
            list_items(window)), f"{loop} in the drive list", seconds=20)
        print(f"info  {loop} listed {time.monotonic() - attached:.2f} s after it was attached")
        check(items[:len(before)] == before, f"no drive moved or changed: {items}")
        name, description = items[len(before)]
        numbers = [n for n, _ in before]
        check(re.fullmatch(r"\\\\\.\\PhysicalDrive[0-3]", name) is not None
              and name not in numbers, f"the loop takes a free drive number: {name}")
        check(f"路径：{loop}" in description and f"型号：loop: {image}" in description,
              f"its description says which disk it is: {description!r}")
        # Pulled out: the loop device is detached, which the kernel completes
        # once the window lets it go, and udevd announces its removal.
        subprocess.run(["losetup", "-d", loop], check=True)
        subprocess.run(["udevadm", "trigger", "--action=remove", "/sys/class/block/"
                        + os.path.basename(loop)], check=True)
        detached = loop
        gone = wait_for(lambda: (lambda now: now if "已移除" in now[len(before)][1] else None)(
            list_items(window)), f"{detached} marked gone", seconds=20)
        check([n for n, _ in gone] == [n for n, _ in items],
              f"the gone drive keeps its place, nothing renumbers: {gone}")
        press(first(window, "push button", "关闭(X)"))
        check(app_process.wait(timeout=10) == 0, "关闭(X) ends the program")
    finally:
        if app_process.poll() is None:
            app_process.kill()
            app_process.wait()
        if loop:
            # Detached only while it still holds the image this test gave it.
            shown = subprocess.run(["losetup", "-n", "-O", "BACK-FILE", loop],
                                   capture_output=True, text=True).stdout.strip()
            if shown == image:
                subprocess.run(["losetup", "-d", loop])


def main():
    if sys.argv[1] == "--hot-plug":
        follow_a_hot_plugged_loop(sys.argv[2], os.path.abspath(sys.argv[3]))
        if failures:
            raise SystemExit(f"{len(failures)} check(s) failed")
        return
    program, image = sys.argv[1], os.path.abspath(sys.argv[2])
    cli = sys.argv[3] if len(sys.argv) > 3 else None
    cylinders = os.path.getsize(image) // (HEADS * SECTORS * BYTES)
    desktop = pyatspi.Registry.getDesktop(0)  # starts the registry before the program
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)  # the program turns it on itself
    app_process = subprocess.Popen([program, image], env=env)
    try:
        app = wait_for(
            lambda: next(
                (a for a in (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
                 if a is not None and a.name == "SectorView"),
                None,
            ),
            "the application on the accessibility bus",
        )
        main_window = wait_for(lambda: first(app, "frame", "磁盘扇区数据浏览工具"), "the main window")
        read_main_window(main_window, image, cylinders)
        walk_the_tab_stops(main_window)
        locate_typed_by_the_accelerator(main_window, image)
        locate_by_keyboard(main_window, image)
        search_from_the_main_window(app, main_window, image, cylinders, cli)
        press(first(main_window, "push button", "关闭(X)"))
        check(app_process.wait(timeout=10) == 0, "关闭(X) ends the program")
    finally:
        if app_process.poll() is None:
            app_process.kill()
    refuse_an_empty_image(program, desktop, env)
    go_to_the_backup_gpt_header(program, desktop, env)
    if failures:
        raise SystemExit(f"{len(failures)} check(s) failed")


def find_app(desktop):
    return wait_for(
        lambda: next(
            (a for a in (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
             if a is not None and a.name == "SectorView"),
            None,
        ),
        "the application on the accessibility bus",
    )


def click(node):
    x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + width // 2, y + height // 2, pyatspi.MOUSE_B1C)


def refuse_an_empty_image(program, desktop, env):
    """An empty image is no drive: the window opens with an empty drive list,
    says why in a box and on standard error, and a real click on 关闭(X)
    closes it even with a value typed in the cylinder edit."""
    with tempfile.TemporaryDirectory() as folder:
        empty = os.path.join(folder, "empty.img")
        open(empty, "wb").close()
        app_process = subprocess.Popen([program, empty], env=env, stderr=subprocess.PIPE,
                                       text=True)
        try:
            app = find_app(desktop)
            window = wait_for(lambda: first(app, "frame", "磁盘扇区数据浏览工具"), "the main window")
            box = wait_for(lambda: first(app, "alert"), "the box of unreadable images")
            texts = " ".join(n.name for n in descendants(box) if n.getRoleName() == "label")
            check(empty in texts and "it is empty (0 bytes)" in texts, f"the box reads {texts!r}")
            pyatspi.Registry.generateKeyboardEvent(RETURN_SYM, None, pyatspi.KEY_SYM)
            wait_for(lambda: first(app, "alert") is None, "the box closing")
            check(first(window, "list item") is None, "an empty image is no drive")
            cylinder_edit = first(window, "text", "柱面")

            def focus_cylinder_edit():
                cylinder_edit.queryComponent().grabFocus()
                time.sleep(0.1)
                return cylinder_edit.getState().contains(pyatspi.STATE_FOCUSED)

            wait_for(focus_cylinder_edit, "the cylinder edit focused")
            pyatspi.Registry.generateKeyboardEvent(0, "5", pyatspi.KEY_STRING)
            click(first(window, "push button", "关闭(X)"))
            status = app_process.wait(timeout=10)
            check(status == 0, f"a click on 关闭(X) ends the program ({status})")
            error = app_process.stderr.read()
            check(f"cannot open {empty}" in error and "it is empty (0 bytes)" in error,
                  f"standard error says why: {error!r}")
        finally:
            if app_process.poll() is None:
                app_process.kill()


CONTROL_L, G_KEY = 37, 42


def go_to_the_backup_gpt_header(program, desktop, env):
    """A 4 GiB GPT disk made by sgdisk keeps its backup header in its last
    sector, 8388607, after the last whole cylinder: Ctrl+G reaches it, and
    the position edits say it lies outside the cylinders."""
    if not shutil.which("sgdisk"):
        print("skip  no sgdisk (gdisk) to make a GPT disk")
        return
    with tempfile.TemporaryDirectory() as folder:
        image = os.path.join(folder, "gpt-4g.img")
        with open(image, "wb") as f:
            f.truncate(4 * 2**30)
        subprocess.run(["sgdisk", "-o", image], check=True, capture_output=True)
        last = 4 * 2**30 // BYTES - 1
        app_process = subprocess.Popen([program, image], env=env)
        try:
            app = find_app(desktop)
            window = wait_for(lambda: first(app, "frame", "磁盘扇区数据浏览工具"), "the main window")
            wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE),
                     "the main window taking the keyboard")
            item = first(window, "list item")
            check(f"路径：{image}" in item.description
                  and "容量：4294967296 字节（4.0 GiB）" in item.description
                  and "每扇区字节数：512" in item.description and "格式：raw" in item.description,
                  f"the drive item says which disk it is: {item.description!r}")
            keys = pyatspi.Registry
            keys.generateKeyboardEvent(CONTROL_L, None, pyatspi.KEY_PRESS)
            keys.generateKeyboardEvent(G_KEY, None, pyatspi.KEY_PRESSRELEASE)
            keys.generateKeyboardEvent(CONTROL_L, None, pyatspi.KEY_RELEASE)
            dialog = wait_for(lambda: first(app, "dialog", "转到扇区"), "the 转到扇区 window")
            field = wait_for(lambda: first(dialog, "text", "扇区号"), "its sector field")
            wait_for(lambda: field.getState().contains(pyatspi.STATE_FOCUSED), "the field focused")
            keys.generateKeyboardEvent(0, str(last), pyatspi.KEY_STRING)
            keys.generateKeyboardEvent(RETURN_SYM, None, pyatspi.KEY_SYM)
            shown = wait_for_sector(window, last, f"sector {last} in the hex view")
            check(shown == hex_rows(sector_bytes(image, last), last * BYTES),
                  f"Ctrl+G {last} shows the last sector byte for byte")
            check(shown[0][2].startswith("EFI PART"), f"it is the backup GPT header: {shown[0][2]}")
            edits = {n.name: n.queryText().getText(0, -1) for n in descendants(window)
                     if n.getRoleName() == "text"}
            check(edits == {"柱面": "柱面外", "磁头": "柱面外", "扇区": "柱面外"},
                  f"the position edits say it lies outside the cylinders {edits}")
            described = first(window, "text", "柱面").description
            check(str(last) in described, f"the cylinder edit tells why: {described!r}")
            start = next(n.name for n in descendants(window)
                         if n.getRoleName() == "label" and "起始扇区" in labelled_by(n))
            check(start == str(last), f"起始扇区 reads {start}")
            press(first(window, "push button", "关闭(X)"))
            check(app_process.wait(timeout=10) == 0, "关闭(X) ends the program")
        finally:
            if app_process.poll() is None:
                app_process.kill()


def read_main_window(window, image, cylinders):
    unnamed = [
        f"{n.getRoleName()} in {n.parent.getRoleName()} {n.parent.name!r}"
        for n in descendants(window)
        if n.parent.getRoleName() != "table"  # cells are read below
        if n.getRoleName()
        in ("label", "text", "push button", "radio button", "list", "list item", "table",
            "scroll bar", "panel", "spin button")
        and not n.name
    ]
    check(not unnamed, f"every control has a name {unnamed}")

    values = {
        caption: n.name
        for n in descendants(window)
        if n.getRoleName() == "label"
        for caption in labelled_by(n)
        if caption not in ("信息", "位置")
    }
    total = cylinders * HEADS * SECTORS * BYTES
    expected = {"柱面数": str(cylinders), "磁头数": str(HEADS), "扇区数": str(SECTORS),
                "字节数": str(BYTES), "总容量": f"{total // 2**30}G", "起始扇区": "0"}
    check(values == expected, f"the information panel reads {values}")
    check(first(window, "list item").name == r"\\.\PhysicalDrive0", "the drive list names drive 0")
    edits = {n.name: n.queryText().getText(0, -1) for n in descendants(window)
             if n.getRoleName() == "text"}
    check(edits == {"柱面": "0", "磁头": "0", "扇区": "1"}, f"the position reads {edits}")

    table = first(window, "table", "扇区数据")
    check(view_rows(table) == hex_rows(sector_bytes(image, 0), 0),
          "the hex view reads sector 0 byte for byte")

    # The whole sector shows at once: the last row, with the boot signature,
    # lies inside the view without a scroll.
    cells = table.queryTable()
    last = [cells.getAccessibleAt(cells.nRows - 1, c) for c in range(cells.nColumns)]
    x, y, width, height = table.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    cx, cy, cwidth, cheight = last[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check(last[0].name == "0000000001F0:" and last[1].name.endswith("55 AA "),
          f"the last row is {last[0].name} {last[1].name}")
    check(cheight > 0 and y <= cy and cy + cheight <= y + height and x <= cx,
          f"the last row ({cx},{cy} {cwidth}x{cheight}) shows inside the view "
          f"({x},{y} {width}x{height})")


# X keycodes of the standard PC keyboard.
ALT_L, R_KEY = 64, 27
SHIFT_L = 50
BACKSPACE_SYM, TAB_SYM, RETURN_SYM, ESCAPE_SYM = 0xFF08, 0xFF09, 0xFF0D, 0xFF1B


def focused(window):
    # The control holding the focus; a list's current item and a view's
    # current cell read as focused whether or not their list or view is.
    return next((n for n in descendants(window)
                 if n.getRoleName() not in ("table cell", "list item")
                 and n.getState().contains(pyatspi.STATE_FOCUSED)), None)


def press_tab(backward=False):
    keys = pyatspi.Registry
    if backward:
        keys.generateKeyboardEvent(SHIFT_L, None, pyatspi.KEY_PRESS)
    keys.generateKeyboardEvent(TAB_SYM, None, pyatspi.KEY_SYM)
    if backward:
        keys.generateKeyboardEvent(SHIFT_L, None, pyatspi.KEY_RELEASE)


def walk_the_tab_stops(window):
    """Tab and Shift+Tab from the hex view, as a keyboard user goes round:
    the focus follows the layout's order and leaves the view."""
    stops = [("table", "扇区数据"), ("scroll bar", "位置"), ("text", "柱面"), ("text", "磁头"),
             ("text", "扇区"), ("push button", "定位扇区(R)"), (None, "柱面"), ("list", "磁盘"),
             ("push button", "关闭(X)"), ("push button", "搜索系统标志扇区(R)")]
    table = first(window, "table", "扇区数据")
    for backward in (False, True):
        table.queryComponent().grabFocus()
        wait_for(lambda: focused(window) and focused(window).name == "扇区数据", "the view focused")
        heard = []
        for _ in stops:
            before = focused(window)
            press_tab(backward)
            now = wait_for(lambda: (lambda n: n if n and n != before else None)(focused(window)),
                           "the focus moving on")
            heard.append((now.getRoleName(), now.name))
        expected = (stops[-1:0:-1] + stops[:1]) if backward else (stops[1:] + stops[:1])
        heard = [(role if want is not None else None, name)
                 for (role, name), (want, _) in zip(heard, expected)]
        check(heard == expected, ("Shift+Tab" if backward else "Tab") + f" goes round {heard}")


def press_alt_r():
    keys = pyatspi.Registry
    keys.generateKeyboardEvent(ALT_L, None, pyatspi.KEY_PRESS)
    keys.generateKeyboardEvent(R_KEY, None, pyatspi.KEY_PRESSRELEASE)
    keys.generateKeyboardEvent(ALT_L, None, pyatspi.KEY_RELEASE)


def wait_for_sector(window, lba, what):
    table = first(window, "table", "扇区数据")
    return wait_for(
        lambda: (lambda rows: rows if rows and rows[0][0] == f"{lba * BYTES:012X}:" else None)(
            view_rows(table)
        ),
        what,
    )


def locate_typed_by_the_accelerator(window, image):
    """Types 12 in the cylinder edit and presses Alt+R at once, the focus
    still in the edit: cylinder 12 is shown, as the edit says."""
    keys = pyatspi.Registry
    cylinder_edit = first(window, "text", "柱面")
    cylinder_edit.queryComponent().grabFocus()
    wait_for(lambda: cylinder_edit.getState().contains(pyatspi.STATE_FOCUSED),
             "the cylinder edit focused")
    for _ in range(3):
        keys.generateKeyboardEvent(BACKSPACE_SYM, None, pyatspi.KEY_SYM)
    keys.generateKeyboardEvent(0, "1", pyatspi.KEY_STRING)
    keys.generateKeyboardEvent(0, "2", pyatspi.KEY_STRING)
    press_alt_r()
    lba = 12 * HEADS * SECTORS
    shown = wait_for_sector(window, lba, "cylinder 12 in the hex view")
    check(shown == hex_rows(sector_bytes(image, lba), lba * BYTES),
          f"typing 12 and Alt+R shows sector {lba} byte for byte")
    check(cylinder_edit.queryText().getText(0, -1) == "12", "the cylinder edit still reads 12")
    for _ in range(3):
        keys.generateKeyboardEvent(BACKSPACE_SYM, None, pyatspi.KEY_SYM)
    keys.generateKeyboardEvent(0, "0", pyatspi.KEY_STRING)


def locate_by_keyboard(window, image):
    """Types cylinders with real key events: one past the drive, then one on it,
    which Alt+R locates."""
    keys = pyatspi.Registry
    check(window.getState().contains(pyatspi.STATE_ACTIVE), "the main window has the keyboard")
    cylinder_edit = first(window, "text", "柱面")
    cylinder_edit.queryComponent().grabFocus()

    # A cylinder past the drive is refused when the edit is left: the box is
    # read out, Return closes it, and the keyboard is back in the edit.
    keys.generateKeyboardEvent(0, "9", pyatspi.KEY_STRING)
    keys.generateKeyboardEvent(0, "9", pyatspi.KEY_STRING)
    keys.generateKeyboardEvent(TAB_SYM, None, pyatspi.KEY_SYM)
    box = wait_for(lambda: first(window.parent, "alert"), "the range box")
    texts = [n.name for n in descendants(box) if n.getRoleName() == "label"]
    check("柱面号输入值 99 超出范围(0 - 15)。" in texts, f"the range box reads {texts}")
    keys.generateKeyboardEvent(RETURN_SYM, None, pyatspi.KEY_SYM)
    wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE) and
             cylinder_edit.getState().contains(pyatspi.STATE_FOCUSED),
             "the keyboard back in the cylinder edit")
    for _ in range(2):
        keys.generateKeyboardEvent(BACKSPACE_SYM, None, pyatspi.KEY_SYM)

    keys.generateKeyboardEvent(BACKSPACE_SYM, None, pyatspi.KEY_SYM)
    keys.generateKeyboardEvent(0, "7", pyatspi.KEY_STRING)
    keys.generateKeyboardEvent(TAB_SYM, None, pyatspi.KEY_SYM)  # the exit check takes the 7
    press_alt_r()
    lba = 7 * HEADS * SECTORS
    shown = wait_for_sector(window, lba, "cylinder 7 in the hex view")
    check(shown == hex_rows(sector_bytes(image, lba), lba * BYTES),
          f"typing 7 and Alt+R shows sector {lba} byte for byte")
    start = next(n.name for n in descendants(window)
                 if n.getRoleName() == "label" and "起始扇区" in labelled_by(n))
    check(start == str(lba), f"起始扇区 reads {start}")


def press_return_on(node, where):
    node.queryComponent().grabFocus()
    wait_for(lambda: node.getState().contains(pyatspi.STATE_FOCUSED), where + " focused")
    pyatspi.Registry.generateKeyboardEvent(RETURN_SYM, None, pyatspi.KEY_SYM)


def gbk_scan(cli, image, first_cylinder):
    """The command line's scan from first_cylinder under LANG=zh_CN.GBK, a
    locale made for it; None where the locale cannot be made."""
    with tempfile.TemporaryDirectory() as locales:
        made = subprocess.run(["localedef", "-i", "zh_CN", "-f", "GBK",
                               os.path.join(locales, "zh_CN.GBK")], capture_output=True)
        if not os.path.isdir(os.path.join(locales, "zh_CN.GBK")):
            print(f"skip  no zh_CN.GBK locale: {made.stderr!r}")
            return None
        env = dict(os.environ, LANG="zh_CN.GBK", LOCPATH=locales)
        env.pop("LC_ALL", None)
        return subprocess.run([cli, "scan", "--from", f"{first_cylinder},0", image], env=env,
                              capture_output=True, check=True).stdout


def search_from_the_main_window(app, window, image, cylinders, cli):
    # Opened, and later started, by Return on the focused button.
    press_return_on(first(window, "push button", "搜索系统标志扇区(R)"), "the search button")
    dialog = wait_for(lambda: first(app, "dialog", "系统标志扇区搜索"), "the search window")
    fields = {n.name: n.queryText().getText(0, -1) for n in descendants(dialog)
              if n.getRoleName() == "text"}
    check(fields["起始柱面号"] == "7" and fields["起始磁头号"] == "0",
          f"the search starts where the main window stands {fields}")

    # Return in a start field and Escape are no requests: no scan starts and
    # the window stays.
    start_field = next(n for n in descendants(dialog)
                       if n.getRoleName() == "text" and n.name == "起始柱面号")
    press_return_on(start_field, "the start field")
    pyatspi.Registry.generateKeyboardEvent(ESCAPE_SYM, None, pyatspi.KEY_SYM)
    time.sleep(1)
    fields = {n.name: n.queryText().getText(0, -1) for n in descendants(dialog)
              if n.getRoleName() == "text"}
    check(dialog.getState().contains(pyatspi.STATE_SHOWING) and fields["当前柱面号"] == ""
          and first(dialog, "push button", "开始(S)") is not None,
          f"Return and Escape leave the search window idle {fields}")

    press_return_on(first(dialog, "push button", "开始(S)"), "the start button")
    hits = boot_signature_hits(image, cylinders, 7 * HEADS)
    last_track = {"当前柱面号": str(cylinders - 1), "当前磁头号": str(HEADS - 1)}

    def scanned_to_the_end():
        fields = {n.name: n.queryText().getText(0, -1) for n in descendants(dialog)
                  if n.getRoleName() == "text"}
        return all(fields[name] == value for name, value in last_track.items())

    def listed():
        return [n.name for n in descendants(first(dialog, "list")) if n.getRoleName() == "list item"]

    wait_for(lambda: scanned_to_the_end() and len(listed()) >= len(hits), "the scan's end", seconds=60)
    check(listed() == hits, f"the search lists the {len(hits)} sectors that end in 55 AA")
    if cli:
        lines = gbk_scan(cli, image, 7)
        if lines is not None:
            shown = "".join(line + "\n" for line in listed()).encode("gbk")
            check(lines == shown, "the command line's GBK lines are the window's result lines")

    # A real mouse click on the second hit shows that sector in the main window.
    item = [n for n in descendants(first(dialog, "list")) if n.getRoleName() == "list item"][1]
    x, y, width, height = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + width // 4, y + height // 2, pyatspi.MOUSE_B1C)
    cylinder, head, sector = (int(number) for number in re.findall(r"\d+", item.name))
    lba = (cylinder * HEADS + head) * SECTORS + sector - 1
    table = first(window, "table", "扇区数据")
    shown = wait_for(
        lambda: view_rows(table) if view_rows(table)[0][0] == f"{lba * BYTES:012X}:" else None,
        "the hit in the main window",
    )
    check(shown == hex_rows(sector_bytes(image, lba), lba * BYTES),
          f"clicking {item.name} shows sector {lba} byte for byte")
    position = {n.name: n.queryText().getText(0, -1) for n in descendants(window)
                if n.getRoleName() == "text"}
    check(position == {"柱面": str(cylinder), "磁头": str(head), "扇区": str(sector)},
          f"the position follows the hit {position}")

    press(first(dialog, "push button", "退出(X)"))
    wait_for(lambda: not dialog.getState().contains(pyatspi.STATE_SHOWING), "the search window closing")
    wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE),
             "the main window taking the keyboard back")


if __name__ == "__main__":
    main()
