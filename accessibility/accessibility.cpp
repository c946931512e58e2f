#include "accessibility.h"

#include "heading.h"
#include "qt_faults.h"
#ifdef ZYK_ATSPI_EXTRAS
#include "atspi_extras.h"
#endif

#include <QAbstractButton>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleWidget>
#include <QColor>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>

#include <vector>

namespace zykgen {

#if ZYK_QT_TEXT_END_LOOPS
namespace {

struct Span {
    int start;
    int end;
};

enum class CharClass { Word, Space, Other };

CharClass classOf(QChar c)
{
    if (c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_'))
        return CharClass::Word;
    if (c.isSpace())
        return CharClass::Space;
    return CharClass::Other;
}

bool endsSentence(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?');
}

// The text cut into the pieces of one boundary type; together they cover
// the whole text, each piece non-empty. Our own, without
// QTextBoundaryFinder: Qt's use of it never returns at the text's end, in
// 6.4 and 6.8.2 alike (the test qt_text_boundary_loops says when it does).
std::vector<Span> spansOf(const QString &text, QAccessible::TextBoundaryType boundary)
{
    const int length = int(text.size());
    std::vector<Span> spans;
    if (length == 0)
        return spans;
    switch (boundary) {
    case QAccessible::CharBoundary:
        for (int i = 0; i < length;) {
            const int next = (text.at(i).isHighSurrogate() && i + 1 < length && text.at(i + 1).isLowSurrogate())
                ? i + 2
                : i + 1;
            spans.push_back({i, next});
            i = next;
        }
        break;
    case QAccessible::WordBoundary:
        for (int i = 0; i < length;) {
            const CharClass kind = classOf(text.at(i));
            int next = i + 1;
            while (next < length && classOf(text.at(next)) == kind)
                ++next;
            spans.push_back({i, next});
            i = next;
        }
        break;
    case QAccessible::SentenceBoundary:
        for (int i = 0; i < length;) {
            int next = i;
            while (next < length && !endsSentence(text.at(next)))
                ++next;
            while (next < length && endsSentence(text.at(next)))
                ++next;
            while (next < length && text.at(next).isSpace())
                ++next;
            spans.push_back({i, next});
            i = next;
        }
        break;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::NoBoundary:
        spans.push_back({0, length});
        break;
    }
    return spans;
}

bool spansTheEnd(QAccessible::TextBoundaryType boundary)
{
    // The caret after the last character is still on the line.
    return boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary
        || boundary == QAccessible::NoBoundary;
}

// Index of the piece holding offset; spans.size() for the text's end.
int spanIndex(const std::vector<Span> &spans, int offset, int length, QAccessible::TextBoundaryType boundary)
{
    if (offset == length)
        return spansTheEnd(boundary) && !spans.empty() ? int(spans.size()) - 1 : int(spans.size());
    for (int i = 0; i < int(spans.size()); ++i) {
        if (offset < spans[std::size_t(i)].end)
            return i;
    }
    return int(spans.size());
}

TextPiece pieceOf(const QString &text, Span span)
{
    return TextPiece{span.start, span.end, text.mid(span.start, span.end - span.start)};
}

TextPiece emptyPieceAt(int offset)
{
    return TextPiece{offset, offset, QString()};
}

QString answer(const TextPiece &piece, int *startOffset, int *endOffset)
{
    *startOffset = piece.start;
    *endOffset = piece.end;
    return piece.text;
}

bool outside(const QString &text, int offset)
{
    return offset < 0 || offset > text.size();
}

} // namespace

TextPiece textPieceAt(const QString &text, int offset, QAccessible::TextBoundaryType boundary)
{
    if (outside(text, offset))
        return {};
    const std::vector<Span> spans = spansOf(text, boundary);
    const int index = spanIndex(spans, offset, int(text.size()), boundary);
    if (index >= int(spans.size()))
        return emptyPieceAt(int(text.size()));
    return pieceOf(text, spans[std::size_t(index)]);
}

TextPiece textPieceBefore(const QString &text, int offset, QAccessible::TextBoundaryType boundary)
{
    if (outside(text, offset))
        return {};
    const std::vector<Span> spans = spansOf(text, boundary);
    const int index = spanIndex(spans, offset, int(text.size()), boundary);
    if (index == 0)
        return emptyPieceAt(0);
    return pieceOf(text, spans[std::size_t(index - 1)]);
}

TextPiece textPieceAfter(const QString &text, int offset, QAccessible::TextBoundaryType boundary)
{
    if (outside(text, offset))
        return {};
    const std::vector<Span> spans = spansOf(text, boundary);
    const int index = spanIndex(spans, offset, int(text.size()), boundary);
    if (index + 1 >= int(spans.size()))
        return emptyPieceAt(int(text.size()));
    return pieceOf(text, spans[std::size_t(index + 1)]);
}
#endif

namespace {

// A caption as read: without the access-key mark, "&&" as one "&".
QString strippedCaption(const QString &caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 >= caption.size())
                break;
            ++i;
        }
        plain += caption.at(i);
    }
    return plain;
}


