#pragma once

// The main window's words: its caption and the boxes and edits it fills. They
// stand apart from the window so what composes a message (read_failure_text.h)
// needs only the words, not the window.
inline constexpr char kMainCaption[] = "磁盘扇区数据浏览工具";
inline constexpr char kReadFailedText[] = "磁盘分区不存在！";
inline constexpr char kReadFailedCaption[] = "错误";
inline constexpr char kKeyRefusedText[] = "输入错误";
// What the cylinder, head and sector edits read while a sector after the
// last whole cylinder is shown: it has no such address.
inline constexpr char kOutsideCylindersText[] = "柱面外";
inline constexpr char kDriveGoneText[] = "已移除：这个磁盘已被拔出或卸下，不再读取。";
inline constexpr char kRangeCaption[] = "提示";
// The about box: who made the program, and when.
inline constexpr char kAboutText[] =
    "磁盘扇区数据浏览工具 SectorView\n由 SectorView 开发者编写，2026 年。";
inline constexpr char kAboutCaption[] = "信息";
inline constexpr char kUnreachableText[] = "扇区 %1 在磁盘的最后一个扇区之后，主窗口不能显示它。";
