#include "app/guide.h"

Guide::Guide(platform::Runtime& runtime) : rt(runtime) { wire_forms(*this); }
