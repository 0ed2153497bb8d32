#pragma once

class Prompter;

// Shows the program's waits on the server (data/ServerWait.h): the busy cursor
// while a wait lasts, and a notice while the program finds something out by
// itself, both through the prompter the application object hands in.
void installWaitDisplay(Prompter &prompter);
