// viscolam: the viscoelastic laminate analysis on standard input and output.
#include "dialogue/program.h"
#include "viscolam/program.h"

int main() { return dialogue::program_main(viscolam::kProgram); }
