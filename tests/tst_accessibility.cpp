#include "accessibility.h"

#include <QAccessibleTextInterface>
#include <QLineEdit>
#include <QtTest>

using zykgen::TextPiece;

namespace {

enum class Query { At, Before, After };

} // namespace

Q_DECLARE_METATYPE(Query)
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { zykgen::installAccessibility(); }
    void textPieces_data();
    void textPieces();
    void lineEditAnswers();
};

void TestAccessibility::textPieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Query>("query");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    const QString words = QStringLiteral("ab cd");
    const auto word = QAccessible::WordBoundary;
    const auto character = QAccessible::CharBoundary;
    const auto sentence = QAccessible::SentenceBoundary;
    // The text's end: an empty piece there, the last one before it.
    QTest::newRow("word at end") << words << Query::At << 5 << word << 5 << 5;
    QTest::newRow("word before end") << words << Query::Before << 5 << word << 3 << 5;
    QTest::newRow("word after end") << words << Query::After << 5 << word << 5 << 5;
    QTest::newRow("word after last") << words << Query::After << 3 << word << 5 << 5;
    QTest::newRow("word at start") << words << Query::At << 0 << word << 0 << 2;
    QTest::newRow("word in gap") << words << Query::At << 2 << word << 2 << 3;
    QTest::newRow("word before first") << words << Query::Before << 1 << word << 0 << 0;
    QTest::newRow("punctuation own word") << QStringLiteral("ab,cd") << Query::At << 2 << word << 2 << 3;
    QTest::newRow("char at end") << words << Query::At << 5 << character << 5 << 5;
    QTest::newRow("char before end") << words << Query::Before << 5 << character << 4 << 5;
    QTest::newRow("surrogate pair one char")
        << QStringLiteral("a\U0001F600b") << Query::At << 1 << character << 1 << 3;
    QTest::newRow("char after surrogate pair")
        << QStringLiteral("a\U0001F600b") << Query::After << 1 << character << 3 << 4;
    const QString sentences = QStringLiteral("Eins. Zwei!");
    QTest::newRow("sentence with its blank") << sentences << Query::At << 0 << sentence << 0 << 6;
    QTest::newRow("sentence at end") << sentences << Query::At << 11 << sentence << 11 << 11;
    QTest::newRow("sentence before end") << sentences << Query::Before << 11 << sentence << 6 << 11;
    // The caret after the last character is still on the line.
    QTest::newRow("line at end") << words << Query::At << 5 << QAccessible::LineBoundary << 0 << 5;
    QTest::newRow("paragraph at end") << words << Query::At << 5 << QAccessible::ParagraphBoundary << 0 << 5;
    QTest::newRow("line before") << words << Query::Before << 5 << QAccessible::LineBoundary << 0 << 0;
    QTest::newRow("whole text") << words << Query::At << 3 << QAccessible::NoBoundary << 0 << 5;
    QTest::newRow("past the end") << words << Query::At << 6 << word << -1 << -1;
    QTest::newRow("before the start") << words << Query::Before << -1 << character << -1 << -1;
    QTest::newRow("empty text") << QString() << Query::At << 0 << word << 0 << 0;
}

void TestAccessibility::textPieces()
{
    QFETCH(QString, text);
    QFETCH(Query, query);
    QFETCH(int, offset);
    QFETCH(QAccessible::TextBoundaryType, boundary);
    QFETCH(int, start);
    QFETCH(int, end);

    const TextPiece piece = query == Query::At ? zykgen::textPieceAt(text, offset, boundary)
        : query == Query::Before               ? zykgen::textPieceBefore(text, offset, boundary)
                                               : zykgen::textPieceAfter(text, offset, boundary);
    QCOMPARE(piece.start, start);
    QCOMPARE(piece.end, end);
    QCOMPARE(piece.text, start < 0 ? QString() : text.mid(start, end - start));
}

void TestAccessibility::lineEditAnswers()
{
    QLineEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("14QVyB"));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&edit);
    QVERIFY(face);
    QAccessibleTextInterface *text = face->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 6);

    // Qt 6.4's own never returns from here.
    int start = -2;
    int end = -2;
    QCOMPARE(text->textAtOffset(6, QAccessible::WordBoundary, &start, &end), QString());
    QCOMPARE(start, 6);
    QCOMPARE(text->textBeforeOffset(6, QAccessible::WordBoundary, &start, &end), QStringLiteral("14QVyB"));

    // Every character in one run: the reader reads the line whole.
    for (int offset = 0; offset < 6; ++offset) {
        text->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, 6);
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
