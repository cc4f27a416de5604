// The tone queue and play_tone: the music clock, the units conversion, the 38-entry queue and its
// counts, the foreground waits on the headless host's virtual clock, and the queue shared with an
// audio thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "console/sound/tone_player.h"
#include "console/sound/tone_queue.h"

namespace console {
namespace {

using namespace std::chrono_literals;

Instant period(std::int64_t index) { return music_clock::start_of_period(index); }

ToneEntry tone(int frequency, int periods) { return {EntryKind::tone, frequency, periods}; }
ToneEntry rest(int periods) { return {EntryKind::rest, 0, periods}; }

TEST(MusicClock, RunsAt1193182Over2048Hertz) {
    EXPECT_EQ(period(1), Instant(1'716'419));
    EXPECT_EQ(period(32), Instant(54'925'402));  // one clock tick
    EXPECT_EQ(period(65'535), Instant(112'485'505'146));
    for (const std::int64_t index : {1LL, 2LL, 32LL, 33LL, 65'535LL, 1'193'181LL, 1'193'182LL, 1'193'183LL,
                                     10'000'000'000LL}) {
        EXPECT_EQ(music_clock::periods_in(period(index)), index);
        EXPECT_EQ(music_clock::periods_in(period(index) - 1ns), index - 1);
    }
}

TEST(MusicClock, UnitsAreOneAndAHalfPeriods) {
    EXPECT_EQ(music_clock::periods_for_units(1), 1);
    EXPECT_EQ(music_clock::periods_for_units(22), 33);
    EXPECT_EQ(music_clock::periods_for_units(33), 49);
    EXPECT_EQ(music_clock::periods_for_units(43'690), 65'535);
    EXPECT_EQ(music_clock::periods_for_units(65'535), 65'535);
}

// The whole tones as an output that schedules ahead reads them: rests and silent tones left out,
// a tone cut by emptying the queue ending where it was cut, tones that ended before `from` gone.
TEST(ToneQueue, ScheduledTonesAreTheHeardEntriesWithTheirInstants) {
    // One period of the music clock is 2048 / 1,193,182 s.
    const auto at = [](double periods) { return periods * 2048.0 / 1'193'182.0; };
    const auto seconds = [](Instant instant) { return std::chrono::duration<double>(instant).count(); };
    ToneQueue queue;
    ASSERT_TRUE(queue.try_push(tone(165, 42), 0ns));
    ASSERT_TRUE(queue.try_push(rest(6), 0ns));
    ASSERT_TRUE(queue.try_push(tone(0, 10), 0ns));
    ASSERT_TRUE(queue.try_push(tone(196, 42), 0ns));
    ASSERT_TRUE(queue.try_push(tone(247, 42), 0ns));
    const std::vector<ScheduledTone> tones = queue.tones_from(0ns);
    ASSERT_EQ(tones.size(), 3u);
    const struct {
        int frequency;
        double start, end;
    } expected[] = {{165, at(0), at(42)}, {196, at(58), at(100)}, {247, at(100), at(142)}};
    for (std::size_t i = 0; i < tones.size(); ++i) {
        EXPECT_EQ(tones[i].frequency, expected[i].frequency);
        EXPECT_NEAR(seconds(tones[i].start), expected[i].start, 1e-6) << i;
        EXPECT_NEAR(seconds(tones[i].end), expected[i].end, 1e-6) << i;
    }

    const Instant cut = tones[1].start + 5ms;
    queue.clear(cut);
    const std::vector<ScheduledTone> after_cut = queue.tones_from(tones[0].end);
    ASSERT_EQ(after_cut.size(), 1u);
    EXPECT_EQ(after_cut[0].frequency, 196);
    EXPECT_EQ(after_cut[0].end, cut);
    EXPECT_TRUE(queue.tones_from(cut).empty());
}

TEST(ToneQueue, PlaysEntriesBackToBackAndFallsSilentWhenEmpty) {
    ToneQueue queue;
    ASSERT_TRUE(queue.try_push(tone(400, 10), 0ns));
    ASSERT_TRUE(queue.try_push(rest(5), 0ns));
    ASSERT_TRUE(queue.try_push(tone(500, 10), 0ns));
    EXPECT_EQ(queue.frequency_at(period(9)), 400);
    EXPECT_EQ(queue.frequency_at(period(10)), 0);
    EXPECT_EQ(queue.frequency_at(period(15) - 1ns), 0);
    EXPECT_EQ(queue.frequency_at(period(15)), 500);
    EXPECT_EQ(queue.frequency_at(period(25) - 1ns), 500);
    EXPECT_EQ(queue.frequency_at(period(25)), 0);
    EXPECT_TRUE(queue.entries(period(25)).empty());
}

TEST(ToneQueue, CountsUnstartedTonesButNotRestsAndThePeriodsLeft) {
    ToneQueue queue;
    EXPECT_EQ(queue.counts(0ns).unstarted_tones, 0);
    EXPECT_EQ(queue.counts(0ns).periods_left, 0);
    queue.try_push(tone(400, 10), 0ns);
    queue.try_push(rest(5), 0ns);
    queue.try_push(tone(0, 10), 0ns);  // a silent tone counts as a tone
    queue.try_push(rest(5), 0ns);
    EXPECT_EQ(queue.counts(0ns).unstarted_tones, 1);
    EXPECT_EQ(queue.counts(0ns).periods_left, 10);
    EXPECT_EQ(queue.counts(period(9)).periods_left, 1);
    EXPECT_EQ(queue.counts(period(10)).unstarted_tones, 1);
    EXPECT_EQ(queue.counts(period(10)).periods_left, 5);
    EXPECT_EQ(queue.counts(period(15)).unstarted_tones, 0);
    EXPECT_EQ(queue.counts(period(15)).periods_left, 10);
}

TEST(ToneQueue, TheForegroundWaitEndsInTheLastPeriodOfTheLastTone) {
    ToneQueue queue;
    EXPECT_EQ(queue.foreground_wait_end(0ns), std::nullopt);
    queue.try_push(tone(400, 10), 0ns);
    EXPECT_EQ(queue.foreground_wait_end(0ns), period(9));
    EXPECT_EQ(queue.foreground_wait_end(period(9)), std::nullopt);
    // A tone queued in the last period of the one before it waits to start: the wait goes on.
    queue.try_push(rest(1), period(9));
    queue.try_push(tone(500, 10), period(9));
    queue.try_push(rest(4), period(9));
    EXPECT_EQ(queue.foreground_wait_end(period(9)), period(20));
    EXPECT_EQ(queue.foreground_wait_end(period(10)), period(20));  // the rest's only period
    EXPECT_EQ(queue.foreground_wait_end(period(20)), std::nullopt);
    // A rest playing on behind the last tone does not hold the wait beyond its last period.
    EXPECT_EQ(queue.foreground_wait_end(period(21)), period(24));
}

TEST(ToneQueue, Holds38EntriesAndTakesAnotherWhenThePlayingOneEnds) {
    ToneQueue queue;
    for (std::size_t i = 0; i < tone_queue_capacity; ++i) ASSERT_TRUE(queue.try_push(tone(400, 3), 0ns));
    EXPECT_FALSE(queue.try_push(tone(500, 3), 0ns));
    EXPECT_EQ(queue.room_at(period(2)), period(3));
    EXPECT_FALSE(queue.try_push(tone(500, 3), period(3) - 1ns));
    EXPECT_TRUE(queue.try_push(tone(500, 3), period(3)));
    EXPECT_EQ(queue.entries(period(3)).size(), tone_queue_capacity);
    EXPECT_EQ(queue.entries(period(3)).back(), tone(500, 3));
}

TEST(ToneQueue, MovesOnTheProgramsClockAndNeverBack) {
    ToneQueue queue;
    queue.try_push(tone(400, 10), 0ns);
    queue.try_push(tone(500, 10), 0ns);
    EXPECT_EQ(queue.counts(period(12)).periods_left, 8);
    EXPECT_EQ(queue.counts(period(5)).periods_left, 8);
    EXPECT_EQ(queue.entries(period(5)), std::vector{tone(500, 10)});
}

// The audio output renders a little behind or ahead of the program; it reads the schedule and
// changes nothing.
TEST(ToneQueue, TheAudioOutputReadsTheScheduleBehindOrAheadOfTheProgram) {
    ToneQueue queue;
    queue.try_push(tone(400, 10), 0ns);
    queue.try_push(tone(500, 10), 0ns);
    EXPECT_EQ(queue.frequency_at(period(15)), 500);  // ahead
    EXPECT_EQ(queue.frequency_at(period(20)), 0);
    EXPECT_EQ(queue.entries(0ns).size(), 2u);
    queue.counts(period(12));
    EXPECT_EQ(queue.frequency_at(period(5)), 400);  // behind: the first tone has ended
    EXPECT_EQ(queue.frequency_at(period(12)), 500);
    queue.counts(period(10) + 1s);
    EXPECT_EQ(queue.frequency_at(period(5)), 0);  // long forgotten
}

TEST(ToneQueue, EmptyingCutsThePlayingEntryShortForTheAudioOutputToo) {
    ToneQueue queue;
    queue.try_push(tone(400, 10), 0ns);
    queue.try_push(tone(500, 10), 0ns);
    queue.clear(period(4));
    EXPECT_EQ(queue.frequency_at(period(4) - 1ns), 400);
    EXPECT_EQ(queue.frequency_at(period(4)), 0);
    EXPECT_EQ(queue.frequency_at(period(12)), 0);
    EXPECT_TRUE(queue.entries(period(4)).empty());
}

// An audio output that renders ahead of the program has already made silence up to where it
// read; a tone queued then is placed after that, so that it is heard whole.
TEST(ToneQueue, ATonePlacedWhereTheAudioOutputHasNotReadYet) {
    ToneQueue queue;
    queue.keep_log();
    queue.try_push(tone(400, 10), 0ns);
    EXPECT_EQ(queue.frequency_at(period(5)), 400);
    queue.try_push(tone(500, 10), period(3));  // behind the first, not yet read
    EXPECT_EQ(queue.frequency_at(period(24)), 0);
    queue.try_push(tone(600, 10), period(12));  // the audio output has read silence up to 24
    EXPECT_EQ(queue.frequency_at(period(24)), 600);
    queue.clear(period(30));
    queue.try_push(tone(700, 10), period(31));  // idle and not yet read: from now
    const std::vector<PlayedEntry> played = queue.played(period(50));
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[1].start, period(10));
    EXPECT_EQ(played[2].start, period(24));
    EXPECT_EQ(played[3].start, period(31));
}

TEST(ToneQueue, AnEntryQueuedAfterSilenceStartsWhenQueued) {
    ToneQueue queue;
    queue.keep_log();
    queue.try_push(tone(400, 10), 0ns);
    queue.try_push(tone(500, 10), 1s);
    const std::vector<PlayedEntry> played = queue.played(2s);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].start, 0ns);
    EXPECT_EQ(played[0].end, period(10));
    EXPECT_EQ(played[1].start, 1s);
    EXPECT_EQ(played[1].end, 1s + period(10));
}

// A program back late from the wait for the tone before: the tone it meant for that tone's last
// period still follows it without a gap, unless the audio output has already played silence
// past the end; a tone meant for after the end, or queued without a wait, starts when queued.
TEST(ToneQueue, ATonePushedLateAfterAWaitFollowsTheOneBeforeIfItWasMeantTo) {
    const Instant late = period(10) + 20ms;
    const struct {
        const char* what;
        std::optional<Instant> meant_at;
        std::optional<Instant> audio_read;  // an instant the audio output asked about before
        Instant expected_start;
    } cases[] = {
        {"meant for the last period", period(9), std::nullopt, period(10)},
        {"meant for the very end", period(10), period(10) - 1ns, period(10)},
        {"not meant for any moment", std::nullopt, std::nullopt, late},
        {"meant for after the end", period(11), std::nullopt, late},
        {"the audio has played past the end", period(9), period(10) + 5ms, late},
    };
    for (const auto& c : cases) {
        ToneQueue queue;
        queue.keep_log();
        ASSERT_TRUE(queue.try_push(tone(400, 10), 0ns));
        if (c.audio_read) queue.span(*c.audio_read, *c.audio_read + 1ns);
        ASSERT_TRUE(queue.try_push(tone(500, 10), late, c.meant_at));
        const std::vector<PlayedEntry> played = queue.played(1s);
        ASSERT_EQ(played.size(), 2u) << c.what;
        EXPECT_EQ(played[1].start, c.expected_start) << c.what;
    }
}

// What the audio output reads in stretches: each entry up to its end, the silence between
// entries up to the next start, and idle once nothing ends after the instant asked about.
TEST(ToneQueue, SpansRunToTheNextChangeOfTheSound) {
    ToneQueue queue;
    ASSERT_TRUE(queue.try_push(tone(400, 10), 0ns));
    ASSERT_TRUE(queue.try_push(rest(5), 0ns));
    ASSERT_TRUE(queue.try_push(tone(500, 10), 0ns));
    const struct {
        Instant from, to;
        ToneSpan expected;
    } cases[] = {
        {0ns, 1s, {400, period(10), false}},
        {period(3), period(4), {400, period(4), false}},  // no further than asked
        {period(10), 1s, {0, period(15), false}},         // the rest
        {period(20), 1s, {500, period(25), false}},
        {period(25), 1s, {0, 1s, true}},
    };
    for (const auto& c : cases) {
        const ToneSpan span = queue.span(c.from, c.to);
        EXPECT_EQ(span.frequency, c.expected.frequency) << c.from.count();
        EXPECT_EQ(span.until, c.expected.until) << c.from.count();
        EXPECT_EQ(span.idle, c.expected.idle) << c.from.count();
    }
    // The audio output has played silence up to 1 s: a tone queued before that starts there.
    ASSERT_TRUE(queue.try_push(tone(600, 10), period(30)));
    const ToneSpan before = queue.span(period(30), 2s);
    EXPECT_EQ(before.frequency, 0);
    EXPECT_EQ(before.until, 1s);
    EXPECT_EQ(queue.span(1s, 2s).frequency, 600);
}

// The queue shared between a thread that queues and an audio thread that plays: run under
// ThreadSanitizer this shows that every access is guarded.
TEST(ToneQueue, TakesEntriesWhileAnotherThreadPlaysThem) {
    ToneQueue queue;
    queue.keep_log();
    const auto start = std::chrono::steady_clock::now();
    const auto clock = [start] { return Instant(std::chrono::steady_clock::now() - start); };
    std::atomic<bool> done = false;
    std::atomic<int> heard = 0;
    std::thread audio([&] {
        while (!done) {
            if (queue.frequency_at(clock()) != 0) ++heard;
        }
    });
    int queued = 0;
    while (queued < 400) {
        if (queue.try_push(queued % 2 == 0 ? tone(440, 1) : rest(1), clock())) ++queued;
        queue.counts(clock());
        queue.foreground_wait_end(clock());
    }
    while (!queue.entries(clock()).empty()) std::this_thread::sleep_for(1ms);
    done = true;
    audio.join();
    EXPECT_EQ(queue.played(clock()).size(), 400u);
    EXPECT_GT(heard.load(), 0);
}

class Tones : public testing::Test {
protected:
    Tones() { queue.keep_log(); }

