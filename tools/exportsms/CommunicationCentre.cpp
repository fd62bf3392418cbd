// The second program the engine looks for in the phone software's folder; the export needs
// no more than PCSuite here.
int main() { return 0; }
