// Linked into every executable of the build that counts what its play runs: compiled with the counters made after the
// inlining, it tells their runtime the kind of counts it writes, which nothing else in the program compiles to say.
