#include "common/TestDisplay.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

/// Where PEL_TEST_USER names a user, a run as root takes that user's ids for
/// all it does with files while this lives, so that permissions bind it as
/// they bind the plug-in's users: root may write any file. The real ids stay
/// root's, so that the display server started before still takes its orders,
/// and root's come back at the end, for the leak checker's look at the
/// process.
class TestUser {
public:
    TestUser() {
        const char* name = std::getenv("PEL_TEST_USER");
        if (name == nullptr || geteuid() != 0) {
            return;
        }
        const passwd* user = getpwnam(name);
        switched = user != nullptr && setgroups(0, nullptr) == 0 && setegid(user->pw_gid) == 0 &&
                   seteuid(user->pw_uid) == 0;
        if (!switched) {
            std::fprintf(stderr, "The tests cannot run as the user %s\n", name);
            std::exit(1);
        }
    }
    ~TestUser() {
        if (switched && (seteuid(0) != 0 || setegid(0) != 0)) {
            std::fprintf(stderr, "The tests cannot take root's ids back\n");
        }
    }
    TestUser(const TestUser&) = delete;
    TestUser& operator=(const TestUser&) = delete;

private:
    bool switched = false;
};

} // namespace

// The processors need the framework's message manager, on this thread; the
// editor's windows need a display, which must exist before the framework
// starts. Both are up before the run takes another user's ids.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const TestDisplay display(!GTEST_FLAG_GET(list_tests));
    const juce::ScopedJuceInitialiser_GUI framework;
    const TestUser user;
    return RUN_ALL_TESTS();
}
