/*
 * Fills the album kind's hooks so that a back step returns to the same page: saving records
 * current_code and album_first_picture in the history entry, and restoring writes both back and
 * sets restoring_from_history.
 */
#include "pictures/album_hooks.h"

#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "guide/guide.h"

void set_album_hooks(Guide& g) {
    set_kind_hooks(g, kind::album,
                   {// The album keeps its first thumbnail; its builder then uses the saved state.
                    .save_history =
                        [](Guide& gg, HistoryEntry& e) {
                            e.code = gg.current_code;
                            e.view2 = gg.album_first_picture;
                        },
                    .restore_history =
                        [](Guide& gg, const HistoryEntry& e) {
                            gg.restoring_from_history = 1;
                            gg.current_code = e.code;
                            // view2 is read back rounded to the nearest integer and clamped into
                            // int16, the type of album_first_picture.
                            gg.album_first_picture = clamp_to_i16(nearest_int(e.view2));
                            return true;
                        },
                    .ignores_index_command = true});
}