// Wholly outside what its window shows, though shown: a folded panel.
// Empty widgets are left alone; they are there for readers only.
bool outOfView(const QWidget *widget)
{
    if (!widget->isVisible() || widget->isWindow() || widget->rect().isEmpty())
        return false;
    QRect seen = widget->rect();
    for (const QWidget *up = widget; !up->isWindow() && up->parentWidget(); up = up->parentWidget()) {
        seen = seen.translated(up->pos()) & up->parentWidget()->rect();
        if (seen.isEmpty())
            return true;
    }
    return false;
}

// Qt's widget presentation, off screen while out of view: readers then
// pass by what no sighted user sees. Its access keys still work.
class WidgetAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (outOfView(widget()))
            s.offscreen = true;
        return s;
    }
};

// The text queries of a single line of text, answered from plainText().
class SingleLineText : public QAccessibleTextInterface {
public:
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = plainText();
        startOffset = qBound(0, startOffset, int(all.size()));
        endOffset = endOffset < 0 ? int(all.size()) : qBound(startOffset, endOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(plainText().size()); }

#if ZYK_QT_TEXT_END_LOOPS
    // Qt's own pieces, built on text() above, loop at the text's end.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override
    {
        return answer(textPieceBefore(plainText(), offset, boundaryType), startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override
    {
        return answer(textPieceAfter(plainText(), offset, boundaryType), startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override
    {
        return answer(textPieceAt(plainText(), offset, boundaryType), startOffset, endOffset);
    }
#endif

protected:
    virtual QString plainText() const = 0;
};

// A line edit as Qt's own presents it, with the text queries and the
// attribute runs answered by us.
class LineEditAccessible : public WidgetAccessible, public SingleLineText, public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit *edit)
        : WidgetAccessible(edit, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(QString)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Value:
            return plainText();
        case QAccessible::Name:
            if (edit()->accessibleName().isEmpty()) {
                // A combo box's field goes by the box's name, not by its value.
                if (auto *combo = qobject_cast<QComboBox *>(edit()->parentWidget());
                    combo && combo->lineEdit() == edit())
                    return combo->accessibleName();
            }
            return QAccessibleWidget::text(t);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t == QAccessible::Value && !edit()->isReadOnly())
            edit()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = WidgetAccessible::state();
        s.editable = !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        s.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        s.multiLine = false;
        return s;
    }

    // Text

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !edit()->hasSelectedText())
            return;
        *startOffset = edit()->selectionStart();
        *endOffset = *startOffset + edit()->selectionLength();
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }

    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }

    // One look for the whole line: one run from the first character to the
    // last, whatever the offset, so a reader never cuts the line short.
    // IAccessible2's names throughout: Qt's AT-SPI bridge passes on only
    // those, translated (font-weight to weight, color to fg-color,
    // text-align to justification), and drops any other.
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        const QFontInfo font(edit()->font());
        const QColor color = edit()->palette().color(QPalette::Text);
        const Qt::Alignment align = edit()->alignment() & Qt::AlignHorizontal_Mask;
        const char *textAlign = align & Qt::AlignHCenter ? "center" : align & Qt::AlignRight ? "right" : "left";
        return QStringLiteral("font-family:%1;font-size:%2pt;font-weight:%3;font-style:%4;color:rgb(%5,%6,%7);"
                              "text-align:%8;")
            .arg(font.family())
            .arg(font.pointSize())
            .arg(font.weight())
            .arg(font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"))
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(QLatin1String(textAlign));
    }

    // Where the line edit really draws the character, scrolled as it is:
    // measured from its cursor, the one place of its layout it tells.
    QRect characterRect(int offset) const override
    {
        const QString all = plainText();
        if (offset < 0 || offset >= all.size())
            return QRect();
        const QRect cursor = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QFontMetrics metrics(edit()->font());
        const int cursorAt = qBound(0, edit()->cursorPosition(), int(all.size()));
        const int x = cursor.center().x() + metrics.horizontalAdvance(all.left(offset))
            - metrics.horizontalAdvance(all.left(cursorAt));
        const int width = metrics.horizontalAdvance(all.mid(offset, 1));
        const QRect local(x, cursor.center().y() - metrics.height() / 2, width, metrics.height());
        return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = edit()->mapFromGlobal(point);
        if (!edit()->rect().contains(local))
            return -1;
        return edit()->cursorPositionAt(local);
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }

    // Editable text

    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        if (edit()->isReadOnly())
            return;
        QString all = edit()->text();
        startOffset = qBound(0, startOffset, int(all.size()));
        endOffset = qBound(startOffset, endOffset, int(all.size()));
        all.replace(startOffset, endOffset - startOffset, text);
        edit()->setText(all);
    }

