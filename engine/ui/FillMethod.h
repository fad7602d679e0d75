#pragma once

namespace ff {

// How an image shows only part of itself by its fill amount: horizontal fills from the left edge, vertical
// from the bottom edge, radial sweeps clockwise from the top (12 o'clock).
enum class FillMethod { None, Horizontal, Vertical, Radial };

}  // namespace ff
