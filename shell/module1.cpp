#include "module1.h"

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#else
#include <QDesktopServices>
#include <QUrl>
#endif

namespace zykgen::Module1 {

bool openDocument(const QString &target)
{
#ifdef Q_OS_WIN
    // The wide form: the 8-bit one mangles addresses outside the code page.
    const HINSTANCE result = ShellExecuteW(nullptr, nullptr, reinterpret_cast<LPCWSTR>(target.utf16()),
                                           nullptr, nullptr, SW_SHOWMAXIMIZED);
    // Above 32: handed over; 32 or less is the shell's error code.
    return reinterpret_cast<INT_PTR>(result) > 32;
#else
    // The desktop's opener (xdg-open, or the portal) starts detached, so this
    // returns before the browser is up. Window size is the browser's affair.
    const QUrl url = QUrl::fromUserInput(target);
    return QDesktopServices::openUrl(url);
#endif
}

} // namespace zykgen::Module1
