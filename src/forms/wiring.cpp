#include "app/guide.h"

void wire_forms(Guide& g) {
    (void)g;
}
