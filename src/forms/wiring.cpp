/*
 * Connects the main window's events to their handlers in main_form. Each closure captures the
 * Guide by reference, so wire_forms must run after the Guide is built, and the Guide must outlive
 * every event of its forms.
 */
#include "app/guide.h"
#include "engine/background.h"
#include "media/music.h"
#include "startup/startup.h"
#include "text/text_links.h"
#include "text/text_scroll.h"

void wire_forms(Guide& g) {
    // Single controls: the background's notification, the sound control's notification, the
    // window's keys and the exit timer.
    g.main.sfondo.Notify = [&g] { main_form::sfondo_Notify(g); };
    g.main.SoundPlayer1.Notify = [&g] { main_form::SoundPlayer1_Notify(g); };
    g.main.KeyDown = [&g](int key, int shift) { main_form::Form_KeyDown(g, key, shift); };
    g.main.KeyUp = [&g](int key, int shift) { main_form::Form_KeyUp(g, key, shift); };
    g.main.timer_exit.on_Timer = [&g] { main_form::timer_exit_Timer(g); };

    // Text panes, their scroll arrows and thumbs.
    using namespace main_form;
    // wire hands over each element with its index. Each closure captures i by value, so a handler
    // knows which of the four panes raised the event.
    g.main.testo.wire([&g](int i, platform::RichText& t) {
        t.RichTextChange = [&g, i](int32_t a, int32_t v, int32_t b) { testo_RichTextChange(g, i, a, v, b); };
        t.Click = [&g, i] { testo_Click(g, i); };
        t.MouseDown = [&g, i](int b, int s, float x, float y) { testo_MouseDown(g, i, b, s, x, y); };
        t.MouseUp = [&g, i](int b, int s, float x, float y) { testo_MouseUp(g, i, b, s, x, y); };
        t.MouseMove = [&g, i](int b, int s, float x, float y) { testo_MouseMove(g, i, b, s, x, y); };
    });
    // The up arrows, down arrows and thumbs are wired the same way; index i is the pane the arrow
    // or thumb belongs to.
    g.main.scrollup.wire([&g](int i, platform::ArrowShape& a) {
        a.MouseDown = [&g, i](int b, int s, float x, float y) { scrollup_MouseDown(g, i, b, s, x, y); };
        a.MouseMove = [&g, i](int b, int s, float x, float y) { scrollup_MouseMove(g, i, b, s, x, y); };
        a.MouseUp = [&g, i](int b, int s, float x, float y) { scrollup_MouseUp(g, i, b, s, x, y); };
    });
    g.main.scrolldown.wire([&g](int i, platform::ArrowShape& a) {
        a.MouseDown = [&g, i](int b, int s, float x, float y) { scrolldown_MouseDown(g, i, b, s, x, y); };
        a.MouseMove = [&g, i](int b, int s, float x, float y) { scrolldown_MouseMove(g, i, b, s, x, y); };
        a.MouseUp = [&g, i](int b, int s, float x, float y) { scrolldown_MouseUp(g, i, b, s, x, y); };
    });
    g.main.ascensore.wire([&g](int i, platform::ImageBox& a) {
        a.MouseDown = [&g, i](int b, int s, float x, float y) { ascensore_MouseDown(g, i, b, s, x, y); };
        a.MouseMove = [&g, i](int b, int s, float x, float y) { ascensore_MouseMove(g, i, b, s, x, y); };
        a.MouseUp = [&g, i](int b, int s, float x, float y) { ascensore_MouseUp(g, i, b, s, x, y); };
    });
    // The pane arrows' repeat timer has no index: one timer serves all four panes.
    g.main.timer_scroll_testo.on_Timer = [&g] { timer_scroll_testo_Timer(g); };
}
