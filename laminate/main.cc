#include <cstdio>

#include "laminate/run_laminate.h"

int main(int argc, char** argv) {
  return laminate::run_laminate(argc, argv, stdin, stdout, stderr);
}
