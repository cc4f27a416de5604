// The tune notation: which queue entries a tune text turns into, what it rejects, and how the
// settings carry from tune to tune, both on the reader alone and through the console.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "console/sound/tone_player.h"
#include "console/sound/tune_parser.h"

namespace console {
namespace {

// A note as it is queued: its tone (or silent tone) and the rest that follows it (0: none).
struct Note {
    // A frequency of 0 marks a silent tone: P4 becomes {0, 300, 0}, with its length in
    // tone_periods and not in rest_periods.
    int frequency = 0;
    int tone_periods = 0;
    int rest_periods = 0;
    // EXPECT_EQ on vectors of notes needs this comparison, and the stream operator below makes a
    // mismatch readable in the failure message.
    friend bool operator==(const Note&, const Note&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Note& note) {
        return out << "{" << note.frequency << " Hz, " << note.tone_periods << " + " << note.rest_periods << "}";
    }
};

// Folds the flat queue entries into notes: a tone entry opens a new note, and a rest entry fills
// in the rest of the note before it. Two entries of 262 and 37 periods thus become one note {f,
// 262, 37}. It also checks the shape of the queue as it goes, so any test that calls it fails on a
// stray rest.
std::vector<Note> as_notes(const std::vector<ToneEntry>& entries) {
    std::vector<Note> notes;
    for (const ToneEntry& entry : entries) {
        if (entry.kind == EntryKind::tone) {
            // Pauses come as tone entries of frequency 0, so they land here and get a note of
            // their own instead of lengthening the note before.
            notes.push_back({entry.frequency, entry.periods, 0});
        } else {
            // EXPECT records the failure and goes on, so the check below is still needed to keep
            // back() off an empty vector.
            EXPECT_FALSE(notes.empty()) << "a rest before any tone";
            EXPECT_EQ(entry.frequency, 0);
            if (!notes.empty()) {
                EXPECT_EQ(notes.back().rest_periods, 0) << "two rests after one tone";
                notes.back().rest_periods = entry.periods;
            }
        }
    }
    return notes;
}

// The settings are taken by reference and keep what the text changed, which is how the carry-over
// test reads several tunes in a row.
std::vector<Note> read_notes(std::string_view text, TuneSettings& settings) {
    std::vector<ToneEntry> entries;
    read_tune(text, settings, [&](const ToneEntry& entry) { entries.push_back(entry); });
    return as_notes(entries);
}

// At tempo 120 with normal articulation.
constexpr Note eighth(int frequency) { return {frequency, 130, 18}; }      // 100 units: 87 + 12
// The sounding part is seven eighths of the units and the rest one eighth, each rounded down. Each
// is then turned into periods by 3/2, again rounded down: 175 units give 262 and 25 give 37.
// Because the parts are rounded separately, their sum may fall short of the whole note, here 299
// instead of 300.
constexpr Note quarter(int frequency) { return {frequency, 262, 37}; }     // 200 units: 175 + 25
constexpr Note half(int frequency) { return {frequency, 525, 75}; }        // 400 units: 350 + 50
// A whole note has 800 units at this tempo, and 800 / 24 is 33. Seven eighths of that is 28 and
// one eighth is 4, so one unit is lost before the conversion to periods.
constexpr Note twenty_fourth(int frequency) { return {frequency, 42, 6}; }  // 33 units: 28 + 4

// The name is only printed. It holds blanks and signs, which googletest does not accept in the
// name of a test, so the suite below is instantiated without a name generator.
struct TuneCase {
    std::string name;
    std::string text;
    std::vector<Note> notes;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TuneCase.
void PrintTo(const TuneCase& tune_case, std::ostream* out) { *out << tune_case.name; }

class TuneEntries : public testing::TestWithParam<TuneCase> {};

TEST_P(TuneEntries, QueuesTheNotesOfTheText) {
    // Fresh settings for each case, so no case depends on the tempo, octave or mode that another
    // one set.
    TuneSettings settings;
    EXPECT_EQ(read_notes(GetParam().text, settings), GetParam().notes) << GetParam().text;
}

// Worked numbers for the less plain cases: the dotted eighth has 100 + 50 = 150 units, of which
// 131 sound and 18 rest, giving 196 and 27 periods. T255 L64 leaves 5 units, 4 sounding and 0
// resting, so 6 periods and no rest entry at all. T32 L1 has 3000 units, split into 2625 and 375,
// giving 3937 and 562. N34 is the 34th semitone from C of octave 0, which is A of octave 2, 440
// Hz.
const TuneCase tune_cases[] = {
    {"level tune", "o1l24eeggbbggeeggeee",
     std::vector{twenty_fourth(165), twenty_fourth(165), twenty_fourth(196), twenty_fourth(196),
                 twenty_fourth(247), twenty_fourth(247), twenty_fourth(196), twenty_fourth(196),
                 twenty_fourth(165), twenty_fourth(165), twenty_fourth(196), twenty_fourth(196),
                 twenty_fourth(165), twenty_fourth(165), twenty_fourth(165)}},
    {"victory tune", "o2l8cccdcdf4fffg4o3c2",
     std::vector{eighth(262), eighth(262), eighth(262), eighth(294), eighth(262), eighth(294), quarter(349),
                 eighth(349), eighth(349), eighth(349), quarter(392), half(523)}},
    {"last-level tune", "o2l8gggaagfffg2",
     std::vector{eighth(392), eighth(392), eighth(392), eighth(440), eighth(440), eighth(392), eighth(349),
                 eighth(349), eighth(349), half(392)}},
    {"game-over tune", "o1l8o2co1bagfedc2",
     std::vector{eighth(262), eighth(247), eighth(220), eighth(196), eighth(175), eighth(165), eighth(147),
                 half(131)}},
    {"defaults: octave 4, length 4", "c", {quarter(1047)}},
    {"octave 0 runs from 65 to 123 Hz", "o0cb", {quarter(65), quarter(123)}},
    {"octave 6 is the table itself", "o6cb", {quarter(4186), quarter(7902)}},
    {"A of octave 2 is 440 Hz, C of octave 3 523 Hz", "o2a o3c", {quarter(440), quarter(523)}},
    {"sharps and flats", "o2 c# c+ d- e- g-  a- b-",
     {quarter(277), quarter(277), quarter(277), quarter(311), quarter(370), quarter(415), quarter(466)}},
    {"one dot adds half, two dots a quarter more", "o2l8c. c..", {{262, 196, 27}, {262, 229, 31}}},
    {"a length after the note is for that note only", "o2l8c4c", {quarter(262), eighth(262)}},
    {"length 0 is the default length", "o2l8c0", {eighth(262)}},
    {"the shortest note at the fastest tempo has no rest", "t255l64c", {{1047, 6, 0}}},
    {"the longest note at the slowest tempo", "t32l1o2c", {{262, 3937, 562}}},
    {"tempo 60 doubles the length", "t60o2c", {{262, 525, 75}}},
    {"legato plays the whole note", "mlo2c", {{262, 300, 0}}},
    {"staccato plays three quarters", "mso2c", {{262, 225, 75}}},
    {"normal after staccato", "msmno2c", {quarter(262)}},
    {"a pause is one silent tone", "p4", {{0, 300, 0}}},
    {"a dotted pause", "p8.", {{0, 225, 0}}},
    {"P0 is nothing", "p0 p0.. o2c", {quarter(262)}},
    {"N0 pauses for the default length", "l8n0", {{0, 150, 0}}},
    {"note numbers count from C of octave 0", "n1 n34 n84", {quarter(65), quarter(440), quarter(7902)}},
    {"note numbers use the default length", "l8n34", {eighth(440)}},
    {"note numbers leave the octave alone", "o2n84c", {quarter(7902), quarter(262)}},
    {"< and > step one octave", "o2>c<<c", {quarter(523), quarter(131)}},
    {"< stops at octave 0, > at 6", "o0<c o6>c", {quarter(65), quarter(4186)}},
    {"upper case, blanks and tabs", " O 2\tL 8 C # . ", {{277, 196, 27}}},
    {"blanks and tabs inside a number", "o2 l2 4 c c1\t6", {twenty_fourth(262), {262, 64, 9}}},
    {"leading zeros", "o002l008c", {eighth(262)}},
    {"modes queue nothing", "mb mf", {}},
    {"empty text", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Tunes, TuneEntries, testing::ValuesIn(tune_cases));

struct RejectedCase {
    std::string text;
    std::vector<Note> queued_before;  // what the text queued before the part that failed
};

void PrintTo(const RejectedCase& rejected, std::ostream* out) { *out << '"' << rejected.text << '"'; }

class RejectedTunes : public testing::TestWithParam<RejectedCase> {};

// The entries are collected outside the try block, so those handed over before the exception
// remain to be compared. That shows both that earlier notes are kept and that the failing one left
// nothing behind.
TEST_P(RejectedTunes, RaiseIllegalFunctionCallAndQueueNothingOfTheFailingNote) {
    TuneSettings settings;
    std::vector<ToneEntry> entries;
    try {
        read_tune(GetParam().text, settings, [&](const ToneEntry& entry) { entries.push_back(entry); });
        // FAIL returns from the test, so the comparison of the entries is skipped when the text
        // was accepted.
        FAIL() << "accepted \"" << GetParam().text << '"';
    } catch (const FatalError& error) {
        EXPECT_EQ(error.what(), message::illegal_function_call);
    }
    EXPECT_EQ(as_notes(entries), GetParam().queued_before);
}

// Where the fault sits decides what was queued: in "o2c d65" the bad length belongs to the D, so
// only the C is there, while in "n1." the note number is complete and already queued when the dot
// is refused. The long octave number does not fit a 32-bit int and must be refused, not wrapped
// into the valid range.
const RejectedCase rejected_cases[] = {
    {"o7", {}},
    {"o2c o7c", {quarter(262)}},
    {"l0", {}},
    {"l65", {}},
    {"o2c d65", {quarter(262)}},
    {"o2cb#", {quarter(262)}},
    {"e#", {}},
    {"c-", {}},
    {"f-", {}},
    {"b+", {}},
    {"o2cdh", {quarter(262), quarter(294)}},
    {"x", {}},
    {"o", {}},
    {"oc", {}},
    {"l", {}},
    {"t", {}},
    {"n", {}},
    {"p", {}},
    {"p65", {}},
    {"t31", {}},
    {"t256", {}},
    {"n85", {}},
    {"o99999999999c", {}},
    {"m", {}},
    {"mx", {}},
    {"o2c;d", {quarter(262)}},
    {"4", {}},
    {".", {}},
    {"n1.", {quarter(65)}},
};

INSTANTIATE_TEST_SUITE_P(Tunes, RejectedTunes, testing::ValuesIn(rejected_cases));

TEST(TuneSettings, CarryFromOneTuneToTheNext) {
    TuneSettings settings;
    read_notes("o2l8cccdcdf4fffg4o3c2", settings);
    EXPECT_EQ(settings.octave, 3);
    EXPECT_EQ(settings.default_length, 8);
    EXPECT_EQ(read_notes("c", settings), std::vector{eighth(523)});

    // Octave 3 and length 8 still stand from the first tune. Tempo 60 doubles the eighth from 100
    // to 200 units, and staccato lets three quarters of it sound.
    read_notes("t60 ms mb", settings);
    EXPECT_EQ(read_notes("c", settings), (std::vector<Note>{{523, 225, 75}}));  // 200 units: 150 + 50
    EXPECT_FALSE(settings.foreground);
}

TEST(TunePitch, EveryNoteOfEveryOctaveRoundsTheShiftedTableValue) {
    // Octave 6 halved per octave, rounded to the nearest hertz, is what the shifts give.
    const int top[] = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};
    for (int octave = 0; octave <= 6; ++octave) {
        for (int semitone = 0; semitone < 12; ++semitone) {
            // Each octave below 6 halves the value once more: A of octave 2 is 7040 / 16 = 440. A
            // tie such as 4186 / 4 = 1046.5 passes here either way; the tune cases above fix it at
            // 1047.
            const double exact = top[semitone] / static_cast<double>(1 << (6 - octave));
            EXPECT_NEAR(tune::pitch(octave, semitone), exact, 0.5) << octave << " " << semitone;
        }
    }
}

// Through the console: the settings belong to the console and stay from call to call.
class ConsoleTunes : public testing::Test {
protected:
    // Members are initialized in the order of declaration, so the host must stay before the
    // console and the queue, which both refer to it.
    HeadlessHost host;
    Console console{host, "kvaplin"};
    // The cast to a reference throws if the host's sound is not a ToneQueue, so the fixture fails
    // at once instead of working on a null pointer.
    ToneQueue& queue = dynamic_cast<ToneQueue&>(*host.sound());

