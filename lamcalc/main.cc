// lamcalc: the laminate analysis with library inverses on standard input and output.
#include "dialogue/program.h"
#include "lamcalc/program.h"

int main() { return dialogue::program_main(lamcalc::kProgram); }
