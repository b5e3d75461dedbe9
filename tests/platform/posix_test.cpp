#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/faults.hpp"
#include "platform/platform.hpp"
#include "platform/shared.hpp"
#include "support/files.hpp"

namespace qbv::platform {
namespace {

namespace fs = std::filesystem;
using test::names_in;
using test::read_bytes;
using test::ScratchDir;

constexpr char kOthers[] = "someone else's\n";

uid_t uid_of(const char* user) {
    const passwd* entry = getpwnam(user);
    return entry != nullptr ? entry->pw_uid : static_cast<uid_t>(-1);
}

// Where a model for path lands, as a run finds it, its folder held for the place's lifetime.
Place walked(const std::string& path) {
    Place place;
    EXPECT_FALSE(walk(path, place)) << path;
    return place;
}

// Another run's sweep beside target, from its look before the rename to its removals after.
void sweep_beside(const std::string& target) {
    const Place other = walked(target);
    remove_leftovers(other, find_leftovers(other));
}

// What the sweep leaves and what it takes. It takes only files with qbv's own mark that are
// regular, this user's, of a single link and held by nobody: every other name, however alike,
// and every other kind of file with qbv's own name, stays byte for byte (and a link's target
// with it). The files are looked at before the new model replaces 001.xyz, so that a second
// name of the earlier model is seen as one, and stays once it is that model's only name.
TEST(SweepLeftovers, RemovesOnlyThisUsersUnheldFilesWithQbvsOwnName) {
    ScratchDir dir;
    const std::vector<std::string> others = {"001.xyz",
                                             ".001.xyz.backup",
                                             ".001.xyz.ABCDEF",
                                             ".001.xyz.000000",
                                             ".001.xyz.abc123",
                                             ".001.xyz.qbv-abc12",
                                             ".001.xyz.qbv-abc1234",
                                             ".001.xyz.qbv-ab-123",
                                             ".002.xyz.qbv-abcdef",
                                             "001.xyz.qbv-abcdef",
                                             ".001.xyzXqbv-abcdef",
                                             ".001.xyz.QBV-abcdef",
                                             ".001.xyz.qbv-held01",
                                             "precious.xyz"};
    for (const std::string& name : others) {
        test::write_bytes(dir / name, kOthers);
    }
    ASSERT_EQ(::chmod((dir / ".001.xyz.000000").c_str(), 0444), 0);
    // The only other name of the earlier model.
    fs::create_hard_link(dir / "001.xyz", dir / ".001.xyz.qbv-hard01");
    fs::create_symlink("precious.xyz", dir / ".001.xyz.qbv-link01");
    fs::create_directory(dir / ".001.xyz.qbv-fold01");
    ASSERT_EQ(::mkfifo((dir / ".001.xyz.qbv-fifo01").c_str(), 0600), 0);
    std::vector<std::string> kept = others;
    kept.insert(kept.end(), {".001.xyz.qbv-hard01", ".001.xyz.qbv-link01", ".001.xyz.qbv-fold01",
                             ".001.xyz.qbv-fifo01"});
    if (geteuid() == 0) {
        test::write_bytes(dir / ".001.xyz.qbv-nobody", kOthers);
        ASSERT_EQ(::chown((dir / ".001.xyz.qbv-nobody").c_str(), uid_of("nobody"), 0), 0);
        kept.push_back(".001.xyz.qbv-nobody");
    }
    for (const char* name :
         {".001.xyz.qbv-abcdef", ".001.xyz.qbv-XY09zz", ".001.xyz.qbv-0123abcd"}) {
        test::write_bytes(dir / name, "left by a run that was killed");
    }
    const int held = ::open((dir / ".001.xyz.qbv-held01").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    const Place place = walked((dir / "001.xyz").string());
    const std::vector<Leftover> found = find_leftovers(place);
    test::write_bytes(dir / "new.xyz", "the new model\n");
    fs::rename(dir / "new.xyz", dir / "001.xyz");
    remove_leftovers(place, found);
    (void)::close(held);

    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names_in(dir.path()), kept);
    for (const std::string& name : std::vector<std::string>(others.begin() + 1, others.end())) {
        EXPECT_EQ(read_bytes(dir / name), kOthers) << name;
    }
    EXPECT_EQ(read_bytes(dir / ".001.xyz.qbv-hard01"), kOthers);
    EXPECT_TRUE(fs::is_symlink(dir / ".001.xyz.qbv-link01"));
}

// Another run's sweep, at each moment of this run's file from its creation to its rename, leaves
// it alone, with a name or without: once written, once its stream is closed, before it is given
// its permissions and just before the rename (named by then). The model still takes the target's
// place whole.
TEST(SweepLeftovers, SparesTheFileOfALiveRunAtEveryStep) {
    const Call steps[] = {Call::close, Call::mode, Call::rename};
    for (const int create_fault : {0, EOPNOTSUPP}) {
        SCOPED_TRACE(create_fault);
        ScratchDir dir;
        const std::string target = (dir / "001.xyz").string();
        inject_failure(Call::nameless, create_fault);
        OutputFile file(target);
        ASSERT_EQ(file.open().step, Step::none);
        inject_failure(Call::nameless, 0);
        EXPECT_EQ(names_in(dir.path()).size(), create_fault == 0 ? 0U : 1U);
        ASSERT_GE(std::fputs("O\n", file.stream()), 0);
        sweep_beside(target);
        int sweeps = 0;
        for (const Call step : steps) {
            before_call(step, [&] {
                sweep_beside(target);
                ++sweeps;
            });
        }
        const Refusal outcome = file.commit();
        for (const Call step : steps) {
            before_call(step, {});
        }
        EXPECT_EQ(outcome.step, Step::none);
        EXPECT_EQ(sweeps, 3);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
        EXPECT_EQ(read_bytes(dir / "001.xyz"), "O\n");
    }
}

TEST(SweepLeftovers, AFolderThatCannotBeReadIsLeftAlone) {
    EXPECT_TRUE(find_leftovers(walked("/no-such-folder/001.xyz")).empty());
}

// A leftover is removed only while its name still leads to the file that was seen: one put in
// its place since, under the same name, stays.
TEST(SweepLeftovers, AFilePutInALeftoversPlaceSinceItWasSeenStays) {
    ScratchDir dir;
    test::write_bytes(dir / ".001.xyz.qbv-abcdef", "left by a run that was killed");
    const Place place = walked((dir / "001.xyz").string());
    const std::vector<Leftover> found = find_leftovers(place);
    ASSERT_EQ(found.size(), 1U);
    // Written beside and renamed over it, so that it cannot be given the number of the one seen.
    test::write_bytes(dir / "new", kOthers);
    fs::rename(dir / "new", dir / ".001.xyz.qbv-abcdef");
    remove_leftovers(place, found);
    EXPECT_EQ(read_bytes(dir / ".001.xyz.qbv-abcdef"), kOthers);
}

// The unfinished file is held from the moment it exists, with a name or without: the lock is
// what tells another run's sweep that this one is alive, and a nameless file is given its name
// still held.
TEST(CreateUnfinished, TheFileIsHeldFromTheStart) {
    for (const int create_fault : {0, EOPNOTSUPP}) {
        ScratchDir dir;
        {
            inject_failure(Call::nameless, create_fault);
            OutputFile file((dir / "001.xyz").string());
            ASSERT_EQ(file.open().step, Step::none);
            inject_failure(Call::nameless, 0);
            // A second open of the same file, as another run's sweep makes it.
            const int other = ::open(proc_name(fileno(file.stream())).c_str(), O_RDONLY);
            ASSERT_GE(other, 0);
            EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), -1) << create_fault;
            EXPECT_EQ(errno, EWOULDBLOCK) << create_fault;
            (void)::close(other);
        }
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{});
    }
}

