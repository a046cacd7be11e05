#include "services/local/staging.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

/// The engine and the game keep process-wide state, so every test needs a process of its own. CTest sees to that;
/// this does the same when the program is started by hand with several tests selected.
class ProcessPerTest : public testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest& tests) override {
        if (tests.test_to_run_count() <= 1)
            return;
        int failed = 0;
        for (const std::string& name : SelectedNames(tests))
            failed += RunAlone(name) ? 0 : 1;
        std::printf("%d passed, %d failed\n", tests.test_to_run_count() - failed, failed);
        std::exit(failed == 0 ? 0 : 1);
    }

    static std::vector<std::string> SelectedNames(const testing::UnitTest& tests) {
        std::vector<std::string> names;
        for (int suiteIndex = 0; suiteIndex < tests.total_test_suite_count(); ++suiteIndex) {
            const testing::TestSuite& suite = *tests.GetTestSuite(suiteIndex);
            for (int index = 0; index < suite.total_test_count(); ++index) {
                if (suite.GetTestInfo(index)->should_run())
                    names.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(index)->name());
            }
        }
        return names;
    }

    static bool RunAlone(const std::string& name) {
        std::string program = "/proc/self/exe";
        std::string filter = "--gtest_filter=" + name;
        std::string brief = "--gtest_brief=1";
        char* arguments[] = {program.data(), filter.data(), brief.data(), nullptr};
        pid_t child = 0;
        int status = -1;
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) == 0)
            waitpid(child, &status, 0);
        if (status != 0)
            std::printf("FAILED: %s\n", name.c_str());
        std::fflush(stdout);
        return status == 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    Services::Staging::KeepRecentActivity(); // The tests read what the game handed to the outside world.
    testing::UnitTest::GetInstance()->listeners().Append(new ProcessPerTest);
    return RUN_ALL_TESTS();
}
