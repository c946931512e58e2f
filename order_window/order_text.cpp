#include "order_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <array>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zykgen {

namespace {

// 0x80..0x9F of Windows-1252; the rest of the page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString displayFolder(const QString &folder)
{
    return QDir::toNativeSeparators(QDir(folder).absolutePath());
}

QString quotedFileName()
{
    return QStringLiteral("„%1“").arg(QLatin1String(kOrderFileName));
}

// The box and the printout both break lines at "\n" only.
QString withUnixLineEnds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte < 0xA0) ? QChar(kHighControls[byte - 0x80]) : QChar(byte);
    }
    return text;
}

OrderText loadOrderText(const QString &folder, qint64 limit)
{
    const QString path = QDir(folder).filePath(QLatin1String(kOrderFileName));
    const QFileInfo info(path);
    if (!info.exists()) {
        return {OrderText::Status::Missing,
                QStringLiteral("Die Datei %1 wurde nicht gefunden.\nGesucht im Ordner: %2")
                    .arg(quotedFileName(), displayFolder(folder))};
    }

    const OrderText unreadable{OrderText::Status::Unreadable,
                               QStringLiteral("Die Datei %1 konnte nicht gelesen werden.\nOrdner: %2")
                                   .arg(quotedFileName(), displayFolder(folder))};
    // A folder, pipe or device of that name: reading it could block or never end.
    if (!info.isFile())
        return unreadable;
    QFile file;
#if defined(Q_OS_UNIX)
    // Opened without waiting, and checked again once open: the name may
    // have been swapped, or lead to a file that would block a read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return unreadable;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return unreadable;
    const qint64 size = opened.st_size;
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable;
    const qint64 size = file.size();
#endif
    // The file's own length, no more: files that call themselves empty (as
    // those of /proc do) are not read at all, so none can block the window.
    const QByteArray bytes = file.read(qMin(size, limit));
    if (file.error() != QFileDevice::NoError)
        return unreadable;

    return orderTextFromBytes(bytes, size, limit);
}

OrderText orderTextFromBytes(QByteArrayView bytes, qint64 fileSize, qint64 limit)
{
    OrderText result;
    if (fileSize > limit)
        result.status = OrderText::Status::Truncated;
    result.text = withUnixLineEnds(decodeWindows1252(bytes));
    if (result.status == OrderText::Status::Truncated) {
        result.text += QStringLiteral("\n\n[Hinweis: Die Datei %1 ist zu lang. Gezeigt werden nur ihre ersten "
                                      "%2 Zeichen.]")
                           .arg(quotedFileName(), QLocale(QLocale::German).toString(limit));
    }
    return result;
}

} // namespace zykgen
