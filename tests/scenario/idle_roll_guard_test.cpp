// Screens that keep their own item of the parent menu lit: when the pointer
// leaves every item, the lit window goes back to that own item unless it is
// already there. The menus that show two menus judge "already there" by the
// window's source and size, the cards on their parent's page by its place.
#include <gtest/gtest.h>

#include <string>

#include "harness/scenario.h"

namespace {

struct Screen {
    const char* name;
    int code;
    const char* kind;
    bool first_piece;  // the lit window is fx_roll1 (else fx_roll2)
    bool by_place;     // "already there" is judged by Left and Top
};

// One field of the own item's window made to differ from the window shown.
enum class Field { source_x, source_y, width, height, left, top };

// A place on the bare window where the pointer meets no item.
harness::Point miss_point(harness::Scenario& s) {
    Guide& g = s.g();
    for (int y = 20; y < 460; y += 11)
        for (int x = 40; x < 600; x += 11) {
            if (s.control_at({x, y}) != &g.main) continue;
            s.move(x, y);
            if (g.hovered_target == -1) return {x, y};
        }
    ADD_FAILURE() << "no place off the items on " << g.screen_kind;
    return {0, 0};
}

}  // namespace

TEST(IdleRollGuard, LeavingTheItemsPutsTheOwnWindowBackUnlessItIsAlreadyThere) {
    const Screen screens[] = {
        {"two menus, own items without roll-over", 920, "menunoroll_menuroll", true, false},
        {"zoom-roll menu", 950, "menu_zoomroll", true, false},
        {"video card on its parent's page", 974, "videoaudio_icone", false, true},
        {"slide show on its parent's page", 404, "slide_img_icone", false, true},
        {"picture card on its parent's page, after its show", 507, "scheda_menu_img", false, true},
    };
    const std::pair<Field, const char*> fields[] = {{Field::source_x, "source x"}, {Field::source_y, "source y"},
                                                    {Field::width, "width"},       {Field::height, "height"},
                                                    {Field::left, "left"},         {Field::top, "top"}};
    for (const Screen& sc : screens) {
        SCOPED_TRACE(sc.name);
        harness::Scenario s;
        ASSERT_TRUE(s.start_on(sc.code, 0.5));
        Guide& g = s.g();
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == sc.kind && g.input_ready == 1; }, 5.0))
            << g.screen_kind;
        platform::ImageBox& roll = sc.first_piece ? g.main.fx_roll1 : g.main.fx_roll2;
        const harness::Point bare = miss_point(s);
        s.move(bare);
        ASSERT_TRUE(roll.Visible);

        // An item of the parent's menu that lights under the pointer.
        const int parent = g.screen_table[g.current_row].padre;
        harness::Point item{};
        for (int target : harness::menu_targets(s.title_dir(), parent)) {
            if (target == sc.code) continue;
            s.move(bare);
            s.move(s.item_point(parent, target));
            if (g.hovered_target == target && roll.Visible) {
                item = s.item_point(parent, target);
                break;
            }
        }
        ASSERT_NE(item.x, 0) << "no item of the parent's menu lights";

        for (auto [field, field_name] : fields) {
            SCOPED_TRACE(field_name);
            s.move(bare);
            s.move(item);
            ASSERT_TRUE(roll.Visible);
            // The own window made the one shown but for one field.
            RollWindow own{static_cast<int16_t>(roll.SourceX),
                           static_cast<int16_t>(roll.SourceY),
                           roll.Left,
                           roll.Top,
                           roll.Width,
                           roll.Height};
            const RollWindow shown = own;
            switch (field) {
                case Field::source_x:
                    own.source_x += 3;
                    break;
                case Field::source_y:
                    own.source_y += 3;
                    break;
                case Field::width:
                    own.width += 45;
                    break;
                case Field::height:
                    own.height += 45;
                    break;
                case Field::left:
                    own.left += 45;
                    break;
                case Field::top:
                    own.top += 45;
                    break;
            }
            g.idle_roll = own;
            s.move(bare);
            EXPECT_EQ(g.hovered_target, -1);
            const bool place_field = field == Field::left || field == Field::top;
            const RollWindow& expected = place_field == sc.by_place ? own : shown;
            EXPECT_TRUE(roll.Visible);
            EXPECT_EQ(roll.SourceX, expected.source_x);
            EXPECT_EQ(roll.SourceY, expected.source_y);
            EXPECT_EQ(roll.Width, expected.width);
            EXPECT_EQ(roll.Height, expected.height);
            EXPECT_EQ(roll.Left, expected.left);
            EXPECT_EQ(roll.Top, expected.top);
        }
    }
}
