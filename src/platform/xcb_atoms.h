#pragma once
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform {

// The atom of `name` on the connection; XCB_ATOM_NONE when the server does not answer.
inline xcb_atom_t intern_atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

}  // namespace platform
