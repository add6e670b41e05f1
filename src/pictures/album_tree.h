#pragma once

struct Guide;

// The album tree: an outline of the index restricted to what leads to
// pictures, filled once at start-up into lista_album. Each row carries the
// entry's level, its code (the key of its pictures) and, in
// album_item_pictures, its immagini value. At most 601 rows; the list's
// expand marks are "plus.bmp" and "minus.bmp" of the folder "utility\".
void load_album_tree(Guide& g);
