#pragma once

#include <QByteArrayView>
#include <QString>

namespace zykgen {

// The order form's file: 8-bit Windows-1252 text with CR LF line ends,
// kept beside the program and never written.
inline constexpr char kOrderFileName[] = "bestellung.txt";

// More than this is not read. The form itself is a few KiB; the limit keeps
// opening the window under half a second even for text without a single
// place to wrap, which the text box lays out in quadratic time.
inline constexpr qint64 kOrderFileLimit = 64 * 1024;

struct OrderText {
    enum class Status {
        Loaded,
        Truncated,   // the file was longer than the limit; text ends in a notice
        Missing,     // text is a notice naming the file and its folder
        Unreadable,  // likewise
    };
    Status status = Status::Loaded;
    QString text;  // line ends are "\n"
};

// Reads folder/bestellung.txt whole, up to limit bytes.
OrderText loadOrderText(const QString &folder, qint64 limit = kOrderFileLimit);

// The text shown for a file of fileSize bytes whose first bytes (at most
// limit of them) were read: decoded, with "\n" line ends, and the notice when
// the file was longer than limit.
OrderText orderTextFromBytes(QByteArrayView bytes, qint64 fileSize, qint64 limit = kOrderFileLimit);

// Windows-1252 to Unicode, by a fixed table (Qt's codec has the code page
// only where it is built with ICU). The five bytes the code page leaves
// undefined become the C1 controls of the same value, as Windows itself does.
QString decodeWindows1252(QByteArrayView bytes);

} // namespace zykgen
