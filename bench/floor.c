/* The floor of a whole run: a C program that does only what a run must do at the
 * least. It reads the replies of a deck from standard input line by line, as the
 * programs do, and writes the report that the program under measure wrote for the same
 * deck, byte for byte, to standard output. No analysis and no formatting: whatever a
 * program spends beyond this is its own.
 *
 * Usage: floor REPORT < DECK > REPORT-COPY   (status 0, or 1 when REPORT is unreadable) */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("floor: usage: floor REPORT < DECK\n", stderr);
    return 1;
  }
  FILE* report = fopen(argv[1], "rb");
  if (report == NULL) {
    perror("floor");
    return 1;
  }
  static char bytes[1 << 20];
  size_t size = fread(bytes, 1, sizeof bytes, report);
  fclose(report);

  char line[256];
  while (fgets(line, sizeof line, stdin) != NULL) {
  }
  fwrite(bytes, 1, size, stdout);
  return 0;
}
