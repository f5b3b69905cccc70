// What a triangle list is fed through: the canvas hands a sink to whoever
// fills a list, and the tile set's reference drawing writes its cells into
// one. Kept apart from the canvas so that the world needs no more of it.
#pragma once

#include <functional>
#include <span>

#include "drawing/geometry.h"

// Receives one batch of vertices at a time, drawn as a triangle list
// (every three vertices one triangle).
using TriangleSink = std::function<void(std::span<const Vec2>)>;
