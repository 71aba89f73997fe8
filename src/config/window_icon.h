// The default window icon: 32 x 32 pixels, 8-bit RGBA, held as constant data.
#pragma once

#include "config/app_context.h"

namespace quillspire_lib {

WindowIcon default_window_icon();

}  // namespace quillspire_lib
