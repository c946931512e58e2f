#pragma once

namespace zykgen {

// Set to true on a widget that screen readers should present as a heading
// (our 3-D labels, and what markAsHeading marks).
inline constexpr char kHeadingProperty[] = "zykgen_heading";

} // namespace zykgen