// Six unfinished files under hidden names at once, more than a run makes, one of them thrown away
// from the middle of the handler's list and one more made after it; then an interruption.
void interrupted_with_many_named_files(const fs::path& dir) {
    catch_interruptions("qbv: interrupted\n");
    inject_failure(Call::nameless, EOPNOTSUPP);
    std::vector<std::unique_ptr<OutputFile>> files;
    for (int made = 0; made < 7; ++made) {
        files.push_back(std::make_unique<OutputFile>((dir / "001.xyz").string()));
        if (files.back()->open()) {
            std::_Exit(3);
        }
        if (made == 5) {
            files.erase(files.begin() + 2);
        }
    }
    if (names_in(dir).size() != 1 + files.size()) {
        std::_Exit(4);
    }
    (void)raise(SIGTERM);
    std::_Exit(0);
}

// The handler knows the hidden name of every unfinished file of the run at once, however many, one
// more never refused: each is known from the moment it exists until it is gone, and the handler
// removes them all, and nothing else.
TEST(CreateUnfinished, TheHandlerKnowsEveryHiddenNameAtOnce) {
    ScratchDir dir;
    test::write_bytes(dir / "001.xyz", "earlier\n");
    EXPECT_EXIT(interrupted_with_many_named_files(dir.path()), testing::KilledBySignal(SIGTERM),
                "^qbv: interrupted\n$");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
    EXPECT_EQ(read_bytes(dir / "001.xyz"), "earlier\n");
}

TEST(Walk, FollowsEachLinkFromTheFolderItLiesIn) {
    ScratchDir dir;
    fs::create_directories(dir / "models" / "old");
    test::write_bytes(dir / "models" / "old" / "crown.xyz", "x");
    fs::create_symlink(fs::path("old") / "crown.xyz", dir / "models" / "latest.xyz");
    fs::create_symlink(fs::path("models") / "latest.xyz", dir / "001.xyz");
    fs::create_symlink(dir / "001.xyz", dir / "absolute.xyz");
    Place place;
    EXPECT_FALSE(walk((dir / "absolute.xyz").string(), place));
    EXPECT_EQ(fs::path(place.target), dir / "models" / "old" / "crown.xyz");
    EXPECT_EQ(place.kind, FileKind::regular);
    EXPECT_FALSE(walk((dir / "plain.xyz").string(), place));
    EXPECT_EQ(fs::path(place.target), dir / "plain.xyz");
    EXPECT_EQ(place.kind, FileKind::absent);
}

// 40 links are followed, as the system follows them; the 41st is a loop.
TEST(Walk, FollowsFortyLinksAndNoMore) {
    for (const int links : {40, 41}) {
        ScratchDir dir;
        test::write_bytes(dir / "end.xyz", "x");
        std::string next = "end.xyz";
        for (int i = links; i >= 1; --i) {
            const std::string name = i == 1 ? "001.xyz" : "l" + std::to_string(i);
            fs::create_symlink(next, dir / name);
            next = name;
        }
        Place place;
        EXPECT_EQ(walk((dir / "001.xyz").string(), place).error, links == 40 ? 0 : ELOOP) << links;
    }
}

