#pragma once

// `mecavant --check`, for an administrator over a shell without a display:
// reads the settings and sys.txt as the program does, connects with them
// (the connect's upkeep included), and prints what it found: the server, the
// account, TLS and its authority, the server's version; whether the schema
// holds what the terminal relies on; and whether the account may run every
// statement the terminal sends (each prepared, not run). Needs the program's
// core application object. Returns 0 when all is well, else 1 with the
// reasons printed.
int runCheck();
