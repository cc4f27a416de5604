// Reading a recording: strict, line by line, refusing anything that is not a whole, undamaged
// recording in this format before any of it is used.
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <optional>
#include <system_error>

#include "console/compression/crc32.h"
#include "console/files/whole_file.h"
#include "console/recording/recording_file.h"
#include "console/recording/recording_text.h"

namespace console {

namespace {

using std::chrono::milliseconds;
using namespace recording_text;

// Ten digits, the most that plain_number takes. The same limit holds for the span of a run of
// empty polls, and it keeps the sum of a running time, a gap and a span far inside 64 bits.
constexpr std::int64_t longest_gap_ms = 4'000'000'000;  // about 46 days between two inputs
constexpr std::int32_t hundredths_per_day = 24 * 3600 * 100;

[[noreturn]] void refuse(std::size_t line_number, std::string_view what) {
    throw RecordingError("line " + std::to_string(line_number) + ": " + std::string(what));
}

int hex_digit(char character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

// Undoes encoded(). A blank or a control byte cannot stand in a token as itself, so "a b" has to
// arrive as a%20b; a raw byte outside 33 to 126 refuses the whole token.
std::optional<std::string> decoded(std::string_view token) {
    std::string out;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const auto byte = static_cast<unsigned char>(token[i]);
        if (byte == '%') {
            // Both digits have to lie inside the token: in "x%2" the percent sign is at 1, and 1 +
            // 2 reaches the size 3, so the token is refused before token[i + 2] is read.
            if (i + 2 >= token.size()) return std::nullopt;
            const int high = hex_digit(token[i + 1]);
            const int low = hex_digit(token[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (byte > 32 && byte < 127) {
            out += token[i];
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// A whole number in plain decimal digits, without a sign or leading zeros.
std::optional<std::int64_t> plain_number(std::string_view token, std::int64_t highest) {
    // The length is checked before the conversion, so at most ten characters reach from_chars and
    // the value cannot overflow 64 bits. "0" is taken, "007" is not.
    if (token.empty() || token.size() > 10 || (token.size() > 1 && token.front() == '0')) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // from_chars stops at the first character that is no digit and still reports success, so "12x"
    // is caught by the end pointer alone. It would also read "-5", which the test for a value
    // below zero turns away.
    if (error != std::errc{} || end != token.data() + token.size() || value < 0 || value > highest) return std::nullopt;
    return value;
}

// Splits a line at single blanks; an empty token (two blanks, or one at either end) is refused.
std::optional<std::vector<std::string_view>> tokens_of(std::string_view line) {
    // The tokens are views into the caller's text, not copies, and hold only while that text
    // lives. On success there is at least one and none is empty, which is why callers use [0] and
    // front() without a check.
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', start);
        const std::string_view token = line.substr(start, blank == std::string_view::npos ? line.npos : blank - start);
        if (token.empty()) return std::nullopt;
        tokens.push_back(token);
        if (blank == std::string_view::npos) return tokens;
        start = blank + 1;
    }
}

// A key is either one byte other than NUL, or a NUL followed by one more byte. In the file the
// second sort begins with %00, so %00H decodes to two bytes and passes, while a lone %00 does not.
bool valid_key_text(std::string_view text) {
    if (text.size() == 1) return text.front() != '\0';
    return text.size() == 2 && text.front() == '\0';
}

// Reads the text line by line, keeping each line's number and the checksum of what came before.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    // The next line without its line feed; raises when the text ends first.
    std::string_view next(std::string_view missing) {
        if (position_ >= text_.size()) {
            throw RecordingError("the recording is incomplete: it ends before " + std::string(missing) +
                                 " (was the program that wrote it killed?)");
        }
        const std::size_t feed = text_.find('\n', position_);
        if (feed == std::string_view::npos) {
            throw RecordingError("the recording is incomplete: its last line has no line end");
        }
        // Kept before the line is added, because the end line carries the checksum of the lines
        // above it and cannot include itself.
        crc_before_ = crc_;
        const std::string_view line = text_.substr(position_, feed - position_);
        // The line feed counts too, as the writer sums its lines with theirs. Passing crc_ back in
        // continues the sum, so it covers the text from its first byte up to here.
        crc_ = compression::crc32_of(text_.substr(position_, feed + 1 - position_), crc_);
        position_ = feed + 1;
        ++number_;
        if (line.find('\r') != std::string_view::npos) refuse(number_, "holds a carriage return; recordings have line feeds only");
        return line;
    }
    std::size_t number() const { return number_; }
    std::uint32_t crc_before_last() const { return crc_before_; }
    bool at_end() const { return position_ >= text_.size(); }

private:
    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t number_ = 0;
    std::uint32_t crc_ = 0;
    std::uint32_t crc_before_ = 0;
};

void read_first_line(LineReader& lines) {
    const std::string_view first = lines.next("its first line");
    const auto tokens = tokens_of(first);
    if (!tokens || tokens->front() != recording_magic) {
        throw RecordingError("not a recording: it does not start with " + std::string(recording_magic));
    }
    // A token count other than two leaves this empty, so a first line with an extra word is
    // refused as well. The version is settled before the header is read, so a file in another
    // layout is not judged by the rules of this one.
    const auto version = tokens->size() == 2 ? plain_number((*tokens)[1], 1'000'000) : std::nullopt;
    if (!version) refuse(1, "the format version is missing or not a number");
    if (*version != recording_format_version) {
        throw RecordingError("the recording is in format version " + std::to_string(*version) +
                             "; this program reads version " + std::to_string(recording_format_version));
    }
}

RecordingHeader read_header(LineReader& lines) {
    RecordingHeader header;
    const auto program = tokens_of(lines.next("the program line"));
    if (!program || program->size() != 3 || (*program)[0] != "program") refuse(lines.number(), "expected: program NAME VERSION");
    const auto name = decoded((*program)[1]);
    const auto version = decoded((*program)[2]);
    if (!name || !version) refuse(lines.number(), "the program's name or version is badly encoded");
    header.program = *name;
    header.version = *version;

    const auto options = tokens_of(lines.next("the options line"));
    if (!options || (*options)[0] != "options") refuse(lines.number(), "expected: options [OPTION]...");
    for (std::size_t i = 1; i < options->size(); ++i) {
        const auto option = decoded((*options)[i]);
        if (!option) refuse(lines.number(), "an option is badly encoded");
        header.options.push_back(*option);
    }

    for (;;) {
        const std::string_view line = lines.next("the inputs line");
        if (line == inputs_line) break;
        const auto file = tokens_of(line);
        if (!file || file->size() != 4 || (*file)[0] != "file") refuse(lines.number(), "expected: file NAME SIZE CRC32, or inputs");
        const auto file_name = decoded((*file)[1]);
        const auto size = plain_number((*file)[2], std::int64_t{1} << 40);
        std::uint32_t crc = 0;
        const std::string_view crc_text = (*file)[3];
        // from_chars takes hexadecimal digits in either case and stops quietly at a foreign
        // character. The tests below, for a length of 8 and for the end pointer, are what make
        // sure the whole token was a checksum.
        const auto [end, error] = std::from_chars(crc_text.data(), crc_text.data() + crc_text.size(), crc, 16);
        if (!file_name || file_name->empty() || !size || crc_text.size() != 8 || error != std::errc{} ||
            end != crc_text.data() + crc_text.size()) {
            refuse(lines.number(), "a data file line is badly formed");
        }
        // Looking at the name just before is enough to find repeats: in A, B, A the second A fails
        // the order test below instead.
        if (!header.files.empty() && header.files.back().name == *file_name) {
            refuse(lines.number(), "the data file " + std::string((*file)[1]) + " is named twice");
        }
        if (!header.files.empty() && header.files.back().name > *file_name) {
            refuse(lines.number(), "the data files are not in order of their names");
        }
        header.files.push_back({*file_name, static_cast<std::uint64_t>(*size), crc});
    }
    return header;
}

// Parses the lines of the inputs until the end line, which it returns as tokens.
std::vector<std::string_view> read_inputs(LineReader& lines, std::vector<RecordingLine>& out) {
    milliseconds last_at{0};
    std::optional<std::int32_t> last_clock;
    std::int64_t polls = 0;
    for (;;) {
        const std::string_view text = lines.next("its end line");
        const auto tokens = tokens_of(text);
        if (!tokens) refuse(lines.number(), "badly formed");
        const std::string_view kind = (*tokens)[0];
        // Tested before the length and gap checks, which an end line would fail. Its other tokens
        // are left for parse_recording to check.
        if (kind == "end") return *tokens;
        if (kind.size() != 1 || tokens->size() < 2) refuse(lines.number(), "not an input");
        const auto gap = plain_number((*tokens)[1], longest_gap_ms);
        if (!gap) refuse(lines.number(), "the time since the input before is not a number of milliseconds");

        RecordingLine line;
        line.line_number = lines.number();
        line.first.at = last_at + milliseconds(*gap);
        const std::size_t count = tokens->size();
        switch (kind.front()) {
        case 'k': {
            const auto key = count == 3 ? decoded((*tokens)[2]) : std::nullopt;
            if (!key || !valid_key_text(*key)) refuse(lines.number(), "a key poll needs one key text");
            line.first.kind = RecordedInput::Kind::key;
            line.first.key = *key;
            break;
        }
        case 'e': {
            line.first.kind = RecordedInput::Kind::no_key;
            if (count == 4) {
                // This polls belongs to one line and hides the running total of the same name
                // outside. 4,000,000,000 still fits the 32-bit count. A count below 2 is refused,
                // because a single poll is written without count and span.
                const auto polls = plain_number((*tokens)[2], 4'000'000'000);
                const auto span = plain_number((*tokens)[3], longest_gap_ms);
                if (!polls || *polls < 2 || !span) refuse(lines.number(), "a run of empty polls needs a count from 2 and a span");
                line.count = static_cast<std::uint32_t>(*polls);
                line.span = milliseconds(*span);
            } else if (count != 2) {
                refuse(lines.number(), "expected: e TIME [COUNT SPAN]");
            }
            break;
        }
        case 'w': {
            std::optional<std::int64_t> seconds;
            if (count == 3) {
                const std::string_view value = (*tokens)[2];
                const bool negative = value.front() == '-';
                // The magnitude may be 32768 so that -32768 can be read; a positive 32768 is
                // dropped afterwards, which leaves -32768 to 32767.
                seconds = plain_number(negative ? value.substr(1) : value, 32768);
                if (seconds && negative) seconds = -*seconds;
                if (seconds && *seconds > 32767) seconds.reset();
            }
            if (!seconds) refuse(lines.number(), "a wait needs its seconds");
            line.first.kind = RecordedInput::Kind::wait;
            line.first.wait_seconds = static_cast<int>(*seconds);
            break;
        }
        case 'c': {
            if (count != 3) refuse(lines.number(), "a clock reading needs its value");
            const std::string_view value = (*tokens)[2];
            std::optional<std::int64_t> hundredths;
            if (value.front() == '+' || value.front() == '-') {
                if (!last_clock) refuse(lines.number(), "the first clock reading must be whole, not a change");
                const auto change = plain_number(value.substr(1), hundredths_per_day);
                // A change is added to the reading before: after 8639990, the text -8639985 gives
                // 5, a clock that has passed midnight. A bare sign leaves no digits, so hundredths
                // stays empty and the line is refused.
                if (change) hundredths = *last_clock + (value.front() == '-' ? -*change : *change);
            } else {
                hundredths = plain_number(value, hundredths_per_day);
            }
            // A change can lead out of the day at either end, for example +20 after 8639990, so
            // the range is tested on the sum and not on the token.
            if (!hundredths || *hundredths < 0 || *hundredths >= hundredths_per_day) {
                refuse(lines.number(), "the clock reading is not a time of day in hundredths of a second");
            }
            line.first.kind = RecordedInput::Kind::clock;
            line.first.clock_hundredths = static_cast<std::int32_t>(*hundredths);
            last_clock = line.first.clock_hundredths;
            break;
        }
        case 'b':
            if (count != 2) refuse(lines.number(), "expected: b TIME");
            line.first.kind = RecordedInput::Kind::break_key;
            break;
        default: refuse(lines.number(), "not an input");
        }
        // The next gap counts from the last poll of a run, not the first. With the time at 1000,
        // "e 50 3 100" puts polls at 1050, 1100 and 1150, and the next line counts from 1150.
        last_at = line.first.at + line.span;
        if (line.first.kind == RecordedInput::Kind::key || line.first.kind == RecordedInput::Kind::no_key) {
            polls += line.count;
        }
        // Tested line by line, so the recording is refused at the input that goes over the limit;
        // exactly 24 hours is still accepted.
        if (last_at.count() > recording_time_limit_ms) refuse(lines.number(), "the recording is longer than 24 hours");
        if (polls > recording_poll_limit) {
            refuse(lines.number(), "the recording holds more key polls than " + std::to_string(recording_poll_limit) +
                                       ", one a millisecond for 24 hours");
        }
        out.push_back(std::move(line));
    }
}

}  // namespace

// Works in file order: first line, header, inputs, end line. A damaged byte is therefore often
// reported as a bad line before the checksum is reached. The caller gets a Recording only once the
// checksum and the end of the text have been checked as well.
Recording parse_recording(std::string_view text) {
    if (text.size() > recording_size_limit) throw RecordingError("too large for a recording");
    if (text.empty()) throw RecordingError("empty, not a recording");
    // A foreign file is named as such, whatever its bytes hold.
    if (!text.starts_with(recording_magic) ||
        (text.size() > recording_magic.size() && text[recording_magic.size()] != ' ' &&
         text[recording_magic.size()] != '\n')) {
        throw RecordingError("not a recording: it does not start with " + std::string(recording_magic));
    }
    LineReader lines(text);
    read_first_line(lines);
    Recording recording;
    recording.header = read_header(lines);
    const std::vector<std::string_view> end = read_inputs(lines, recording.lines);
    if (end.size() != 3) refuse(lines.number(), "expected: end HOW CRC32");
    const auto word = std::find_if(end_words.begin(), end_words.end(), [&](const auto& pair) { return pair.second == end[1]; });
    if (word == end_words.end()) refuse(lines.number(), "the end line does not say how the program ended");
    recording.end = word->first;
    // Compared as text, so this checksum must have eight lower-case digits, unlike those of the
    // data files, which may use capitals. The sum covers everything above the end line, the first
    // line included.
    if (end[2] != hex8(lines.crc_before_last())) {
        throw RecordingError("the recording is damaged: its checksum does not match its lines");
    }
    if (!lines.at_end()) refuse(lines.number() + 1, "text follows the end line");
    return recording;
}

Recording read_recording(const std::filesystem::path& path) {
    std::optional<std::string> text;
    try {
        // One byte beyond the limit is asked for, so that a file that is too long shows as a text
        // above the limit, while one of exactly the limit is still parsed.
        text = files::read_file_start(path, recording_size_limit + 1, files::Keeping::in_place);
    } catch (const files::FileError& error) {
        throw RecordingError("cannot be read: " + error.reason());
    }
    if (!text) throw RecordingError("cannot be read: " + files::reason_text(ENOENT));
    if (text->size() > recording_size_limit) throw RecordingError("too large for a recording");
    return parse_recording(*text);
}

}  // namespace console
