// The model as an SD file, the form databases and most chemistry programs take a molecule in:
// the MOL file's record, with the molecule's name and formula as data items after it, and the
// record's end.
#pragma once

#include <string>
#include <string_view>

#include "geometry/crown.hpp"
#include "geometry/point.hpp"
#include "output/byte_sink.hpp"
#include "output/mol_file.hpp"

namespace qbv {

class SdFile {
public:
    // Starts the file of crown in sink, which messages name as name.
    SdFile(ByteSink& sink, const Crown& crown, std::string name);

    // The walk's visitor: each atom as it is built, into the record.
    void metal(std::string_view symbol) { record_.metal(symbol); }
    void oxygen(const Point3& position) { record_.oxygen(position); }
    void bridge(const CrownBridge& bridge) { record_.bridge(bridge); }

    // The bonds, the data items and the record's end, all of it handed to the sink. Throws
    // Failure when the sink cannot be written.
    void finish();

private:
    ByteSink& sink_;
    std::string name_;
    std::string molecule_;  // the molecule's name, and its formula in Hill order
    std::string formula_;
    MolFile record_;
};

}  // namespace qbv