    HeadlessHost host;
    Console console{host, "kvaplin"};
    ToneQueue& queue = dynamic_cast<ToneQueue&>(*host.sound());

    std::vector<ToneEntry> queued() { return queue.entries(host.now()); }
    // Everything queued so far, once it has played.
    std::vector<PlayedEntry> all_played() { return queue.played(host.now() + std::chrono::minutes(5)); }
};

TEST_F(Tones, FortyHertzForOneTickIs33PeriodsAndReturnsAtOnce) {
    console.play_tone(40, 1);
    EXPECT_EQ(host.now(), 0ns);
    EXPECT_EQ(queued(), std::vector{tone(40, 33)});
    EXPECT_EQ(queue.frequency_at(host.now()), 40);
}

struct DurationCase {
    float ticks;
    int periods;  // 0: nothing queued
};

TEST_F(Tones, DurationInTicksBecomesUnitsRoundedTiesToEvenThenPeriods) {
    const DurationCase cases[] = {
        {1, 33},
        {0.25f, 9},    // 5.5 units round to 6
        {0.75f, 24},   // 16.5 units round to 16
        {2, 66},
        {0.5f, 16},    // 11 units
        {1986, 65'535},  // 43,692 units: at most 65,535 periods
        {65'535, 65'535},
        {65'534.5f, 65'535},
        {0.02f, 0},    // 0.44 units: nothing happens
    };
    console.play_tune("mb");
    for (const DurationCase& duration : cases) {
        console.play_tone(400, duration.ticks);
        const std::vector<ToneEntry> expected =
            duration.periods == 0 ? std::vector<ToneEntry>{} : std::vector{tone(400, duration.periods)};
        EXPECT_EQ(queued(), expected) << duration.ticks << " ticks";
        console.play_tone(400, 0);
    }
}

TEST_F(Tones, ZeroHertzIsASilentToneAnd37HertzPlays) {
    console.play_tone(0, 1);
    EXPECT_EQ(queued(), std::vector{tone(0, 33)});
    EXPECT_EQ(queue.frequency_at(host.now()), 0);
    console.play_tone(37, 1);
    console.play_tone(32'767, 1);
    EXPECT_EQ(queued(), (std::vector{tone(37, 33), tone(32'767, 33)}));
}

struct RejectedTone {
    int frequency;
    float ticks;
};

TEST_F(Tones, RejectedTonesRaiseIllegalFunctionCallAndQueueNothing) {
    const RejectedTone cases[] = {
        {36, 1}, {1, 1}, {-1, 1}, {32'768, 1},
        {400, -1}, {400, -0.001f}, {400, 65'535.5f}, {400, 65'536},
        {400, std::numeric_limits<float>::quiet_NaN()}, {400, std::numeric_limits<float>::infinity()},
    };
    console.play_tune("mb");
    console.play_tone(400, 10);
    for (const RejectedTone& rejected : cases) {
        try {
            console.play_tone(rejected.frequency, rejected.ticks);
            ADD_FAILURE() << rejected.frequency << " Hz for " << rejected.ticks << " ticks was accepted";
        } catch (const FatalError& error) {
            EXPECT_EQ(error.what(), message::illegal_function_call);
        }
        EXPECT_EQ(queued(), std::vector{tone(400, 330)}) << rejected.frequency << " Hz, " << rejected.ticks;
    }
}

TEST_F(Tones, DurationZeroEmptiesTheQueueAtOnce) {
    console.play_tune("mb o2 l4 cdefg");
    host.sleep_until(period(100));
    console.play_tone(1234, 0);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(queue.frequency_at(host.now()), 0);
    const std::vector<PlayedEntry> played = all_played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].entry.frequency, 262);
    EXPECT_EQ(played[0].end, period(100));
}

TEST_F(Tones, TheSecondOfTwoTonesReturnsWhenTheFirstHasPlayed) {
    console.play_tone(400, 1);
    console.play_tone(500, 1);
    EXPECT_GE(host.now(), period(32));
    EXPECT_LT(host.now(), period(33));  // within the first tone's last period
    const std::vector<PlayedEntry> played = all_played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].start, played[0].end);
    EXPECT_EQ(played[1].start, period(33));
}

TEST_F(Tones, TheMedkitsThreeTonesPlayBackToBackAndTheGameGoesOnDuringTheLast) {
    std::vector<Instant> returned;
    for (const int frequency : {1800, 2000, 2200}) {
        console.play_tone(frequency, 1);
        returned.push_back(host.now());
    }
    // Each call after the first returns in the last period of the tone before it.
    EXPECT_EQ(returned, (std::vector<Instant>{0ns, period(32), period(65)}));
    const std::vector<PlayedEntry> played = all_played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].entry, tone(1800, 33));
    EXPECT_EQ(played[1].entry, tone(2000, 33));
    EXPECT_EQ(played[2].entry, tone(2200, 33));
    EXPECT_EQ(played[1].start, played[0].end);
    EXPECT_EQ(played[2].start, played[1].end);
    EXPECT_EQ(played[2].end, period(99));  // about 170 ms
    EXPECT_NEAR((std::chrono::duration<double, std::milli>(played[2].end).count()), 170, 0.5);
}

TEST_F(Tones, ATuneReturnsInTheLastPeriodOfItsLastToneAndItsRestRunsOn) {
    console.play_tune("o1l24eeggbbggeeggeee");
    // 15 notes of 42 tone and 6 rest periods: the last tone plays periods 672 to 713.
    EXPECT_GE(host.now(), period(713));
    EXPECT_LT(host.now(), period(714));
    EXPECT_EQ(queued(), (std::vector{tone(165, 42), rest(6)}));
    const std::vector<PlayedEntry> played = all_played();
    ASSERT_EQ(played.size(), 30u);
    EXPECT_EQ(played.back().end, period(720));  // about 1.24 s
}

TEST_F(Tones, AFortyNoteTuneOverrunsTheQueueAndReturnsAfterItsLastTone) {
    std::size_t most_queued = 0;
    host.set_sleep_observer([&](Instant now) { most_queued = std::max(most_queued, queue.entries(now).size()); });
    std::string tune = "o2l16";
    for (int note = 0; note < 40; ++note) tune += "cdefgab"[note % 7];
    console.play_tune(tune);
    // 80 entries: each note 50 units, a tone of 64 periods and a rest of 9.
    EXPECT_EQ(most_queued, tone_queue_capacity);
    // The last tone plays periods 2847 to 2910.
    EXPECT_GE(host.now(), period(2910));
    EXPECT_LT(host.now(), period(2911));
    const std::vector<PlayedEntry> played = all_played();
    ASSERT_EQ(played.size(), 80u);
    for (std::size_t i = 1; i < played.size(); ++i) EXPECT_EQ(played[i].start, played[i - 1].end) << i;
    EXPECT_EQ(played[78].entry, tone(392, 64));  // the 40th note, a G
    EXPECT_EQ(played.back().end, period(40 * 73));
}

TEST_F(Tones, WaitingForTheSoundKeepsCollectingKeys) {
    host.press_at(100ms, "a");
    console.play_tune("o1l24eeggbbggeeggeee");
    EXPECT_EQ(console.poll_key(), "a");
}

TEST_F(Tones, TheBreakKeyEndsATuneThatIsPlaying) {
    host.break_after(100ms);
    EXPECT_THROW(console.play_tune("o1l24eeggbbggeeggeee"), BreakKey);
    EXPECT_LT(host.now(), 200ms);
}

TEST_F(Tones, ControlCode7BeepsWithoutWaiting) {
    console.set_graphics_mode();
    console.play_tone(400, 1);
    console.print_text("\a\a", LineEnd::no);
    EXPECT_EQ(host.now(), 0ns);
    EXPECT_EQ(queued(), (std::vector{tone(400, 33), tone(800, 146), tone(800, 146)}));
    EXPECT_NEAR((std::chrono::duration<double>(period(146)).count()), 0.25, 0.001);
}

// The game's thread queues and waits on the virtual clock while an audio thread plays the queue
// at the instants the program has reached.
TEST_F(Tones, AnAudioThreadPlaysWhileTheProgramQueuesAndWaits) {
    std::atomic<std::int64_t> reached = 0;
    host.set_sleep_observer([&](Instant now) { reached = now.count(); });
    std::atomic<bool> done = false;
    ToneSource& source = *host.sound();
    std::thread audio([&] {
        while (!done) source.frequency_at(Instant(reached.load()));
    });
    for (int round = 0; round < 20; ++round) {
        console.play_tune("t255 l64 cdefgab o5 cdefgab o4 ms cdefgab mn");
        console.play_tone(1800, 1);
        console.play_tone(2000, 1);
    }
    done = true;
    audio.join();
    EXPECT_EQ(all_played().size(), 20u * (21 + 7 + 2));
}

}  // namespace
}  // namespace console
