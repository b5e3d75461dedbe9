#include "output/sd_file.hpp"

#include <utility>

#include "chemistry/formula.hpp"
#include "failure/failure.hpp"
#include "output/text_sink.hpp"

namespace qbv {

namespace {

// The end of a record: an SD file may hold many molecules, one after another.
constexpr std::string_view kRecordEnd = "$$$$";

}  // namespace

SdFile::SdFile(ByteSink& sink, const Crown& crown, std::string name)
    : sink_(sink),
      name_(std::move(name)),
      molecule_(molecule_name(crown)),
      formula_(tally_of(crown).formula()),
      record_(sink, crown, name_) {}

void SdFile::finish() {
    record_.finish();
    // Each data item: its name in angle brackets on a header line, its value, and an empty line.
    TextSink out(sink_);
    for (const auto& [item, value] :
         {std::pair<std::string_view, std::string_view>{"NAME", molecule_},
          {"FORMULA", formula_}}) {
        out.text("> <");
        out.text(item);
        out.text(">\n");
        out.text(value.substr(0, TextSink::kMaxReserve));
        out.text("\n\n");
    }
    out.text(kRecordEnd);
    out.text("\n");
    out.flush();
    if (out.failed()) {
        throw cannot("write", name_, out.error());
    }
}

}  // namespace qbv
