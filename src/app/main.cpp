#include <cstdio>
#include <exception>

#include "app/guide.h"
#include "platform/runtime.h"

int main() {
    try {
        platform::Runtime rt;
        Guide g(rt);
        g.main.Width = rt.screen_width_twips();
        g.main.Height = rt.screen_height_twips();
        g.main.Show();
        if (g.main.sfondo.set_FileName("sfondi\\menu_sfd.bmp")) {
            g.main.sfondo.Visible = true;
        }
        rt.loop().run_until([] { return false; });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "guida: %s\n", e.what());
        return 1;
    }
    return 0;
}
