// Preloaded into the real qbv (LD_PRELOAD) to stand for a disk that fails at the very last
// moment: fclose closes every stream as usual, but reports an input/output error for the hidden
// file a model is written to before it takes the place of 001.xyz.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

using Close = int (*)(std::FILE*);

// Whether the stream writes to a file named .001.xyz.* (as /proc tells the name of its fd).
bool writes_the_model(std::FILE* stream) {
    char fd_link[64];
    std::snprintf(fd_link, sizeof fd_link, "/proc/self/fd/%d", fileno(stream));
    char name[4096];
    const ssize_t length = readlink(fd_link, name, sizeof name - 1);
    if (length <= 0) {
        return false;
    }
    name[length] = '\0';
    const char* base = std::strrchr(name, '/');
    return base != nullptr && std::strncmp(base + 1, ".001.xyz.", 9) == 0;
}

}  // namespace

extern "C" int fclose(std::FILE* stream) {
    static const auto real_fclose = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "fclose"));
    const bool model = writes_the_model(stream);
    const int status = real_fclose(stream);
    if (model) {
        errno = EIO;
        return EOF;
    }
    return status;
}