    std::vector<Note> queued() { return as_notes(queue.entries(host.now())); }
};

// A console's first tune without any setting plays at the defaults: octave 4 (C 1047 Hz, D 1175
// Hz), quarter notes at tempo 120 with normal articulation, and in the foreground.
TEST_F(ConsoleTunes, ATuneWithoutSettingsPlaysQuarterNotesOfOctave4AtTempo120InTheForeground) {
    queue.keep_log();
    const Instant start = host.now();
    console.play_tune("cd");
    std::vector<ToneEntry> played;
    // At the return the D still has one period of tone and 37 of rest to go, about 65 ms, so
    // looking a second ahead covers the whole tune.
    for (const PlayedEntry& entry : queue.played(host.now() + std::chrono::seconds(1))) played.push_back(entry.entry);
    EXPECT_EQ(as_notes(played), (std::vector{quarter(1047), quarter(1175)}));
    // The call returned when the last tone had one period left: 262 + 37 + 261 periods of
    // 2048 / 1193182 s each, about 961.2 ms.
    const double returned_after = std::chrono::duration<double, std::milli>(host.now() - start).count();
    // One period lasts about 1.7 ms, so a tolerance of 1 ms still notices a return that is a
    // single period early or late.
    EXPECT_NEAR(returned_after, 560 * 2048 * 1000.0 / 1193182, 1.0);
}

TEST_F(ConsoleTunes, AfterTheVictoryTuneACIsOctave3OfLength8) {
    console.play_tune("o2l8cccdcdf4fffg4o3c2");
    // Background mode makes the call return with the C still waiting in the queue, where it can be
    // compared in full.
    console.play_tune("mb c");
    // The victory tune's last C is in its last period when the tune returns.
    EXPECT_EQ(queued(), (std::vector{half(523), eighth(523)}));
}

TEST_F(ConsoleTunes, ARejectedNoteRaisesAtOnceAndWhatCameBeforeStillPlays) {
    const Instant start = host.now();
    try {
        console.play_tune("o2cdh");
        FAIL() << "the letter H was accepted";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.what(), message::illegal_function_call);
    }
    // The tune is in foreground mode, yet the error must come through with no host time spent on
    // the two notes already queued.
    EXPECT_EQ(host.now(), start) << "the error waited for the sound";
    EXPECT_EQ(queued(), (std::vector{quarter(262), quarter(294)}));
    EXPECT_EQ(queue.frequency_at(host.now()), 262);
}

TEST_F(ConsoleTunes, BackgroundModeReturnsAsSoonAsTheLastNoteIsQueued) {
    const Instant start = host.now();
    console.play_tune("mb o2 l8 cdefgab");
    EXPECT_EQ(host.now(), start);
    // Seven notes, although each eighth is queued as a tone and a rest: as_notes joins the pairs.
    EXPECT_EQ(queued().size(), 7u);
}

TEST_F(ConsoleTunes, BackgroundModeAlsoMakesTonesReturnAtOnce) {
    const Instant start = host.now();
    // This text queues nothing; it only sets the mode, which must then hold for play_tone as well.
    console.play_tune("mb");
    console.play_tone(400, 1);
    console.play_tone(500, 1);
    console.play_tone(600, 1);
    EXPECT_EQ(host.now(), start);
    EXPECT_EQ(queue.entries(host.now()).size(), 3u);
}

}  // namespace
}  // namespace console
