#include "app/Telvane_Unit.h"

int main(int argc, char *argv[]) { return Demarrer_Telvane(argc, argv); }
