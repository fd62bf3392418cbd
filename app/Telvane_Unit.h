#pragma once
// The program body: start-up, message loop, stop.

int Demarrer_Telvane(int argc, char *argv[]);

class TMain_Form;
// Hands the main window the windows its entries open that live in other units.
void Brancher_Fenetres(TMain_Form *F);