// Links that lead back to themselves end as a loop, as the system ends them, and not in a run
// that never ends; the alarm ends the child that does not.
TEST(Walk, ALinkLoopIsALoop) {
    ScratchDir dir;
    fs::create_symlink("002.xyz", dir / "001.xyz");
    fs::create_symlink("001.xyz", dir / "002.xyz");
    const std::string path = (dir / "001.xyz").string();
    EXPECT_EXIT(
        {
            constexpr unsigned kSecondsAllowed = 10;  // [s]
            (void)alarm(kSecondsAllowed);
            Place place;
            std::_Exit(walk(path, place).error == ELOOP ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Where the model lands is the folder itself and the name in it, not the text that leads there:
// "./crown.xyz" and "crown.xyz" are one place, and a folder link turned elsewhere is another.
TEST(Walk, PlacesAreComparedByWhatTheyLeadTo) {
    ScratchDir dir;
    fs::create_directories(dir / "one");
    fs::create_directories(dir / "two");
    fs::create_symlink("one", dir / "models");
    fs::create_symlink("./crown.xyz", dir / "001.xyz");
    fs::create_symlink(fs::path("models") / "crown.xyz", dir / "latest.xyz");
    const Place dotted = walked((dir / "001.xyz").string());
    const Place plain = walked((dir / "crown.xyz").string());
    EXPECT_TRUE(dotted.folder.held());
    EXPECT_FALSE(moved_since(dotted, plain));
    const Place before = walked((dir / "latest.xyz").string());
    fs::remove(dir / "models");
    fs::create_symlink("two", dir / "models");
    const Place after = walked((dir / "latest.xyz").string());
    EXPECT_EQ(before.target, after.target);
    EXPECT_EQ(moved_since(after, before).step, Step::changed);
}

TEST(Walk, TellsFilesFoldersPipesDevicesAndNothingApart) {
    ScratchDir dir;
    test::write_bytes(dir / "file", "x");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory_symlink(".", dir / "to-folder");
    const struct {
        fs::path path;
        FileKind kind;
    } cases[] = {{dir / "file", FileKind::regular},
                 {dir.path(), FileKind::directory},
                 {dir / "fifo", FileKind::pipe},
                 {dir / ".", FileKind::directory},
                 {dir / "to-folder" / "", FileKind::directory},
                 {dir / "to-folder" / "file", FileKind::regular},
                 {"/dev/null", FileKind::other},
                 {dir / "none", FileKind::absent}};
    for (const auto& c : cases) {
        Place place;
        EXPECT_FALSE(walk(c.path.string(), place)) << c.path;
        EXPECT_EQ(place.kind, c.kind) << c.path;
    }
}

// A link into /proc that names no path: to a pipe (as /dev/stdout on a pipe does) it is a pipe
// written straight; to a file that has no name any more it is refused, whether the name /proc
// gives it is free or taken by another file, which is not the one it leads to.
TEST(Walk, LinksThatNameNoPath) {
    ScratchDir dir;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), dir / "to-pipe.xyz");
    Place place;
    EXPECT_FALSE(walk((dir / "to-pipe.xyz").string(), place));
    EXPECT_EQ(place.kind, FileKind::pipe);
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "the name taken" : "the name free");
        test::write_bytes(dir / "gone", "x");
        const int gone = ::open((dir / "gone").c_str(), O_RDONLY);
        ASSERT_GE(gone, 0);
        fs::remove(dir / "gone");
        if (taken) {
            test::write_bytes(dir / "gone (deleted)", kOthers);
        }
        fs::create_symlink("/proc/self/fd/" + std::to_string(gone), dir / "to-gone.xyz");
        const Refusal gone_refused = walk((dir / "to-gone.xyz").string(), place);
        EXPECT_EQ(gone_refused.step, Step::no_file_name);
        EXPECT_EQ(fs::path(gone_refused.name), dir / "gone (deleted)");
        if (taken) {
            EXPECT_EQ(read_bytes(dir / "gone (deleted)"), kOthers);
        }
        (void)::close(gone);
        fs::remove(dir / "to-gone.xyz");
        fs::remove(dir / "gone (deleted)");
    }
    (void)::close(ends[0]);
    (void)::close(ends[1]);
}

// In a folder that others may write to but that is sticky (/tmp, a shared group folder), a link
// is followed and a file replaced only when it belongs to this user or to the folder's owner, as
// the kernel's protected_symlinks and protected_regular rules have it; elsewhere always. root is
// held to the same rules, so the table runs as root, which may give files to others.
// What the shared-folder rules say of the place path leads to: the walk's refusal of a link met on
// the way, or the rules' refusal of what is at its end.
Refusal by_the_shared_rules(const std::string& path) {
    Place place;
    const Refusal refused = walk(path, place);
    return refused ? refused : shared_rule(place);
}

TEST(Walk, SharedFoldersTrustOnlyTheirOwnersAndTheUser) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give files to other users";
    }
    const uid_t owner = uid_of("daemon");
    const uid_t third = uid_of("nobody");
    const struct {
        mode_t folder_mode;
        uid_t link_owner;  // of 001.xyz -> crown.xyz
        uid_t file_owner;  // of crown.xyz
        Step refusal;
    } cases[] = {
        {01777, third, 0, Step::shared_link},
        {01777, owner, 0, Step::none},
        {01777, 0, 0, Step::none},
        {01777, 0, third, Step::shared_file},
        {01777, 0, owner, Step::none},
        {01770, third, 0, Step::shared_link},
        {01770, 0, third, Step::shared_file},
        {01757, third, 0, Step::shared_link},
        {01757, 0, third, Step::shared_file},
        {0777, third, third, Step::none},
        {01755, third, third, Step::none},
    };
    for (const auto& c : cases) {
        ScratchDir scratch;
        const fs::path dir = scratch / "shared";
        fs::create_directory(dir);
        ASSERT_EQ(::chown(dir.c_str(), owner, 0), 0);
        ASSERT_EQ(::chmod(dir.c_str(), c.folder_mode), 0);
        test::write_bytes(dir / "crown.xyz", "x");
        ASSERT_EQ(::chown((dir / "crown.xyz").c_str(), c.file_owner, 0), 0);
        fs::create_symlink("crown.xyz", dir / "001.xyz");
        ASSERT_EQ(::lchown((dir / "001.xyz").c_str(), c.link_owner, 0), 0);
        const Refusal refused = by_the_shared_rules((dir / "001.xyz").string());
        EXPECT_EQ(refused.step, c.refusal) << std::oct << c.folder_mode << std::dec << " link "
                                           << c.link_owner << " file " << c.file_owner;
        const fs::path named = c.refusal == Step::shared_link ? "001.xyz" : "crown.xyz";
        if (c.refusal != Step::none) {
            EXPECT_EQ(fs::path(refused.name), dir / named);
            EXPECT_EQ(fs::path(refused.folder), dir / "");
        }
    }
}

