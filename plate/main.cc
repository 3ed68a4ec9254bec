// plate: the elastic laminate analysis on standard input and output.
#include "dialogue/program.h"
#include "plate/program.h"

int main() { return dialogue::program_main(plate::kProgram); }