protected:
    // What the field shows: the text, or its stand-ins in password mode.
    QString plainText() const override
    {
        switch (edit()->echoMode()) {
        case QLineEdit::Normal:
            return edit()->text();
        case QLineEdit::NoEcho:
            return QString();
        default:
            return edit()->displayText();
        }
    }
};

// The 3-D buttons as Qt's own push buttons, and their caption as text as
// well: a caption change then reaches readers as a text change with the new
// words, where AT-SPI's name-change event from Qt carries only the object.
class ButtonAccessible : public WidgetAccessible, public SingleLineText {
public:
    explicit ButtonAccessible(QAbstractButton *button)
        : WidgetAccessible(button, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = WidgetAccessible::state();
        s.pressed = button()->isDown();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return button()->accessibleName().isEmpty() ? caption() : button()->accessibleName();
        case QAccessible::Accelerator:
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction()) {
            // After the answer to the reader: a button that opens a modal
            // window would otherwise keep the reader waiting until it closes.
            if (button()->isEnabled())
                QMetaObject::invokeMethod(button(), &QAbstractButton::click, Qt::QueuedConnection);
        } else {
            QAccessibleWidget::doAction(actionName);
        }
    }
    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        const QKeySequence key = QKeySequence::mnemonic(button()->text());
        if (actionName == pressAction() && !key.isEmpty())
            return {key.toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

    // Text: the caption, read only.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

protected:
    QString plainText() const override { return caption(); }

private:
    QString caption() const { return strippedCaption(button()->text()); }
};

// An editable combo box as Qt's own presents it, but named by its name or
// its prompt: Qt's takes the value for the name on Linux ("6"), and readers
// say that instead of what the box is for.
class ComboAccessible : public WidgetAccessible {
public:
    explicit ComboAccessible(QComboBox *combo)
        : WidgetAccessible(combo, QAccessible::ComboBox)
    {
    }

    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            if (!combo()->accessibleName().isEmpty())
                return combo()->accessibleName();
            for (const QLabel *label : combo()->window()->findChildren<QLabel *>()) {
                if (label->buddy() == combo())
                    return strippedCaption(label->text());
            }
            return QString();
        case QAccessible::Value:
            return combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &actionName) override
    {
        if (actionName == showMenuAction() || actionName == pressAction()) {
            // After the answer to the reader, as the list takes the input.
            QMetaObject::invokeMethod(combo(), &QComboBox::showPopup, Qt::QueuedConnection);
        } else {
            QAccessibleWidget::doAction(actionName);
        }
    }
};

// A group box as Qt's presents it: a grouping named by its title, which
// labels what it holds.
class GroupBoxAccessible : public WidgetAccessible {
public:
    explicit GroupBoxAccessible(QGroupBox *box)
        : WidgetAccessible(box, QAccessible::Grouping)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QString title = static_cast<QGroupBox *>(widget())->title();
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return strippedCaption(title);
        if (t == QAccessible::Accelerator)
            return QKeySequence::mnemonic(title).toString(QKeySequence::NativeText);
        return WidgetAccessible::text(t);
    }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto related = WidgetAccessible::relations(match);
        if ((match & QAccessible::Labelled) && !static_cast<QGroupBox *>(widget())->title().isEmpty()) {
            for (QWidget *child : widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (QAccessibleInterface *held = child->isWindow() ? nullptr
                                                                   : QAccessible::queryAccessibleInterface(child))
                    related.append({held, QAccessible::Labelled});
            }
        }
        return related;
    }
};

// A plain-text label as Qt's presents it: static text named by its text.
class LabelAccessible : public WidgetAccessible {
public:
    explicit LabelAccessible(QLabel *label)
        : WidgetAccessible(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QLabel *label = static_cast<QLabel *>(widget());
        // With a buddy, its "&" marks an access key.
        if (t == QAccessible::Name && label->accessibleName().isEmpty())
            return label->buddy() ? strippedCaption(label->text()) : label->text();
        return WidgetAccessible::text(t);
    }
};

