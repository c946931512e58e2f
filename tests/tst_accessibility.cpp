/*
 * Checks the accessibility layer that installAccessibility sets up once, before any test slot
 * runs. textPieces drives zykgen's textPieceAt, textPieceBefore and textPieceAfter through a table
 * of text, query, offset, boundary and expected [start, end); it exists only when
 * ZYK_QT_TEXT_END_LOOPS is set, and otherwise its data function skips. lineEditAnswers asks a real
 * QLineEdit's text interface about the end of its text and about attribute runs.
 * characterRectFollowsScroll checks that characterRect lands where the scrolled edit draws each
 * character.
 */
#include "accessibility.h"

#include <QAccessibleTextInterface>
#include <QLineEdit>
#include <QtTest>

#if ZYK_QT_TEXT_END_LOOPS
using zykgen::TextPiece;
#endif

namespace {

// Chooses which of the three text-piece functions a row calls; it is registered as a metatype
// below so a QTest column can hold it.
enum class Query { At, Before, After };

} // namespace

Q_DECLARE_METATYPE(Query)
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every other slot, so each QAccessible query in the tests goes through the
    // installed layer.
    void initTestCase() { zykgen::installAccessibility(); }
    void textPieces_data();
    void textPieces();
    void lineEditAnswers();
    void characterRectFollowsScroll_data();
    void characterRectFollowsScroll();
};

void TestAccessibility::textPieces_data()
{
#if !ZYK_QT_TEXT_END_LOOPS
    // With the macro off, the whole table is skipped here and textPieces compiles to an empty
    // body.
    QSKIP("no text pieces of our own: this Qt's own answer at the text's end");
#else
    QTest::addColumn<QString>("text");
    QTest::addColumn<Query>("query");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    // Two words, [0,2) and [3,5), with the blank at 2 as its own piece; length 5, so offset 5 is
    // just past the end.
    const QString words = QStringLiteral("ab cd");
    const auto word = QAccessible::WordBoundary;
    const auto character = QAccessible::CharBoundary;
    const auto sentence = QAccessible::SentenceBoundary;
    // The text's end: an empty piece there, the last one before it.
    QTest::newRow("word at end") << words << Query::At << 5 << word << 5 << 5;
    // Before the end, the last word "cd" at [3,5) is returned; at or after the end, and after the
    // last word from offset 3, only the empty piece [5,5) is left.
    QTest::newRow("word before end") << words << Query::Before << 5 << word << 3 << 5;
    QTest::newRow("word after end") << words << Query::After << 5 << word << 5 << 5;
    QTest::newRow("word after last") << words << Query::After << 3 << word << 5 << 5;
    QTest::newRow("word at start") << words << Query::At << 0 << word << 0 << 2;
    QTest::newRow("word in gap") << words << Query::At << 2 << word << 2 << 3;
    // Inside the first word there is no earlier word: the answer is the empty piece [0,0), not -1.
    QTest::newRow("word before first") << words << Query::Before << 1 << word << 0 << 0;
    // The comma forms its own one-character piece [2,3) between "ab" and "cd".
    QTest::newRow("punctuation own word") << QStringLiteral("ab,cd") << Query::At << 2 << word << 2 << 3;
    QTest::newRow("char at end") << words << Query::At << 5 << character << 5 << 5;
    QTest::newRow("char before end") << words << Query::Before << 5 << character << 4 << 5;
    // The emoji is a surrogate pair taking UTF-16 units 1 and 2, so the character at 1 spans [1,3)
    // and the one after it is "b" at [3,4).
    QTest::newRow("surrogate pair one char")
        << QStringLiteral("a\U0001F600b") << Query::At << 1 << character << 1 << 3;
    QTest::newRow("char after surrogate pair")
        << QStringLiteral("a\U0001F600b") << Query::After << 1 << character << 3 << 4;
    const QString sentences = QStringLiteral("Eins. Zwei!");
    // A sentence piece keeps its trailing blank: "Eins. " is [0,6), so before the end at 11 the
    // piece is "Zwei!" at [6,11).
    QTest::newRow("sentence with its blank") << sentences << Query::At << 0 << sentence << 0 << 6;
    QTest::newRow("sentence at end") << sentences << Query::At << 11 << sentence << 11 << 11;
    QTest::newRow("sentence before end") << sentences << Query::Before << 11 << sentence << 6 << 11;
    // The caret after the last character is still on the line.
    QTest::newRow("line at end") << words << Query::At << 5 << QAccessible::LineBoundary << 0 << 5;
    QTest::newRow("paragraph at end") << words << Query::At << 5 << QAccessible::ParagraphBoundary << 0 << 5;
    // The text has only one line, so nothing comes before it: the empty piece [0,0).
    QTest::newRow("line before") << words << Query::Before << 5 << QAccessible::LineBoundary << 0 << 0;
    // NoBoundary gives the whole text, whatever the offset.
    QTest::newRow("whole text") << words << Query::At << 3 << QAccessible::NoBoundary << 0 << 5;
    // Offsets outside 0 to the length give -1 and -1, and the test then expects an empty text.
    QTest::newRow("past the end") << words << Query::At << 6 << word << -1 << -1;
    QTest::newRow("before the start") << words << Query::Before << -1 << character << -1 << -1;
    // An empty text still has an empty piece at 0, not -1.
    QTest::newRow("empty text") << QString() << Query::At << 0 << word << 0 << 0;
#endif
}

