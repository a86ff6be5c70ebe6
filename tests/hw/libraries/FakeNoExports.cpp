// A library that loads but offers none of the entry points the program looks for.
extern "C" __attribute__((visibility("default"))) int FakeUnrelatedExport() { return 0; }
