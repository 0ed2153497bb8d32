#pragma once

// Shows the program's waits on the server (data/ServerWait.h): the busy cursor
// while a wait lasts, and a notice window while the program finds something
// out by itself. Installed once, by the application object.
void installWaitDisplay();
