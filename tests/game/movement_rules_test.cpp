// The movement rules on their own: what one tick reports, in which order, and where it leaves the
// figure; a caller that ends the tick early; what the figure finds in its cell.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/movement_rules.h"
#include "formats/tile_codes.h"

namespace {

namespace movement = game::movement;
using movement::Event;
using movement::Key;

// A map drawn as text, one string per row from row 0: '#' wall, 'F' fire, 'T' trampoline,
// anything else empty; cells outside the drawing read as empty.
struct DrawnMap {
    const std::vector<std::string>& rows;
    std::int16_t operator()(int x, int y) const {
        if (y < 0 || y >= static_cast<int>(rows.size()) || x < 0 || x >= static_cast<int>(rows[y].size())) {
            return formats::tile::empty;
        }
        switch (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) {
            case '#': return formats::tile::wall;
            case 'F': return formats::tile::fire;
            case 'T': return formats::tile::trampoline;
            default: return formats::tile::empty;
        }
    }
};

struct TickCase {
    std::string name;
    std::vector<std::string> map;
    movement::Figure before;
    Key key;
    std::vector<Event> events;  // in the order the tick reports them
    movement::Figure after;
    bool ran_to_its_end;
};

TEST(MovementRules, OneTickReportsEachThingInOrderAndLeavesTheFigureThere) {
    const std::vector<std::string> ledge{"....", "##..", "...."};
    const std::vector<std::string> floor{"....", "....", "####"};
    const std::vector<TickCase> cases{
        // Right off a ledge: the step, then the fall in the same tick.
        {"step off a ledge", ledge, {1, 0, -8, 100}, Key::right, {Event::moved, Event::moved}, {2, 1, -8, 100}, true},
        {"standing", floor, {1, 1, -8, 100}, Key::none, {}, {1, 1, -8, 100}, true},
        // Up on level ground: the counter becomes 4 and goes down to 3 with the first rise.
        {"jump start", floor, {1, 1, -8, 100}, Key::up, {Event::jump_started, Event::moved}, {1, 0, 3, 100}, true},
        {"no jump in mid-air", ledge, {2, 1, -2, 100}, Key::up, {}, {2, 1, -3, 100}, true},
        {"jump under a ceiling", {"##", "..", "##"}, {0, 1, -8, 100}, Key::up, {Event::jump_started}, {0, 1, 3, 100}, true},
        {"a rise through a trampoline", {".T.", "...", "###"}, {1, 1, 5, 100}, Key::none, {Event::moved}, {1, 0, 4, 100}, true},
        // Fire above stops a rise as a wall does; the counter runs on.
        {"a rise under fire", {".F.", "...", "###"}, {1, 1, 5, 100}, Key::none, {}, {1, 1, 4, 100}, true},
        {"a jump under fire", {".F.", "...", "###"}, {1, 1, -8, 100}, Key::up, {Event::jump_started}, {1, 1, 3, 100}, true},
        {"hovering", floor, {1, 0, -1, 100}, Key::none, {}, {1, 0, -2, 100}, true},
        {"the counter comes to rest and the fall begins", floor, {1, 0, -7, 100}, Key::none, {Event::moved}, {1, 1, -8, 100}, true},
        {"a step into a wall", {".#.", "###"}, {2, 0, -8, 100}, Key::left, {}, {2, 0, -8, 100}, true},
        {"a step left from column 1", floor, {1, 1, -8, 100}, Key::left, {}, {1, 1, -8, 100}, true},
        {"a step right from column 46", {std::string(48, '.'), std::string(48, '#')}, {46, 0, -8, 100}, Key::right, {}, {46, 0, -8, 100}, true},
        {"a step onto fire is refused", {".F", "##"}, {0, 0, -8, 100}, Key::right, {}, {0, 0, -8, 100}, true},
        {"fire below", {"..", "FF"}, {0, 0, -8, 50}, Key::none, {Event::burnt}, {0, 0, -8, 49}, true},
        {"the last energy burnt", {"..", "FF"}, {0, 0, -8, 1}, Key::none, {Event::burnt, Event::life_lost}, {0, 0, -8, 0}, false},
        {"a trampoline below", {"..", "TT"}, {0, 0, -8, 100}, Key::none, {Event::thrown}, {0, 0, 6, 100}, true},
        // A step onto a trampoline's top, then the throw.
        {"stepped over a trampoline", {"...", "#.T", "###"}, {1, 0, -8, 100}, Key::right, {Event::moved, Event::thrown}, {2, 0, 6, 100}, true},
        {"out of the bottom row", {}, {3, 50, -8, 100}, Key::none, {Event::life_lost}, {3, 50, -8, 100}, false},
        {"into the bottom row", {}, {3, 49, -8, 100}, Key::none, {Event::moved}, {3, 50, -8, 100}, true},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        movement::Figure figure = c.before;
        std::vector<Event> events;
        const bool ran = movement::play_tick(figure, c.key, DrawnMap{c.map}, [&](Event event) {
            events.push_back(event);
            return true;
        });
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(ran, c.ran_to_its_end);
        EXPECT_EQ(figure.x, c.after.x);
        EXPECT_EQ(figure.y, c.after.y);
        EXPECT_EQ(figure.jump_counter, c.after.jump_counter);
        EXPECT_EQ(figure.energy, c.after.energy);
    }
}

// A redraw that wins the level ends the tick: the fall after the step does not happen.
TEST(MovementRules, ACallerThatEndsTheTickStopsItAtThatEvent) {
    const std::vector<std::string> ledge{"....", "##..", "...."};
    movement::Figure figure{1, 0, -8, 100};
    int events = 0;
    const bool ran = movement::play_tick(figure, Key::right, DrawnMap{ledge}, [&](Event) {
        ++events;
        return false;
    });
    EXPECT_FALSE(ran);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(figure.x, 2);
    EXPECT_EQ(figure.y, 0);
}

// The tests look at the cells as earlier events of the tick left them: a trampoline that the
// caller takes away after the step throws nothing.
TEST(MovementRules, EachTestReadsTheMapAsTheEventsBeforeItLeftIt) {
    std::vector<std::string> rows{"...", "#.T", "###"};
    movement::Figure figure{1, 0, -8, 100};
    std::vector<Event> events;
    movement::play_tick(figure, Key::right, DrawnMap{rows}, [&](Event event) {
        events.push_back(event);
        rows[1][2] = '#';
        return true;
    });
    EXPECT_EQ(events, std::vector<Event>{Event::moved});
    EXPECT_EQ(figure.jump_counter, -8);
}

TEST(MovementRules, TheFigureFindsTheOpenDoorAMedkitOrACoinInItsCell) {
    struct Case {
        std::int16_t code;
        bool door_open;
        int energy_before;
        movement::Find found;
        int energy_after;
    };
    for (const Case& c : std::vector<Case>{
             {formats::tile::door, true, 80, movement::Find::door, 80},
             {formats::tile::door, false, 80, movement::Find::nothing, 80},
             {formats::tile::medkit, true, 70, movement::Find::medkit, 100},
             {formats::tile::medkit, false, 30, movement::Find::medkit, 70},
             {formats::tile::medkit, true, 100, movement::Find::medkit, 100},
             {formats::tile::coin, true, 50, movement::Find::coin, 50},
             {formats::tile::start, true, 50, movement::Find::nothing, 50},
             {9, true, 50, movement::Find::nothing, 50},
         }) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << (c.door_open ? ", door open" : ", door shut"));
        movement::Figure figure{5, 5, -8, c.energy_before};
        EXPECT_EQ(movement::find_in_cell(figure, c.code, c.door_open), c.found);
        EXPECT_EQ(figure.energy, c.energy_after);
    }
}

// A new attempt: the counter at 0 and full energy, the place kept.
TEST(MovementRules, AnAttemptBeginsAtCounterZeroAndFullEnergy) {
    movement::Figure figure{7, 9, -8, 12};
    movement::begin_attempt(figure);
    EXPECT_EQ(figure.x, 7);
    EXPECT_EQ(figure.y, 9);
    EXPECT_EQ(figure.jump_counter, 0);
    EXPECT_EQ(figure.energy, 100);
}

}  // namespace