// The shared folder's rules hold at the second walk too: a file of 001.xyz's name that became a
// third user's while the model was written (given away, or put there) is left as it is.
TEST(Walk, SharedFoldersAreJudgedAgainAsTheModelIsPutInPlace) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give files to other users";
    }
    ScratchDir scratch;
    const fs::path dir = scratch / "shared";
    fs::create_directory(dir);
    ASSERT_EQ(::chown(dir.c_str(), uid_of("daemon"), 0), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
    test::write_bytes(dir / "001.xyz", kOthers);
    {
        OutputFile file((dir / "001.xyz").string());
        ASSERT_EQ(file.open().step, Step::none);
        ASSERT_GE(std::fputs("O\n", file.stream()), 0);
        ASSERT_EQ(::chown((dir / "001.xyz").c_str(), uid_of("nobody"), 0), 0);
        EXPECT_EQ(file.commit().step, Step::shared_file);
    }
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"001.xyz"});
    EXPECT_EQ(read_bytes(dir / "001.xyz"), kOthers);
}

// A link among the folders on the way is judged as the last one is: in a shared folder, a third
// user's link to a folder is not followed, root held to it too; the runner's own is.
TEST(Walk, LinksAmongTheFoldersAreJudgedToo) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give links to other users";
    }
    for (const uid_t link_owner : {uid_of("nobody"), static_cast<uid_t>(0)}) {
        ScratchDir scratch;
        const fs::path dir = scratch / "shared";
        fs::create_directory(dir);
        fs::create_directory(scratch / "elsewhere");
        test::write_bytes(scratch / "elsewhere" / "real.xyz", kOthers);
        ASSERT_EQ(::chown(dir.c_str(), uid_of("daemon"), 0), 0);
        ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
        fs::create_symlink(fs::path("..") / "elsewhere", dir / "sub");
        ASSERT_EQ(::lchown((dir / "sub").c_str(), link_owner, 0), 0);
        fs::create_symlink(fs::path("sub") / "real.xyz", dir / "001.xyz");
        Place place;
        const Refusal refused = walk((dir / "001.xyz").string(), place);
        EXPECT_EQ(refused.step, link_owner == 0 ? Step::none : Step::shared_link);
        if (link_owner != 0) {
            EXPECT_EQ(fs::path(refused.name), dir / "sub");
            EXPECT_EQ(fs::path(refused.folder), dir / "");
        } else {
            EXPECT_EQ(place.name, "real.xyz");
            EXPECT_EQ(place.kind, FileKind::regular);
        }
    }
}

// Every step after the walk acts in the folder it holds, not on the path again: a folder moved
// away between the walk and the creation receives the unfinished file, and nothing appears where
// its name was; the second walk then no longer reaches that folder, and the model is put nowhere.
TEST(Walk, LaterStepsActInTheFolderHeld) {
    ScratchDir dir;
    fs::create_directory(dir / "models");
    test::write_bytes(dir / "models" / "001.xyz", "earlier\n");
    inject_failure(Call::nameless, EOPNOTSUPP);
    before_call(Call::create, [&] { fs::rename(dir / "models", dir / "moved"); });
    {
        OutputFile file((dir / "models" / "001.xyz").string());
        const Refusal opened = file.open();
        before_call(Call::create, {});
        inject_failure(Call::nameless, 0);
        ASSERT_EQ(opened.step, Step::none);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"moved"});
        EXPECT_EQ(names_in(dir / "moved").size(), 2U);
        ASSERT_GE(std::fputs("O\n", file.stream()), 0);
        EXPECT_EQ(file.commit().step, Step::changed);
    }
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"moved"});
    EXPECT_EQ(names_in(dir / "moved"), std::vector<std::string>{"001.xyz"});
    EXPECT_EQ(read_bytes(dir / "moved" / "001.xyz"), "earlier\n");
}

// The walk ends holding what is at the target, as a place that opens nothing, and knows who it
// is: the file itself, not a link to it.
TEST(Walk, HoldsTheFileFoundThere) {
    ScratchDir dir;
    test::write_bytes(dir / "crown.xyz", "x");
    fs::create_symlink("crown.xyz", dir / "001.xyz");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct stat crown {};
    ASSERT_EQ(::lstat((dir / "crown.xyz").c_str(), &crown), 0);
    const Place file = walked((dir / "001.xyz").string());
    EXPECT_EQ(file.device, crown.st_dev);
    EXPECT_EQ(file.inode, crown.st_ino);
    struct stat held {};
    ASSERT_EQ(fstat(file.file.get(), &held), 0);
    EXPECT_TRUE(same_inode(held, crown));
    EXPECT_EQ(fcntl(file.file.get(), F_GETFL) & O_PATH, O_PATH);
    // A pipe held so is not opened: no reader is waited for, no writer let in.
    const Place pipe = walked((dir / "fifo").string());
    EXPECT_EQ(pipe.kind, FileKind::pipe);
    EXPECT_TRUE(pipe.file.held());
    const Place nothing = walked((dir / "none.xyz").string());
    EXPECT_FALSE(nothing.file.held());
    EXPECT_EQ(nothing.inode, 0U);
}

// The descriptors this process has open, by number.
std::vector<std::string> open_descriptors() {
    return names_in("/proc/self/fd");
}

