#pragma once
// What a judge sees of the walk under way, and no more: the guide, the model of its title, the opens
// the walk has seen (each with its kind, code, generation and whether a back step made it), whether
// the guide is at rest, what the step under way did (a scheduled input landed, a row of a list
// clicked, a command label reached) and where a finding is noted. The walker (walker.h) is the one
// stage; each judge (history_judge.h, commands_judge.h, click_judge.h, leftovers_judge.h) keeps
// the state it owns and is handed the steps and the guide's opens, builds and closes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "guide/guide.h"
#include "harness/scenario.h"
#include "platform/control.h"
#include "scenario/explorer/model.h"

namespace explore {

// Seconds of the machine's steady clock.
double now_seconds();
// The kinds of cards whose text pane and list a forward open shows from the top.
bool is_card(const std::string& kind);
// The screens outside the tree: the index, the help pages, the music choice, the album.
bool outside_tree(const std::string& kind);
// The controls on show inside `c`, its children's too.
void shown_controls(const platform::Control& c, std::vector<const platform::Control*>& out);

// An open of a screen, as the walk saw it go through the kinds' records.
struct OpenRecord {
    std::string kind;
    int32_t code = 0;
    uint64_t generation = 0;
    bool forward = true;  // not opened by a back step
    double at = 0;        // virtual time of the open
    bool built = false;
    bool from_list = false;  // opened by a click on a row of the text list
};

// The guide as a step found it.
struct Before {
    int16_t history = 0;
    bool settled = false;
    int32_t code = 0;
    std::string kind;
    size_t opens = 0;
    int16_t mode = -1;         // the command labels' mode, as the route set it
    bool main_hidden = false;  // that mode was set on the main menu
};

class Stage {
public:
    virtual Guide& guide() const = 0;
    virtual harness::Scenario& scenario() const = 0;
    virtual const Model& model() const = 0;
    // Keeps the first finding of the walk.
    virtual void note(const std::string& what) = 0;
    // The steps begun so far.
    virtual size_t step_index() const = 0;
    virtual const std::vector<OpenRecord>& opens() const = 0;
    // The latest open of the screen on show, or none.
    virtual const OpenRecord* open_on_show() const = 0;
    // Nothing waits for its build, input is let through and no icon menu flies its icons in.
    virtual bool settled() const = 0;
    // No input scheduled earlier has landed since the step began.
    virtual bool quiet() const = 0;
    virtual bool from_list() const = 0;        // the step clicked a row of the card's list
    virtual bool command_reached() const = 0;  // the step's click reached the command label
    virtual bool pointer_unknown() const = 0;  // no move of the pointer since the screen on show opened
    virtual bool ended() const = 0;            // the guide was asked to end ("Esci")

protected:
    ~Stage() = default;
};

}  // namespace explore
