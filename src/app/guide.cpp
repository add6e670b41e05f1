#include "app/guide.h"

#include "engine/screen_kinds.h"

Guide::Guide(platform::Runtime& runtime) : rt(runtime) {
    wire_forms(*this);
    register_screen_kinds(*this);
}
