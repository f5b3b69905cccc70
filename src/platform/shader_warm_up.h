// The work that would otherwise make the first frame of a later phase late,
// as a flat list of pieces done one at a time between frames: a shader's
// compile, a link, or a throwaway draw that changes no pixel (llvmpipe builds
// the code for a program and a state at its first draw). GlCanvas makes the
// list, in the order the game first needs them, and runs it through
// warm_up_step; this only keeps the place in it.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class ShaderWarmUp {
 public:
  // Does a piece if there is any left to do and says whether it did: a
  // program already built where it was first needed, or a draw before any
  // frame has been drawn, leaves nothing to do.
  using Piece = std::function<bool()>;

  ShaderWarmUp() = default;
  explicit ShaderWarmUp(std::vector<Piece> pieces) : pieces_(std::move(pieces)) {}

  // Does the next piece that has something to do; false once none is left.
  bool step() {
    while (next_ < pieces_.size()) {
      if (pieces_[next_++]()) return true;
    }
    return false;
  }

 private:
  std::vector<Piece> pieces_;
  std::size_t next_ = 0;  // the next piece to try
};
