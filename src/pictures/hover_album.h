#pragma once

struct Guide;

// The album's branch of the hover engine: the default cursor; over the index
// button's zone (stage x 360..452, y 6..32) the button's roll-over at
// (359, 0); elsewhere it goes, except over the zone x 117..202, y 23..54,
// where it keeps its state. The picture caption goes in both cases.
void hover_album(Guide& g);
