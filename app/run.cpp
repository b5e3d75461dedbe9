#include "app/run.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "geometry/bridge.hpp"
#include "geometry/closing.hpp"
#include "geometry/hydrogens.hpp"
#include "geometry/ring.hpp"
#include "output/coordinate_file.hpp"
#include "output/failure.hpp"
#include "output/text_sink.hpp"

namespace qbv {

namespace {

constexpr std::string_view kBanner =
    "**************************************************** \n"
    "*****     Quillanbresomvatrix(QBV) ver1.22     ***** \n"
    "**************************************************** \n";
constexpr std::string_view kCountPrompt = "Enter Number of oxygen:";
constexpr std::string_view kMetalPrompt = "Center Metal?\tYes/No:";
constexpr std::string_view kSymbolPrompt = "Enter center Metal(Na,Ca,K etc...):";

// Longest count token read: far more than any way of writing a number up to a million. [bytes]
constexpr std::size_t kCountTokenChars = 255;
// Longest answer to the metal question kept; only its first character decides. [bytes]
constexpr std::size_t kAnswerChars = 255;

struct Token {
    std::string text;  // at most the capacity asked for
    bool cut;          // the token was longer and its rest was skipped
};

// White-space-delimited tokens, as "%s" reads them in the C locale. The unread tail of a token
// can be handed back, to become the next token, as happens when a number is followed directly
// by letters ("4yes").
class TokenReader {
public:
    explicit TokenReader(std::FILE* in) : in_(in) {}

    std::optional<Token> next(std::size_t capacity) {
        if (!pending_.empty()) {
            Token token{pending_.substr(0, capacity), pending_.size() > capacity};
            pending_.clear();
            return token;
        }
        int c = get();
        while (c != EOF && is_space(c)) {
            c = get();
        }
        if (c == EOF) {
            return std::nullopt;
        }
        Token token{{}, false};
        for (; c != EOF && !is_space(c); c = get()) {
            if (token.text.size() < capacity) {
                token.text += static_cast<char>(c);
            } else {
                token.cut = true;
            }
        }
        return token;
    }