// A walk, and a replacement from its opening to its end, committed or not, hold the folder and
// the file they found for as long as they last, and let go of every descriptor then.
TEST(Walk, LetsGoOfEverythingItHolds) {
    ScratchDir dir;
    test::write_bytes(dir / "001.xyz", "earlier\n");
    const std::vector<std::string> before = open_descriptors();
    {
        const Place place = walked((dir / "001.xyz").string());
        EXPECT_TRUE(place.file.held());
        EXPECT_TRUE(place.folder.held());
    }
    EXPECT_EQ(open_descriptors(), before);
    for (const bool committed : {false, true}) {
        {
            OutputFile file((dir / "001.xyz").string());
            ASSERT_EQ(file.open().step, Step::none);
            if (committed) {
                ASSERT_EQ(file.commit().step, Step::none);
            }
        }
        EXPECT_EQ(open_descriptors(), before) << committed;
    }
}

// A last name followed by a slash must be a folder, as the system takes it: where nothing is
// there a create of it is refused (EISDIR), and a file, or a link to one, is no folder
// (ENOTDIR, as an open of it for writing says).
TEST(Walk, ATrailingSlashNamesAFolder) {
    ScratchDir dir;
    fs::create_directory(dir / "sub");
    test::write_bytes(dir / "sub" / "x.xyz", "x");
    fs::create_symlink("sub/x.xyz", dir / "to-file");
    fs::create_symlink("sub/nothere/", dir / "to-nothing");
    fs::create_symlink("sub/x.xyz/", dir / "to-file-slash");
    const struct {
        fs::path path;
        int error;
        FileKind kind;
    } cases[] = {{dir / "sub" / "nothere" / "", EISDIR, FileKind::absent},
                 {dir / "to-nothing", EISDIR, FileKind::absent},
                 {dir / "sub" / "x.xyz" / "", ENOTDIR, FileKind::absent},
                 {dir / "to-file-slash", ENOTDIR, FileKind::absent},
                 {dir / "to-file" / "", ENOTDIR, FileKind::absent},
                 {dir / "sub" / "", 0, FileKind::directory},
                 {dir / "to-file", 0, FileKind::regular}};
    for (const auto& c : cases) {
        Place place;
        EXPECT_EQ(walk(c.path.string(), place).error, c.error) << c.path;
        EXPECT_EQ(place.kind, c.kind) << c.path;
        if (c.error != 0) {
            // The system's own answer for the same name.
            const int flags = O_WRONLY | (c.error == EISDIR ? O_CREAT : 0);
            EXPECT_EQ(::open(c.path.c_str(), flags, 0600), -1) << c.path;
            EXPECT_EQ(errno, c.error) << c.path;
        }
    }
    EXPECT_EQ(names_in(dir / "sub"), std::vector<std::string>{"x.xyz"});
}

