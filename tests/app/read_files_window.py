#!/usr/bin/python3
"""The 文件 window and the 结构 window's owner line as a screen reader meets
them, over a disk made here: a FAT16 partition (mkfs.fat and mtools) holding
/hello.txt, /docs/note.txt and a deleted file, read with real key and mouse
events and compared with what sectorview-cli says of the same disk.

usage: read_files_window.py SECTORVIEW SECTORVIEW_CLI
Runs inside a D-Bus session with an X display (dbus-run-session, xvfb-run).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from read_beside_windows import click, control_key, start, start_sector  # noqa: E402
from read_window_aloud import check, descendants, failures, first, press, wait_for  # noqa: E402

HEADS, SECTORS = 255, 63
T_KEY, G_KEY, L_KEY = 28, 42, 46
RETURN_SYM = 0xFF0D
PART_START, PART_SECTORS = 2048, 65536  # 32 MiB


def make_disk(folder):
    """Eight whole cylinders, one FAT16 partition at sector 2048."""
    disk = os.path.join(folder, "files.img")
    volume = os.path.join(folder, "fat.img")
    with open(disk, "wb") as f:
        f.truncate(8 * HEADS * SECTORS * 512)
    subprocess.run(["sfdisk", "-q", disk], input=f"start={PART_START}, size={PART_SECTORS}, type=6\n",
                   text=True, check=True, capture_output=True)
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1", PATH=os.environ["PATH"] + ":/usr/sbin:/sbin")
    subprocess.run(["mkfs.fat", "-C", "-F", "16", volume, str(PART_SECTORS // 2)], env=env,
                   check=True, capture_output=True)
    for name, size in (("hello.txt", 5000), ("note.txt", 700), ("gone.txt", 1500)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(name[0].encode() * size)
    for command in (["mmd", "-i", volume, "::/docs"],
                    ["mcopy", "-i", volume, os.path.join(folder, "gone.txt"), "::/gone.txt"],
                    ["mcopy", "-i", volume, os.path.join(folder, "hello.txt"), "::/hello.txt"],
                    ["mcopy", "-i", volume, os.path.join(folder, "note.txt"), "::/docs/note.txt"],
                    ["mdel", "-i", volume, "::/gone.txt"]):
        subprocess.run(command, env=env, check=True, capture_output=True)
    with open(volume, "rb") as source, open(disk, "r+b") as target:
        target.seek(PART_START * 512)
        target.write(source.read())
    return disk


def cli_json(cli, *arguments):
    return json.loads(subprocess.run([cli, *arguments, "--json"], check=True, capture_output=True,
                                     text=True).stdout)


def activate_main(window):
    click(first(window, "table", "扇区数据").queryTable().getAccessibleAt(3, 0))
    wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE), "the main window active")


def go_to(app, window, lba):
    activate_main(window)
    control_key(G_KEY)
    dialog = wait_for(lambda: first(app, "dialog", "转到扇区"), "the 转到扇区 window")
    field = wait_for(lambda: first(dialog, "text", "扇区号"), "its sector field")
    wait_for(lambda: field.getState().contains(pyatspi.STATE_FOCUSED), "the field focused")
    pyatspi.Registry.generateKeyboardEvent(0, str(lba), pyatspi.KEY_STRING)
    pyatspi.Registry.generateKeyboardEvent(RETURN_SYM, None, pyatspi.KEY_SYM)
    wait_for(lambda: start_sector(window) == str(lba), f"the main window at sector {lba}")


def owner_line(structure):
    return next((n.name for n in descendants(structure)
                 if n.getRoleName() == "label" and n.name.startswith("分区 1")), "")


def rows(tree):
    cells = tree.queryTable()
    return [[cells.getAccessibleAt(r, c).name for c in (0, 3, 4)] for r in range(cells.nRows)]


def main():
    program, cli = sys.argv[1], sys.argv[2]
    search = os.environ["PATH"] + ":/usr/sbin:/sbin"
    for tool in ("mkfs.fat", "mcopy", "sfdisk"):
        if not shutil.which(tool, path=search):
            print(f"skip  no {tool}")
            return 77
    with tempfile.TemporaryDirectory() as folder:
        disk = make_disk(folder)
        hello = cli_json(cli, "file", "--partition", "1", "/hello.txt", disk)
        first_sector = hello["streams"][0]["runs"][0]["first"]
        listed = cli_json(cli, "files", "--partition", "1", "--deleted", disk)
        expected = [[e["name"], str(e["entry"]), "已删除" if e["deleted"] else ""] for e in listed["entries"]]
        check(any(e["deleted"] for e in listed["entries"]), "the disk holds a deleted entry")

        process, app, window = start(program, disk)
        try:
            # (a) The main window on the file's first data sector: the 结构
            # window's owner line names the file.
            wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE), "the main window active")
            control_key(T_KEY)
            structure = wait_for(lambda: first(app, "dialog", "结构"), "the structure window by Ctrl+T")
            go_to(app, window, first_sector)
            line = wait_for(lambda: owner_line(structure) if "/hello.txt" in owner_line(structure) else None,
                            "the owner line naming /hello.txt")
            check("属于文件 /hello.txt（文件内偏移 0）" in line, f"the owner line reads {line!r}")

            # (b) Ctrl+L: the partition's root folder as the command line lists it.
            activate_main(window)
            control_key(L_KEY)
            files = wait_for(lambda: first(app, "dialog", "文件"), "the files window by Ctrl+L")
            tree = wait_for(lambda: (lambda t: t if t and t.queryTable().nRows > 0 else None)(
                first(files, "tree", "文件夹")), "the root folder listed")
            shown = rows(tree)
            check(shown == expected, f"the root folder reads as sectorview-cli files lists it: {shown}")

            # (c) The file clicked, then its first run: the main window moves there.
            go_to(app, window, 0)
            row = next(r for r, cells in enumerate(shown) if cells[0].lower() == "hello.txt")
            click(tree.queryTable().getAccessibleAt(row, 0))
            runs = wait_for(lambda: (lambda t: t if t and t.queryTable().nRows > 0 else None)(
                first(files, "tree", "文件的扇区段")), "the file's runs listed")
            first_run = runs.queryTable().getAccessibleAt(0, 0)
            check(first_run.name == str(first_sector), f"its first run begins at {first_run.name}")
            click(first_run)
            wait_for(lambda: start_sector(window) == str(first_sector),
                     f"the main window at the file's first sector {first_sector}")
            press(first(window, "push button", "关闭(X)"))
            check(process.wait(timeout=10) == 0, "关闭(X) ends the program with the files window open")
        finally:
            if process.poll() is None:
                process.kill()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
