#pragma once

namespace quorvel {

// The caption of the window and of every message and error box.
inline constexpr char kApplicationTitle[] = "Quorvel  ver 1.1";

}  // namespace quorvel
