/*
 * Reads, writes and replays recordings of a program's inputs, and compares the data files named in
 * a recording with those present now. Reading passes the text through a line reader that numbers
 * the lines and sums their CRC-32, and takes header, inputs and end line in that order, raising
 * RecordingError at the first fault. Writing keeps the same running time and checksum, so that its
 * gaps and its end line agree with what the reader works out. Inputs are recorded until finish(),
 * which the destructor calls if it has not been called. Replay walks the parsed lines with peek()
 * and advance().
 */
#include "console/recording_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>

namespace console {

namespace {

using std::chrono::milliseconds;

constexpr std::string_view inputs_line = "inputs";
constexpr std::int64_t longest_gap_ms = 4'000'000'000;  // about 46 days between two inputs
constexpr std::int32_t hundredths_per_day = 24 * 3600 * 100;
// Used in both directions: the writer looks up the word by its value, the reader the value by its
// word. A word therefore has to occur once, and changing one makes existing files with the old
// word unreadable.
constexpr std::array end_words{
    std::pair{RecordingEnd::program_end, std::string_view("end")},
    std::pair{RecordingEnd::window_closed, std::string_view("closed")},
    std::pair{RecordingEnd::break_key, std::string_view("break")},
    std::pair{RecordingEnd::fatal_error, std::string_view("fatal")},
    std::pair{RecordingEnd::replay_stopped, std::string_view("stopped")},
    std::pair{RecordingEnd::replay_finished, std::string_view("finished")},
    std::pair{RecordingEnd::cut, std::string_view("cut")},
    std::pair{RecordingEnd::aborted, std::string_view("aborted")},
};

// Continues a CRC-32 from the value given. zlib's sum starts from 0, which is why the running sums
// here begin with 0. Feeding a text in pieces gives the same value as feeding it whole.
std::uint32_t crc_of(std::uint32_t crc, std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Bytes from 33 to 126 stand for themselves, except '%'; every other byte is %XX.
std::string encoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        // The percent sign has to be escaped as well, or a text holding "%41" would come back as
        // "A"; it is written %2541. Escaping blanks keeps a text in one token, and escaping line
        // feeds keeps it on one line.
        if (byte > 32 && byte < 127 && byte != '%') {
            out += character;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

std::string hex8(std::uint32_t value) {
    // Room for eight digits and the NUL that snprintf adds. 255 becomes 000000ff; the leading
    // zeros matter, since the reader wants eight characters.
    std::array<char, 9> text{};
    std::snprintf(text.data(), text.size(), "%08x", value);
    return text.data();
}

[[noreturn]] void refuse(std::size_t line_number, std::string_view what) {
    throw RecordingError("line " + std::to_string(line_number) + ": " + std::string(what));
}

int hex_digit(char character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

// The reverse of encoded(), but a little wider: an escape for a byte that needs none, such as %41,
// is read too. Escapes with lower-case digits, cut-off escapes and raw bytes outside 33 to 126
// refuse the token.
std::optional<std::string> decoded(std::string_view token) {
    std::string out;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const auto byte = static_cast<unsigned char>(token[i]);
        if (byte == '%') {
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
    // Ten characters hold at most 9999999999, so the 64-bit conversion below cannot overflow. The
    // empty token refused here is what remains of a clock change or a wait that is a bare sign.
    if (token.empty() || token.size() > 10 || (token.size() > 1 && token.front() == '0')) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc{} || end != token.data() + token.size() || value < 0 || value > highest) return std::nullopt;
    return value;
}

// Splits a line at single blanks; an empty token (two blanks, or one at either end) is refused.
std::optional<std::vector<std::string_view>> tokens_of(std::string_view line) {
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

// Two shapes pass: one byte that is not NUL, or NUL and a second byte. An empty text fails both
// tests, and so does "ab".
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
        // Taken before this line joins the sum. On the end line it is thus the checksum of the
        // lines above, the value that finish() wrote there.
        crc_before_ = crc_;
        const std::string_view line = text_.substr(position_, feed - position_);
        // Includes the line feed, hence the + 1; the writer's strings end in one and are summed
        // with it.
        crc_ = crc_of(crc_, text_.substr(position_, feed + 1 - position_));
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
    // Numbers up to a million are still read, so a file in a later format gets the message that
    // names its version.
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
        const auto [end, error] = std::from_chars(crc_text.data(), crc_text.data() + crc_text.size(), crc, 16);
        // The checksum must be exactly eight digits: "ff" converts without error but is refused
        // for its length, and "12345xyz" because the conversion stops after the 5.
        if (!file_name || file_name->empty() || !size || crc_text.size() != 8 || error != std::errc{} ||
            end != crc_text.data() + crc_text.size()) {
            refuse(lines.number(), "a data file line is badly formed");
        }
        // With >= a repeated name is refused along with a wrong order, so the names that come out
        // rise strictly. data_files sorts by the same comparison.
        if (!header.files.empty() && header.files.back().name >= *file_name) {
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
    for (;;) {
        const std::string_view text = lines.next("its end line");
        const auto tokens = tokens_of(text);
        if (!tokens) refuse(lines.number(), "badly formed");
        const std::string_view kind = (*tokens)[0];
        // An end line has no gap, so it leaves before the checks that follow.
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
                const auto polls = plain_number((*tokens)[2], 4'000'000'000);
                const auto span = plain_number((*tokens)[3], longest_gap_ms);
                // A single poll has the short form, so a count of 1 is refused here.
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
                seconds = plain_number(negative ? value.substr(1) : value, 32768);
                if (seconds && negative) seconds = -*seconds;
                // Of the magnitudes up to 32768, the top one is valid only with a minus sign:
                // "-32768" is read, "32768" is not.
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
                // A change needs a reading to start from, so the first c line of a recording has
                // to carry the plain value.
                if (!last_clock) refuse(lines.number(), "the first clock reading must be whole, not a change");
                const auto change = plain_number(value.substr(1), hundredths_per_day);
                if (change) hundredths = *last_clock + (value.front() == '-' ? -*change : *change);
            } else {
                hundredths = plain_number(value, hundredths_per_day);
            }
            // plain_number lets 8640000 itself through, and a sum may leave the day at either end,
            // so both limits are tested here.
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
        // A line without a run has a span of 0, so this is its own time. For a run it is the time
        // of the last poll, from which the writer counts its next gap.
        last_at = line.first.at + line.span;
        out.push_back(std::move(line));
    }
}

}  // namespace

std::string_view recording_end_word(RecordingEnd how) {
    for (const auto& [end, word] : end_words) {
        if (end == how) return word;
    }
    // Falls back to a word the reader knows, so that the end line can still be read when a value
    // is not in the table.
    return "aborted";
}

// The size and the magic word are tested before a line is split off, so a foreign file without a
// line feed is called not a recording rather than incomplete.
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
    if (end[2] != hex8(lines.crc_before_last())) {
        throw RecordingError("the recording is damaged: its checksum does not match its lines");
    }
    // Comes last and names the line after the end line, the first that should not be there.
    if (!lines.at_end()) refuse(lines.number() + 1, "text follows the end line");
    return recording;
}

Recording read_recording(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RecordingError("cannot be read");
    std::string text;
    std::array<char, 65536> buffer{};
    // The last block is usually short: read() then reports failure but gcount() is above zero, so
    // its bytes are still appended. The next round reads nothing and ends the loop.
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
        text.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
        if (text.size() > recording_size_limit) throw RecordingError("too large for a recording");
    }
    if (in.bad()) throw RecordingError("cannot be read");
    return parse_recording(text);
}

// Writing.

RecordingWriter::RecordingWriter(const RecordingHeader& header) {
    std::string start = std::string(recording_magic) + " " + std::to_string(recording_format_version) + "\n";
    start += "program " + encoded(header.program) + " " + encoded(header.version) + "\n";
    start += "options";
    for (const std::string& option : header.options) start += " " + encoded(option);
    start += "\n";
    for (const DataFile& file : header.files) {
        start += "file " + encoded(file.name) + " " + std::to_string(file.size) + " " + hex8(file.crc32) + "\n";
    }
    start += std::string(inputs_line) + "\n";
    write_line(start);
}

RecordingWriter::RecordingWriter(const std::filesystem::path& path, const RecordingHeader& header)
    : RecordingWriter(header) {
    // Set before the open. From here on write_line sees a path, so if opening fails and the
    // destructor runs finish(), nothing more goes into text_.
    path_ = path;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        throw RecordingError(path.string() + ": " + std::error_code(errno, std::generic_category()).message());
    }
    // The header went into memory before the file was open.
    const std::string header_text = std::move(text_);
    text_.clear();
    // fputs stops at a NUL, which the header cannot contain, as encoded() writes it as %00.
    // write_line is not used here because crc_ already counts these bytes.
    if (std::fputs(header_text.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        std::fclose(file_);
        file_ = nullptr;
        throw RecordingError(path.string() + ": cannot be written");
    }
}

RecordingWriter::~RecordingWriter() {
    if (!finished_) finish(RecordingEnd::aborted);
}

void RecordingWriter::write_line(const std::string& line) {
    crc_ = crc_of(crc_, line);
    if (!failure_.empty()) return;
    if (file_ == nullptr) {
        // Memory is used only by a writer made without a path; one with a path but no open file
        // drops the line.
        if (path_.empty()) text_ += line;
        return;
    }
    if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        // The message is built before fclose, which may change errno. Once it is set, later lines
        // are dropped at the test above.
        failure_ = path_.string() + ": " + std::error_code(errno, std::generic_category()).message();
        std::fclose(file_);
        file_ = nullptr;
    }
}

void RecordingWriter::write_pending_polls() {
    if (pending_polls_ == 0) return;
    // After an input at 900, polls at 1000, 1050 and 1100 become "e 100 3 100"; a single poll at
    // 1000 is "e 100".
    std::string line = "e " + std::to_string((pending_first_ - last_at_).count());
    if (pending_polls_ > 1) {
        line += " " + std::to_string(pending_polls_) + " " + std::to_string((pending_last_ - pending_first_).count());
    }
    write_line(line + "\n");
    // Moves the time base to the last poll held, matching last_at in read_inputs; the next line's
    // gap is taken from here.
    last_at_ = pending_last_;
    pending_polls_ = 0;
}

void RecordingWriter::record(const RecordedInput& input) {
    if (finished_) return;
    // A gap has no sign in the file, so a time that goes back is raised to the latest one seen.
    // After an input at 500, one stamped 480 is recorded at 500 with a gap of 0.
    const milliseconds at = std::max(input.at, pending_polls_ > 0 ? pending_last_ : last_at_);
    if (input.kind == RecordedInput::Kind::no_key) {
        if (pending_polls_ == 0) pending_first_ = at;
        pending_last_ = at;
        ++pending_polls_;
        return;
    }
    // Has to come before the gap is worked out, because it moves last_at_, and before the new line
    // is written, to keep the inputs in order.
    write_pending_polls();
    std::string line(1, static_cast<char>(input.kind));
    line += " " + std::to_string((at - last_at_).count());
    switch (input.kind) {
    case RecordedInput::Kind::key: line += " " + encoded(input.key); break;
    case RecordedInput::Kind::wait: line += " " + std::to_string(input.wait_seconds); break;
    case RecordedInput::Kind::clock: {
        const std::int32_t value = input.clock_hundredths;
        if (last_clock_) {
            // A clock that goes from 8639999 to 4 is written as -8639995, which the reader adds
            // back to reach 4.
            const std::int32_t change = value - *last_clock_;
            line += change < 0 ? " -" + std::to_string(-change) : " +" + std::to_string(change);
        } else {
            line += " " + std::to_string(value);
        }
        last_clock_ = value;
        break;
    }
    case RecordedInput::Kind::no_key:
    case RecordedInput::Kind::break_key: break;
    }
    write_line(line + "\n");
    last_at_ = at;
}

void RecordingWriter::finish(RecordingEnd how) {
    if (finished_) return;
    write_pending_polls();
    finished_ = true;
    // Reads crc_ after the held polls are written and before the end line is, which is the sum
    // that crc_before_last() gives the reader.
    const std::string end = "end " + std::string(recording_end_word(how)) + " " + hex8(crc_) + "\n";
    write_line(end);
    if (file_ != nullptr) {
        // Writing may fail as late as the close, so its result counts too; an earlier failure is
        // kept, being the first.
        if (std::fclose(file_) != 0 && failure_.empty()) {
            failure_ = path_.string() + ": " + std::error_code(errno, std::generic_category()).message();
        }
        file_ = nullptr;
    }
}

// Replaying.

const RecordedInput* RecordingReplay::peek() {
    if (line_ >= recording_.lines.size()) return nullptr;
    const RecordingLine& line = recording_.lines[line_];
    // Copied afresh on each call, so the shift below does not add up when peek() is repeated, and
    // the recording stays as parsed. The pointer returned shows the new input after the next call.
    current_ = line.first;
    if (line.count > 1) {
        // With count 4 and span 90 the polls fall at 0, 30, 60 and 90; with span 100 the integer
        // division gives 0, 33, 66 and 100.
        current_.at += milliseconds(line.span.count() * within_line_ / (line.count - 1));
    }
    return &current_;
}

void RecordingReplay::advance() {
    if (line_ >= recording_.lines.size()) return;
    // within_line_ runs from 0 to count - 1 and starts again at 0 for the next line.
    if (++within_line_ >= recording_.lines[line_].count) {
        within_line_ = 0;
        ++line_;
    }
}

std::string RecordingReplay::where() const {
    if (line_ >= recording_.lines.size()) return "the end of the recording";
    return "line " + std::to_string(recording_.lines[line_].line_number);
}

// Data files.

std::vector<DataFile> data_files(const std::filesystem::path& directory, const std::vector<std::string>& extensions) {
    namespace fs = std::filesystem;
    std::vector<DataFile> files;
    std::error_code error;
    // Errors end the loop instead of raising: a directory that cannot be opened gives an empty
    // list.
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const bool wanted = std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
            // The name has to be longer than the extension, so a file called just ".ur" is not
            // taken.
            return name.size() > extension.size() && name.ends_with(extension);
        });
        std::error_code status_error;
        if (!wanted || !entry->is_regular_file(status_error)) continue;
        std::ifstream in(entry->path(), std::ios::binary);
        if (!in) continue;
        DataFile file{name, 0, 0};
        std::array<char, 65536> buffer{};
        while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
            const auto count = static_cast<std::size_t>(in.gcount());
            file.crc32 = crc_of(file.crc32, std::string_view(buffer.data(), count));
            file.size += count;
        }
        if (file.size > 0) files.push_back(std::move(file));
    }
    // A directory is listed in no fixed order, and read_header refuses a recording whose file
    // names do not rise.
    std::sort(files.begin(), files.end(), [](const DataFile& a, const DataFile& b) { return a.name < b.name; });
    return files;
}

std::vector<std::string> data_file_differences(const std::vector<DataFile>& recorded, const std::vector<DataFile>& now) {
    std::map<std::string, const DataFile*> present;
    for (const DataFile& file : now) present[file.name] = &file;
    std::vector<std::string> differences;
    for (const DataFile& file : recorded) {
        const auto found = present.find(file.name);
        if (found == present.end()) {
            differences.push_back(file.name + " is missing or empty; the recording was made with it");
        } else {
            if (!(*found->second == file)) differences.push_back(file.name + " differs from the one the recording was made with");
            // What has been matched is removed, so the entries left at the end are those the
            // recording does not name. Recorded A and B against present B and C reports A as
            // missing and leaves C.
            present.erase(found);
        }
    }
    for (const auto& [name, file] : present) {
        differences.push_back(name + " was missing or empty when the recording was made");
    }
    return differences;
}

}  // namespace console
