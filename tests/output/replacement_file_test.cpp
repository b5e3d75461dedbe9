#include "output/replacement_file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#endif

#include "failure/failure.hpp"
#include "platform/faults.hpp"
#include "platform/platform.hpp"
#include "support/files.hpp"

namespace qbv {
namespace {

namespace fs = std::filesystem;
using platform::Call;
using test::names_in;
using test::read_bytes;
using test::ScratchDir;
using test::text_mode;

const std::string kEarlier = "earlier\n";
const std::string kModel = "O \t1.000000 \t2.000000 \t0.000000 \n";

// A replacement file for path, walked and made, as a run makes it once the count is read.
ReplacementFile opened(std::string path) {
    ReplacementFile file(std::move(path));
    (void)file.open();
    return file;
}

void write(const ReplacementFile& file, const std::string& text) {
    ASSERT_GE(std::fputs(text.c_str(), file.stream()), 0);
}

// The message of the Failure that action throws, or "" when it throws none.
template <typename Action>
std::string failure_of(Action action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "";
}

// Makes one system call fail for the length of a test.
class Injected {
public:
    Injected(Call call, int error_number) : call_(call) {
        platform::inject_failure(call, error_number);
    }
    Injected(const Injected&) = delete;
    Injected& operator=(const Injected&) = delete;
    ~Injected() { platform::inject_failure(call_, 0); }

private:
    Call call_;
};

TEST(ReplacementFile, ReplacesAnEarlierFileOnlyWhenCommitted) {
    ScratchDir dir;
    test::write_bytes(dir / "001.xyz", "an earlier model, much longer than the new one\n");
    {
        ReplacementFile file = opened((dir / "001.xyz").string());
        write(file, kModel);
        ASSERT_EQ(std::fflush(file.stream()), 0);
        EXPECT_EQ(read_bytes(dir / "001.xyz"), "an earlier model, much longer than the new one\n");
        file.commit();
    }
    EXPECT_EQ(read_bytes(dir / "001.xyz"), text_mode(kModel));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
}

TEST(ReplacementFile, UncommittedLeavesTheEarlierFileAndNothingElse) {
    for (const bool earlier : {true, false}) {
        ScratchDir dir;
        if (earlier) {
            test::write_bytes(dir / "001.xyz", kEarlier);
        }
        {
            ReplacementFile file = opened((dir / "001.xyz").string());
            write(file, kModel);
        }
        EXPECT_EQ(names_in(dir.path()),
                  earlier ? std::vector<std::string>{"001.xyz"} : std::vector<std::string>{});
        if (earlier) {
            EXPECT_EQ(read_bytes(dir / "001.xyz"), kEarlier);
        }
    }
}

TEST(ReplacementFile, MissingFolderIsReportedWithTheFileName) {
    ScratchDir dir;
    const std::string path = (dir / "no-such-folder" / "001.xyz").string();
    EXPECT_EQ(failure_of([&] { ReplacementFile file = opened(path); }),
              "cannot create a temporary file beside '" + path + "': no such file or directory");
}

TEST(ReplacementFile, FolderInThePlaceOfTheFileIsRefused) {
    ScratchDir dir;
    fs::create_directory(dir / "001.xyz");
    const std::string path = (dir / "001.xyz").string();
    EXPECT_EQ(failure_of([&] { ReplacementFile file = opened(path); }),
              "cannot create '" + path + "': is a directory");
    EXPECT_TRUE(fs::is_directory(dir / "001.xyz"));
}

// Each call that completes the file, made to fail: the earlier model stays exactly as it was, and
// nothing else is left in the folder, on every platform.
TEST(ReplacementFile, EachFailingStepLeavesTheEarlierModelAndNothingElse) {
    struct Case {
        Call call;
        const char* message;
    };
    const Case cases[] = {
        {Call::create, "cannot create a temporary file beside '001.xyz': permission denied"},
        {Call::close, "cannot write '001.xyz': input/output error"},
        {Call::mode, "cannot replace '001.xyz': input/output error"},
#ifndef _WIN32
        {Call::link, "cannot replace '001.xyz': input/output error"},
#endif
        {Call::rename, "cannot replace '001.xyz': input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ScratchDir dir;
        test::write_bytes(dir / "001.xyz", kEarlier);
        const fs::path saved = fs::current_path();
        fs::current_path(dir.path());
        {
            const Injected injected(c.call, c.call == Call::create ? EACCES : EIO);
            EXPECT_EQ(failure_of([] {
                          ReplacementFile file = opened("001.xyz");
                          write(file, kModel);
                          file.commit();
                      }),
                      c.message);
        }
        fs::current_path(saved);
        EXPECT_EQ(read_bytes(dir / "001.xyz"), kEarlier);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
    }
}

#ifndef _WIN32

// A device or a pipe is written straight, and a failed close is a failed write there too.
TEST(ReplacementFile, FailedCloseOfADeviceIsAFailedWrite) {
    ScratchDir dir;
    fs::create_symlink("/dev/null", dir / "001.xyz");
    const Injected injected(Call::close, EIO);
    EXPECT_EQ(failure_of([&] {
                  ReplacementFile file = opened((dir / "001.xyz").string());
                  write(file, kModel);
                  file.commit();
              }),
              "cannot write '" + (dir / "001.xyz").string() + "': input/output error");
    EXPECT_TRUE(fs::is_symlink(dir / "001.xyz"));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
}

// A socket is neither a file to replace nor a pipe: opening it fails as it fails for any program,
// with the system's own reason, and it stays.
TEST(ReplacementFile, SocketIsRefusedWithTheSystemsReason) {
    ScratchDir dir;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = (dir / "001.xyz").string();
    ASSERT_LT(name.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(failure_of([&] { ReplacementFile file = opened(name); }),
              "cannot create '" + name + "': no such device or address");
    (void)::close(listener);
    EXPECT_EQ(fs::status(dir / "001.xyz").type(), fs::file_type::socket);
}

// A run with two files and a device, some of them done before an interruption: the handler
// knows every file's hidden name, not only the last one made, and ends the run however many are
// done, the device too; each file in place keeps its new model, the others their earlier one.
void interrupted_with_two_files_and_a_device(const fs::path& dir, int placed, bool device_done) {
    platform::catch_interruptions("qbv: interrupted\n");
    platform::inject_failure(Call::nameless, EOPNOTSUPP);
    try {
        ReplacementFile first = opened((dir / "001.xyz").string());
        ReplacementFile second = opened((dir / "002.xyz").string());
        ReplacementFile device = opened((dir / "null.xyz").string());
        if (names_in(dir).size() != 4) {
            std::_Exit(3);
        }
        ReplacementFile* files[] = {&first, &second};
        for (int i = 0; i < placed; ++i) {
            files[i]->commit();
        }
        if (device_done) {
            device.commit();
        }
        (void)raise(SIGTERM);
        std::_Exit(0);
    } catch (const Failure&) {
        std::_Exit(4);
    }
}

TEST(ReplacementFile, KnowsEveryUnfinishedFileAndEndsTheRunWhateverIsDone) {
    struct Case {
        int placed;
        bool device_done;
        const char* first_contents;  // 001.xyz afterwards: the earlier model, or the new one
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {0, false, "earlier\n", {"001.xyz", "null.xyz"}},
        {0, true, "earlier\n", {"001.xyz", "null.xyz"}},
        {1, true, "", {"001.xyz", "null.xyz"}},
        {2, false, "", {"001.xyz", "002.xyz", "null.xyz"}},
        {2, true, "", {"001.xyz", "002.xyz", "null.xyz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placed << " placed, device done: " << c.device_done);
        ScratchDir dir;
        test::write_bytes(dir / "001.xyz", kEarlier);
        fs::create_symlink("/dev/null", dir / "null.xyz");
        EXPECT_EXIT(interrupted_with_two_files_and_a_device(dir.path(), c.placed, c.device_done),
                    testing::KilledBySignal(SIGTERM), "^qbv: interrupted\n$");
        EXPECT_EQ(read_bytes(dir / "001.xyz"), c.first_contents);
        EXPECT_EQ(names_in(dir.path()), c.left);
        EXPECT_TRUE(fs::is_symlink(dir / "null.xyz"));
    }
}

// While it is written, the new model has no name in the folder: a crash or a kill then leaves
// nothing behind.
TEST(ReplacementFile, UnfinishedModelHasNoNameWhereTheSystemAllowsIt) {
    ScratchDir dir;
    test::write_bytes(dir / "001.xyz", kEarlier);
    ReplacementFile file = opened((dir / "001.xyz").string());
    write(file, kModel);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
    file.commit();
    EXPECT_EQ(read_bytes(dir / "001.xyz"), kModel);
}

// Where the file system has no nameless files, a hidden name beside the target stands in, and it
// is gone again once the model is in place or thrown away. Each error by which a system says so
// stands for it: the file system's EOPNOTSUPP, the EISDIR or EINVAL of a kernel that does not
// know O_TMPFILE.
TEST(ReplacementFile, HiddenNameWhereTheFileSystemHasNoNamelessFiles) {
    struct Case {
        int refusal;
        bool committed;
    };
    for (const auto& [refusal, committed] : {Case{EOPNOTSUPP, true}, Case{EOPNOTSUPP, false},
                                             Case{EISDIR, true}, Case{EINVAL, false}}) {
        SCOPED_TRACE(refusal);
        ScratchDir dir;
        test::write_bytes(dir / "001.xyz", kEarlier);
        {
            const Injected nameless_refused(Call::nameless, refusal);
            ReplacementFile file = opened((dir / "001.xyz").string());
            write(file, kModel);
            const std::vector<std::string> names = names_in(dir.path());
            ASSERT_EQ(names.size(), 2U);
            // qbv's mark, then eight hexadecimal digits.
            EXPECT_EQ(names[0].substr(0, 13), ".001.xyz.qbv-");
            EXPECT_EQ(names[0].size(), 21U);
            EXPECT_EQ(names[0].find_first_not_of("0123456789abcdef", 13), std::string::npos);
            if (committed) {
                file.commit();
            }
        }
        EXPECT_EQ(read_bytes(dir / "001.xyz"), committed ? kModel : kEarlier);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
    }
}

// Any other failure of the nameless creation is the creation's own: no hidden name is tried.
TEST(ReplacementFile, FailedNamelessCreationIsReported) {
    ScratchDir dir;
    test::write_bytes(dir / "001.xyz", kEarlier);
    const std::string path = (dir / "001.xyz").string();
    const Injected no_room(Call::nameless, ENOSPC);
    EXPECT_EQ(failure_of([&] { ReplacementFile file = opened(path); }),
              "cannot create a temporary file beside '" + path + "': no space left on device");
    EXPECT_EQ(read_bytes(dir / "001.xyz"), kEarlier);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
}

// Without nameless files, the hidden name's own failure is what is reported.
TEST(ReplacementFile, MissingFolderIsReportedWithoutNamelessFilesToo) {
    ScratchDir dir;
    const std::string path = (dir / "no-such-folder" / "001.xyz").string();
    const Injected nameless_refused(Call::nameless, EOPNOTSUPP);
    EXPECT_EQ(failure_of([&] { ReplacementFile file = opened(path); }),
              "cannot create a temporary file beside '" + path + "': no such file or directory");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{});
}

mode_t mode_of(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0);
    return status.st_mode & 07777;
}

// A new file gets what a plain create gives it, rw for all less the umask; a replaced one keeps
// the permissions it has when it is replaced, not those it had when the run began (but not a
// set-group-ID bit).
TEST(ReplacementFile, PermissionsAreThoseOfTheMomentOfReplacing) {
    struct Case {
        mode_t umask_bits;
        mode_t new_mode;
    };
    for (const Case c :
         {Case{002, 0664}, Case{027, 0640}, Case{077, 0600}, Case{000, 0666}, Case{004, 0662}}) {
        ScratchDir dir;
        const mode_t saved = umask(c.umask_bits);
        {
            ReplacementFile file = opened((dir / "001.xyz").string());
            file.commit();
        }
        umask(saved);
        EXPECT_EQ(mode_of(dir / "001.xyz"), c.new_mode) << "umask " << c.umask_bits;
    }
    ScratchDir dir;
    test::write_bytes(dir / "001.xyz", kEarlier);
    ASSERT_EQ(::chmod((dir / "001.xyz").c_str(), 0644), 0);
    ReplacementFile file = opened((dir / "001.xyz").string());
    ASSERT_EQ(::chmod((dir / "001.xyz").c_str(), 02604), 0);
    file.commit();
    EXPECT_EQ(mode_of(dir / "001.xyz"), 0604U);
}

// What 001.xyz is when the model is finished decides what happens to it, not what it was when
// the run began: a folder or a link put in its place, or a link taken away, is left as it is.
TEST(ReplacementFile, ChangedWhileWritingIsLeftAsItIs) {
    struct Case {
        const char* name;
        bool earlier_is_link;
        void (*change)(const ScratchDir& dir);
        const char* message;
    };
    const Case cases[] = {
        {"folder put in its place", false,
         [](const ScratchDir& dir) {
             fs::remove(dir / "001.xyz");
             fs::create_directory(dir / "001.xyz");
         },
         "cannot create '001.xyz': is a directory"},
        {"link planted", false,
         [](const ScratchDir& dir) {
             fs::remove(dir / "001.xyz");
             fs::create_symlink("other.xyz", dir / "001.xyz");
         },
         "'001.xyz' changed while qbv was running, and was left as it is"},
        {"link taken away", true,
         [](const ScratchDir& dir) {
             fs::remove(dir / "001.xyz");
             test::write_bytes(dir / "001.xyz", kEarlier);
         },
         "'001.xyz' changed while qbv was running, and was left as it is"},
        {"pipe put in its place", false,
         [](const ScratchDir& dir) {
             fs::remove(dir / "001.xyz");
             ASSERT_EQ(::mkfifo((dir / "001.xyz").c_str(), 0600), 0);
         },
         "'001.xyz' became a pipe while qbv was running, and was left as it is"},
        {"link turned elsewhere", true,
         [](const ScratchDir& dir) {
             fs::remove(dir / "001.xyz");
             fs::create_symlink("third.xyz", dir / "001.xyz");
         },
         "'001.xyz' changed while qbv was running, and was left as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        test::write_bytes(dir / "other.xyz", kEarlier);
        if (c.earlier_is_link) {
            fs::create_symlink("other.xyz", dir / "001.xyz");
        } else {
            test::write_bytes(dir / "001.xyz", kEarlier);
        }
        const fs::path saved = fs::current_path();
        fs::current_path(dir.path());
        const std::string message = failure_of([&] {
            ReplacementFile file = opened("001.xyz");
            write(file, kModel);
            c.change(dir);
            file.commit();
        });
        fs::current_path(saved);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(read_bytes(dir / "other.xyz"), kEarlier);
        std::vector<std::string> names = names_in(dir.path());
        EXPECT_EQ(names, std::vector<std::string>({"001.xyz", "other.xyz"}));
    }
}

// A chain is judged by where it leads, not by its text: one rewritten to lead to the same file
// by another way is the same, a folder link on the way turned to another folder is not.
TEST(ReplacementFile, ALinkIsJudgedByWhereItLeads) {
    ScratchDir dir;
    fs::create_directory(dir / "one");
    fs::create_directory(dir / "two");
    test::write_bytes(dir / "one" / "crown.xyz", kEarlier);
    test::write_bytes(dir / "two" / "crown.xyz", kEarlier);
    fs::create_symlink("one", dir / "models");
    fs::create_symlink(fs::path("models") / "crown.xyz", dir / "001.xyz");
    {
        ReplacementFile file = opened((dir / "001.xyz").string());
        write(file, kModel);
        fs::remove(dir / "001.xyz");
        fs::create_symlink(fs::path(".") / "one" / "." / "crown.xyz", dir / "001.xyz");
        file.commit();
    }
    EXPECT_EQ(read_bytes(dir / "one" / "crown.xyz"), text_mode(kModel));
    EXPECT_EQ(failure_of([&] {
                  ReplacementFile file = opened((dir / "001.xyz").string());
                  write(file, kModel);
                  fs::remove(dir / "001.xyz");
                  fs::create_symlink(fs::path("models") / "crown.xyz", dir / "001.xyz");
                  fs::remove(dir / "models");
                  fs::create_symlink("two", dir / "models");
                  file.commit();
              }),
              "'" + (dir / "001.xyz").string() +
                  "' changed while qbv was running, and was left as it is");
    EXPECT_EQ(read_bytes(dir / "two" / "crown.xyz"), kEarlier);
    EXPECT_EQ(names_in(dir / "one"), std::vector<std::string>{"crown.xyz"});
    EXPECT_EQ(names_in(dir / "two"), std::vector<std::string>{"crown.xyz"});
}

// A folder taken away while the model was written: the link into it fails with the system's own
// reason, and nothing is left anywhere. A new folder made under its name is not the folder held:
// the name has changed, and the new folder is left empty.
TEST(ReplacementFile, FolderRemovedWhileWritingIsReportedWithTheSystemsReason) {
    struct Case {
        bool made_again;
        const char* reason;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {false, "': no such file or directory", {}},
        {true, "' changed while qbv was running, and was left as it is", {"models"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made_again ? "made again" : "removed");
        ScratchDir dir;
        fs::create_directory(dir / "models");
        const std::string path = (dir / "models" / "001.xyz").string();
        const std::string message = failure_of([&] {
            ReplacementFile file = opened(path);
            write(file, kModel);
            fs::remove(dir / "models");
            if (c.made_again) {
                fs::create_directory(dir / "models");
            }
            file.commit();
        });
        EXPECT_EQ(message, (c.made_again ? "'" : "cannot replace '") + path + c.reason);
        EXPECT_EQ(names_in(dir.path()), c.left);
        if (c.made_again) {
            EXPECT_EQ(names_in(dir / "models"), std::vector<std::string>{});
        }
    }
}

// A pipe whose place another file takes before the model is opened (while the count was asked):
// a file of the user's, or another pipe with a reader of its own. What the walk found is gone, so
// the run is refused, and the file that took its place is neither written nor cut short.
TEST(ReplacementFile, WhatTakesAPipesPlaceIsLeftAsItIs) {
    const std::string longer(4 * kModel.size(), 'x');
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "another pipe" : "a file");
        ScratchDir dir;
        const fs::path target = dir / "001.xyz";
        ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
        const int reader = ::open(target.c_str(), O_RDONLY | O_NONBLOCK);  // the walk's pipe's
        ASSERT_GE(reader, 0);
        int other_reader = -1;
        const std::string message = failure_of([&] {
            ReplacementFile file(target.string());
            ASSERT_TRUE(fs::remove(target));
            if (pipe) {
                ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
                other_reader = ::open(target.c_str(), O_RDONLY | O_NONBLOCK);
            } else {
                test::write_bytes(target, longer);
            }
            (void)file.open();
            write(file, kModel);
            file.commit();
        });
        EXPECT_EQ(message, "'" + target.string() +
                               "' changed while qbv was running, and was "
                               "left as it is");
        if (pipe) {
            ASSERT_GE(other_reader, 0);
            char got[64];
            EXPECT_EQ(::read(other_reader, got, sizeof got), 0)
                << "the other pipe's reader got text";
            ::close(other_reader);
        } else {
            EXPECT_EQ(read_bytes(target), longer);
        }
        ::close(reader);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
    }
}

// A link that leads through a file as if it were a folder is refused at once, as a plain create
// would refuse it.
TEST(ReplacementFile, LinkThroughAFileIsRefusedAtOnce) {
    ScratchDir dir;
    test::write_bytes(dir / "crown.xyz", kEarlier);
    fs::create_symlink(fs::path("crown.xyz") / "001.xyz", dir / "001.xyz");
    const std::string path = (dir / "001.xyz").string();
    EXPECT_EQ(failure_of([&] { ReplacementFile file = opened(path); }),
              "cannot create '" + path + "': not a directory");
    EXPECT_EQ(read_bytes(dir / "crown.xyz"), kEarlier);
}

// A name with no room beside it for the hidden name of its model (14 bytes more than it has, in
// a file system whose names have at most 255) is refused before anything is made, whether it is
// there or not; one byte less is replaced.
TEST(ReplacementFile, ANameWithNoRoomForAHiddenNameBesideIt) {
    for (const std::size_t length : {241U, 242U, 255U}) {
        SCOPED_TRACE(length);
        ScratchDir dir;
        const std::string name = std::string(length - 4, 'm') + ".xyz";
        const std::string path = (dir / name).string();
        if (length != 255) {
            test::write_bytes(path, kEarlier);
        }
        const std::string refusal = failure_of([&] {
            ReplacementFile file = opened(path);
            write(file, kModel);
            file.commit();
        });
        std::string expected_refusal;
        if (length > 241) {
            expected_refusal = "cannot create '" + path + "': it leads to '" + path +
                               "', a name of " + std::to_string(length) +
                               " bytes, too long for the hidden name beside it that qbv writes "
                               "the model under; at most 241 bytes";
        }
        EXPECT_EQ(refusal, expected_refusal);
        EXPECT_EQ(names_in(dir.path()),
                  length == 255 ? std::vector<std::string>{} : std::vector<std::string>{name});
        if (length != 255) {
            EXPECT_EQ(read_bytes(path), length == 241 ? kModel : kEarlier);
        }
    }
}

// Once the model is in place, the file lets go of what it held, and only that: a file opened
// after the commit stays open once the replacement file is gone.
TEST(ReplacementFile, CommittedFileLeavesOtherFilesOpen) {
    ScratchDir dir;
    auto file = std::make_unique<ReplacementFile>(opened((dir / "001.xyz").string()));
    write(*file, kModel);
    file->commit();
    std::FILE* other = std::fopen((dir / "other.txt").c_str(), "w");
    ASSERT_NE(other, nullptr);
    file.reset();
    EXPECT_GE(std::fputs("still open\n", other), 0);
    EXPECT_EQ(std::fflush(other), 0);
    std::fclose(other);
    EXPECT_EQ(read_bytes(dir / "other.txt"), "still open\n");
}

// What action returns when run as a user who is not root: in this process where it runs as one,
// or else in a child process that becomes nobody, to whom dir and everything in it then belong.
std::string as_a_user(const ScratchDir& dir, const std::function<std::string()>& action) {
    if (geteuid() != 0) {
        return action();
    }
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        return "no user nobody to run as";
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        (void)::lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid);
    }
    (void)::lchown(dir.path().c_str(), nobody->pw_uid, nobody->pw_gid);
    int ends[2];
    if (::pipe(ends) != 0) {
        return "no pipe to the child";
    }
    const pid_t child = fork();
    if (child == 0) {
        (void)::close(ends[0]);
        const bool dropped = setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 &&
                             setuid(nobody->pw_uid) == 0 && geteuid() != 0;
        const std::string said = dropped ? action() : "the child stayed root";
        const bool told =
            ::write(ends[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        std::_Exit(told ? 0 : 1);
    }
    (void)::close(ends[1]);
    std::string said;
    char piece[256];
    for (ssize_t got = 0; child > 0 && (got = ::read(ends[0], piece, sizeof piece)) > 0;) {
        said.append(piece, static_cast<std::size_t>(got));
    }
    (void)::close(ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return "the child run as nobody did not end well: " + said;
    }
    return said;
}

// A model made read-only while the run waited is refused as a plain create would refuse it, for
// a user who is not root (root may write any file): as root, the run is nobody's.
TEST(ReplacementFile, MadeReadOnlyWhileWritingIsRefused) {
    ScratchDir dir;
    test::write_bytes(dir / "001.xyz", kEarlier);
    const std::string path = (dir / "001.xyz").string();
    EXPECT_EQ(as_a_user(dir,
                        [&] {
                            return failure_of([&] {
                                ReplacementFile file = opened(path);
                                write(file, kModel);
                                if (::chmod(path.c_str(), 0444) != 0) {
                                    throw Failure("chmod 444 refused");
                                }
                                file.commit();
                            });
                        }),
              "cannot create '" + path + "': permission denied");
    EXPECT_EQ(read_bytes(dir / "001.xyz"), kEarlier);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
}

// A chain of links as long as the system follows in a path is replaced through, every link
// kept; one link more is refused as the system would refuse it, the chain and its end untouched.
TEST(ReplacementFile, LinkChainsUpToTheSystemsLimit) {
    for (const int links : {40, 41}) {
        SCOPED_TRACE(links);
        ScratchDir dir;
        test::write_bytes(dir / "real.xyz", kEarlier);
        std::string next = "real.xyz";
        for (int i = links - 1; i >= 1; --i) {
            const std::string name = "l" + std::to_string(i);
            fs::create_symlink(next, dir / name);
            next = name;
        }
        fs::create_symlink(next, dir / "001.xyz");
        const fs::path saved = fs::current_path();
        fs::current_path(dir.path());
        const std::string message = failure_of([] {
            ReplacementFile file = opened("001.xyz");
            write(file, kModel);
            file.commit();
        });
        fs::current_path(saved);
        EXPECT_EQ(message,
                  links == 40 ? "" : "cannot create '001.xyz': too many levels of symbolic links");
        EXPECT_EQ(read_bytes(dir / "real.xyz"), links == 40 ? kModel : kEarlier);
        const std::vector<std::string> names = names_in(dir.path());
        EXPECT_EQ(names.size(), static_cast<std::size_t>(links + 1));
        for (const std::string& name : names) {
            EXPECT_EQ(fs::is_symlink(dir / name), name != "real.xyz") << name;
        }
    }
}

// Where the link leads to is what is replaced; the link itself stays, and so does an earlier
// model at its end until the new one is whole.
TEST(ReplacementFile, LinkStaysALinkAndItsTargetIsReplaced) {
    ScratchDir dir;
    fs::create_directory(dir / "models");
    test::write_bytes(dir / "models" / "crown.xyz", kEarlier);
    fs::create_symlink(fs::path("models") / "crown.xyz", dir / "001.xyz");
    {
        ReplacementFile unfinished = opened((dir / "001.xyz").string());
        write(unfinished, kModel);
    }
    EXPECT_EQ(read_bytes(dir / "models" / "crown.xyz"), kEarlier);
    {
        ReplacementFile file = opened((dir / "001.xyz").string());
        write(file, kModel);
        file.commit();
    }
    EXPECT_TRUE(fs::is_symlink(dir / "001.xyz"));
    EXPECT_EQ(read_bytes(dir / "models" / "crown.xyz"), kModel);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>({"001.xyz", "models"}));
    EXPECT_EQ(names_in(dir / "models"), std::vector<std::string>{"crown.xyz"});
}

#endif

}  // namespace
}  // namespace qbv
