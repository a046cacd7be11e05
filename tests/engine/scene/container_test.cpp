/*
 * Resolves services and drives entry points through small types that record what is done to them.
 * The container hands them a shared journal by reference, and RunSeconds supplies the fixed ticks
 * between Start and Dispose. The journal gives the order of the calls, and the counters tell how
 * long the driving lasted.
 */
#include "engine/scene/container.h"

#include "support/frames.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

using Journal = std::vector<std::string>;

struct Shared {};
struct PerScope {};
struct NeedsItself {
    // Asks for its own type while it is being built, which has to end in a logic_error and not in
    // endless recursion.
    explicit NeedsItself(Container& container) { container.Resolve<NeedsItself>(); }
};

struct Boot {
    explicit Boot(Container& container) : journal(container.Resolve<Journal>()) {}
    void StartAsync(CancelToken) { journal.push_back("boot"); }
    Journal& journal;
};

struct Monitor {
    explicit Monitor(Container& container) : journal(container.Resolve<Journal>()) {}
    void Start() { journal.push_back("start"); }
    void PostFixedTick() { ++ticks; }
    void Dispose() { journal.push_back("dispose"); }
    Journal& journal;
    int ticks = 0;
};

TEST(Container, AChildSharesSingletonsButNotScopedServices) {
    Container root;
    root.Register<Shared>();
    root.Register<PerScope>(Lifetime::Scoped);
    root.Register<NeedsItself>();
    Container child(&root);

    EXPECT_EQ(&child.Resolve<Shared>(), &root.Resolve<Shared>());
    EXPECT_NE(&child.Resolve<PerScope>(), &root.Resolve<PerScope>());
    EXPECT_EQ(&child.Resolve<PerScope>(), &child.Resolve<PerScope>());
    EXPECT_THROW(child.Resolve<Journal>(), std::logic_error);
    EXPECT_THROW(child.Resolve<NeedsItself>(), std::logic_error);
}

TEST(Container, PlainStartsComeFirstAndTicksEndWithDisposal) {
    Journal journal;
    Container container;
    container.RegisterInstance(journal);
    container.RegisterEntryPoint<Boot>();
    container.RegisterEntryPoint<Monitor>();
    container.Build();
    container.Start();
    RunSeconds(1);
    container.Dispose();
    RunSeconds(1);

    // Boot was registered first, yet its StartAsync follows Monitor's Start.
    EXPECT_EQ(journal, (Journal{"start", "boot", "dispose"}));
    // Fifty ticks fit the first second; ticking on after Dispose would bring the count near 100.
    EXPECT_NEAR(container.Resolve<Monitor>().ticks, 50, 2);
}

TEST(Container, AnEntryPointRegisteredAgainIsDrivenFromThen) {
    Journal journal;
    Container container;
    container.RegisterInstance(journal);
    container.RegisterEntryPoint<Monitor>();
    container.Build();
    container.Start();
    RunSeconds(1);
    const Monitor& original = container.Resolve<Monitor>();
    Monitor replacement(container);
    container.RegisterInstance(replacement);
    RunSeconds(1);
    // Comes while the replacement still lives: declared after the container, it is destroyed
    // first.
    container.Dispose();

    EXPECT_NEAR(original.ticks, 50, 2);
    EXPECT_NEAR(replacement.ticks, 50, 2);
    EXPECT_EQ(journal, (Journal{"start", "dispose"}));
}

} // namespace
