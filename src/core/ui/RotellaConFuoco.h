#pragma once

// Lists and number boxes take the mouse wheel only while they have the focus: a wheel turned
// to scroll a window over them scrolls the window and changes no value. Installed once for the
// whole program; every window base calls it, so a window made anywhere has it.
void installaRotellaConFuoco();
