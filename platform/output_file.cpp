// What reads the same on every system: the hidden names of unfinished files, and the order of an
// output file's steps from the walk to its place.
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <random>

#include "platform/faults.hpp"
#include "platform/shared.hpp"

namespace qbv::platform {

namespace {
// What follows the target's name in every hidden name qbv gives: a mark no other program puts
// there, so that only qbv's own files are ever taken for its leftovers.
constexpr std::string_view kMark = "qbv-";
// The ending of a hidden name: eight of these digits, or six of the letters and digits of
// mkstemp's template. [characters]
constexpr std::string_view kHex = "0123456789abcdef";
constexpr std::size_t kHexDigits = 8;
constexpr std::string_view kNameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kNameLetterChars = 6;
#ifdef _WIN32
constexpr std::string_view kFolderEnds = "/\\:";
#else
constexpr std::string_view kFolderEnds = "/";
#endif

std::uint32_t random_bits() {
#ifndef _WIN32
    // The system's own source; where it has none or a sandbox refuses it, the C++ library's.
    std::uint32_t bits = 0;
    if (injected_failure(Call::entropy) == 0 && getentropy(&bits, sizeof bits) == 0) {
        return bits;
    }
#endif
    static std::random_device entropy;
    return static_cast<std::uint32_t>(entropy());
}

bool is_written_straight(FileKind kind) {
    return kind == FileKind::pipe || kind == FileKind::other;
}

// Whether what is at the place may be replaced as a plain create would allow it: not a folder, and
// for a file, writable by this process.
Refusal replaceable(const Place& place) {
    const int error_number = place.kind == FileKind::directory ? EISDIR
                             : place.kind == FileKind::regular ? check_writable(place)
                                                               : 0;
    return error_number == 0 ? Refusal{} : Refusal{Step::target, error_number};
}
}  // namespace

int error_or_io() {
    return errno != 0 ? errno : EIO;
}

std::string folder_prefix(const std::string& name) {
    const std::size_t end = name.find_last_of(kFolderEnds);
    return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

std::string hidden_stem(const std::string& target) {
    const std::string prefix = folder_prefix(target);
    return prefix + "." + target.substr(prefix.size()) + "." + std::string(kMark);
}

std::string new_hidden_name(const std::string& target) {
    std::string name = hidden_stem(target);
    std::uint32_t bits = random_bits();
    for (std::size_t digit = 0; digit < kHexDigits; ++digit, bits >>= 4) {
        name += kHex[bits & 0xfU];
    }
    return name;
}

bool is_hidden_name_of(std::string_view entry, std::string_view base) {
    const std::string stem = hidden_stem(std::string(base));
    if (entry.size() <= stem.size() || entry.substr(0, stem.size()) != stem) {
        return false;
    }
    const std::string_view ending = entry.substr(stem.size());
    return (ending.size() == kHexDigits &&
            ending.find_first_not_of(kHex) == std::string_view::npos) ||
           (ending.size() == kNameLetterChars &&
            ending.find_first_not_of(kNameLetters) == std::string_view::npos);
}

void DiscardUnfinished::operator()(Unfinished* file) const {
    delete file;
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)), walked_(walk(path_, place_)) {}

Refusal OutputFile::refusal_before_asking() const {
    return walked_ || is_written_straight(place_.kind) ? Refusal{} : room_for_a_hidden_name(place_);
}

Refusal OutputFile::folder_refusal() const {
    return walked_ || is_written_straight(place_.kind) ? Refusal{} : folder_writable(place_);
}

Refusal OutputFile::open() {
    if (Refusal refused = walked_ ? walked_ : shared_rule(place_)) {
        return refused;
    }
    std::FILE* opened = nullptr;
    if (is_written_straight(place_.kind)) {
        // A device, a pipe or a socket: nothing to replace, only to write to.
        Refusal refused = open_straight(place_, opened);
        stream_.reset(opened);
        return refused;
    }
    if (Refusal refused = replaceable(place_); refused || (refused = folder_writable(place_))) {
        return refused;
    }
    const int injected = injected_failure(Call::create);  // a test build's, for the creation's own
    const int error_number =
        injected != 0 ? injected : create_unfinished(place_, unfinished_, opened);
    stream_.reset(opened);
    return error_number == 0 ? Refusal{} : Refusal{Step::create, error_number};
}

Refusal OutputFile::commit() {
    // The last write's error or the close's; a test build's failure stands for fclose's own.
    errno = 0;
    const bool closed = std::fclose(stream_.release()) == 0;
    errno = closed ? injected_failure(Call::close) : errno;
    if (!closed || errno != 0) {
        return {Step::write, output_error()};
    }
    if (!unfinished_) {
        return {};  // written straight: nothing to put in place
    }
    // What is replaced is decided now, not at open: while the run waited for its answers the name
    // may have become a folder, a read-only file, a pipe, or a link (or no longer one).
    Place now;
    Refusal refused = walk(path_, now);
    if (refused || (refused = shared_rule(now))) {
        return refused;
    }
    if (is_written_straight(now.kind)) {
        return now.kind == FileKind::pipe ? Step::became_pipe : Step::became_device;
    }
    if ((refused = replaceable(now)) || (refused = moved_since(now, place_))) {
        return refused;
    }
    const std::vector<Leftover> leftovers = find_leftovers(place_);
    if (const int error_number = give_mode(*unfinished_, now)) {
        return {Step::mode, error_number};
    }
    if (Refusal placed = put_in_place(*unfinished_, now)) {
        return placed;
    }
    unfinished_.reset();
    remove_leftovers(place_, leftovers);
    return {};
}

}  // namespace qbv::platform
