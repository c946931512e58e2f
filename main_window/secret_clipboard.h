#pragma once

#include <QString>

class QLineEdit;
class QMenu;
class QMimeData;

namespace zykgen {

// Clipboard data for a password: the text, marked as a secret so clipboard
// managers and clipboard history leave it out.
QMimeData *secretMimeData(const QString &text);

// Puts the text on the clipboard as a secret, in one step.
void copySecretToClipboard(const QString &text);

// Text that leaves box by the box's own means (copy and cut by key or
// context menu, selecting it for the X11 selection) is marked as a secret
// too. Dragging out of a line edit is off unless switched on.
void keepSecretWhenTaken(QLineEdit *box);

// Leads the copy and cut entries of box's context menu to the marked copy;
// an entry that looks like one but cannot be led there is removed.
void keepSecretInMenu(QMenu *menu, QLineEdit *box);

} // namespace zykgen
