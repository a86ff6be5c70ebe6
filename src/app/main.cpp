// Kelvane's entry point.
#include "app/Program.h"

int main() { return RunKelvane(); }
