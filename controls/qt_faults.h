#pragma once

// Faults of Qt that zykgen works around, each with the Qt versions that
// have it: the workaround is compiled only there, and a test checks that
// Qt still needs it where it is on and no longer where it is off.

#include <QtGlobal>

// QAccessibleTextInterface's own word and sentence pieces never return
// when asked at the text's end. Seen in 6.4.2 and 6.8.2; 6.11.2 returns.
#define ZYK_QT_TEXT_END_LOOPS (QT_VERSION < QT_VERSION_CHECK(6, 11, 0))

// Qt's Wayland plug-in notes a window's size before it has made the title
// bar it draws itself and then takes that size for the whole frame, where
// the compositor leaves the title bar to Qt. Seen in 6.4.2 and 6.8.2;
// 6.11.2 keeps the window's size.
#define ZYK_QT_SHRINKS_TO_ITS_FRAME (QT_VERSION < QT_VERSION_CHECK(6, 11, 0))
