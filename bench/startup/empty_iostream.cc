// Start-up probe: a C++ program that does nothing but include <iostream>, whose static
// initialiser constructs the standard streams and the classic locale.
#include <iostream>

int main() { return 0; }
