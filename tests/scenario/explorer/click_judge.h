#pragma once
// The click judge: what a click at rest must do, from the title's tables alone.
//   - an item of a menu, an icon or an ancestor's menu opens what the title gives for the item under
//     the pointer (menu, menu_icone, hotspot_menu and the ancestors' tables; the screen's own item
//     beside its parent's menu opens nothing); a map's region (the area of the map's picture), an
//     icon or a region of the icon map, a tile of the zoom-roll menu's wide picture likewise;
//   - a card arrow opens the next or previous card of the card's sequence (struttura, scorrimento 1,
//     by ord_indice), wrapping;
//   - a row of the index shows its text (its leaf's mark opens its card); a row of the album shows
//     the first page of the entry's pictures; a thumbnail shows its picture full size;
//   - a card's icon strip shows its picture full size; a child card's icon shows the child's in-depth
//     text; the video card's play and pause buttons swap;
//   - a music label joins the list with its number, the clear and remove-last labels undo it (judged
//     from a clear on: every track starts chosen);
//   - a curtain item opens its index entry's target (the screen on show's own opens nothing but on
//     the index, the album, the help and the main menu);
//   - the lit chapter title of the interactive video makes its chapter current with no open and plays
//     the clip from the chapter's frame.
// A click made while the pointer has not moved since the screen opened acts on what its build left
// lit, and is not judged. It reads from the guide the control under the pointer, the lists' rows in
// view and, once the click is handled, what the screen shows.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "scenario/explorer/commands_judge.h"
#include "scenario/explorer/expect.h"
#include "scenario/explorer/stage.h"
#include "scenario/route_explorer.h"

namespace explore {

class ClickJudge {
public:
    ClickJudge(Stage& stage, CommandsJudge& commands) : st_(stage), model_(stage.model()), commands_(commands) {}

    // Follows the pointer over the interactive video's window: the chapter title it comes onto.
    void hook(Guide& g);
    // A screen opens; a screen's build ended on show.
    void opening() { chapter_hovered_.reset(); }
    void built(const std::string& kind);

    // What a click at p must open, from the title's tables, when the screen is at rest and the
    // click reaches the window, a lit piece or the items' own control.
    std::optional<Expect> expected_click(harness::Point p);
    // The click at p has been handled; the stage had `opens_before` opens when it was made.
    void check_click(const Expect& e, size_t opens_before, harness::Point p);
    // A click's check that waits for the guide to come to rest on the screen it was made on.
    void check_then(const Step& step);

    // A click the model does not judge may change the music list: it is not the model's from then on.
    void music_unknown() { music_list_known_ = false; }
    // Input scheduled earlier landed: the effect of a click still to be seen cannot be told from it.
    void forget() {
        music_list_known_ = false;
        then_due_.reset();
    }

private:
    template <typename T>
    static int element_of(platform::ControlArray<T>& array, const platform::Control* c);
    static std::optional<std::pair<int32_t, bool>> list_row_at(const Guide& g, const platform::TreeList& list,
                                                               harness::Point p);
    std::function<std::string()> full_view_of(const std::string& name, const std::string& where);
    std::optional<Expect> control_click(const platform::Control* under, const std::string& on);
    std::optional<Expect> music_click(int i, const std::string& on);
    std::optional<Expect> chapter_click(harness::Point p, const std::string& on);
    std::optional<Expect> arrow_click(bool next, const std::string& on);
    std::optional<Expect> index_click(harness::Point p, const std::string& on);
    std::optional<Expect> album_click(harness::Point p, const std::string& on);
    void check_list_click(const Expect& e, const std::string& where);
    Guide& guide() const { return st_.guide(); }

    struct Then {
        std::function<std::string()> check;
        uint64_t generation = 0;
        size_t step = 0;
    };

    Stage& st_;
    const Model& model_;
    CommandsJudge& commands_;
    std::optional<Then> then_due_;
    std::set<int> music_chosen_;              // the music choice's track labels chosen, by the route
    std::vector<int> music_list_;             // the tracks the route chose since the list was cleared
    bool music_list_known_ = false;           // the route cleared the list on this visit
    std::optional<int32_t> chapter_hovered_;  // the chapter title the pointer last came onto over the window
    bool chapter_hook_ = false;
};

}  // namespace explore
