// Reading the order form's file: the code page, line ends, and what the box
// shows when the file is missing, unreadable, empty or too long.
#include "order_text.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using zykgen::OrderText;

Q_DECLARE_METATYPE(OrderText::Status)

namespace {

// Succeeds only if the file opens and every byte is written. A short write counts as failure, so
// no test reads a half-written file. WriteOnly truncates any older content first.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestOrderText : public QObject {
    Q_OBJECT

private slots:
    void codePage();
    void load_data();
    void load();
    void missingFileNamesFileAndFolder();
    void notAPlainFile_data();
    void notAPlainFile();
    void fileThatWouldBlockIsNotRead();
    void tooLongFileIsCut_data();
    void tooLongFileIsCut();

private:
    // Builds the path of bestellung.txt inside m_dir, while loadOrderText is handed only the
    // folder; the messages checked below name this same file, which ties the two together.
    QString orderFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("bestellung.txt")); }
    // One folder lives as long as the test object and is shared by load,
    // missingFileNamesFileAndFolder and tooLongFileIsCut. Each of them writes or removes the file
    // before reading it, so the order they run in does not matter.
    QTemporaryDir m_dir;
};

void TestOrderText::codePage()
{
    // All 256 byte values in order, so decoded.at(n) is the character for byte n.
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(char(byte));
    const QString decoded = zykgen::decodeWindows1252(all);
    // Where Qt has the code page (with ICU), it agrees on every byte.
    if (QStringDecoder codec("windows-1252"); codec.isValid())
        QCOMPARE(decoded, QString(codec.decode(all)));
    // One UTF-16 unit per byte: no byte is dropped or turned into two characters.
    QCOMPARE(decoded.size(), 256);
    QCOMPARE(decoded.at(0x80), QChar(0x20AC));  // €
    QCOMPARE(decoded.at(0x84), QChar(0x201E));  // „
    QCOMPARE(decoded.at(0x93), QChar(0x201C));  // “
    QCOMPARE(decoded.at(0x96), QChar(0x2013));  // –
    QCOMPARE(decoded.at(0x9F), QChar(0x0178));  // Ÿ
    QCOMPARE(decoded.at(0x81), QChar(0x0081));  // undefined: kept as the control
    QCOMPARE(decoded.at(0xDF), QChar(0x00DF));  // ß
    QCOMPARE(decoded.at(0xE4), QChar(0x00E4));  // ä
    QCOMPARE(decoded.at(0xFF), QChar(0x00FF));
    QVERIFY(QStringDecoder("windows-1252").isValid());  // Debian's Qt has the codec
}

void TestOrderText::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // The expected text shows each CR LF becoming one LF, with the empty line between the two
    // pairs kept.
    QTest::newRow("CR LF lines with umlauts, ß and €")
        << QByteArray("Gr\xfc\xdf" "e aus K\xf6ln\r\nPreis: 9,90 \x80\r\n\r\n\x84Zitat\x93\r\n")
        << QStringLiteral("Grüße aus Köln\nPreis: 9,90 €\n\n„Zitat“\n");
    QTest::newRow("empty file: empty box") << QByteArray() << QString();
    QTest::newRow("no line end at the end") << QByteArray("eins\r\nzwei") << QStringLiteral("eins\nzwei");
    QTest::newRow("bare LF and bare CR also break lines") << QByteArray("a\nb\rc") << QStringLiteral("a\nb\nc");
    // The explicit length is needed, since the char-pointer constructor alone would stop at the
    // NUL.
    QTest::newRow("NUL byte kept, text goes on") << QByteArray("a\0b", 3) << QStringLiteral("a") + QChar(0) + "b";
}

void TestOrderText::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QVERIFY(writeBytes(orderFile(), bytes));

    const OrderText loaded = zykgen::loadOrderText(m_dir.path());
    QCOMPARE(loaded.status, OrderText::Status::Loaded);
    QCOMPARE(loaded.text, text);

    // Reading never changes the file.
    QFile file(orderFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void TestOrderText::missingFileNamesFileAndFolder()
{
    // The result is ignored: the file may already be absent, and either way it is gone afterwards.
    QFile::remove(orderFile());
    const OrderText loaded = zykgen::loadOrderText(m_dir.path());
    QCOMPARE(loaded.status, OrderText::Status::Missing);
    QVERIFY2(loaded.text.contains(QLatin1String("bestellung.txt")), qPrintable(loaded.text));
    // The message shows the folder with the platform's separators, so it is compared in that same
    // form.
    QVERIFY2(loaded.text.contains(QDir::toNativeSeparators(m_dir.path())), qPrintable(loaded.text));
    QVERIFY2(loaded.text.contains(QLatin1String("nicht gefunden")), qPrintable(loaded.text));
}

void TestOrderText::notAPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder of that name") << "folder";
    // Reading a pipe would wait for a writer that never comes.
    QTest::newRow("a named pipe of that name") << "fifo";
}

