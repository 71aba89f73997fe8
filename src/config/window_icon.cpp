// A 32 x 32 icon computed at compile time: an open book in the accent colour on the window's
// background colour, with rounded corners.
#include "config/window_icon.h"

#include <array>
#include <cstddef>

namespace quillspire_lib {

namespace {

constexpr int kSize = 32;

constexpr std::array<uint8_t, kSize * kSize * 4> make_icon() {
  std::array<uint8_t, kSize * kSize * 4> px{};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const std::size_t i = static_cast<std::size_t>((y * kSize + x) * 4);
      // Rounded square background #2D2520.
      const int dx = x < 4 ? 4 - x : (x > 27 ? x - 27 : 0);
      const int dy = y < 4 ? 4 - y : (y > 27 ? y - 27 : 0);
      const bool inside = dx * dx + dy * dy <= 16;
      uint8_t r = 0x2D, g = 0x25, b = 0x20, a = inside ? 255 : 0;
      // Two pages of a book, amber #D97706, split by a darker spine.
      const bool page = y >= 8 && y <= 24 && x >= 5 && x <= 26;
      const bool spine = x == 15 || x == 16;
      if (inside && page) {
        if (spine) {
          r = 0x92, g = 0x40, b = 0x0E;
        } else {
          r = 0xD9, g = 0x77, b = 0x06;
        }
      }
      px[i] = r;
      px[i + 1] = g;
      px[i + 2] = b;
      px[i + 3] = a;
    }
  }
  return px;
}

constexpr auto kIcon = make_icon();

}  // namespace

WindowIcon default_window_icon() {
  return WindowIcon{kSize, kSize, kIcon};
}

}  // namespace quillspire_lib