    void unread(std::string tail) { pending_ = std::move(tail); }

private:
    static bool is_space(int c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    int get() {
        errno = 0;
        const int c = std::fgetc(in_);
        if (c == EOF && std::ferror(in_) != 0) {
            throw Failure("cannot read standard input: " + reason(errno));
        }
        return c;
    }

    std::FILE* in_;
    std::string pending_;
};

[[noreturn]] void refuse_count(const std::string& got) {
    throw Failure("the number of oxygens must be greater than 1 and at most 1000000, got " + got);
}

// The count as the "%f" conversion reads it into a single-precision real. Whatever of the token
// is not part of the number is left for the next answer.
float read_count(TokenReader& reader) {
    const std::optional<Token> token = reader.next(kCountTokenChars);
    if (!token) {
        refuse_count("end of input");
    }
    if (token->cut) {
        refuse_count(quoted_token(token->text));
    }
    float count = 0.0F;
    int used = 0;
    if (std::sscanf(token->text.c_str(), "%f%n", &count, &used) != 1) {
        refuse_count(quoted_token(token->text));
    }
    const auto number_chars = static_cast<std::size_t>(used);
    if (!count_in_range(count)) {
        refuse_count(quoted_token(token->text.substr(0, number_chars)));
    }
    reader.unread(token->text.substr(number_chars));
    return count;
}

bool read_wants_metal(TokenReader& reader) {
    const std::optional<Token> answer = reader.next(kAnswerChars);
    if (!answer) {
        throw Failure("the metal question needs an answer (y... for a metal, anything else for "
                      "none), got end of input");
    }
    // Only a lower-case y asks for a metal; "Y" and "Yes" do not.
    return answer->text[0] == 'y';
}

bool is_printable_symbol(const std::string& symbol) {
    for (const char c : symbol) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

std::string read_symbol(TokenReader& reader) {
    const std::string accepted = "the metal symbol must be 1 to 3 printable characters, got ";
    // Read further than a symbol may go, so that a refusal shows what was typed.
    const std::optional<Token> token = reader.next(kMaxQuotedBytes + 1);
    if (!token) {
        throw Failure(accepted + "end of input");
    }
    if (token->text.size() > kMaxSymbolChars || !is_printable_symbol(token->text)) {
        throw Failure(accepted + quoted_token(token->text));
    }
    return token->text;
}

// The two trace lines of a bridge: each carbon's y and x, then its azimuth, in radians.
void print_trace(TextSink& console, const BridgeCarbons& carbons, const BridgeHydrogens& h) {
    console.text("yCm=");
    console.fixed(carbons.Cm.y);
    console.text(" \txCm=");
    console.fixed(carbons.Cm.x);
    console.text(" \tomega=");
    console.fixed(h.omega);
    console.text(" \nyCn=");
    console.fixed(carbons.Cn.y);
    console.text(" \txCn=");
    console.fixed(carbons.Cn.x);
    console.text(" \tchi=");
    console.fixed(h.chi);
    console.text(" \n");
}

enum class CarbonOrder { loop, closing };

// A whole bridge: its two carbon records (Cm first in the loop, Cn first when closing the ring),
// the trace, and the four hydrogen records.
void write_bridge(CoordinateFile& file, TextSink& console, const BridgeCarbons& carbons,
                  const HydrogenArms& arms, CarbonOrder order) {
    const bool loop = order == CarbonOrder::loop;
    file.write({"C", loop ? carbons.Cm : carbons.Cn});
    file.write({"C", loop ? carbons.Cn : carbons.Cm});
    const BridgeHydrogens h = bridge_hydrogens(carbons, arms);
    print_trace(console, carbons, h);
    for (const Point3& hydrogen : h.H) {
        file.write({"H", hydrogen});
    }
}

// The dialogue, then every record of the model in order, with the trace of each bridge.
void build_model(std::FILE* in, TextSink& console, const std::string& path) {
    TokenReader reader(in);

    console.text(kBanner);
    console.text(kCountPrompt);
    console.flush();
    const float count = read_count(reader);
    const double c = count;

    CoordinateFile file(path);

    console.text(kMetalPrompt);
    console.flush();
    if (read_wants_metal(reader)) {
        console.text(kSymbolPrompt);
        console.flush();
        const std::string symbol = read_symbol(reader);
        console.text(symbol);
        file.write({symbol, {0.0, 0.0, 0.0}});
    }

    // Every pass of the ring loop would compute the same step and radius from the same count,
    // and the bridge's previous oxygen is the one written in the pass before: all computed once.
    const double theta = step_angle(c);
    const double radius = ring_radius(theta);
    const HydrogenArms loop_arms = hydrogen_arms(H_TILT_LOOP, H_SPREAD_LOOP);
    Point3 previous{};
    for (int i = 1; static_cast<double>(i) <= c; ++i) {
        const Point3 oxygen = ring_point(static_cast<double>(i), theta, radius);
        file.write({"O", oxygen});
        if (i >= 2) {
            write_bridge(file, console, bridge_carbons(previous, oxygen), loop_arms,
                         CarbonOrder::loop);
        }
        previous = oxygen;
    }
    write_bridge(file, console, closing_carbons(c, radius),
                 hydrogen_arms(H_TILT_CLOSE, H_SPREAD_CLOSE), CarbonOrder::closing);
    file.close();
}

}  // namespace

bool count_in_range(float count) {
    return std::isfinite(count) && count > 1.0F && count <= kMaxOxygens;
}

void run(std::FILE* in, std::FILE* console_stream, const std::string& path) {
    TextSink console(console_stream);
    try {
        build_model(in, console, path);
    } catch (...) {
        // What the console was shown up to the failure still reaches it, before the message.
        console.flush();
        throw;
    }
    console.flush();
    if (console.failed()) {
        throw Failure("cannot write to standard output: " + reason(console.error()));
    }
}

}  // namespace qbv