void TestOrderText::notAPlainFile()
{
    QFETCH(QString, kind);
    // A folder of its own, so the folder or pipe never takes the name in m_dir, where other slots
    // expect a plain file.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bestellung.txt"));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    const OrderText loaded = zykgen::loadOrderText(dir.path());
    QCOMPARE(loaded.status, OrderText::Status::Unreadable);
    QVERIFY2(loaded.text.contains(QLatin1String("bestellung.txt")), qPrintable(loaded.text));
    QVERIFY2(loaded.text.contains(QDir::toNativeSeparators(dir.path())), qPrintable(loaded.text));
    QVERIFY2(loaded.text.contains(QLatin1String("nicht gelesen")), qPrintable(loaded.text));
}

// /proc/kmsg calls itself a regular file of no length, and a read waits
// until the kernel has something to say: the form must not wait with it.
void TestOrderText::fileThatWouldBlockIsNotRead()
{
    const QByteArray kmsg = "/proc/kmsg";
    // O_NONBLOCK keeps this probe from waiting itself. It only checks whether the file may be
    // opened and is closed at once.
    const int probe = ::open(kmsg.constData(), O_RDONLY | O_NONBLOCK);
    if (probe < 0)
        QSKIP("/proc/kmsg cannot be opened here (needs root)");
    ::close(probe);
    QTemporaryDir dir;
    // A symbolic link under the expected name, so loadOrderText reaches /proc/kmsg by following
    // it.
    QVERIFY(QFile::link(QString::fromLatin1(kmsg), QDir(dir.path()).filePath(QStringLiteral("bestellung.txt"))));

    // Run aside, so that a read that blocks fails the test instead of hanging it.
    auto loaded = std::make_shared<std::promise<OrderText>>();
    std::future<OrderText> result = loaded->get_future();
    // The promise is held by shared_ptr and the folder is copied by value. A thread still blocked
    // after the test gives up then writes into a living promise, not into freed memory or a
    // removed directory.
    std::thread([loaded, folder = dir.path()] { loaded->set_value(zykgen::loadOrderText(folder)); }).detach();
    QVERIFY2(result.wait_for(std::chrono::seconds(5)) == std::future_status::ready, "reading the form blocked");
    const OrderText text = result.get();
    // Both an empty text and a refusal pass. Only text shown with some status other than
    // Unreadable fails, and its first 200 characters are printed.
    QVERIFY2(text.text.isEmpty() || text.status == OrderText::Status::Unreadable, qPrintable(text.text.left(200)));
}

void TestOrderText::tooLongFileIsCut_data()
{
    // qint64 columns, so kOrderFileLimit and three times it fit.
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("size");

    QTest::newRow("one byte over a small limit") << qint64(10) << qint64(11);
    QTest::newRow("exactly the limit: not cut") << qint64(10) << qint64(10);
    QTest::newRow("the program's limit, file three times as long") << zykgen::kOrderFileLimit
                                                                     << 3 * zykgen::kOrderFileLimit;
}

void TestOrderText::tooLongFileIsCut()
{
    QFETCH(qint64, limit);
    QFETCH(qint64, size);

    // A line end every 64 bytes. With size 11 only byte 0 is '\n', bytes 1 to 9 are 'x' and byte
    // 10 is the last one.
    QByteArray bytes(size, 'x');
    for (qint64 i = 0; i < size; i += 64)
        bytes[i] = '\n';
    bytes[size - 1] = '\xe4';  // ä, the last byte: shown only if nothing was cut
    QVERIFY(writeBytes(orderFile(), bytes));

    // The row with the program's limit goes through the overload without a limit, so the default
    // is what gets tested.
    const OrderText loaded = limit == zykgen::kOrderFileLimit ? zykgen::loadOrderText(m_dir.path())
                                                             : zykgen::loadOrderText(m_dir.path(), limit);
    if (size <= limit) {
        QCOMPARE(loaded.status, OrderText::Status::Loaded);
        // fromLatin1 stands in for the code page here, because '\n', 'x' and 0xE4 map to the same
        // characters in both, as codePage checks.
        QCOMPARE(loaded.text, QString::fromLatin1(bytes));
        return;
    }
    QCOMPARE(loaded.status, OrderText::Status::Truncated);
    // The first limit bytes are kept exactly. With limit 10 and size 11, the text starts with the
    // line end and nine 'x', and the final byte is dropped.
    QVERIFY(loaded.text.startsWith(QString::fromLatin1(bytes.left(limit))));
    // Each kept byte is one character, so everything from index limit on is the notice.
    const QString notice = loaded.text.mid(limit);
    QVERIFY2(notice.contains(QLatin1String("bestellung.txt")) && notice.contains(QLatin1String("zu lang")),
             qPrintable(notice));
    QVERIFY(!notice.contains(QChar(0xE4)));
    QVERIFY(loaded.text.size() < limit + 200);
}

// Runs with a QCoreApplication, since reading the file needs no GUI.
QTEST_GUILESS_MAIN(TestOrderText)
#include "tst_order_text.moc"
