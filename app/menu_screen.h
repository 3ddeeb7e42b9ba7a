// Drawing a light-bar menu: its entry (background, description, the
// highlighted item) and a move of the highlight.
#pragma once

#include "app/menu_tables.h"

namespace kestrum::app {

// Draws the menu afresh with its current highlight. Only the highlighted
// item is drawn: the others show what the screen image holds until the
// highlight first moves.
void DrawMenuEntry(Kestrum& k, const MenuLayout& menu);

// Redraws every item plain, then the item at `index` highlighted and its
// description.
void DrawHighlightMove(Kestrum& k, const MenuLayout& menu, int index);

}  // namespace kestrum::app
