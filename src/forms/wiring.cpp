#include "app/guide.h"
#include "engine/background.h"
#include "media/music.h"
#include "startup/startup.h"

void wire_forms(Guide& g) {
    g.main.sfondo.Notify = [&g] { main_form::sfondo_Notify(g); };
    g.main.SoundPlayer1.Notify = [&g] { main_form::SoundPlayer1_Notify(g); };
    g.main.KeyDown = [&g](int key, int shift) { main_form::Form_KeyDown(g, key, shift); };
    g.main.KeyUp = [&g](int key, int shift) { main_form::Form_KeyUp(g, key, shift); };
    g.main.timer_exit.on_Timer = [&g] { main_form::timer_exit_Timer(g); };
}
