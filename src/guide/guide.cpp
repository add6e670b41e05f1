#include "guide/guide.h"

Guide::Guide(platform::Runtime& runtime) : rt(runtime) {
    // The forms and their controls, timers and players run on this runtime.
    main.attach(rt);
    check256.attach(rt);
    notfound.attach(rt);
    approfondimento.attach(rt);
}
