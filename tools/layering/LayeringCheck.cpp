// Linked with every object of one layer's library and nothing above it; building it is the check,
// running it does nothing.
int main() { return 0; }