// An absolute link starts at the root itself, whatever the folders above the current one allow:
// the root is not reached by climbing from here.
TEST(Walk, AbsoluteLinksStartAtTheRoot) {
    ScratchDir dir;
    fs::create_directory(dir / "closed");
    fs::create_directory(dir / "closed" / "here");
    test::write_bytes(dir / "target.xyz", "x");
    fs::create_symlink(dir / "target.xyz", dir / "closed" / "here" / "001.xyz");
    struct stat root {};
    ASSERT_EQ(::stat("/", &root), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Here, in a folder whose parent this process may not search.
        const bool entered = ::chdir((dir / "closed" / "here").c_str()) == 0;
        const bool closed = ::chmod((dir / "closed").c_str(), 0) == 0;
        const uid_t nobody = uid_of("nobody");
        const bool dropped = geteuid() != 0 || (setgid(nobody) == 0 && setuid(nobody) == 0);
        Place place;
        const int error_number =
            entered && closed && dropped ? static_cast<int>(walk("001.xyz", place).step) : -1;
        std::_Exit(error_number == 0 && place.kind == FileKind::regular &&
                           fs::path(place.target) == dir / "target.xyz"
                       ? 0
                       : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(::chmod((dir / "closed").c_str(), 0755), 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// What is put in the target's place between the second walk and the swap (just before it), or
// in a free place: the swap shows it, puts it back and the run is refused as changed, whatever
// it is. It stays as it was made, the earlier model beside it, and the new model is gone.
TEST(Commit, WhatTheSwapTakesOutMustBeTheFileTheWalkFound) {
    const struct {
        const char* name;
        bool earlier;
        void (*plant)(const fs::path& at);
    } cases[] = {
        {"a pipe", true, [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"a link", true, [](const fs::path& at) { fs::create_symlink("moved.xyz", at); }},
        {"another file", true, [](const fs::path& at) { test::write_bytes(at, kOthers); }},
        {"a folder", true, [](const fs::path& at) { fs::create_directory(at); }},
        {"a file where none was", false,
         [](const fs::path& at) { test::write_bytes(at, kOthers); }},
        {"nothing any more", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const fs::path target = dir / "001.xyz";
        if (c.earlier) {
            test::write_bytes(target, "earlier\n");
        }
        {
            OutputFile file(target.string());
            ASSERT_EQ(file.open().step, Step::none);
            ASSERT_GE(std::fputs("O\n", file.stream()), 0);
            before_call(Call::rename, [&] {
                if (c.earlier) {
                    fs::rename(target, dir / "moved.xyz");
                }
                if (c.plant != nullptr) {
                    c.plant(dir / "planted");
                    fs::rename(dir / "planted", target);
                }
            });
            const Refusal outcome = file.commit();
            before_call(Call::rename, {});
            EXPECT_EQ(outcome.step, Step::changed);
        }
        std::vector<std::string> left;
        if (c.plant != nullptr) {
            left.emplace_back("001.xyz");
        }
        if (c.earlier) {
            left.emplace_back("moved.xyz");
            EXPECT_EQ(read_bytes(dir / "moved.xyz"), "earlier\n");
        }
        EXPECT_EQ(names_in(dir.path()), left);
        EXPECT_NE(fs::is_regular_file(fs::symlink_status(target)) ? read_bytes(target) : "", "O\n");
    }
}

// Where the system cannot swap two names in one step (EINVAL from the file system, ENOSYS from
// the kernel), a plain rename puts the model in place, over an earlier one or where none was;
// any other failure of the swap is the replace's own, and the earlier model stays. A plain
// rename the system refuses (a folder put in the free place just before it) is the replace's
// refusal too, with the system's reason, the folder left empty and no hidden name beside it.
TEST(Commit, WithoutTheSwapAPlainRename) {
    const struct {
        int error;
        bool earlier;
        bool folder_put_there;
        Step step;
        int reason;
    } cases[] = {
        {EINVAL, true, false, Step::none, 0},        {ENOSYS, true, false, Step::none, 0},
        {EINVAL, false, false, Step::none, 0},       {ENOSYS, false, false, Step::none, 0},
        {EIO, true, false, Step::rename, EIO},       {EXDEV, false, false, Step::rename, EXDEV},
        {EINVAL, false, true, Step::rename, EISDIR}, {ENOSYS, false, true, Step::rename, EISDIR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.error << (c.earlier ? " over a file" : " alone")
                                        << (c.folder_put_there ? ", a folder put there" : ""));
        ScratchDir dir;
        if (c.earlier) {
            test::write_bytes(dir / "001.xyz", "earlier\n");
        }
        {
            OutputFile file((dir / "001.xyz").string());
            ASSERT_EQ(file.open().step, Step::none);
            ASSERT_GE(std::fputs("O\n", file.stream()), 0);
            inject_failure(Call::swap, c.error);
            if (c.folder_put_there) {
                before_call(Call::swap, [&] { fs::create_directory(dir / "001.xyz"); });
            }
            const Refusal outcome = file.commit();
            before_call(Call::swap, {});
            inject_failure(Call::swap, 0);
            EXPECT_EQ(outcome.step, c.step);
            EXPECT_EQ(outcome.error, c.reason);
        }
        const bool placed = c.step == Step::none;
        EXPECT_EQ(names_in(dir.path()), placed || c.earlier || c.folder_put_there
                                            ? std::vector<std::string>{"001.xyz"}
                                            : std::vector<std::string>{});
        if (c.folder_put_there) {
            EXPECT_EQ(names_in(dir / "001.xyz"), std::vector<std::string>{});
        } else if (placed || c.earlier) {
            EXPECT_EQ(read_bytes(dir / "001.xyz"), placed ? "O\n" : "earlier\n");
        }
    }
}

// With the file the walk found still there, the swap puts the new model in its place and the
// earlier model, taken out under the hidden name, goes: nothing is left beside it.
TEST(Commit, TheSwappedOutEarlierModelGoes) {
    for (const int create_fault : {0, EOPNOTSUPP}) {
        SCOPED_TRACE(create_fault);
        ScratchDir dir;
        test::write_bytes(dir / "001.xyz", "earlier\n");
        fs::create_hard_link(dir / "001.xyz", dir / "second-name.xyz");
        inject_failure(Call::nameless, create_fault);
        OutputFile file((dir / "001.xyz").string());
        ASSERT_EQ(file.open().step, Step::none);
        inject_failure(Call::nameless, 0);
        ASSERT_GE(std::fputs("O\n", file.stream()), 0);
        ASSERT_EQ(file.commit().step, Step::none);
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"001.xyz", "second-name.xyz"}));
        EXPECT_EQ(read_bytes(dir / "001.xyz"), "O\n");
        EXPECT_EQ(read_bytes(dir / "second-name.xyz"), "earlier\n");
    }
}

// A pipe that nobody reads is refused at once rather than waited on; one with a reader is
// written to.
TEST(OpenStraight, APipeNeedsAReader) {
    ScratchDir dir;
    const fs::path fifo = dir / "001.xyz";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::FILE* stream = nullptr;
    const Place place = walked(fifo.string());
    EXPECT_EQ(open_straight(place, stream).step, Step::no_reader);
    EXPECT_EQ(stream, nullptr);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(open_straight(place, stream).step, Step::none);
    // Written as any stream: blocking, not failing, when the pipe is full.
    EXPECT_EQ(fcntl(fileno(stream), F_GETFL) & O_NONBLOCK, 0);
    ASSERT_GE(std::fputs("O\n", stream), 0);
    std::fclose(stream);
    char got[3] = {};
    EXPECT_EQ(::read(reader, got, 2), 2);
    EXPECT_STREQ(got, "O\n");
    (void)::close(reader);
}

// A pipe opened straight is the entry the walk found in the folder it holds: a link put in its
// place since is not followed, and the file it names is not emptied.
TEST(OpenStraight, ALinkPutInThePipesPlaceIsNotFollowed) {
    ScratchDir dir;
    const fs::path fifo = dir / "001.xyz";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    test::write_bytes(dir / "precious.xyz", kOthers);
    const Place place = walked(fifo.string());
    ASSERT_EQ(place.kind, FileKind::pipe);
    fs::remove(fifo);
    fs::create_symlink("precious.xyz", fifo);
    std::FILE* stream = nullptr;
    const Refusal refused = open_straight(place, stream);
    EXPECT_EQ(refused.step, Step::target);
    EXPECT_EQ(refused.error, ELOOP);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(read_bytes(dir / "precious.xyz"), kOthers);
}

// The new model keeps the replaced file's permissions and sticky bit, but never its set-user-ID
// or set-group-ID bit.
TEST(GiveMode, KeepsPermissionsButNotTheSetIdBits) {
    const struct {
        mode_t earlier;
        mode_t expected;
    } cases[] = {{0640, 0640}, {06755, 0755}, {04700, 0700}, {02770, 0770}, {01644, 01644}};
    for (const auto& c : cases) {
        ScratchDir dir;
        const std::string target = (dir / "001.xyz").string();
        test::write_bytes(target, "earlier\n");
        ASSERT_EQ(::chmod(target.c_str(), c.earlier), 0);
        OutputFile file(target);
        ASSERT_EQ(file.open().step, Step::none);
        ASSERT_EQ(file.commit().step, Step::none);
        struct stat made {};
        ASSERT_EQ(::stat(target.c_str(), &made), 0);
        EXPECT_EQ(made.st_mode & 07777, c.expected) << std::oct << c.earlier;
    }
}

namespace {

// Takes /proc away from this process alone, in a mount namespace of its own made private first,
// so that the unmount stays in it; false where namespaces are not allowed.
bool unmount_proc() {
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           umount2("/proc", MNT_DETACH) == 0;
}

}  // namespace

// Without /proc a file made without a name could never be given one: the file is made under a
// hidden name from the start, and still takes the target's place. The child process unmounts
// /proc in a mount namespace of its own, which takes root.
TEST(CreateUnfinished, WithoutProcTheFileIsNamedFromTheStart) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to unmount /proc in a mount namespace of its own";
    }
    constexpr int kNoNamespace = 77;  // the child's status where namespaces are not allowed
    ScratchDir dir;
    const std::string target = (dir / "001.xyz").string();
    test::write_bytes(target, "earlier\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!unmount_proc()) {
            std::_Exit(kNoNamespace);
        }
        OutputFile file(target);
        const bool named = file.open().step == Step::none && names_in(dir.path()).size() == 2;
        const bool placed =
            named && std::fputs("O\n", file.stream()) >= 0 && file.commit().step == Step::none;
        std::_Exit(placed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace) {
        GTEST_SKIP() << "mount namespaces are not allowed here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_bytes(target), "O\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
}

// Without /proc a leftover cannot be reopened from a place: it is opened by its entry, once that
// shows a regular file of this user with one link, and removed as with /proc. A held one, a
// second name of another file and a pipe stay. The child unmounts /proc in a mount namespace of
// its own, which takes root.
TEST(SweepLeftovers, WithoutProcLeftoversAreRemovedByTheirEntry) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to unmount /proc in a mount namespace of its own";
    }
    constexpr int kNoNamespace = 77;  // the child's status where namespaces are not allowed
    ScratchDir dir;
    test::write_bytes(dir / "001.xyz", "earlier\n");
    test::write_bytes(dir / ".001.xyz.qbv-abcdef", "left by a run that was killed");
    test::write_bytes(dir / ".001.xyz.qbv-held01", kOthers);
    fs::create_hard_link(dir / "001.xyz", dir / ".001.xyz.qbv-hard01");
    ASSERT_EQ(::mkfifo((dir / ".001.xyz.qbv-fifo01").c_str(), 0600), 0);
    const int held = ::open((dir / ".001.xyz.qbv-held01").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!unmount_proc()) {
            std::_Exit(kNoNamespace);
        }
        // The lock is this process's own too, inherited: let go here, it stays with the parent.
        (void)::close(held);
        sweep_beside((dir / "001.xyz").string());
        std::_Exit(::access("/proc/self", F_OK) != 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    (void)::close(held);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace) {
        GTEST_SKIP() << "mount namespaces are not allowed here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(names_in(dir.path()),
              (std::vector<std::string>{".001.xyz.qbv-fifo01", ".001.xyz.qbv-hard01",
                                        ".001.xyz.qbv-held01", "001.xyz"}));
    EXPECT_EQ(read_bytes(dir / ".001.xyz.qbv-held01"), kOthers);
}

