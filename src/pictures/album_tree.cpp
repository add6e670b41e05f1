#include "pictures/album_tree.h"

#include "engine/screen_table.h"
#include "guide/guide.h"

namespace {

constexpr int32_t kMaxAlbumRows = 601;

// Level-1 entries of the guide's data that the album leaves out.
bool left_out_of_album(int32_t salto) { return salto == 25 || salto == 33 || salto == 34 || salto == 35; }
// The entry whose children the album leaves out (the entry itself stays).
constexpr int32_t kNoChildren = 314;

struct TreeBuilder {
    Guide& g;
    platform::TreeList& list;

    bool full() const { return list.ListCount() >= kMaxAlbumRows; }

    void append(const IndexEntry& e) {
        if (full()) return;
        const int32_t row = list.ListCount();
        list.AddItem(e.voce);
        list.set_ListLevel(row, e.indent);
        list.set_ItemData(row, e.salto);
        g.album_item_pictures[size_t(row)] = e.immagini;
    }

    // The kept children of `parent` at `level`, each followed by its own.
    void children(int32_t parent, int level) {
        for (int i = 0; i <= g.index_entry_last && i < kIndexRows && !full(); ++i) {
            const IndexEntry& e = g.index_entries[size_t(i)];
            if (e.indent != level || e.padre != parent) continue;
            if (e.figli != 1 && e.immagini != 1) continue;
            if (level == 1 && left_out_of_album(e.salto)) continue;
            append(e);
            // The children of 314 are left out at levels 2 and 3.
            const bool keeps_children = !(e.salto == kNoChildren && (level == 1 || level == 2));
            if (level < 4 && e.figli == 1 && keeps_children) children(e.salto, level + 1);
        }
    }
};

}  // namespace

void load_album_tree(Guide& g) {
    platform::TreeList& list = g.main.lista_album;
    // The expand marks. A missing one only leaves its mark undrawn: the rows
    // are loaded all the same.
    list.MinusPicture = platform::load_picture(media_path(g, "utility\\minus.bmp"));
    list.PlusPicture = platform::load_picture(media_path(g, "utility\\plus.bmp"));
    TreeBuilder b{g, list};
    for (int i = 0; i <= g.index_entry_last && i < kIndexRows && !b.full(); ++i) {
        const IndexEntry& e = g.index_entries[size_t(i)];
        if (e.indent != 0 || e.immagini == -1) continue;
        b.append(e);
        b.children(e.salto, 1);
    }
}
