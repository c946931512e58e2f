#include "secret_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace zykgen {

QMimeData *secretMimeData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    // KDE's Klipper and most X11/Wayland clipboard managers honour this hint.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
#if defined(Q_OS_WIN)
    // Windows clipboard history and cloud clipboard: a DWORD 0 opts out, and
    // the mere presence of the first format keeps monitors away. Qt registers
    // a MIME type it does not know as a clipboard format of that very name.
    const QByteArray zero(4, '\0');
    data->setData(QStringLiteral("ExcludeClipboardContentFromMonitorProcessing"), zero);
    data->setData(QStringLiteral("CanIncludeInClipboardHistory"), zero);
    data->setData(QStringLiteral("CanUploadToCloudClipboard"), zero);
#elif defined(Q_OS_MACOS)
    data->setData(QStringLiteral("application/x-nspasteboard-concealed-type"), QByteArray());
#endif
    return data;
}

void copySecretToClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setMimeData(secretMimeData(text));
}

} // namespace zykgen
