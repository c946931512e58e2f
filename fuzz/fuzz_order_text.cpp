// The order-form file's bytes, as the order window gets them to show:
// decoded from Windows-1252, with "\n" line ends, cut at the limit with a notice.
#include "order_text.h"

#include <QString>

#include <array>
#include <cstdint>
#include <cstdlib>

#include <iconv.h>

namespace {

// Windows-1252 as the C library reads it, byte by byte; kUndefined where the code
// page leaves a byte undefined.
constexpr char16_t kUndefined = 0xFFFF;

std::array<char16_t, 256> windows1252Table()
{
    std::array<char16_t, 256> table;
    table.fill(kUndefined);
    iconv_t converter = iconv_open("UTF-16LE", "WINDOWS-1252");
    if (converter == iconv_t(-1))
        std::abort();
    for (int byte = 0; byte < 256; ++byte) {
        char in = char(byte);
        unsigned char out[4] = {};
        char *inPointer = &in;
        char *outPointer = reinterpret_cast<char *>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != std::size_t(-1) && outLeft == 2)
            table[byte] = char16_t(out[0] | out[1] << 8);
    }
    iconv_close(converter);
    return table;
}

const std::array<char16_t, 256> kTable = windows1252Table();

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkShown(QByteArrayView bytes, qint64 fileSize, qint64 limit)
{
    const zykgen::OrderText shown = zykgen::orderTextFromBytes(bytes, fileSize, limit);
    const QString &text = shown.text;
    check(text.isValidUtf16());
    check(!text.contains(QLatin1Char('\r')));

    const bool truncated = fileSize > limit;
    check(shown.status == (truncated ? zykgen::OrderText::Status::Truncated : zykgen::OrderText::Status::Loaded));
    qsizetype body = text.size();
    if (truncated) {
        const QString notice = zykgen::orderTextFromBytes({}, limit + 1, limit).text;
        check(notice.contains(QLatin1String("zu lang")));
        check(text.endsWith(notice));
        check(text.size() <= limit + notice.size());
        body -= notice.size();
    }

    // Character for character, but for the line ends: CR LF and a lone CR
    // each become one "\n".
    qsizetype at = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        check(at < body);
        if (byte == '\r') {
            check(text[at++] == QLatin1Char('\n'));
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (kTable[byte] != kUndefined) {
            check(text[at++] == QChar(kTable[byte]));
        } else {
            // Undefined in the code page: the C1 control of the same value.
            check(byte >= 0x80 && byte < 0xA0);
            check(text[at++] == QChar(byte));
        }
    }
    check(at == body);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView file(data, qsizetype(size));
    // The whole file, within the limit...
    checkShown(file, file.size(), zykgen::kOrderFileLimit);
    // ...and cut at a limit of its own; bytes past the limit are never read.
    if (!file.isEmpty()) {
        const qint64 limit = data[0] % (file.size() + 1);
        checkShown(file.first(limit), file.size(), limit);
    }
    return 0;
}