constexpr char kOutOfViewProperty[] = "zykgen_may_lie_outside";

bool mayLieOutside(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget->property(kOutOfViewProperty).toBool())
            return true;
    }
    return false;
}

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
constexpr char kAnnouncerName[] = "zykgen_announcer";
#endif

class HeadingAccessible : public WidgetAccessible {
public:
    explicit HeadingAccessible(QWidget *widget)
        : WidgetAccessible(widget, QAccessible::Heading)
    {
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("QLineEdit"))
        return new LineEditAccessible(static_cast<QLineEdit *>(object));
    if (className == QLatin1String("zykgen::Button3D"))
        return new ButtonAccessible(static_cast<QAbstractButton *>(object));
    auto *widget = static_cast<QWidget *>(object);
    if (widget->property(kHeadingProperty).toBool())
        return new HeadingAccessible(widget);
    if (className == QLatin1String("QComboBox") && static_cast<QComboBox *>(widget)->isEditable())
        return new ComboAccessible(static_cast<QComboBox *>(widget));
    // Roles Qt cannot know: the rules, and a plain widget as a main window
    // (else a "filler" that readers pass by).
    if (mayLieOutside(widget)) {
        if (className == QLatin1String("QGroupBox"))
            return new GroupBoxAccessible(static_cast<QGroupBox *>(widget));
        if (auto *label = static_cast<QLabel *>(widget); className == QLatin1String("QLabel")
            && (label->textFormat() == Qt::PlainText
                || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()))))
            return new LabelAccessible(label);
    }
    if (className == QLatin1String("QFrame")) {
        const auto shape = static_cast<QFrame *>(widget)->frameShape();
        if (shape == QFrame::HLine || shape == QFrame::VLine)
            return new WidgetAccessible(widget, QAccessible::Separator);
    }
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (className == QLatin1String("QWidget") && widget->objectName() == QLatin1String(kAnnouncerName))
        return new WidgetAccessible(widget, QAccessible::Notification);
#endif
    if (className == QLatin1String("QWidget") && widget->windowType() == Qt::Window)
        return new WidgetAccessible(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(accessibleFactory);
#ifdef ZYK_ATSPI_EXTRAS
    installAtSpiExtras();
#endif
}

void markAsHeading(QWidget *widget, const QString &name)
{
    widget->setProperty(kHeadingProperty, true);
    widget->setAccessibleName(name);
    // A label made while readers listen has its interface already; the
    // next question makes ours.
    if (QAccessible::isActive()) {
        if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
            made && made->role() != QAccessible::Heading)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

void mayLieOutsideWindow(QWidget *part)
{
    part->setProperty(kOutOfViewProperty, true);
    // Qt makes an interface with the first event of a widget's life (its
    // title or text set), readers or not; the next question makes ours.
    QList<QWidget *> widgets = part->findChildren<QWidget *>();
    widgets << part;
    for (QWidget *widget : std::as_const(widgets)) {
        if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
            made && !dynamic_cast<WidgetAccessible *>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

void announce(QWidget *window, const QString &message)
{
    if (!QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 and later tell readers directly (AT-SPI's Announcement signal,
    // UI Automation's notification event).
    QAccessibleAnnouncementEvent event(window, message);
    QAccessible::updateAccessibility(&event);
#else
    // Up to Qt 6.7 there is no announcement: a notification that comes into
    // view is the way readers are told without moving the focus.
    auto *announcer = window->findChild<QWidget *>(QLatin1String(kAnnouncerName), Qt::FindDirectChildrenOnly);
    if (!announcer) {
        // No size and no focus: it is there only for readers.
        announcer = new QWidget(window);
        announcer->setObjectName(QLatin1String(kAnnouncerName));
        announcer->setGeometry(0, 0, 0, 0);
        announcer->setFocusPolicy(Qt::NoFocus);
    }
    announcer->hide();
    announcer->setAccessibleName(message);
    announcer->show();
#endif
}

void announceCaptionChange(QAbstractButton *button, const QString &oldCaption)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent event(button, 0, strippedCaption(oldCaption), strippedCaption(button->text()));
    QAccessible::updateAccessibility(&event);
    // Readers speak changes of the focused control only; pressed by its key,
    // the button has no focus, so the new caption is told as a notification.
    if (!button->hasFocus())
        announce(button->window(), strippedCaption(button->text()));
}

} // namespace zykgen
