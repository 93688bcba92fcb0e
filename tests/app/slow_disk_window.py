#!/usr/bin/python3
"""The window over a disk whose reads take 1.5 s each from sector 100000 on,
read through the accessibility bus and driven by real mouse events: while
the search window's scan waits on such a read, the window still answers,
停止 turns the caption back within half a second, 退出 closes the search
window within half a second, and 关闭 ends the program though the read is
still held.

usage: slow_disk_window.py SECTORVIEW DEVICE
Runs inside a D-Bus session with an X display (dbus-run-session, xvfb-run).
"""
import os
import subprocess
import sys
import time

import pyatspi

from read_window_aloud import check, click, failures, find_app, first, press, wait_for

SLOW_FROM_CYLINDER = 100000 // (255 * 63)
PROMPT = 0.5  # seconds


def field(dialog, name):
    return first(dialog, "text", name).queryText().getText(0, -1)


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
    click(first(dialog, "push button", "退出(X)"))
    start = time.monotonic()
    wait_for(lambda: first(app, "dialog", "系统标志扇区搜索") is None
             or not first(app, "dialog", "系统标志扇区搜索").getState().contains(pyatspi.STATE_SHOWING),
             "the search window closing")
    took = time.monotonic() - start
    check(took <= PROMPT, f"退出 closes the search window in {took:.2f} s")


def main():
    program, device = sys.argv[1], sys.argv[2]
    app_process = subprocess.Popen([program, device], env=dict(os.environ, QT_QPA_PLATFORM="xcb"))
    try:
        app = find_app(pyatspi.Registry.getDesktop(0))
        window = wait_for(lambda: first(app, "frame", "磁盘扇区数据浏览工具"), "the main window")
        stop_and_close_during_a_slow_read(app, window)
        press(first(window, "push button", "关闭(X)"))
        ended = app_process.wait(timeout=5)
        check(ended == 0, f"关闭(X) ends the program while a read is held ({ended})")
    finally:
        app_process.kill()
    sys.exit(f"{len(failures)} check(s) failed" if failures else 0)


if __name__ == "__main__":
    main()
