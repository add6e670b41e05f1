#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Shared variables owned by this subsystem; they are members of Guide.
struct StartupState {
    // ---- Start-up form and main window ----
    int16_t title_number = 0;       // 20, fixed by the start-up form
    int16_t input_ready = 0;        // 1 when the screen on show is complete
    int16_t print_ready = 0;
    int32_t font_scale = 1;
    int16_t tilt_max = 0, zoom_min = 0, zoom_max = 0;  // initial panorama bounds
    int16_t twips_per_pixel_x = 15, twips_per_pixel_y = 15;
    int16_t stage_left = 0, stage_top = 0;  // the stage's top-left corner on the screen, twips
    int16_t bars_intro_active = 0;  // 1 during the start-up pause

    // ---- INI settings (miravo.ini) ----
};
