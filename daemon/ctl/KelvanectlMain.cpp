// kelvanectl: the terminal client of kelvaned.
#include "Kelvanectl.h"

int main(int argc, char** argv) {
  return kelvanectl::Run(std::vector<std::string>(argv + 1, argv + argc));
}
