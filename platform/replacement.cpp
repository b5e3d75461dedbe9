// The replacement's steps that read the same on every system: what is checked before the
// unfinished file is made and before it takes the target's place, and the order of the steps.
#include "platform/replacement.hpp"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/shared.hpp"
#include "platform/streams.hpp"
#include "platform/sweep.hpp"

namespace qbv::platform {

namespace {

bool is_written_straight(FileKind kind) {
    return kind == FileKind::pipe || kind == FileKind::other;
}

// Walks path into resolution, as far as the walk itself and the shared-folder rules allow.
Outcome walk(const std::string& path, Resolution& resolution) {
    if (const int error_number = resolve(path, resolution)) {
        return {Step::walk, error_number};
    }
    if (resolution.refusal != SharedRefusal::none) {
        return {Step::shared, 0};
    }
    return {};
}

// Whether a file that is already there may be replaced, as a plain create would allow it: not a
// folder, and writable by this process.
Outcome check_replaceable(const Resolution& where) {
    if (where.kind == FileKind::directory) {
        return {Step::target, EISDIR};
    }
    if (where.kind == FileKind::regular) {
        if (const int error_number = check_writable(where)) {
            return {Step::target, error_number};
        }
    }
    return {};
}

}  // namespace

Replacement::~Replacement() {
    discard();
    let_go(now_);
    let_go(where_);
}

Outcome Replacement::open(const std::string& path) {
    path_ = path;
    if (const Outcome walked = walk(path_, where_); walked.step != Step::none) {
        return walked;
    }
    if (writes_straight()) {
        // A device, a pipe or a socket: there is nothing to replace, only to write to.
        return {};
    }
    if (const Outcome replaceable = check_replaceable(where_); replaceable.step != Step::none) {
        return replaceable;
    }
    if (where_.name.size() > longest_target_name(where_)) {
        return {Step::length, ENAMETOOLONG};
    }
    if (const int error_number = check_folder_writable(where_)) {
        return {Step::folder, error_number};
    }
    if (const int error_number = create_unfinished()) {
        return {Step::create, error_number};
    }
    return {};
}

bool Replacement::writes_straight() const {
    return is_written_straight(where_.kind);
}

Outcome Replacement::commit() {
    if (const int error_number = close_stream(stream_)) {
        return {Step::write, error_number};
    }
    // What is replaced is decided now, not when the file was opened: the name may have become a
    // folder, a read-only file, a pipe, or a link (or no longer one) while the run waited for
    // its answers. The steps then act in the folder held from the start, which the walk now must
    // find at the same place.
    walked_again_ = true;
    if (const Outcome walked = walk(path_, now_); walked.step != Step::none) {
        return walked;
    }
    if (is_written_straight(now_.kind)) {
        return {Step::became, 0};
    }
    if (const Outcome replaceable = check_replaceable(now_); replaceable.step != Step::none) {
        return replaceable;
    }
    if (now_.landing != where_.landing) {
        // Nothing can be named in a folder that was removed, as the system says; a path that
        // now leads elsewhere, or no longer reaches the folder held, has changed.
        return now_.landing.empty() && folder_removed(where_) ? Outcome{Step::rename, ENOENT}
                                                              : Outcome{Step::changed, 0};
    }
    const std::vector<Leftover> leftovers = find_leftovers(where_);
    if (const int error_number = give_mode()) {
        return {Step::mode, error_number};
    }
    if (const Outcome placed = put_in_place(); placed.step != Step::none) {
        return placed;
    }
    let_go(now_);
    release();
    remove_leftovers(where_, leftovers);
    return {};
}

int Replacement::check_folder(const std::string& path, std::string& folder_name) {
    Resolution where;
    int error_number = 0;
    if (resolve(path, where) == 0 && !is_written_straight(where.kind)) {
        error_number = check_folder_writable(where);
        folder_name = where.folder_name;
    }
    let_go(where);
    return error_number;
}

bool Replacement::name_too_long(const std::string& path, std::string& target,
                                std::size_t& name_bytes, std::size_t& longest) {
    Resolution where;
    bool too_long = false;
    if (resolve(path, where) == 0 && !is_written_straight(where.kind) && !where.landing.empty()) {
        longest = longest_target_name(where);
        name_bytes = where.name.size();
        too_long = name_bytes > longest;
        target = where.target;
    }
    let_go(where);
    return too_long;
}

std::size_t Replacement::longest_target_name(const Resolution& where) {
    const std::size_t longest = longest_name(where);
    const std::size_t added = new_hidden_name(where.name).size() - where.name.size();
    return longest > added ? longest - added : 0;
}

void Replacement::discard() {
    if (stream_ != nullptr) {
        (void)std::fclose(stream_);
        stream_ = nullptr;
    }
    remove_hidden_name();
    release();
}

}  // namespace qbv::platform