// The handler of an interruption, in a child process: before the model is in place it removes
// the unfinished file's hidden name, and before and after it says so on standard error and ends
// the process by the signal itself.
void interrupted_with_a_named_file(const std::string& target, bool in_place) {
    catch_interruptions("qbv: interrupted\n");
    inject_failure(Call::nameless, EOPNOTSUPP);
    OutputFile file(target);
    if (file.open().step != Step::none || names_in(fs::path(target).parent_path()).size() != 2) {
        std::_Exit(3);
    }
    if (in_place && file.commit().step != Step::none) {
        std::_Exit(4);
    }
    (void)raise(SIGTERM);
    std::_Exit(0);
}

TEST(CatchInterruptions, RemovesTheHiddenNameBeforeTheModelIsInPlaceAndEndsTheRunAfterToo) {
    for (const bool in_place : {false, true}) {
        ScratchDir dir;
        const std::string target = (dir / "001.xyz").string();
        test::write_bytes(target, "earlier\n");
        EXPECT_EXIT(interrupted_with_a_named_file(target, in_place),
                    testing::KilledBySignal(SIGTERM), "^qbv: interrupted\n$");
        EXPECT_EQ(read_bytes(target), in_place ? "" : "earlier\n");
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"001.xyz"});
    }
}

// The handler's own alarm, which gives its message up when standard error does not take it, is
// the kernel's: a SIGALRM that another process sends while the message is written takes nothing
// from it.
TEST(CatchInterruptions, ASigalrmFromOutsideIsNotTheHandlersTimer) {
    EXPECT_EXIT(
        {
            catch_interruptions("qbv: interrupted\n");
            // The SIGALRM waits, held back; the handler of SIGTERM lets it in as it starts.
            sigset_t alarm_only{};
            sigemptyset(&alarm_only);
            sigaddset(&alarm_only, SIGALRM);
            (void)sigprocmask(SIG_BLOCK, &alarm_only, nullptr);
            (void)kill(getpid(), SIGALRM);
            (void)kill(getpid(), SIGTERM);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGTERM), "^qbv: interrupted\n$");
}

