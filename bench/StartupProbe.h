#pragma once

// The child processes of the benchmark: each starts a program the way a user
// would and reports one figure on its standard output.
//   startup program | startup bare: prints "shown" once the login dialog (or a
//     bare dialog of the same size) is shown, then ends.
//   memory program | memory bare: prints the resident memory in KiB once the
//     board shows every open order (or a bare maximised window is shown).
int runProbe(int argc, char *argv[]);
