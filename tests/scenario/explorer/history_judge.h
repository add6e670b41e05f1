#pragma once
// The history judge: the route's own history, and what a screen shows when it comes.
//   - The push table: an action of the user's own at rest that leaves a screen of a recorded kind
//     (recorded()) pushes it, one entry at most; the card arrows push none but before a slide show;
//     a lead-in or a clip handing on to its own screen none; a video card's click on its window
//     none; a picture shown full size, or a sibling opened in place from the list, pushes the screen
//     under it. The model keeps its own stack and takes the guide's entries only after input it
//     cannot foresee (scheduled input, a screen that opens by itself); a missing or extra entry is a
//     finding.
//   - The restore table: a back step takes the top entry and brings what the screen showed when it
//     was left, field by field per kind (restore_differs(): the text panes' files and first lines,
//     the picture counter, the index's list top, text and search word, the album's first thumbnail,
//     the zoom strip, the panorama's view). A back to an entry the model did not make is not judged.
//   - A card, a menu with a text or the index opened forward shows its text from its first line and
//     its list from its first row.
// It reads from the guide the history's count and entries (to follow what it cannot foresee) and
// what is on show (the views).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scenario/explorer/stage.h"
#include "scenario/route_explorer.h"

namespace explore {

// The kinds whose screens the history records when they are left (the push table).
bool recorded(const std::string& kind);

class HistoryJudge {
public:
    explicit HistoryJudge(Stage& stage) : st_(stage), model_(stage.model()) {}

    // What a screen showed when it was left, as far as a back step brings it again: the text panes
    // (file and first line), the index's list top, text and search
    // word, the picture counter, the album's first thumbnail, the zoom strip, the panorama's view.
    struct View {
        std::array<std::string, 4> file;  // "" where the pane is not on show
        std::array<int32_t, 4> scroll{};
        int32_t index_top = -1;
        std::string search;
        std::string picture;  // numero_img's caption where it is on show
        std::string album;    // the first thumbnail's picture
        int32_t zoom_left = 0, zoom_top = 0;
        double pan = 0, tilt = 0, zoom = 0;
    };
    // The route's own history: a stack of the screens it left by forward opens, popped by the back
    // command. Each entry an action adds names the screen on show when the action began; each back
    // taken at rest reopens the top of the stack (however deep) and takes one entry away.
    struct Entry {
        std::string kind;
        int32_t code = 0;
        int16_t mode = -1;         // the labels' mode while it was on show
        std::optional<View> view;  // what it showed when it was left (none: an entry the model did not make)
        bool main_hidden = false;  // the labels' mode was set on the main menu: its own label hidden
    };

    // The step begins: input of the user's own at rest is an action whose effect the model foresees.
    void begin_action(const Before& b, const Step& step);
    // The step's input is no action after all (the second press of a double click, a command whose
    // click missed its label).
    void drop_action() { action_.on = false; }
    // The item clicked says whether its open pushes the screen left.
    void action_pushes(bool pushes) { action_.pushes = pushes; }
    // The step's click is made at p.
    void action_clicked(harness::Point p) { action_.point = p; }
    // A window that waits for the user came up: a screen that opens in the step opens by itself.
    void window_shown() { action_.window = true; }

    // A screen opens (`r`, not yet among the stage's opens): whether the action's first open is
    // judged here; then, once the open has run, what it left.
    bool opening(Guide& gg, const OpenRecord& r, bool inside_build);
    void opened(const Guide& gg, bool judged, size_t at, const std::string& kind);
    // A build of `generation` has run: a panorama a back step reopened turns as soon as its build lets
    // input in, so its view is taken now.
    void built(const Guide& gg, uint64_t generation);
    // A screen's build ended on show: a forward open shows its text and list from the top.
    void screen_built(const std::string& kind, const OpenRecord& open);

    // After the step: the entries it added, and the stack that follows them.
    void judge_step(const Before& b, const Step& step);
    // A screen a back step reopened, come to rest.
    void check_restored(const Step& step);
    // A card built forward during the step, once the step is over.
    void check_card_due(const Step& step);

    // The route's entry at the guide's slot `at`, when it names the screen (kind, code).
    const Entry* entry(size_t at, const std::string& kind, int32_t code) const;

private:
    static bool same_screen(const Entry& e, const std::string& kind, int32_t code);
    // The code of the screen a guide's entry reopens.
    int32_t entry_code(const HistoryEntry& e) const;
    // The route's entry is the guide's: the same screen and, for a panorama, the same view.
    bool same_entry(const Entry& e, const HistoryEntry& h) const;
    static bool same_panorama_view(const View& was, double pan, double tilt, double zoom);
    // A guide's entry the route takes as it is: no view of the model's, no labels known.
    Entry adopted(const HistoryEntry& h) const;
    static std::string named(const Entry& e);
    static std::string restore_differs(const std::string& kind, const std::string& tipo, const View& was,
                                       const View& now);
    View view_now() const;
    void judge_open(const Guide& gg, const OpenRecord& r);
    void landed(harness::Point p);
    void judge_history(const Before& b, const Step& step);
    void check_card_top();
    Guide& guide() const { return st_.guide(); }

    // A step of the user's own input at rest, whose effect on the history the model foresees: the
    // first screen it opens pushes the screen left (when its kind is recorded; the card arrows push
    // none but before a slide show), or is a back step that takes the top entry and brings its view.
    struct Action {
        bool on = false;
        bool back = false;   // the back command
        bool click = false;  // a click (not a command)
        std::string what;    // the step
        std::string kind;
        int32_t code = 0;
        int16_t mode = -1;
        bool main_hidden = false;
        size_t opens = 0;                     // opens().size() when it began
        std::optional<bool> pushes;           // by the item clicked, where its kind does not tell
        bool judged = false;                  // its first open was judged
        int count_after = -1;                 // the entries the route's history has after that open
        std::optional<View> view;             // what the screen showed when it began
        std::optional<harness::Point> point;  // where its click was made
        // Where its click landed: the window or its background (a hot spot there or not), the clip.
        bool on_window = false, on_spot = false, on_clip = false;
        bool window = false;  // it showed a window that waits for the user (the exit question, a
                              // message box, the in-depth text): a screen that opens in the step
                              // opens by itself (a clip ends, a show moves on), not by the action
    };
    // A back step whose screen must come to rest with the view its entry recorded.
    struct Due {
        Entry entry;
        size_t open = 0;            // index in opens() of the reopened screen
        size_t step = 0;            // step_index() of the back step
        std::optional<View> built;  // a panorama's view at the end of its build
    };

    Stage& st_;
    const Model& model_;
    std::vector<Entry> stack_;  // the route's own history
    Action action_;             // the step's input, judged by the model
    std::optional<Due> restore_due_;
    std::optional<uint64_t> card_due_;  // the generation of a card built forward in this step
    bool history_known_ = true;         // false once the history filled up
};

}  // namespace explore
