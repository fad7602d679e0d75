#pragma once
#include <span>
#include <vector>

#include "engine/ui/Rect.h"

namespace ff {

class Component;

// Where a key focus goes among the controls shown on screen, from their rectangles alone.
//
// A direction goes to the nearest control whose centre lies that way: distance along the direction plus
// twice the distance across it, so a control straight ahead wins over a nearer one off to the side. Nothing
// that way keeps the focus where it is. Next and Previous go through the controls in reading order (rows from
// the top, left to right within a row; centres less than half the smaller height apart share a row) and wrap
// around. The first in reading order starts the focus on a screen without a main control.
class FocusNavigator {
 public:
  enum class Move { Up, Down, Left, Right, Next, Previous };
  struct Candidate {
    Component* control = nullptr;
    Rect rect;          // reference pixels
    bool main = false;  // the screen's main control
  };

  // The index the focus moves to from `from` (an index into candidates), or `from` when it stays; a `from`
  // outside the list starts the focus (Start).
  static int Pick(std::span<const Candidate> candidates, int from, Move move);
  // Where the focus starts: the main control drawn last (the one on top), else the first in reading order;
  // -1 when there is none.
  static int Start(std::span<const Candidate> candidates);
  // The candidates' indices in reading order.
  static std::vector<int> ReadingOrder(std::span<const Candidate> candidates);
};

}  // namespace ff