// What /proc says of the process: its state letter ('S' asleep, as in a write that waits for
// room; 'Z' ended), and whether a SIGALRM sent to it still waits to be taken.
struct Seen {
    char state = 'Z';
    bool alarm_waiting = false;
};

Seen seen(pid_t pid) {
    Seen now;
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    char line[512] = {};
    if (stat != nullptr && std::fgets(line, sizeof line, stat) != nullptr) {
        const char* after_name = std::strrchr(line, ')');
        now.state = after_name != nullptr ? after_name[2] : 'Z';
    }
    if (stat != nullptr) {
        std::fclose(stat);
    }
    std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "ShdPnd:", 7) == 0 || std::strncmp(line, "SigPnd:", 7) == 0) {
            const unsigned long long waiting = std::strtoull(line + 7, nullptr, 16);
            now.alarm_waiting = now.alarm_waiting || ((waiting >> (SIGALRM - 1)) & 1U) != 0;
        }
    }
    if (status != nullptr) {
        std::fclose(status);
    }
    return now;
}

// Waits, without a timer of its own, until what /proc says of the process holds.
template <typename Holds>
void wait_until(pid_t pid, Holds holds) {
    while (!holds(seen(pid))) {
        (void)sched_yield();
    }
}

// A SIGALRM that another process sends while the handler's message waits for room on standard
// error (a full pipe) takes nothing from it: the write is taken up again, and the whole message
// comes out once the pipe is read, within the handler's time.
TEST(CatchInterruptions, ASigalrmFromOutsideWhileTheMessageWaitsCutsNothingShort) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
    std::size_t filled = 0;
    for (const char byte = 'x'; ::write(ends[1], &byte, 1) == 1;) {
        ++filled;
    }
    ASSERT_EQ(errno, EAGAIN);
    ASSERT_EQ(fcntl(ends[1], F_SETFL, 0), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        (void)dup2(ends[1], STDERR_FILENO);
        catch_interruptions("qbv: interrupted\n");
        (void)::write(ready[1], "!", 1);
        (void)raise(SIGTERM);
        std::_Exit(0);
    }
    (void)::close(ends[1]);
    (void)::close(ready[1]);
    char interrupted = 0;
    ASSERT_EQ(::read(ready[0], &interrupted, 1), 1);
    (void)::close(ready[0]);
    // Interrupted, then asleep: the handler's write waits for room in the full pipe.
    wait_until(child, [](const Seen& now) { return now.state == 'S' || now.state == 'Z'; });
    ASSERT_EQ(kill(child, SIGALRM), 0);
    // Taken, and the write under way again or the message given up.
    wait_until(child, [](const Seen& now) {
        return !now.alarm_waiting && (now.state == 'S' || now.state == 'Z');
    });
    std::string read_out;
    char piece[4096];
    for (ssize_t got = 0; (got = ::read(ends[0], piece, sizeof piece)) > 0;) {
        read_out.append(piece, static_cast<std::size_t>(got));
    }
    (void)::close(ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(read_out.substr(std::min(filled, read_out.size())), "qbv: interrupted\n");
}

// A stream is the model's own place when both are one file on a disk, or one pipe (a FIFO, or a
// link to the pipe's own descriptor, /dev/stdout among them), links followed; never when it is a
// device.
TEST(LeadsToStream, TheSameFileOrPipeButNeverADevice) {
    ScratchDir dir;
    test::write_bytes(dir / "answers.txt", "4 y Na\n");
    fs::create_symlink("answers.txt", dir / "to-answers.xyz");
    fs::create_hard_link(dir / "answers.txt", dir / "second-name.xyz");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    fs::create_symlink("/proc/self/fd/" + std::to_string(ends[0]), dir / "to-pipe.xyz");
    fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), dir / "to-its-end.xyz");
    fs::create_symlink("/dev/null", dir / "to-null.xyz");
    const int fifo_end = ::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifo_end, 0);
    std::FILE* answers = std::fopen((dir / "answers.txt").c_str(), "r");
    std::FILE* fifo = fdopen(fifo_end, "r");
    std::FILE* pipe = fdopen(ends[0], "r");
    std::FILE* null = std::fopen("/dev/null", "r");
    ASSERT_TRUE(answers != nullptr && fifo != nullptr && pipe != nullptr && null != nullptr);
    const struct {
        std::FILE* stream;
        fs::path path;
        bool same;
    } cases[] = {{answers, dir / "answers.txt", true},
                 {answers, dir / "to-answers.xyz", true},
                 {answers, dir / "second-name.xyz", true},
                 {answers, dir / "fifo", false},
                 {fifo, dir / "fifo", true},
                 {pipe, dir / "to-pipe.xyz", true},
                 {pipe, dir / "to-its-end.xyz", true},
                 {pipe, dir / "fifo", false},
                 {null, dir / "to-null.xyz", false},
                 {answers, dir / "none.xyz", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(leads_to_stream(c.stream, c.path.string()), c.same) << c.path;
    }
    for (std::FILE* stream : {answers, fifo, pipe, null}) {
        std::fclose(stream);
    }
    (void)::close(ends[1]);
}

// A terminal on POSIX stays open after the program, whoever started it: no console is ever the
// program's own, so no run waits at its end, whatever its streams are.
TEST(ConsoleWindow, IsNeverTheProgramsOwn) {
    const ConsoleWindow window = console_window();
    EXPECT_EQ(window.processes, 0U);
    EXPECT_FALSE(window.input_on_console || window.output_on_console || window.error_on_console);
}

}  // namespace
}  // namespace qbv::platform
