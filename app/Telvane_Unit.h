#pragma once
// The program body: start-up, message loop, stop.

int Demarrer_Telvane(int argc, char *argv[]);
