#include "secret_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

namespace zykgen {

namespace {

constexpr QLatin1String kSecretHint("x-kde-passwordManagerHint");

} // namespace

QMimeData *secretMimeData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    // KDE's Klipper and most X11/Wayland clipboard managers honour this hint.
    data->setData(kSecretHint, QByteArrayLiteral("secret"));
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

void keepSecretWhenTaken(QLineEdit *box)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The line edit puts its selection there as plain text, and the change
    // is announced before control returns to the event loop: no other
    // program can have read the unmarked text when it is replaced.
    QObject::connect(clipboard, &QClipboard::changed, box, [clipboard, box](QClipboard::Mode mode) {
        const bool ours = mode == QClipboard::Clipboard ? clipboard->ownsClipboard()
                          : mode == QClipboard::Selection ? clipboard->ownsSelection()
                                                          : false;
        const QMimeData *data = ours ? clipboard->mimeData(mode) : nullptr;
        if (!data || data->hasFormat(kSecretHint) || !box->hasSelectedText() || data->text() != box->selectedText())
            return;
        clipboard->setMimeData(secretMimeData(box->selectedText()), mode);
    });
}

} // namespace zykgen