void TestAccessibility::textPieces()
{
#if ZYK_QT_TEXT_END_LOOPS
    QFETCH(QString, text);
    QFETCH(Query, query);
    QFETCH(int, offset);
    QFETCH(QAccessible::TextBoundaryType, boundary);
    QFETCH(int, start);
    QFETCH(int, end);

    // Every function takes the same three arguments and returns start, end and text.
    const TextPiece piece = query == Query::At ? zykgen::textPieceAt(text, offset, boundary)
        : query == Query::Before               ? zykgen::textPieceBefore(text, offset, boundary)
                                               : zykgen::textPieceAfter(text, offset, boundary);
    QCOMPARE(piece.start, start);
    QCOMPARE(piece.end, end);
    // The text must be exactly the slice [start, end) of the input, for example "cd" for [3,5) of
    // "ab cd".
    QCOMPARE(piece.text, start < 0 ? QString() : text.mid(start, end - start));
#endif
}

void TestAccessibility::lineEditAnswers()
{
    QLineEdit edit;
    edit.show();
    // Keys are sent only after the window is exposed, so they reach a shown edit.
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("14QVyB"));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&edit);
    QVERIFY(face);
    QAccessibleTextInterface *text = face->textInterface();
    QVERIFY(text);
    // Six keys typed give six characters, so offset 6 is just past the last one.
    QCOMPARE(text->characterCount(), 6);

    // Where Qt's own pieces serve, some Qt versions never return from here.
    int start = -2;
    // Starting both at -2 tells an untouched output apart from both accepted answers.
    int end = -2;
    QCOMPARE(text->textAtOffset(6, QAccessible::WordBoundary, &start, &end), QString());
    // Nothing there: an empty piece at the end (ours) or none at all (Qt's).
    QVERIFY2((start == 6 && end == 6) || (start == -1 && end == -1),
             qPrintable(QStringLiteral("[%1, %2)").arg(start).arg(end)));
    // Before the end, the single word comes back whole, whichever answer was given at the end.
    QCOMPARE(text->textBeforeOffset(6, QAccessible::WordBoundary, &start, &end), QStringLiteral("14QVyB"));

    // Every character in one run: the reader reads the line whole.
    for (int offset = 0; offset < 6; ++offset) {
        // attributes reports the run around an offset through start and end; with no formatting in
        // the edit, every offset must report [0,6).
        text->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, 6);
    }
}

void TestAccessibility::characterRectFollowsScroll_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("rightPresses"); // after Home; -1: the cursor stays at the end

    // Six characters are meant to fit the 240-pixel box; 1000 overflow it, with the cursor left at
    // the end, moved to 0 by Home, or 500 steps right.
    QTest::newRow("fits, centred") << 6 << -1;
    QTest::newRow("scrolled to the end") << 1000 << -1;
    QTest::newRow("back at the start") << 1000 << 0;
    QTest::newRow("in the middle") << 1000 << 500;
}

// Each character's rectangle where the line edit draws it: the edit itself
// finds the character in the rectangle's left quarter and the next cursor
// place in its right quarter.
void TestAccessibility::characterRectFollowsScroll()
{
    QFETCH(int, length);
    QFETCH(int, rightPresses);

    QLineEdit edit;
    // A large bold font in a fixed 240 by 40 box keeps few characters in view, which the bound of
    // 30 at the end relies on.
    QFont font = edit.font();
    font.setPointSize(18);
    font.setBold(true);
    edit.setFont(font);
    edit.setAlignment(Qt::AlignCenter);
    edit.resize(240, 40);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // Repeats the six-character pattern and cuts it to length: for 1000, 1000/6+1 = 167 copies
    // give 1002 characters, of which the left 1000 are kept.
    const QString password = QStringLiteral("14QVyB").repeated(length / 6 + 1).left(length);
    QTest::keyClicks(&edit, password);
    if (rightPresses >= 0) {
        QTest::keyClick(&edit, Qt::Key_Home);
        for (int i = 0; i < rightPresses; ++i)
            QTest::keyClick(&edit, Qt::Key_Right);
    }
    // The edit scrolls as it draws itself: then its cursor is in view.
    QTRY_VERIFY(edit.rect().contains(edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center()));
    // Asked only after the scroll has settled, so the rectangles should reflect the current scroll
    // position.
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&edit)->textInterface();
    QVERIFY(text);

    // contentsRect leaves out the frame; any character even partly outside it is skipped.
    const QRect inside = edit.contentsRect();
    QList<int> seen;
    for (int offset = 0; offset < length; ++offset) {
        // characterRect is in global coordinates, so its top-left corner is mapped back into the
        // edit below.
        const QRect global = text->characterRect(offset);
        QVERIFY2(global.width() > 0, qPrintable(QString::number(offset)));
        const QRect local(edit.mapFromGlobal(global.topLeft()), global.size());
        if (local.left() < inside.left() || local.right() > inside.right())
            continue;
        seen << offset;
        const int y = local.center().y();
        // For a rectangle at x 100 and 12 pixels wide, x 103 must give the offset itself and x 108
        // (right 111 minus 3) must give offset + 1.
        QCOMPARE(edit.cursorPositionAt(QPoint(local.left() + local.width() / 4, y)), offset);
        QCOMPARE(edit.cursorPositionAt(QPoint(local.right() - local.width() / 4, y)), offset + 1);
    }
    // The character before the cursor is in view, and only a box's width of them.
    const int atCursor = qMax(edit.cursorPosition() - 1, 0);
    QVERIFY2(seen.contains(atCursor), qPrintable(QStringLiteral("%1 of %2 in view").arg(seen.size()).arg(length)));
    // With the large font only a few characters fit in 240 pixels, so every row must show fewer
    // than 30.
    QVERIFY(seen.size() < 30);
}

// QTEST_MAIN creates the application object that the widget tests need.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
