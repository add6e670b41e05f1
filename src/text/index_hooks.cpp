/*
 * Gives the index kind its back-history hooks: saving copies the current code, the index text
 * code, the text scroll, the search place, the list top and the search box into an entry.
 * Restoring writes them back and flags the restore for the builder.
 */
#include "text/index_hooks.h"

#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "guide/guide.h"

void set_index_hooks(Guide& g) {
    set_kind_hooks(g, kind::indice,
                   {// The index keeps its text, the text's scroll, the search's place, the list's top
                    // and the search box; its builder then uses the saved state.
                    .save_history =
                        [](Guide& gg, HistoryEntry& e) {
                            e.code = gg.current_code;
                            e.row = gg.index_text_code;
                            e.view1 = gg.text_scroll[0];
                            e.view2 = gg.search_position;
                            // The list's top comes from the history_views hook when one is set,
                            // else from the stored index_list_top.
                            e.extra = gg.history_views.index_list_top ? gg.history_views.index_list_top(gg)
                                                                      : gg.index_list_top;
                            e.text = gg.history_views.search_text ? gg.history_views.search_text(gg) : std::string();
                        },
                    .restore_history =
                        [](Guide& gg, const HistoryEntry& e) {
                            // This is set first, so the index builder takes these restored values
                            // instead of starting afresh.
                            gg.restoring_from_history = 1;
                            gg.current_code = e.code;
                            gg.index_text_code = e.row;
                            gg.pending_text_scroll[0] = nearest_int(e.view1);
                            gg.search_position = e.view2;
                            gg.index_list_top = e.extra;
                            // Without this hook, the entry's search text is not put back.
                            if (gg.history_views.set_search_text) gg.history_views.set_search_text(gg, e.text);
                            return true;
                        },
                    .ignores_index_command = true});
}
