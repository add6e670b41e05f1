// Stand-ins for the text list, which is not written yet: the list menus call
// them. Weak: the real definitions replace them. Delete this file once the
// text list exists.
#include <cstdint>

struct Guide;

__attribute__((weak)) void fill_text_list(Guide&, int32_t) {}
__attribute__((weak)) void update_text_list_arrows(Guide&) {}
