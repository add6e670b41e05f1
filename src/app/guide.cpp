#include "app/guide.h"

#include "engine/screen_kinds.h"

Guide::Guide(platform::Runtime& runtime) : rt(runtime) {
    // The forms and their controls, timers and players run on this runtime.
    main.attach(rt);
    check256.attach(rt);
    notfound.attach(rt);
    wire_forms(*this);
    register_screen_kinds(*this);
}
