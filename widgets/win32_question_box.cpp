#include "widgets/win32_question_box.h"

#include <windows.h>

#include <QWidget>

bool askWithWindowsBox(const QString& text, const QString& caption, QWidget* owner) {
    const HWND window = owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr;
    const std::wstring wideText = text.toStdWString();
    const std::wstring wideCaption = caption.toStdWString();
    return MessageBoxW(window, wideText.c_str(), wideCaption.c_str(),
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}
