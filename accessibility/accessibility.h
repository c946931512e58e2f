#pragma once

#include "qt_faults.h"

#include <QAccessible>
#include <QString>

class QAbstractButton;
class QWidget;

namespace zykgen {

#if ZYK_QT_TEXT_END_LOOPS
// One piece of a text as a screen reader asks for it: [start, end) and the
// characters in it. An empty piece at the end of the text has start == end
// == its length; one outside the text has -1 for both.
struct TextPiece {
    int start = -1;
    int end = -1;
    QString text;
};

// The pieces of a single-line text by AT-SPI's rules: the piece at, before
// and after offset, for every boundary type. Every offset gets an answer at
// once, including the text's length and anything outside it.
TextPiece textPieceAt(const QString &text, int offset, QAccessible::TextBoundaryType boundary);
TextPiece textPieceBefore(const QString &text, int offset, QAccessible::TextBoundaryType boundary);
TextPiece textPieceAfter(const QString &text, int offset, QAccessible::TextBoundaryType boundary);
#endif

// Our answers to screen readers where Qt's own do not serve: line edits that
// answer every text query (where Qt's own loop for good at the text's end)
// and give their whole text as one run of attributes. Call once, with the
// application's set-up, before any window is shown.
void installAccessibility();

// Presents widget to screen readers as a heading named name; what it holds
// is then read as part of that name, not again on its own.
void markAsHeading(QWidget *widget, const QString &name);

// A button's caption changed: screen readers get the new caption as text,
// which a name-change event over AT-SPI does not carry.
void announceCaptionChange(QAbstractButton *button, const QString &oldCaption);

// Part of a window that can lie outside it (a folded panel): it and what
// it holds tell readers they are off screen while they do. Our own
// presentations of widgets all do so; this gives part's group boxes and
// plain labels, which Qt presents, ours too.
void mayLieOutsideWindow(QWidget *part);

// Has screen readers say message now, wherever the focus is: a
// notification in window that shows and goes at once. Nothing without a
// reader.
void announce(QWidget *window, const QString &message);

} // namespace zykgen
