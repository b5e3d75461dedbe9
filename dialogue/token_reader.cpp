#include "dialogue/token_reader.hpp"

#include "failure/failure.hpp"

namespace qbv {

namespace {

bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The byte-order marks a text editor may start a file with. [bytes]
constexpr unsigned char kUtf8Mark[] = {0xef, 0xbb, 0xbf};
constexpr unsigned char kUtf16LittleEndianMark[] = {0xff, 0xfe};
constexpr unsigned char kUtf16BigEndianMark[] = {0xfe, 0xff};
bool is_ascii_character(int c) {
    return c > 0 && c <= 0x7f;
}

[[noreturn]] void refuse_utf16(std::string_view order, std::string_view first_bytes) {
    throw Failure("standard input is UTF-16 " + std::string(order) + " text (it begins " +
                  quoted_token(first_bytes) + "); save the answers file as UTF-8 or ANSI");
}

}  // namespace

TokenReader::TokenReader(ByteSource& in, Tokens tokens) : in_(in), tokens_(tokens) {}

void TokenReader::skip_byte_order_mark() {
    const int first = get();
    if (first == ByteSource::kEnd) {
        return;
    }
    const int second = get();
    std::string start(1, static_cast<char>(first));
    if (second != ByteSource::kEnd) {
        start += static_cast<char>(second);
    }
    const auto starts_with = [&start](const auto& mark) {
        return start.size() == 2 && static_cast<unsigned char>(start[0]) == mark[0] &&
               static_cast<unsigned char>(start[1]) == mark[1];
    };
    if (starts_with(kUtf16LittleEndianMark) || (is_ascii_character(first) && second == 0)) {
        refuse_utf16("LE", start);
    }
    if (starts_with(kUtf16BigEndianMark) || (first == 0 && is_ascii_character(second))) {
        refuse_utf16("BE", start);
    }
    if (starts_with(kUtf8Mark)) {
        const int third = get();
        if (third == kUtf8Mark[2]) {
            return;
        }
        if (third != ByteSource::kEnd) {
            start += static_cast<char>(third);
        }
    }
    ahead_ = start + ahead_;
}

Read TokenReader::next(Token& token, std::size_t limit, std::size_t keep) {
    token = Token{};
    if (!pending_.empty()) {
        token.text = pending_.substr(0, keep);
        token.cut = pending_.size() > limit;
        pending_.clear();
        return Read::token;
    }
    int c = get();
    for (; c != ByteSource::kEnd && is_space(c); c = get()) {
        if (c == '\n') {
            // A line typed with more after it, as in a paste, does not wait: it draws no call.
            if (!line_has_token_ && on_empty_line_ && ahead_.empty() && !in_.ready()) {
                on_empty_line_();
            }
            line_has_token_ = false;
        }
        if (++blanks_ > kMaxAnswerBytes) {
            return Read::blank_only;
        }
    }
    blanks_ = 0;
    if (c == ByteSource::kEnd) {
        return Read::end;
    }
    line_has_token_ = true;
    if (tokens_ == Tokens::lines) {
        return next_line(token, c, limit, keep);
    }
    for (std::size_t size = 0; c != ByteSource::kEnd && !is_space(c); c = get(), ++size) {
        if (size == limit) {
            // The byte past the limit goes back, so that what is unread is all the rest.
            ahead_.insert(ahead_.begin(), static_cast<char>(c));
            token.cut = true;
            return Read::token;
        }
        if (size < keep) {
            token.text += static_cast<char>(c);
        }
    }
    // The blank that ended the token is the first of those before the next one.
    blanks_ = c == ByteSource::kEnd ? 0 : 1;
    line_has_token_ = c != '\n';
    return Read::token;
}

Read TokenReader::next_line(Token& token, int c, std::size_t limit, std::size_t keep) {
    // The blanks inside the line are kept, those at its end dropped.
    std::string line;
    std::size_t size = 0;
    for (; c != ByteSource::kEnd && c != '\n'; c = get(), ++size) {
        if (size == limit) {
            ahead_.insert(ahead_.begin(), static_cast<char>(c));
            token.cut = true;
            break;
        }
        if (size < keep) {
            line += static_cast<char>(c);
        }
    }
    if (!token.cut) {
        line.erase(line.find_last_not_of(" \t\v\f\r") + 1);
    }
    token.text = line;
    blanks_ = 0;
    line_has_token_ = c != '\n';
    return Read::token;
}

void TokenReader::unread(std::string tail) {
    pending_ = std::move(tail);
}

void TokenReader::skip_line() {
    pending_.clear();
    blanks_ = 0;
    line_has_token_ = false;
    const std::size_t line_end = ahead_.find('\n');
    if (line_end != std::string::npos) {
        ahead_.erase(0, line_end + 1);
        return;
    }
    ahead_.clear();
    for (int c = last_; c != '\n' && c != ByteSource::kEnd;) {
        c = get_from_input();
    }
}

int TokenReader::get() {
    if (!ahead_.empty()) {
        const auto c = static_cast<unsigned char>(ahead_.front());
        ahead_.erase(0, 1);
        return c;
    }
    return get_from_input();
}

int TokenReader::get_from_input() {
    last_ = in_.next();
    // The end of the input typed at the start of a line (Ctrl-D) begins no line on the screen.
    if (last_ != ByteSource::kEnd) {
        if (at_line_start_) {
            ++lines_started_;
        }
        at_line_start_ = last_ == '\n';
    }
    return last_;
}

}  // namespace qbv
