// A library in the place of one of the program's libraries that exports none of the functions
// the program looks up: it loads, but every lookup fails.
extern "C" __attribute__((visibility("default"))) int KelvaneBadInputUnrelatedFunction() {
  return 0;
}
