#include "guide/guide.h"

Guide::Guide(platform::Runtime& runtime) : rt(runtime) {}
