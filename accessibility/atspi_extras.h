#pragma once

namespace zykgen {

// Qt 6.4's AT-SPI bridge serves neither the Hyperlink nor the Image
// interface, though widgets can offer both (QAccessibleHyperlinkInterface,
// QAccessibleImageInterface). This puts a small object of ours in front of
// the bridge's on the accessibility bus: it answers those two interfaces
// itself, names them among an object's interfaces, and hands every other
// question to Qt unchanged once it is one the object lists, with the
// arguments listed; anything else, and what Qt leaves unanswered, gets its
// answer or a D-Bus error here. Call once, with the application's set-up;
// it takes effect whenever a screen reader turns accessibility on.
void installAtSpiExtras();

} // namespace zykgen
