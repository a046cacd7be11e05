/*
 * Passes the arguments after the program's name to RunSession, whose result becomes the exit
 * status.
 */
#include "playtest/session.h"

int main(int argc, char** argv) {
    return Playtest::RunSession({argv + 1, argv + argc});
}
