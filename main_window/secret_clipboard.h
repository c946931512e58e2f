#pragma once

#include <QString>

class QMimeData;

namespace zykgen {

// Clipboard data for a password: the text, marked as a secret so clipboard
// managers and clipboard history leave it out.
QMimeData *secretMimeData(const QString &text);

// Clears the clipboard, then puts the text on it as a secret.
void copySecretToClipboard(const QString &text);

} // namespace zykgen
