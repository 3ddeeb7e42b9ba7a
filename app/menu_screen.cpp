/*
 * Draws a menu from its layout, either whole on entry or as text over the image already shown when
 * the highlight moves. The order of drawing also decides where the cursor is left.
 */
#include "app/menu_screen.h"

#include "console/ui/screen_library.h"

namespace kestrum::app {

namespace {

void DrawDescription(Kestrum& k, const MenuItem& item) {
    k.con.MOVETO(kDescriptionRow, kDescriptionColumn);
    k.con.SETCOLOR(15, 0);
    k.con.PUTLINE(item.description);
}

void DrawHighlighted(Kestrum& k, const MenuLayout& menu, const MenuItem& item) {
    k.con.SETCOLOR(1, 7);
    k.con.MOVETO(item.row, menu.column);
    k.con.PUTLINE(item.text);
}

}  // namespace

void DrawMenuEntry(Kestrum& k, const MenuLayout& menu) {
    const MenuItem& item = menu.items[static_cast<std::size_t>(k.highlightOf(menu.id))];
    // The image goes first, as it would cover the texts drawn after it.
    console::SHOWSCREEN(k, menu.screen);
    DrawDescription(k, item);
    DrawHighlighted(k, menu, item);
    if (menu.homeCursorOnEntry) k.con.MOVETO(0, 0);
}

void DrawHighlightMove(Kestrum& k, const MenuLayout& menu, int index) {
    k.con.SETCOLOR(15, 0);
    // Redrawing every item plain clears the old highlight without having to know which one it was.
    for (const MenuItem& item : menu.items) {
        k.con.MOVETO(item.row, menu.column);
        k.con.PUTLINE(item.text);
    }
    const MenuItem& chosen = menu.items[static_cast<std::size_t>(index)];
    DrawHighlighted(k, menu, chosen);
    // Drawn last here but before the item on entry, so after a move the cursor rests past the
    // description.
    DrawDescription(k, chosen);
}

}  // namespace kestrum::app
