// The coordinate file: one text line per atom, symbol then x, y and z in ångström, no header;
// and the writer that puts the walk of a crown into it, each bridge's trace onto the console.
#pragma once

#include <string>
#include <string_view>

#include "geometry/crown.hpp"
#include "geometry/point.hpp"
#include "output/byte_sink.hpp"
#include "output/element_symbol.hpp"
#include "output/height_texts.hpp"
#include "output/record_line.hpp"
#include "output/text_sink.hpp"
#include "output/trace.hpp"

namespace qbv {

// The records, written into a byte sink through a buffer of their own.
class CoordinateFile {
public:
    // Writes into sink, which messages name as name.
    CoordinateFile(ByteSink& sink, std::string name);

    // Appends the record's line, "symbol \tx \ty \tz \n", with each number in "%f" form.
    // Throws Failure when the file cannot be written.
    void write(const AtomRecord& record) {
        write_record(sink_, heights_, record);
        if (sink_.failed()) {
            fail_write(sink_.error());
        }
    }
    // Appends the lines of two atoms of one symbol, first then second, and tells where their x
    // and y went: valid until the next record is written.
    void write_pair(const ElementSymbol& symbol, const Point3& first, const Point3& second,
                    PlaneText& first_text, PlaneText& second_text);
    // Appends text as it stands, such as a header before the records. Throws Failure.
    void text(std::string_view text);
    // Hands every record written so far to the sink. Throws Failure when it cannot be written.
    void flush();

private:
    [[noreturn]] void fail_write(int error_number) const;

    std::string name_;
    TextSink sink_;
    HeightTexts heights_;
};

// The walk of a crown into the coordinate file, and each bridge's trace onto the console, whose x
// and y of the carbons are copied from the file's texts.
struct RecordWriter {
    CoordinateFile& file;
    TextSink& console;

    void metal(std::string_view symbol) { file.write({symbol, Point3{0.0, 0.0, 0.0}}); }
    void oxygen(const Point3& position) { file.write({kOxygen, position}); }
    void bridge(const CrownBridge& bridge) {
        PlaneText texts[2];
        file.write_pair(ElementSymbol(kCarbon), bridge.first_carbon(), bridge.second_carbon(),
                        texts[0], texts[1]);
        const PlaneText& cm = texts[bridge.closing ? 1 : 0];
        const PlaneText& cn = texts[bridge.closing ? 0 : 1];
        write_trace(console, bridge.carbons, bridge.hydrogens, cm, cn);
        for (const Point3& hydrogen : bridge.hydrogens.H) {
            file.write({kHydrogen, hydrogen});
        }
    }
};

}  // namespace qbv
