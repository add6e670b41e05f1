#pragma once
// What a click must do, worked out from the title's tables before it is made: the screen it opens
// (or none, or a back step), and what the screen must show once the click is handled.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace explore {

// The target of an item whose click must open nothing.
constexpr int32_t kOpensNothing = -1;
struct Expect {
    Expect(int32_t target_, std::string on_, std::string item_ = {})
        : target(target_), on(std::move(on_)), item(std::move(item_)) {}
    int32_t target = 0;
    std::string on;                // the screen clicked
    std::string item;              // the item, where it is not the target's (a row of a list)
    std::optional<int32_t> text;   // the text the index's pane must show after the click (<= 0: none)
    std::optional<int32_t> album;  // the entry whose pictures the album must show after the click
    std::string text_before;       // the text the index's pane showed before the click ("": none)
    std::optional<bool> pushes;    // whether the open records the screen left (none: by its kind)
    // What the screen must show after the click, judged once the guide is at rest on it (or, with
    // at_once, as soon as the click has been handled): a finding's text, or "".
    std::function<std::string()> then;
    bool at_once = false;
};
// The target of a click whose opens the history judges (the help page's close zone: a back step).
constexpr int32_t kByHistory = -2;

}  // namespace explore
