#pragma once
// Automatic navigation by screen geometry. From the edge of the current control in the pressed
// direction, every candidate whose centre lies ahead is scored by how far ahead it is over the
// squared distance to it: near and straight ahead wins, and a control beside the line loses to
// one on it. With nothing ahead the selection stays (navigation stops at the edges).

#include <span>
#include <vector>

#include "engine/ui/Rect2D.h"
#include "engine/ui/UiEvents.h"

namespace engine {

class Selectable;
class World;

Vec2 DirectionVector(NavDirection direction);

// The index of the best candidate rect (screen space), or -1 when none lies ahead.
int NearestInDirection(const Rect2D& from, NavDirection direction, std::span<const Rect2D> candidates);

// Every control of the world's canvases that navigation may reach, in drawing order.
std::vector<Selectable*> NavigableSelectables(World& world);

// The control after (or before) `from` in reading order: rows from the top, left to right.
Selectable* NextInReadingOrder(const Selectable* from, bool backwards, World& world);

}  // namespace engine
