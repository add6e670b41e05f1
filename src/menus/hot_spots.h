#pragma once

struct Guide;

// Fills hot_spot_table with the spots of the screen on show: its own
// (hotspot_menu), then those it inherits from its parent, grandparent and
// great-grandparent. Reads current_code, current_row, screen_table; writes
// hot_spot_table, hot_spot_count, hovered_target, target_row; queries Data1.
void load_hot_spot_table(Guide& g);
