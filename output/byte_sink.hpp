// Where the bytes of a file or of the console go: a stream of the system's, or memory. Every
// writer of the model writes through one, so that it runs the same wherever its bytes end up.
#pragma once

#include <cstddef>
#include <string>

namespace qbv {

class ByteSink {
public:
    ByteSink() = default;
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;
    virtual ~ByteSink() = default;

    // Writes all of data; 0, or the errno value of what stopped it.
    virtual int write(const char* data, std::size_t size) = 0;
    // Hands on what was written to where it goes; 0, or the errno value of what stopped it.
    virtual int flush() { return 0; }
};

// How a line ends in the bytes kept: as written, or each LF as CR LF, as a Windows text file.
enum class LineEnds { lf, crlf };

// The bytes kept in memory, for a face that offers them whole: the page's files and console.
class MemorySink : public ByteSink {
public:
    explicit MemorySink(LineEnds ends = LineEnds::lf) : ends_(ends) {}

    int write(const char* data, std::size_t size) override {
        if (ends_ == LineEnds::lf) {
            bytes_.append(data, size);
            return 0;
        }
        for (std::size_t k = 0; k < size; ++k) {
            if (data[k] == '\n') {
                bytes_ += '\r';
            }
            bytes_ += data[k];
        }
        return 0;
    }
    const std::string& bytes() const { return bytes_; }

private:
    LineEnds ends_;
    std::string bytes_;
};

}  // namespace qbv
