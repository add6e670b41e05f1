#pragma once
#include <string>

// The program's messages on standard error, in two kinds:
//   warn: a fault the person running the program should hear of (a table that
//         cannot be read, no sound device, a clip that cannot play); always
//         written, as "guida: <text>".
//   note: what a developer follows when a title misbehaves (a query that
//         failed, a title file that could not be loaded); written only for the
//         channels named in the environment variable GUIDA_LOG, as
//         "guida [channel]: <text>". GUIDA_LOG=data,files turns two channels
//         on, GUIDA_LOG=all every one; unset, no note is written.
namespace platform::log {

enum class Channel {
    data,     // the title's database: queries and tables
    files,    // the title's files: pictures, documents, settings
    media,    // sound and video
    menus,    // hot spots and menus
    screens,  // the screen flow: each screen's open, build and close
};

const char* name_of(Channel c);

// True when notes of the channel are written.
bool on(Channel c);

// Names the channels that are on, as GUIDA_LOG does ("" for none); for tests
// and for the start-up, which reads GUIDA_LOG on first use otherwise.
void set_channels(const std::string& names);

void warn(Channel c, const char* format, ...) __attribute__((format(printf, 2, 3)));
void note(Channel c, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace platform::log
