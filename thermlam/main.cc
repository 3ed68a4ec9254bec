// thermlam: the laminate analysis under a uniform temperature difference, on standard
// input and output.
#include "dialogue/program.h"
#include "thermlam/program.h"

int main() { return dialogue::program_main(thermlam::kProgram); }
