#pragma once

#include <gtest/gtest.h>

/// The first statement of a test that reads lines of the console's categories, or the console itself: only a debug
/// build keeps them, and elsewhere the test is skipped.
#define SKIP_UNLESS_DEBUG_BUILD()                                                                                      \
    if (!BRISQUAY_DEBUG)                                                                                               \
    GTEST_SKIP() << "Only a debug build keeps the console and its lines"
